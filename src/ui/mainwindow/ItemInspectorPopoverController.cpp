/*
 * Shows the inspector for one login item in two places: a popover anchored in the owner widget,
 * and a detachable tool window holding a second inspector from the same factory. Each is built on
 * first use and fed its item through showItemIn, which also sets the window title that screen
 * readers announce. Titles are refreshed whenever an inspector's object context reports changes.
 * The owner window's Undo and Redo actions are added to both windows. Closing the detached window
 * clears the pointers to both pairs and discards the popover, so the next access builds a fresh
 * popover and inspector.
 */
#include "ui/mainwindow/ItemInspectorPopoverController.h"

#include "foundation/Log.h"
#include "model/DBLoginItem.h"
#include "model/ObjectContext.h"
#include "texts/Localizator.h"
#include "ui/base/CommandNames.h"
#include "ui/base/PopoverFrame.h"
#include "ui/base/ViewControllerBase.h"
#include "ui/inspector/RepresentedObject.h"
#include "ui/views/TitledWindow.h"

#include <QAction>
#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QVariant representedItem(DBLoginItem* item)
{
    // A null item gives an empty QVariant rather than one holding a null pointer; the item is
    // stored as its ManagedObject base.
    return item ? QVariant::fromValue(static_cast<ManagedObject*>(item)) : QVariant();
}

DBLoginItem* itemOf(const ViewControllerBase* inspector)
{
    // Null when there is no inspector or its represented object is not a live DBLoginItem.
    return inspector ? RepresentedObject::liveObjectAs<DBLoginItem>(inspector->representedObject()) : nullptr;
}

// Screen readers read the item's name as the window's title, and hear it
// change (a delay's name tells its delay, a conditional item's its mode).
void showTitleOf(const ViewControllerBase* inspector, QWidget* window)
{
    if (!inspector || !window)
        return;
    const DBLoginItem* item = itemOf(inspector);
    const QString title = item ? item->itemNiceDisplayName() : QString();
    // An equal title is not set again, so a context change that leaves the name as it was does not
    // re-set the window title.
    if (title == window->windowTitle())
        return;
    // Read by its title: a name set apart would be announced without its text.
    window->setWindowTitle(title);
}

void showItemIn(ViewControllerBase& inspector, QWidget& window, DBLoginItem* item)
{
    inspector.setRepresentedObject(representedItem(item));
    showTitleOf(&inspector, &window);
}

// The main window's Undo and Redo reach an inspector window too: a shortcut
// of a window works in every window its action is added to.
void shareUndoAndRedo(QWidget* owner, QWidget& window)
{
    if (!owner)
        return;
    // Searches every QAction under the owner's top-level window and matches by the command name
    // kept in each action's data; actions for other commands are left out.
    for (QAction* action : owner->window()->findChildren<QAction*>())
        if (const QString command = action->data().toString(); command == CommandNames::undo || command == CommandNames::redo)
            window.addAction(action);
}

} // namespace

ItemInspectorPopoverController::ItemInspectorPopoverController(InspectorFactory factory, QWidget* owner)
    : QObject(owner)
    , m_factory(std::move(factory))
    , m_owner(owner)
{
}

ItemInspectorPopoverController::~ItemInspectorPopoverController()
{
    // windowWillClose nulls both pointers when the detached window closes, so a window that
    // already deleted itself is not deleted again here.
    delete m_detachedWindow;
    delete m_popover;
}

ViewControllerBase* ItemInspectorPopoverController::itemInspectorViewController()
{
    // Called for its side effect: the inspector exists only once the popover holding it has been
    // built.
    popover();
    return m_inspector;
}

// The popover holds the inspector: both are made together.
PopoverFrame* ItemInspectorPopoverController::popover()
{
    if (!m_popover) {
        LOG_DEBUG("Initializing item inspector view controller due to first access...");
        // The factory's inspector is reparented to the content widget when it is added to the
        // layout below.
        m_inspector = m_factory();
        followItemChanges(*m_inspector);
        m_popover = new PopoverFrame(m_owner);
        m_popover->setObjectName(QStringLiteral("itemInspectorPopover"));
        shareUndoAndRedo(m_owner, *m_popover);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        m_detachButton = new QToolButton(content);
        m_detachButton->setObjectName(QStringLiteral("detachInspectorButton"));
        m_detachButton->setAutoRaise(true);
        m_detachButton->setIcon(QIcon::fromTheme(QStringLiteral("window-new")));
        const QString detachName = m_inspector->localizator().itemsPageText(Localizator::ItemsPageText::DetachInspector);
        m_detachButton->setAccessibleName(detachName);
        m_detachButton->setToolTip(detachName);
        connect(m_detachButton, &QToolButton::clicked, this, &ItemInspectorPopoverController::detach);
        layout->addWidget(m_detachButton, 0, Qt::AlignRight);
        layout->addWidget(m_inspector, 1);
        m_popover->setContentWidget(content);
    }
    return m_popover;
}

