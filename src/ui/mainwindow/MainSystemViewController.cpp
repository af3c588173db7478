/*
 * Runs the page that lists login items found in the session's own list and lets the user take them
 * over, mark them ignored, or delete them. The represented object, a list of maps, becomes
 * SystemItemData rows in a SystemItemsListModel shown by a QListView, whose delegate's action
 * buttons open an inspector popover. The buttons under the list and the command table share the
 * same commands: each button has a hidden QAction that validateCommand titles and enables, and
 * performCommand dispatches by name through a table of member pointers. Taking over and ignoring
 * edit the object context in one undoable step, while deleting runs a chain of application states
 * that also rereads the list. Model and selection signals keep a row selected and the buttons'
 * enabled state current.
 */
#include "ui/mainwindow/MainSystemViewController.h"

#include "engine/ApplicationContext.h"
#include "engine/DeleteSystemItemsApplicationState.h"
#include "engine/StateChain.h"
#include "foundation/Log.h"
#include "foundation/MHInternalNotifications.h"
#include "foundation/MHSystemItemsNotifications.h"
#include "foundation/UserDefaults.h"
#include "model/DBFileItem.h"
#include "model/DBLoginGroup.h"
#include "model/ObjectContext.h"
#include "shell/ApplicationHelpers.h"
#include "shell/ModelEditing.h"
#include "texts/Localizator.h"
#include "ui/base/CommandNames.h"
#include "ui/base/FileItems.h"
#include "ui/base/PopoverFrame.h"
#include "ui/base/VisualFormatMargins.h"
#include "ui/mainwindow/SystemItemInspectorViewController.h"
#include "ui/mainwindow/SystemItemsListModel.h"
#include "ui/views/BackgroundColorView.h"
#include "ui/views/CurrentRowAnnouncer.h"
#include "ui/views/SystemItemDelegate.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Height in pixels of the striped strips above and below the list.
constexpr int kCautionHeight = 6;
// Side in pixels of the square tile the stripes repeat in.
constexpr int kDashPeriod = 16;

// Diagonal dashes at 0.7 opacity on a transparent ground, one period of the
// pattern in each direction, so that the tiles meet without a seam.
QPixmap cautionDashes()
{
    QPixmap tile(kDashPeriod, kDashPeriod);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE0, 0xA0, 0x10));
    const double half = kDashPeriod / 2.0;
    // With a period of 16 and half 8, the band at left 0 runs from (0,16)-(8,16) up to
    // (24,0)-(16,0) and leaves the tile at its right edge; the band at left -16 is the same shape
    // one period further left, covering (-16,16)-(-8,16) to (8,0)-(0,0), which is exactly the
    // cut-off part, so each tile's edges match its neighbours'.
    for (const double left : { -double(kDashPeriod), 0.0 }) {
        const QPointF band[] { { left, double(kDashPeriod) }, { left + half, double(kDashPeriod) },
                               { left + kDashPeriod + half, 0 }, { left + kDashPeriod, 0 } };
        painter.drawPolygon(band, 4);
    }
    return tile;
}

QPushButton* makeCommandButton(QWidget* parent, const QString& command, const QString& title)
{
    auto* button = new QPushButton(title, parent);
    // The object name is the command name with Button appended.
    button->setObjectName(command + QStringLiteral("Button"));
    button->setAccessibleName(title);
    return button;
}

} // namespace

MainSystemViewController::MainSystemViewController(QWidget* parent)
    : ViewControllerBase(true, parent)
    , m_messageBoxes([this] { return window(); })
{
    LOG_DEBUG("Initializing...");
    setObjectName(QStringLiteral("mainSystemView"));
}

MainSystemViewController::~MainSystemViewController()
{
    LOG_DEBUG("Deallocating...");
}

