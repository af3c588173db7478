/*
 * Inspector pane for the selected login item: a placeholder that hosts one header controller
 * chosen by the item's type, a three-way startup mode radio group, and the startup conditions
 * table run by StartupConditionsTableController. Headers are built lazily, one per type, and
 * cached. On each change of represented object the matching header gets the item, a previous
 * different header is cleared, and the placeholder's height is fixed or freed. The startup mode
 * flows both ways: a radio toggle writes to the model through editing() and saves, while an
 * observer on the item refreshes the buttons. isUpdatingModelFromView keeps either direction from
 * feeding back into the other. Commands go to the conditions table, and a context reset drops
 * everything.
 */
#include "ui/inspector/ItemInspectorViewController.h"

#include "engine/ModelObjectHelping.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "model/DBFileItem.h"
#include "model/DBLoginItem.h"
#include "model/ObjectContext.h"
#include "shell/ApplicationHelpers.h"
#include "shell/ModelEditing.h"
#include "ui/inspector/ConditionalPreviousItemInfoViewController.h"
#include "ui/inspector/DelayItemInfoViewController.h"
#include "ui/inspector/FileItemInfoViewController.h"
#include "ui/inspector/RepresentedObject.h"
#include "ui/inspector/WaitPreviousItemInfoViewController.h"
#include "ui/icons/IconsManager.h"
#include "ui/views/HorizontalDelimiterView.h"
#include "ui/views/RadioGroupFocus.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The floor for the stored inspector height: a stored 200 becomes 350, a stored 420.6 becomes 421,
// and a non-finite value becomes 350.
constexpr double kMinimumViewHeight = 350;
// The width cap that sizeHint applies; the height is left unbounded.
constexpr int kMaximumViewWidth = 560;
// Used when the stored mode image size is non-finite or below 1: 0.4 gives 16, while 23.6 gives
// 24.
constexpr int kDefaultModeImageSide = 16;
constexpr int kDelimiterHeight = 5;

// Creates the header on its first request, copies the shared objects to it and then loads its
// view. Later calls return the same instance, so each header type is built at most once per
// inspector.
template <typename Header>
Header& loadedHeader(std::unique_ptr<Header>& header, const CommonObjectsHolder& parent)
{
    if (!header) {
        header = std::make_unique<Header>();
        parent.copyCommonObjectsToViewController(*header);
        header->loadView();
    }
    return *header;
}

} // namespace


ItemInspectorViewController::ItemInspectorViewController()
    : ViewControllerBase(true)
    , m_conditionsTableController(std::make_unique<StartupConditionsTableController>())
{
    setObjectName(QStringLiteral("itemInspectorView"));
    connect(m_conditionsTableController.get(), &StartupConditionsTableController::showGeneralPreferencesRequested, this,
            &ItemInspectorViewController::showGeneralPreferencesRequested);
}

ItemInspectorViewController::~ItemInspectorViewController()
{
    // The context outlives this controller, so the reset connection is cut explicitly rather than
    // left to fire into a destroyed object.
    QObject::disconnect(m_resetObservation);
}

QSize ItemInspectorViewController::sizeHint() const
{
    // Long names and paths elide or wrap rather than widen the window.
    const QSize hint = ViewControllerBase::sizeHint().boundedTo(QSize(kMaximumViewWidth, QWIDGETSIZE_MAX));
    // A positive stored height replaces the base's height; the width is always the bounded one.
    return m_viewHeight > 0 ? QSize(hint.width(), m_viewHeight) : hint;
}

// --- Setting up -------------------------------------------------------------------

void ItemInspectorViewController::awakeFromNib()
{
    const float setting = userDefaults().itemInspectorViewHeight();
    // The height is clamped to the floor and rounded once here; sizeHint and the resize below both
    // use this value.
    m_viewHeight = static_cast<int>(std::lround(std::isfinite(setting) && setting > kMinimumViewHeight ? setting : kMinimumViewHeight));
    buildViews();
    resize(width(), m_viewHeight);
    // A reset of the database first makes the inspector and the table drop every object they hold.
    m_resetObservation = connect(managedObjectContext(), &ObjectContext::willReset, this, &ItemInspectorViewController::forgetAllConditions);
    // An item given before the view existed.
    representedObjectChangedFrom(QVariant(), representedObject());
}

