/*
 * Shows a read-only header for a file login item: a preview icon, a bold display name, the command
 * a desktop entry runs, a description and a clickable path. setRepresentedObject works out every
 * shown string up front and stores it in members. It takes them from a live DBFileItem, or else
 * from a SystemItemData carried in the variant. updateViews then pushes those members into the
 * widgets that awakeFromNib builds. updateViews does nothing until the view is loaded, so
 * awakeFromNib calls it once to show what was set before. A double click on a path component asks
 * the revealer to show that path, if the user setting allows it.
 */
#include "ui/inspector/FileItemInfoViewController.h"

#include "engine/SystemItemData.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "keelhouse/KeptDesktopEntries.h"
#include "model/DBFileItem.h"
#include "ui/base/AccessibleNames.h"
#include "ui/inspector/FilePreviewView.h"
#include "ui/inspector/PathControlView.h"
#include "ui/inspector/RepresentedObject.h"
#include "ui/views/ElidingLabel.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The side passed to the preview view for every item, whatever its kind.
constexpr int kPreviewSide = 48;

// Plain text format, so that a description with markup-like characters is shown as it is, and
// mouse selection, so that it can be copied.
QLabel* plainLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

FileItemInfoViewController::FileItemInfoViewController()
{
    setObjectName(QStringLiteral("fileItemInfoView"));
}

FileItemInfoViewController::~FileItemInfoViewController() = default;

void FileItemInfoViewController::awakeFromNib()
{
    m_iconPreviewView = new FilePreviewView(this);
    m_iconPreviewView->setAccessibleName(tr("Preview"));
    m_itemDisplayNameView = new ElidingLabel(this);
    m_itemDisplayNameView->setObjectName(QStringLiteral("itemDisplayNameView"));
    QFont bold = m_itemDisplayNameView->font();
    bold.setBold(true);
    m_itemDisplayNameView->setFont(bold);
    m_itemCommandView = new ElidingLabel(this);
    m_itemCommandView->setObjectName(QStringLiteral("itemCommandView"));
    m_itemCommandView->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_itemDetailsView = plainLabel(this, QStringLiteral("itemDetailsView"));
    m_itemDetailsView->setWordWrap(true);
    m_itemPathView = new PathControlView(this);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setHorizontalSpacing(12);
    // The preview spans all four rows of column 0 and stays at the top, while the text rows share
    // column 1, which takes all extra width.
    layout->addWidget(m_iconPreviewView, 0, 0, 4, 1, Qt::AlignTop);
    layout->addWidget(m_itemDisplayNameView, 0, 1);
    layout->addWidget(m_itemCommandView, 1, 1);
    layout->addWidget(m_itemDetailsView, 2, 1);
    layout->addWidget(m_itemPathView, 3, 1);
    layout->setColumnStretch(1, 1);

    connect(m_itemPathView, &PathControlView::componentDoubleClicked, this, &FileItemInfoViewController::revealPathInFinder);
    updateViews();
}

void FileItemInfoViewController::setRepresentedObject(const QVariant& object)
{
    // When the variant is neither a live file item nor a SystemItemData, for example an empty
    // variant when the header is put aside, every shown string comes from a default-constructed
    // SystemItemData.
    SystemItemData shown;
    if (const auto* file = RepresentedObject::liveObjectAs<DBFileItem>(object))
        shown = SystemItemData(*file);
    else if (object.canConvert<SystemItemData>())
        shown = object.value<SystemItemData>();
    m_itemPath = shown.itemPath();
    // The shown path starts as the item's own path and is replaced below only for a kept desktop
    // entry with a non-empty origin; m_itemPath stays the real path and still feeds the preview.
    m_shownPath = m_itemPath;
    m_command.clear();
    // A desktop entry, or our copy of the session entry the user took over:
    // what it runs, and where the entry was.
    const std::optional<KeptDesktopEntries::KeptEntry> entry =
        m_itemPath.endsWith(QLatin1String(".desktop")) ? KeptDesktopEntries::keptEntry(m_itemPath) : std::nullopt;
    // An entry whose data does not parse leaves the command empty, and updateViews then hides the
    // command line.
    if (const std::optional<DesktopEntryFile> file = entry ? DesktopEntryFile::fromData(entry->data) : std::nullopt) {
        m_command = file->string(QStringLiteral("Exec"));
        if (!entry->originPath.isEmpty())
            m_shownPath = entry->originPath;
    }
    m_displayName = shown.itemNiceDisplayName();
    m_details = shown.itemNiceDescription();
    m_iconName = shown.itemIconName();
    // The base is told of the new object only after every member is computed, so that anything it
    // triggers sees the new strings.
    ViewControllerBase::setRepresentedObject(object);
    updateViews();
}

void FileItemInfoViewController::updateViews()
{
    if (!isViewLoaded())
        return;
    // The preview reads the real item path, not the origin path shown in the path control.
    m_iconPreviewView->setPreviewItem(m_itemPath, m_iconName, kPreviewSide);
    m_itemDisplayNameView->setFullText(m_displayName);
    m_itemCommandView->setFullText(m_command);
    m_itemCommandView->setVisible(!m_command.isEmpty());
    m_itemDetailsView->setText(m_details);
    updateAccessibleName(*m_itemDetailsView, m_details);
    m_itemPathView->setPath(m_shownPath);
}

// Returns false without revealing when the user setting is off; otherwise it returns whatever the
// revealer reports.
bool FileItemInfoViewController::revealPathInFinder(const QString& componentPath)
{
    if (!userDefaults().isDoubleClickToShowPathsEnabled()) {
        LOG_WARN("Double click to reveal path in file manager is disabled.");
        return false;
    }
    return m_revealer.revealPath(componentPath);
}