void MainSystemViewController::awakeFromNib()
{
    LOG_DEBUG("Awaking from nib...");

    m_model = new SystemItemsListModel(this);
    m_itemsTableView = new QListView(this);
    m_itemsTableView->setObjectName(QStringLiteral("systemItemsTableView"));
    m_itemsTableView->setAccessibleName(localizator().windowText(Localizator::WindowText::SystemItems));
    m_itemsTableView->setModel(m_model);
    m_itemsTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_itemsTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itemsTableView->setFrameShape(QFrame::NoFrame);
    // Rows elide to the list's width, so their buttons are never behind a horizontal scroll.
    m_itemsTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_itemsTableView->setResizeMode(QListView::Adjust);
    CurrentRowAnnouncer::install(*m_itemsTableView);
    m_itemDelegate = new SystemItemDelegate(&userDefaults(), m_itemsTableView);
    m_itemsTableView->setItemDelegate(m_itemDelegate);
    // A row's action button opens the inspector beside that row.
    connect(m_itemDelegate, &SystemItemDelegate::actionButtonClicked, this, &MainSystemViewController::showLoginItemInspector);
    m_itemDelegate->reportActionKeys(m_itemsTableView);
    // Focus given to the page goes to the list.
    setFocusProxy(m_itemsTableView);

    m_topCautionView = makeCautionView(QStringLiteral("topCautionView"));
    m_bottomCautionView = makeCautionView(QStringLiteral("bottomCautionView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(mainWindowPageMargins(userDefaults()));
    layout->setSpacing(0);
    layout->addWidget(makeHeaderView());
    layout->addWidget(m_topCautionView);
    layout->addWidget(m_itemsTableView, 1);
    layout->addWidget(m_bottomCautionView);
    layout->addWidget(makeActionsView());

    // Buttons follow the selection; the selection that keepARowSelected makes also comes back
    // through here.
    connect(m_itemsTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MainSystemViewController::validateButtons);
    // After a reset, a removal or an insertion, the list gets a selection again if it lost it or
    // never had one.
    connect(m_model, &QAbstractItemModel::modelReset, this, &MainSystemViewController::keepARowSelected);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &MainSystemViewController::keepARowSelected);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &MainSystemViewController::keepARowSelected);
    connect(m_model, &QAbstractItemModel::modelReset, this, &MainSystemViewController::validateButtons);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &MainSystemViewController::validateButtons);
    m_itemsListsSizeObserver = notificationCenter().addObserver(
        MHInternalNotifications::MHInternalNotificationItemsListsSizeDidChange, nullptr, [this](const Notification&) {
            // Queued: the relayout runs later from the event loop rather than inside the
            // notification's delivery.
            QMetaObject::invokeMethod(this, [this] { itemsListsSizeDidChange(); }, Qt::QueuedConnection);
        });
    // The records that came before the view.
    representedObjectChangedFrom({}, representedObject());
}