void ItemInspectorPopoverController::followItemChanges(const ViewControllerBase& inspector)
{
    // UniqueConnection: both inspectors can share one object context, and showTitles must run once
    // per change, not once per inspector.
    connect(inspector.managedObjectContext(), &ObjectContext::objectsDidChange, this, &ItemInspectorPopoverController::showTitles,
            Qt::UniqueConnection);
}

void ItemInspectorPopoverController::showTitles()
{
    // showTitleOf returns at once for a missing inspector or window, so either pair may be absent
    // here.
    showTitleOf(m_inspector, m_popover);
    showTitleOf(m_detachedInspector, m_detachedWindow);
}

void ItemInspectorPopoverController::showLoginItemInspector(DBLoginItem* item, QWidget* anchor, const QRect& rect)
{
    LOG_NORMAL("Showing login item inspector.");
    // Builds the popover and its inspector on first use, before the item is handed to them.
    showItemIn(*itemInspectorViewController(), *popover(), item);
    popover()->showRelativeTo(anchor, rect, PopoverFrame::Edge::Right);
}

void ItemInspectorPopoverController::detach()
{
    LOG_DEBUG("Opening detached item inspector window...");
    // Read from the popover's inspector before it hides; null when the popover was never built or
    // shows no live item.
    DBLoginItem* item = itemOf(m_inspector);
    if (m_popover)
        m_popover->hide();
    Q_EMIT selectItemRequested(item);
    if (!m_detachedWindow) {
        LOG_DEBUG("Initializing itemInspectorDetachedWindow due to first access...");
        // A tool window over the owner's top-level window that deletes itself on close; the event
        // filter installed below sees the Close event first, so the stored pointers can be cleared
        // before the deletion.
        m_detachedWindow = new TitledWindow(m_owner ? m_owner->window() : nullptr, Qt::Tool);
        m_detachedWindow->setObjectName(QStringLiteral("itemInspectorDetachedWindow"));
        m_detachedWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_detachedWindow->installEventFilter(this);
        shareUndoAndRedo(m_owner, *m_detachedWindow);
        auto* layout = new QVBoxLayout(m_detachedWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        LOG_DEBUG("Initializing detachedItemInspectorViewController due to first access...");
        // The detached window gets its own inspector, separate from the popover's.
        m_detachedInspector = m_factory();
        followItemChanges(*m_detachedInspector);
        layout->addWidget(m_detachedInspector);
        // Opens at the size the popover's inspector had, or at the new inspector's size hint when
        // the popover was never built or was discarded.
        m_detachedWindow->resize(m_inspector ? m_inspector->size() : m_detachedInspector->sizeHint());
    }
    // Later detaches reuse the existing window and only change its item.
    showItemIn(*m_detachedInspector, *m_detachedWindow, item);
    m_detachedWindow->show();
    m_detachedWindow->raise();
    m_detachedWindow->activateWindow();
}

void ItemInspectorPopoverController::selectionDidChange(const QList<DBLoginItem*>& selectedItems)
{
    if (!m_detachedInspector)
        return;
    // Exactly one selected item follows into the window; no selection or several items close it.
    if (selectedItems.size() == 1)
        showItemIn(*m_detachedInspector, *m_detachedWindow, selectedItems.first());
    else
        closeDetachedWindow();
}

void ItemInspectorPopoverController::closeDetachedWindow()
{
    if (m_detachedWindow)
        m_detachedWindow->close();
}

bool ItemInspectorPopoverController::eventFilter(QObject* watched, QEvent* event)
{
    // Only the detached window's Close is acted on, and the event still passes on to the window,
    // which then deletes itself.
    if (watched == m_detachedWindow && event->type() == QEvent::Close)
        windowWillClose();
    return QObject::eventFilter(watched, event);
}

void ItemInspectorPopoverController::windowWillClose()
{
    LOG_DEBUG("Closing detached item inspector window...");
    // The window deletes itself with its inspector; the popover's goes too.
    m_detachedWindow->removeEventFilter(this);
    m_detachedWindow = nullptr;
    m_detachedInspector = nullptr;
    if (m_popover) {
        // Deleted once control returns to the event loop; the next popover() call builds a new
        // popover and inspector from the factory.
        m_popover->deleteLater();
        m_popover = nullptr;
        m_inspector = nullptr;
    }
}

void ItemInspectorPopoverController::changeToLaunchSimulationMode(bool active)
{
    // Builds the popover's inspector if needed, so it has the mode before it is first shown; the
    // detached inspector gets it only if it exists.
    itemInspectorViewController()->changeToLaunchSimulationMode(active);
    if (m_detachedInspector)
        m_detachedInspector->changeToLaunchSimulationMode(active);
}