void ItemInspectorViewController::buildViews()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_placeholderView = new QWidget(this);
    m_placeholderView->setObjectName(QStringLiteral("placeholderView"));
    // The context swaps header controllers in and out of the placeholder widget;
    // currentInfoViewController reads the current one back from it.
    m_placeholderContext = std::make_unique<StaticPlaceholderContext>(m_placeholderView);
    layout->addWidget(m_placeholderView);

    // One choice of three: a radio group read by one name.
    auto* modeGroup = new QGroupBox(this);
    modeGroup->setFlat(true);
    m_itemStartupModeView = modeGroup;
    m_itemStartupModeView->setObjectName(QStringLiteral("itemStartupModeView"));
    m_itemStartupModeView->setAccessibleName(tr("Startup mode"));
    auto* modeLayout = new QHBoxLayout(m_itemStartupModeView);
    modeLayout->setContentsMargins(12, 4, 12, 4);
    auto* modeLabel = new QLabel(tr("Startup mode:"), m_itemStartupModeView);
    modeLabel->setObjectName(QStringLiteral("itemStartupModeLabel"));
    modeLayout->addWidget(modeLabel);
    m_startupModeButtons = new QButtonGroup(this);
    const IconsManager& icons = IconsManager::sharedInstance();
    const struct {
        int mode;
        QString title;
        IconBuilder icon;
    } modes[] { { ItemStartupModeShown, tr("Shown"), icons.itemShownIcon() },
                { ItemStartupModeHidden, tr("Hidden"), icons.itemHiddenIcon() },
                { ItemStartupModeDisabled, tr("Disabled"), icons.itemDisabledIcon() } };
    const float imageSetting = userDefaults().itemInspectorViewItemStartupModeImageSize();
    // The size applies to all three mode icons alike.
    const int imageSide = std::isfinite(imageSetting) && imageSetting >= 1 ? static_cast<int>(std::lround(imageSetting)) : kDefaultModeImageSide;
    for (const auto& [mode, title, icon] : modes) {
        auto* button = new QRadioButton(title, m_itemStartupModeView);
        // The mode's number goes into the object name, so each button's name is distinct.
        button->setObjectName(QStringLiteral("itemStartupModeButton%1").arg(mode));
        button->setAccessibleName(title);
        button->setIcon(QIcon(icon.image()));
        button->setIconSize(QSize(imageSide, imageSide));
        // The mode is also the button's id, so button(mode) finds it and idToggled reports the
        // mode directly.
        m_startupModeButtons->addButton(button, mode);
        modeLayout->addWidget(button);
    }
    modeLayout->addStretch(1);
    // Called once the group holds all three buttons.
    enterGroupAtCheckedButton(*m_startupModeButtons);
    // Switching modes also emits an unchecked toggle for the old button; only the checked one is
    // acted on.
    connect(m_startupModeButtons, &QButtonGroup::idToggled, this, [this](int mode, bool checked) {
        if (checked)
            setRepresentedItemStartupMode(mode);
    });
    layout->addWidget(m_itemStartupModeView);

    auto* delimiter = new HorizontalDelimiterView(this);
    delimiter->setObjectName(QStringLiteral("startupConditionsDelimiterView"));
    delimiter->setFixedHeight(kDelimiterHeight);
    layout->addWidget(delimiter);

    // The table controller receives the shared objects, the localizator and the user defaults
    // before loadViews builds its table and action bar with this widget as parent.
    m_conditionsTableController->setCommonObjects(commonObjects());
    m_conditionsTableController->setLocalizator(&localizator());
    m_conditionsTableController->setUserDefaults(&userDefaults());
    m_conditionsTableController->loadViews(*this);
    // Stretch 1 gives the conditions table all extra vertical space, so the placeholder and the
    // mode row keep their own heights.
    layout->addWidget(m_conditionsTableController->tableView(), 1);
    layout->addWidget(m_conditionsTableController->actionsView());
}