QWidget* MainSystemViewController::makeHeaderView()
{
    m_headerView = new BackgroundColorView(this);
    m_headerView->setObjectName(QStringLiteral("headerView"));
    // The palette colour is read once, when the header is built.
    m_headerView->setBackgroundColor(palette().color(QPalette::AlternateBase));
    auto* title = new QLabel(localizator().windowText(Localizator::WindowText::SystemItemsHeaderTitle), m_headerView);
    title->setObjectName(QStringLiteral("headerTitleView"));
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* text = new QLabel(localizator().windowText(Localizator::WindowText::SystemItemsHeaderText), m_headerView);
    text->setObjectName(QStringLiteral("headerTextView"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // The header is announced by its title.
    m_headerView->setAccessibleName(title->text());
    auto* layout = new QVBoxLayout(m_headerView);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(title);
    layout->addWidget(text);
    // Shows a read error set before the header existed, since setReadError stores the cause even
    // when there is no header yet.
    updateReadErrorView();
    return m_headerView;
}

BackgroundColorView* MainSystemViewController::makeCautionView(const QString& name)
{
    auto* view = new BackgroundColorView(this);
    view->setObjectName(name);
    view->setFixedHeight(kCautionHeight);
    view->setBackgroundColor(palette().color(QPalette::Window));
    // One brush per strip, made once when the strip is built. A pixmap brush tiles from the
    // painter's origin, so any dirty rectangle that is repainted lines up with the rest of the
    // strip.
    view->setDrawBlock([dashes = QBrush(cautionDashes())](BackgroundColorView&, QPainter& painter, const QRect& dirtyRect) {
        painter.fillRect(dirtyRect, dashes);
    });
    return view;
}

QWidget* MainSystemViewController::makeActionsView()
{
    auto* actionsView = new QWidget(this);
    actionsView->setObjectName(QStringLiteral("systemItemsActionsView"));
    auto* layout = new QHBoxLayout(actionsView);
    layout->setContentsMargins(8, 6, 8, 6);
    using Text = Localizator::WindowText;
    // Pairs each command name with its button title; the order here is the buttons' order from
    // left to right.
    const struct {
        QString command;
        QString title;
    } buttons[] { { CommandNames::deleteCurrentSelection, localizator().menuItemTitleForDeletingSystemItems({}) },
                  { CommandNames::markSelectedItemsAsIgnored, localizator().windowText(Text::MarkAsIgnoredMenuItem) },
                  { CommandNames::moveSelectedItemsToLanternwick, localizator().windowText(Text::MoveToLanternwickMenuItem) } };
    for (const auto& entry : buttons) {
        const QString command = entry.command;
        QPushButton* button = makeCommandButton(actionsView, command, entry.title);
        // The action is validated like a menu item; the button keeps its short title.
        auto* action = new QAction(entry.title, button);
        // A click validates again before running, so the command runs only if validateCommand
        // allows it at that moment, whatever the button's enabled state shows.
        connect(button, &QPushButton::clicked, this, [this, command, action] {
            if (validateCommand(command, *action))
                performCommand(command);
        });
        m_buttons.insert(command, button);
        m_actions.insert(command, action);
        layout->addWidget(button);
        // Delete stays at the left, away from the two that keep the entry.
        if (command == CommandNames::deleteCurrentSelection)
            layout->addStretch(1);
    }
    // The take-over button is made the default of the three.
    m_buttons.value(CommandNames::moveSelectedItemsToLanternwick)->setDefault(true);
    // The model has no rows yet at this point, so Delete starts disabled.
    validateButtons();
    return actionsView;
}

void MainSystemViewController::validateButtons()
{
    // Only Delete depends on the selection, since validateCommand accepts the other commands
    // always. m_actions is read with the same key, so every button needs an action stored under
    // its command.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setEnabled(validateCommand(it.key(), *m_actions.value(it.key())));
}

void MainSystemViewController::representedObjectChangedFrom(const QVariant&, const QVariant& current)
{
    // Records set before the view is loaded are skipped here and replayed at the end of
    // awakeFromNib.
    if (!isViewLoaded())
        return;
    LOG_DEBUG("Changing represented object, updating represented system items...");
    QList<SystemItemData> items;
    // A value that is not a list gives no rows; each record is read as a map.
    for (const QVariant& record : current.toList())
        items.append(SystemItemData(record.toMap()));
    m_model->setItems(items);
}

void MainSystemViewController::setReadError(const QString& cause)
{
    // Stored even before the header exists; an empty cause removes the message.
    m_readError = cause;
    updateReadErrorView();
}

void MainSystemViewController::updateReadErrorView()
{
    if (!m_headerView)
        return;
    // There only while it has something to say: a screen reader reads a
    // hidden label too.
    if (m_readError.isEmpty()) {
        delete m_readErrorView;
        m_readErrorView = nullptr;
        return;
    }
    LOG_WARN("Showing why the session's login items could not be read: %1", m_readError);
    // The label is made on the first error and added below the header text; later errors only
    // replace its text.
    if (!m_readErrorView) {
        m_readErrorView = new QLabel(m_headerView);
        m_readErrorView->setObjectName(QStringLiteral("readErrorView"));
        m_readErrorView->setTextFormat(Qt::PlainText);
        m_readErrorView->setWordWrap(true);
        // The path in it is what the user copies to mend it.
        m_readErrorView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_headerView->layout()->addWidget(m_readErrorView);
    }
    m_readErrorView->setText(localizator().systemItemsReadFailureText(m_readError));
}

void MainSystemViewController::itemsListsSizeDidChange()
{
    LOG_VERBOSE("Items lists size did change, updating content...");
    // Recomputes the rows' geometry, so each row takes its size from the delegate again.
    m_itemsTableView->doItemsLayout();
}

// --- Rows ------------------------------------------------------------------------------

const SystemItemData* MainSystemViewController::itemAtIndex(int row) const
{
    // Null for a row outside the model, and before the model exists.
    return m_model ? m_model->itemAtIndex(row) : nullptr;
}

QList<int> MainSystemViewController::selectedRows() const
{
    QList<int> rows;
    if (!m_itemsTableView)
        return rows;
    // Rows without an item are dropped and the rest come back ascending: a selection made at row 4
    // and then row 1 gives [1, 4], so items are handled in list order.
    for (const QModelIndex& index : m_itemsTableView->selectionModel()->selectedRows())
        if (itemAtIndex(index.row()))
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<SystemItemData> MainSystemViewController::selectedItems() const
{
    QList<SystemItemData> items;
    for (const int row : selectedRows())
        items.append(*itemAtIndex(row));
    return items;
}

void MainSystemViewController::keepARowSelected()
{
    // The page's commands act on the selection: with rows there is always
    // one, the current row or else the first, so that they act at once.
    const int rows = m_model->rowCount();
    // Nothing to do when there are no rows or a selection is already there.
    if (rows == 0 || m_itemsTableView->selectionModel()->hasSelection())
        return;
    const int current = m_itemsTableView->currentIndex().row();
    // Clamps the current row into range: with 5 rows, a current row of 7 selects row 4, and no
    // current row (-1) selects row 0.
    selectRows({ current < 0 ? 0 : std::min(current, rows - 1) });
}

void MainSystemViewController::selectRows(const QList<int>& rows)
{
    QItemSelection selection;
    for (const int row : rows)
        if (itemAtIndex(row))
            selection.select(m_model->index(row), m_model->index(row));
    // ClearAndSelect replaces the whole selection. Rows without an item are left out, so a list
    // with no valid row clears the selection.
    m_itemsTableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!selection.isEmpty())
        m_itemsTableView->selectionModel()->setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
}

// --- Taking over and ignoring ----------------------------------------------------------

void MainSystemViewController::moveSelectedItemsToLanternwick()
{
    LOG_NORMAL("Moving selected items to Lanternwick...");
    // The target group and the undo name are passed as member pointers, so both commands share one
    // path.
    addSelectedSystemItemsToLoginGroup(&ObjectContext::getOrCreateApplicationLoginGroup, &Localizator::undoActionForCreatingFileItems);
}

void MainSystemViewController::markSelectedItemsAsIgnored()
{
    LOG_NORMAL("Marking selected items as ignored...");
    addSelectedSystemItemsToLoginGroup(&ObjectContext::getOrCreateIgnoreLoginGroup,
                                       &Localizator::undoActionForMarkingSystemItemsAsIgnored);
}

void MainSystemViewController::addSelectedSystemItemsToLoginGroup(DBLoginGroup* (ObjectContext::*group)(), ActionName actionName)
{
    ObjectContext& objects = *managedObjectContext();
    // Calling the getter on the context creates the target group if it does not exist yet.
    DBLoginGroup* target = (objects.*group)();
    // Both groups are checked whichever one is the target, so a path already in the other group is
    // not added to this one either.
    const QList<DBLoginGroup*> groups { objects.getOrCreateApplicationLoginGroup(), objects.getOrCreateIgnoreLoginGroup() };
    // A path already taken over or ignored is not added again: the page can
    // still show it until the next reading, and a second click must not
    // make a second item.
    QSet<QString> listed;
    for (const DBLoginGroup* each : groups)
        for (const DBLoginItem* item : objects.sortedLoginItemsForGroup(each))
            if (item->loginItemType() == LoginItemTypeFile)
                listed.insert(static_cast<const DBFileItem*>(item)->itemPath());

    LOG_VERBOSE("Preparing array of URLs for importing...");
    QVariantList urls;
    QList<int> takenRows;
    QList<SystemItemData> taken;
    QStringList refused;
    // For example, with rows 2, 5 and 7 selected, row 2 without a path and row 5's path already in
    // the ignore group, row 2 is refused, takenRows is [5, 7] and only row 7 gets a URL.
    for (const int row : selectedRows()) {
        const SystemItemData& item = *itemAtIndex(row);
        // An entry whose file could not be resolved says why in its description.
        if (item.itemPath().isEmpty()) {
            refused.append(QStringLiteral("%1: %2").arg(item.itemNiceDisplayName(), item.itemNiceDescription()));
            continue;
        }
        // A row with a path leaves the page even when its path is already listed, but only a new
        // path becomes an item.
        takenRows.append(row);
        if (listed.contains(item.itemPath())) {
            LOG_VERBOSE("%1 is already listed, skipping...", item.itemNiceDisplayName());
            continue;
        }
        LOG_VERBOSE("Preparing URL for %1...", item.itemNiceDisplayName());
        // Recording the path also keeps two selected rows with the same path from making two
        // items.
        listed.insert(item.itemPath());
        urls.append(QUrl::fromLocalFile(item.itemPath()));
        taken.append(item);
    }
    if (!refused.isEmpty())
        localizator().runSystemItemsCannotBeMovedAlert(m_presenter ? *m_presenter : m_messageBoxes, refused);
    // Returns when every selected row was refused or nothing was selected.
    if (takenRows.isEmpty())
        return;
    LOG_VERBOSE("Creating %1 file items...", urls.size());
    // The closure returns the undo action's name, and an empty name when no URL was new or nothing
    // was created.
    performUndoableEdit([&] {
        if (urls.isEmpty())
            return QString();
        const QList<DBLoginItem*> created =
            editing()->createFileItemsFromData(urls, target, objects.sortedLoginItemsForGroup(target).size());
        if (created.isEmpty())
            return QString();
        // Taken over, the session's entries leave its list; ignored, they stay there.
        const bool isTakeOver = target == objects.getOrCreateApplicationLoginGroup();
        // Only a take-over passes its items; the registration is made on the undo manager within
        // the same edit.
        registerSessionListFollowing(*undoManager(), helpers()->applicationContext(), isTakeOver ? taken : QList<SystemItemData>(), true);
        return (localizator().*actionName)(created);
    });
    // Rows leave the page whether or not new items were made; the notification then asks for the
    // list to be read again.
    m_model->removeItemsAtRows(takenRows);
    LOG_VERBOSE("Requesting system items refresh...");
    notificationCenter().post(MHSystemItemsNotifications::MHSystemItemsChangeNotificationDidChange, this);
}

// --- Deleting ----------------------------------------------------------------------------

void MainSystemViewController::deleteCurrentSelection()
{
    LOG_NORMAL("Deleting currently selected items...");
    // The entries the user confirms, whatever is selected when the chain
    // gets to them.
    const QList<SystemItemData> confirmed = selectedItems();
    // An empty selection returns before any dialog is shown.
    if (confirmed.isEmpty())
        return;
    QStringList names;
    for (const SystemItemData& item : confirmed)
        names.append(item.itemNiceDisplayName());
    // A cancelled dialog leaves everything as it is.
    if (!localizator().runDeleteSystemItemsDialogWithItems(m_presenter ? *m_presenter : m_messageBoxes, names))
        return;
    LOG_VERBOSE("Deleting %1 system items...", confirmed.size());
    ApplicationContext& context = helpers()->applicationContext();
    // The state is looked up as the delete type; a missing state or one of another type logs an
    // error and nothing is deleted.
    auto* deleteState = dynamic_cast<DeleteSystemItemsApplicationState*>(context.deleteSystemItemsState());
    if (!deleteState) {
        LOG_ERROR("No state to delete system items with, %1 items stay!", confirmed.size());
        return;
    }
    // The service's own deletion is not to wake the watcher of the session's
    // list; the reading refreshes the page.
    // The confirmed entries ride with the run, whatever runs start meanwhile.
    const QList<StateChain::Step> steps { { context.disableSystemItemsChangeState(), {} },
                                          { deleteState, {} },
                                          { context.readSystemItemsState(), {} },
                                          { context.enableSystemItemsChangeState(), {} } };
    // The four steps run in order: change watching off, delete, reread the list, change watching
    // back on.
    StateChain::startRun(context, steps, std::make_shared<ChainRun>(nullptr, confirmed));
}

// --- Inspector ---------------------------------------------------------------------------

SystemItemInspectorViewController* MainSystemViewController::itemInspectorViewController()
{
    // The popover and its inspector are made together on first use and then kept; the popover is a
    // child of this view.
    if (!m_itemInspectorViewController) {
        LOG_DEBUG("Initializing system item inspector due to first access...");
        m_itemInspectorPopover = new PopoverFrame(this);
        m_itemInspectorPopover->setObjectName(QStringLiteral("systemItemInspectorPopover"));
        m_itemInspectorViewController = new SystemItemInspectorViewController;
        // Shared objects are copied in before loadView, so they are in place while the inspector
        // builds its view.
        copyCommonObjectsToViewController(*m_itemInspectorViewController);
        m_itemInspectorViewController->loadView();
        m_itemInspectorPopover->setContentWidget(m_itemInspectorViewController);
    }
    return m_itemInspectorViewController;
}

void MainSystemViewController::showLoginItemInspector(const QModelIndex& index, const QRect& rect)
{
    const SystemItemData* item = index.isValid() ? itemAtIndex(index.row()) : nullptr;
    if (!item)
        return;
    LOG_NORMAL("Showing login item inspector.");
    SystemItemInspectorViewController* inspector = itemInspectorViewController();
    // The inspector is given its own copy of the row's data.
    inspector->setRepresentedObject(QVariant::fromValue(*item));
    // Screen readers read the item's name as the popover's title.
    m_itemInspectorPopover->setWindowTitle(item->itemNiceDisplayName());
    m_itemInspectorPopover->setAccessibleName(item->itemNiceDisplayName());
    // rect is placed relative to the list's viewport, with the popover on its right edge.
    m_itemInspectorPopover->showRelativeTo(m_itemsTableView->viewport(), rect, PopoverFrame::Edge::Right);
}

// --- Commands ----------------------------------------------------------------------------

const QHash<QString, MainSystemViewController::Command>& MainSystemViewController::commands()
{
    using C = MainSystemViewController;
    // Built on the first call; maps each command name to the member function that performs it.
    static const QHash<QString, Command> table {
        { CommandNames::moveSelectedItemsToLanternwick, &C::moveSelectedItemsToLanternwick },
        { CommandNames::markSelectedItemsAsIgnored, &C::markSelectedItemsAsIgnored },
        { CommandNames::deleteCurrentSelection, &C::deleteCurrentSelection },
    };
    return table;
}

bool MainSystemViewController::respondsToCommand(const QString& command) const
{
    return commands().contains(command);
}

bool MainSystemViewController::validateCommand(const QString& command, QAction& item)
{
    // Only Delete needs a selection; the other commands are accepted even when nothing is
    // selected.
    if (command != CommandNames::deleteCurrentSelection)
        return true;
    QStringList names;
    for (const SystemItemData& selected : selectedItems())
        names.append(selected.itemNiceDisplayName());
    // The action's title names the selected items, and Delete is enabled only when there is at
    // least one.
    setMenuItemTitle(item, localizator().menuItemTitleForDeletingSystemItems(names));
    return !names.isEmpty();
}

void MainSystemViewController::performCommand(const QString& command)
{
    // An unknown name makes value() return a null member pointer, and then nothing runs.
    if (const Command perform = commands().value(command))
        (this->*perform)();
}