// --- The shown item -----------------------------------------------------------------

DBLoginItem* ItemInspectorViewController::representedItem() const
{
    return RepresentedObject::liveObjectAs<DBLoginItem>(representedObject());
}

DBFileItem* ItemInspectorViewController::representedFileItem() const
{
    // Only file items have a startup mode; for any other login item this is nullptr, and the mode
    // controls are then disabled.
    return dynamic_cast<DBFileItem*>(representedItem());
}

void ItemInspectorViewController::representedObjectChangedFrom(const QVariant&, const QVariant& current)
{
    // The old item's observer goes away even while the view is not loaded; awakeFromNib later
    // replays the change with the current object.
    m_itemStartupModeObservation.reset();
    if (!isViewLoaded())
        return;
    DBLoginItem* item = representedItem();
    ItemInfoViewControllerBase* header = item ? infoViewControllerForItem(*item) : nullptr;
    ItemInfoViewControllerBase* previousHeader = currentInfoViewController();
    // The new header gets the item before the previous one is cleared. When both are the same
    // header, it is not cleared, so it keeps the item it was just given.
    if (header)
        header->setRepresentedObject(current);
    // A header put aside lets go of its item.
    if (previousHeader && previousHeader != header)
        previousHeader->setRepresentedObject(QVariant());
    // Only file items are observed for their startup mode; for other items the controls show the
    // default and stay disabled.
    if (representedFileItem())
        m_itemStartupModeObservation = item->addObserver(QStringLiteral("itemStartupMode"), [this](ManagedObject*, const KeyValueChange&) {
            // A change this view wrote itself is skipped, so the buttons are not reset while the
            // write is still in progress.
            if (!isUpdatingModelFromView())
                updateItemStartupModeControls();
        });
    updateItemStartupModeControls();
    m_conditionsTableController->setRepresentedObject(current);
    // With no item the header is nullptr, and the placeholder is emptied.
    m_placeholderContext->replaceViewControllerWith(header);
    // The header's height replaces the previous one's rather than adding to
    // it, and never cuts into the header's own controls.
    const std::optional<int> height = header ? header->additionalLayoutConstraints() : std::nullopt;
    if (height) {
        // The placeholder takes whichever is larger, the header's constraint or its size hint: a
        // constraint of 60 and a hint of 84 fix it at 84.
        m_placeholderView->setFixedHeight(std::max(*height, header->sizeHint().height()));
    } else {
        // Without a constraint the placeholder's height is freed again, undoing any fixed height
        // that an earlier header set.
        m_placeholderView->setMinimumHeight(0);
        m_placeholderView->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

ItemInfoViewControllerBase* ItemInspectorViewController::currentInfoViewController() const
{
    // The cast relies on the placeholder only ever holding headers returned by
    // infoViewControllerForItem.
    return m_placeholderContext ? static_cast<ItemInfoViewControllerBase*>(m_placeholderContext->currentViewController()) : nullptr;
}

ItemInfoViewControllerBase* ItemInspectorViewController::infoViewControllerForItem(const DBLoginItem& item)
{
    // A type outside these four cases falls through to nullptr, and no header is shown.
    switch (modelObjectHelpers()->typeOfLoginItem(&item)) {
    case LoginItemTypeFile:
        return &fileItemInfoViewController();
    case LoginItemTypeDelay:
        return &delayItemInfoViewController();
    case LoginItemTypeWaitPrevious:
        return &waitPreviousItemInfoViewController();
    case LoginItemTypeConditionalPrevious:
        return &conditionalPreviousItemInfoViewController();
    }
    return nullptr;
}

FileItemInfoViewController& ItemInspectorViewController::fileItemInfoViewController()
{
    return loadedHeader(m_fileItemInfoViewController, *this);
}

DelayItemInfoViewController& ItemInspectorViewController::delayItemInfoViewController()
{
    return loadedHeader(m_delayItemInfoViewController, *this);
}

WaitPreviousItemInfoViewController& ItemInspectorViewController::waitPreviousItemInfoViewController()
{
    return loadedHeader(m_waitPreviousItemInfoViewController, *this);
}

ConditionalPreviousItemInfoViewController& ItemInspectorViewController::conditionalPreviousItemInfoViewController()
{
    return loadedHeader(m_conditionalPreviousItemInfoViewController, *this);
}

// --- Startup mode -------------------------------------------------------------------

void ItemInspectorViewController::setRepresentedItemStartupMode(int mode)
{
    // This early return also ends the loop that setChecked starts: checking the button emits
    // idToggled, which calls back here with the same mode.
    if (mode == m_representedItemStartupMode)
        return;
    m_representedItemStartupMode = mode;
    // Before buildViews the group does not exist yet, and only the mode value is stored.
    if (QAbstractButton* button = m_startupModeButtons ? m_startupModeButtons->button(mode) : nullptr)
        button->setChecked(true);
    // While refreshing from the model, the mode is only recorded and shown, never written back.
    if (isUpdatingModelFromView())
        return;
    DBFileItem* file = representedFileItem();
    if (!file)
        return;
    LOG_NORMAL("Changing startup mode of %1 to %2...", file, mode);
    // The data is saved only when editing() reports that it changed the item.
    if (editing()->setFileItemStartupMode(file, mode))
        save();
    // Reading the mode back from the model resets the buttons to the stored value when the edit
    // was refused.
    updateItemStartupModeControls();
}

void ItemInspectorViewController::updateItemStartupModeControls()
{
    // The previous flag is restored rather than cleared, so a call nested inside another update
    // leaves the outer update's guard in place.
    const bool wasUpdating = isUpdatingModelFromView();
    setIsUpdatingModelFromView(true);
    const DBFileItem* file = representedFileItem();
    // A non-file item, or none, shows Shown in a disabled group.
    setRepresentedItemStartupMode(file ? file->itemStartupModeValue() : ItemStartupModeShown);
    // The button is checked again here because the early return in setRepresentedItemStartupMode
    // skips it when the mode is unchanged; the group then always shows the stored mode.
    if (QAbstractButton* button = m_startupModeButtons->button(m_representedItemStartupMode))
        button->setChecked(true);
    m_isStartupModeViewEnabled = file != nullptr;
    m_itemStartupModeView->setEnabled(m_isStartupModeViewEnabled);
    setIsUpdatingModelFromView(wasUpdating);
}

// --- Commands ------------------------------------------------------------------------

bool ItemInspectorViewController::respondsToCommand(const QString& command) const
{
    // The inspector adds no commands of its own; respondsToCommand, validateCommand and
    // performCommand all go to the conditions table.
    return m_conditionsTableController->respondsToCommand(command);
}

bool ItemInspectorViewController::validateCommand(const QString& command, QAction& item)
{
    return m_conditionsTableController->validateCommand(command, item);
}

void ItemInspectorViewController::performCommand(const QString& command)
{
    m_conditionsTableController->performCommand(command);
}

void ItemInspectorViewController::changeToLaunchSimulationMode(bool active)
{
    // The base changes mode first, so the table's revalidation sees the new state.
    ViewControllerBase::changeToLaunchSimulationMode(active);
    m_conditionsTableController->changeToLaunchSimulationMode(active);
}

// --- The database going away ----------------------------------------------------------------

void ItemInspectorViewController::forgetAllConditions()
{
    LOG_DEBUG("Forgetting every condition and the shown item before the database resets...");
    // The shown item is emptied first, while the table's editors still exist, and only then does
    // the table drop them.
    setRepresentedObject(QVariant());
    m_conditionsTableController->forgetAllConditions();
}

void ItemInspectorViewController::save()
{
    helpers()->saveDataToDiskUsingChangeBackup(true);
}
