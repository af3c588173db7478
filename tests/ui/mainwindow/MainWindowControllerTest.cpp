/*
 * Tests the main window controller: which page it shows when a reading of the session's list ends,
 * the window title, and how menu commands travel through the command dispatcher to the focused
 * page, to the controller's undo, or up to the application. The fixture builds the controller,
 * hands it the shared objects and the dispatcher whose chain ends at the recording Application,
 * then calls window() so every test starts with the window built. readingEnded posts the end of a
 * reading, delivers it and completes the page slide, so currentPage gives the final page. Other
 * tests cover a window built after the notifications it missed, handlers queued for a destroyed
 * controller, the simulation-mode snapshots for modifier keys, and accessible names, menus and
 * shortcuts.
 */
#include "foundation/Error.h"
#include "foundation/MHExecuteNotifications.h"
#include "foundation/MHInternalNotifications.h"
#include "foundation/MHSystemItemsNotifications.h"
#include "model/DBLoginItem.h"
#include "shell/ApplicationCommands.h"
#include "shell/ModelEditing.h"
#include "support/WindowTest.h"
#include "texts/Localizator.h"
#include "ui/base/AnimatedPlaceholderContext.h"
#include "ui/base/CommandDispatcher.h"
#include "ui/base/CommandNames.h"
#include "ui/base/CommandResponder.h"
#include "ui/base/PopoverFrame.h"
#include "ui/inspector/ItemInspectorViewController.h"
#include "ui/inspector/NetworkConditionViewController.h"
#include "ui/base/LoginItemsListModel.h"
#include "ui/mainwindow/ItemInspectorPopoverController.h"
#include "ui/mainwindow/MainBottomBarsController.h"
#include "ui/mainwindow/MainDefaultBottomBarViewController.h"
#include "ui/mainwindow/MainItemsViewController.h"
#include "ui/mainwindow/MainWindowController.h"
#include "ui/mainwindow/MainSystemViewController.h"
#include "ui/mainwindow/SystemItemsListModel.h"

#include <QAction>
#include <QPointer>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QAccessible>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <thread>

namespace {

class MainWindowControllerTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        controller = std::make_unique<MainWindowController>();
        handObjectsTo(*controller);
        // The dispatcher is set before window() builds the menus, whose actions the tests validate
        // and perform through it.
        controller->setCommandDispatcher(&dispatcher);
        // Called for what it does: it builds the window with its pages and menus.
        controller->window();
    }

    // The reading of the session's list ended with these new entries.
    // readError: why it could not list them, when it failed.
    void readingEnded(const QStringList& names, const QString& readError = {})
    {
        QVariantList items;
        for (const QString& name : names)
            items.append(QVariantMap { { QStringLiteral("name"), name }, { QStringLiteral("path"), "/apps/" + name } });
        QVariantMap end { { MHSystemItemsNotifications::items, items } };
        // The error key is added only for a failed reading.
        if (!readError.isEmpty())
            end.insert(MHSystemItemsNotifications::readError, readError);
        center.post(MHSystemItemsNotifications::MHReadSystemItemsDidEndNotification, nullptr, end);
        // Delivers the notification's handlers, then ends the slide animation so the switch of
        // page is complete.
        QCoreApplication::processEvents();
        controller->placeholderContext()->finishSlide();
    }

    ViewControllerBase* currentPage() const { return controller->placeholderContext()->currentViewController(); }
    QString title() const { return controller->window()->windowTitle(); }

    QAction* menuAction(const QString& command) const
    {
        // Menu actions are found by object name, the command followed by "Action".
        return controller->window()->findChild<QAction*>(command + QStringLiteral("Action"));
    }

    // The application's end of the chain: notes the commands it performs.
    struct Application : CommandResponder {
        // Only the General preferences command reaches the application. It accepts every
        // validation and records each command it performs.
        bool respondsToCommand(const QString& command) const override { return command == ApplicationCommands::showGeneralPreferences; }
        bool validateCommand(const QString&, QAction&) override { return true; }
        void performCommand(const QString& command) override { performed << command; }
        QStringList performed;
    } application;
    CommandDispatcher dispatcher { &application };
    std::unique_ptr<MainWindowController> controller;
};

TEST_F(MainWindowControllerTest, ReadingSwitchesBetweenTheTwoPages)
{
    EXPECT_EQ(currentPage(), controller->itemsSubviewController());
    // Before any reading, the items page shows and the title is the application's name.
    EXPECT_EQ(title(), helpers->applicationName());

    readingEnded({ "Clock", "<i>Mail</i>" });
    EXPECT_EQ(currentPage(), controller->systemSubviewController());
    // A reading with entries switches to the system items page and its title. The items page
    // learns that at least one system item is there, and names with markup reach the rows
    // unchanged.
    EXPECT_EQ(title(), "System Items");
    EXPECT_TRUE(controller->itemsSubviewController()->isAtLeastOneSystemItemAvailable());
    SystemItemsListModel* rows = controller->systemSubviewController()->itemsModel();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(1).data(), "<i>Mail</i>");

    // An empty reading switches back and clears the flag.
    readingEnded({});
    EXPECT_EQ(currentPage(), controller->itemsSubviewController());
    EXPECT_EQ(title(), helpers->applicationName());
    EXPECT_FALSE(controller->itemsSubviewController()->isAtLeastOneSystemItemAvailable());
}

TEST_F(MainWindowControllerTest, TheItemsPageGetsTheKeyboardOnItsFirstRowSelected)
{
    ModelEditing* editing = helpers->modelEditing();
    DBLoginGroup* group = helpers->managedObjectContext()->getOrCreateApplicationLoginGroup();
    const QList<DBLoginItem*> items = editing->createDelayItemsFromData({ 1, 2 }, group, 0);
    MainItemsViewController* page = controller->itemsSubviewController();
    // The model is refreshed so the new delay items are rows before the page takes the keyboard.
    page->itemsModel()->refresh();
    // With nothing selected, taking the keyboard selects the first row and makes it current.
    controller->makeCurrentSubviewControllerFirstResponder();
    EXPECT_EQ(page->selectedItems(), QList<DBLoginItem*> { items.first() });
    EXPECT_EQ(page->itemsTableView()->currentIndex().row(), 0);

    // A selection the user made stays.
    page->selectItems({ items.last() });
    controller->makeCurrentSubviewControllerFirstResponder();
    EXPECT_EQ(page->selectedItems(), QList<DBLoginItem*> { items.last() });
}

// A reading that failed shows the system items page with its cause, where
// the entries would be, never "No New System Item"; the next reading that
// succeeds takes it away.
TEST_F(MainWindowControllerTest, AReadingThatFailedSaysWhyOnTheSystemItemsPage)
{
    // The cause is passed through unchanged and shown inside the page's own sentence.
    const QString cause = "The login items service is not on the session bus, and its service file /x/dbus-1/services/k.service is missing";
    readingEnded({}, cause);
    EXPECT_EQ(currentPage(), controller->systemSubviewController());
    const QLabel* said = controller->systemSubviewController()->readErrorView();
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->isVisibleTo(controller->window()));
    EXPECT_TRUE(said->text().contains(cause)) << said->text().toStdString();
    EXPECT_TRUE(said->text().startsWith("Lanternwick can't read your startup applications")) << said->text().toStdString();
    // A failed reading counts as system items being there, so the switch command stays valid and
    // the page with the cause can be reached.
    EXPECT_TRUE(controller->itemsSubviewController()->isAtLeastOneSystemItemAvailable());
    QAction* page = menuAction(CommandNames::switchToSystemItemsView);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(controller->validateCommand(CommandNames::switchToSystemItemsView, *page));

    // A reading that succeeds removes the cause's label as well as the page.
    readingEnded({});
    EXPECT_EQ(currentPage(), controller->itemsSubviewController());
    EXPECT_EQ(controller->systemSubviewController()->readErrorView(), nullptr);
    EXPECT_FALSE(controller->itemsSubviewController()->isAtLeastOneSystemItemAvailable());
}

// Until it is first shown the window is not built; built then, it shows what
// it would have shown had it been there all along.
TEST_F(MainWindowControllerTest, AWindowBuiltLaterShowsTheRunAndTheReadingItMissed)
{
    namespace N = MHExecuteNotifications;
    DBLoginItem* mail = addFile("/usr/bin/mail");
    // Start, fail and end notifications for one item; the failure adds an Error to the same item
    // info.
    const QVariantMap item { { N::itemID, QVariant::fromValue(mail->objectID()) }, { N::itemDisplayName, "mail" } };
    QVariantMap failure = item;
    failure.insert(N::error, QVariant::fromValue(Error(QStringLiteral("test"), 1, QStringLiteral("It failed."))));
    const QList<std::pair<QString, QVariantMap>> failedRun { { N::MHExecuteDidStartNotification, {} },
                                                             { N::MHExecuteDidStartItemNotification, item },
                                                             { N::MHExecuteDidFailItemNotification, failure },
                                                             { N::MHExecuteDidEndItemNotification, item },
                                                             { N::MHExecuteDidEndNotification, {} } };
    struct Case {
        const char* name;
        QList<std::pair<QString, QVariantMap>> posts;
        bool running;
    };
    // Two cases: the engine is idle after a failed run, or a new run has started after the failed
    // one and its item is running.
    const QList<Case> cases {
        { "after a failed run", failedRun, false },
        { "during the next run", failedRun + QList<std::pair<QString, QVariantMap>> { { N::MHExecuteDelayDidStartNotification, {} },
                                                                                      { N::MHExecuteDidStartNotification, {} },
                                                                                      { N::MHExecuteDidStartItemNotification, item } },
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowController later;
        // followEngine is called before the posts, so the controller, with no window yet, keeps up
        // with what the engine reports.
        handObjectsTo(later);
        later.followEngine();
        // The engine's notifications are posted from another thread, as an engine would post them.
        // join then processEvents deliver them to the controller on this thread.
        std::thread engine([&] {
            for (const auto& [name, userInfo] : c.posts)
                center.post(name, nullptr, userInfo);
            center.post(MHSystemItemsNotifications::MHReadSystemItemsDidEndNotification, nullptr,
                        { { MHSystemItemsNotifications::items, QVariantList { QVariantMap { { "name", "Clock" } } } } });
        });
        engine.join();
        QCoreApplication::processEvents();
        EXPECT_FALSE(later.isWindowLoaded());

        // Building the window now has to show the state the notifications left behind: the system
        // items page, because the reading found an entry.
        later.window();
        later.placeholderContext()->finishSlide();
        EXPECT_EQ(later.placeholderContext()->currentViewController(), later.systemSubviewController());
        MainBottomBarsController* bars = later.itemsSubviewController()->bottomBars();
        ASSERT_NE(bars, nullptr);
        EXPECT_EQ(bars->isExecutionInProgress(), c.running);
        // The failure flag is the opposite of running: a new run's start clears the earlier
        // failure, and the item counts as executing only during that run.
        EXPECT_EQ(bars->defaultBottomBarViewController()->didLastExecutionFail(), !c.running);
        EXPECT_EQ(later.itemsSubviewController()->itemsModel()->runStates().isItemExecuting(mail->objectID()), c.running);
    }
}

TEST_F(MainWindowControllerTest, EnteringTheSimulationShowsTheItemsPageAndLeavingKeepsThePage)
{
    readingEnded({ "Clock" });
    // Entering the simulation moves to the items page and turns the simulation on there.
    controller->changeToLaunchSimulationMode(true);
    controller->placeholderContext()->finishSlide();
    EXPECT_EQ(currentPage(), controller->itemsSubviewController());
    EXPECT_TRUE(controller->itemsSubviewController()->isLaunchSimulationModeActive());

    controller->switchToSystemItemsView();
    controller->placeholderContext()->finishSlide();
    // Leaving the simulation stays on whatever page is showing, here the system items page.
    controller->changeToLaunchSimulationMode(false);
    EXPECT_EQ(currentPage(), controller->systemSubviewController());
    EXPECT_FALSE(controller->itemsSubviewController()->isLaunchSimulationModeActive());
}

TEST_F(MainWindowControllerTest, AHandlerQueuedForAControllerThatIsGoneDoesNotRun)
{
    // Both notifications are posted while the controller is alive; their handlers still wait in
    // the event queue when the controller is destroyed.
    center.post(MHSystemItemsNotifications::MHReadSystemItemsDidEndNotification, nullptr,
                { { MHSystemItemsNotifications::items, QVariantList { QVariantMap { { "name", "Clock" } } } } });
    center.post(MHInternalNotifications::MHInternalNotificationNetworkDataFetchDidComplete);
    const QPointer<QWidget> window = controller->window();
    controller.reset();
    // Processing the queue now runs whatever is left for the destroyed controller; its window must
    // stay gone and no top-level window may be visible.
    QCoreApplication::processEvents();
    // Run on the gone controller, the handler would show its window again.
    EXPECT_TRUE(window.isNull());
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](const QWidget* shown) { return shown->isVisible(); }));
}

TEST_F(MainWindowControllerTest, TheMenusReachTheFocusedPageAndUndoTheModel)
{
    addFile("/Alpha");
    addFile("/Beta");
    // startFresh comes after the two files are added, so the deletion below is the only undo step.
    startFresh();
    controller->showWindow();
    MainItemsViewController* page = controller->itemsSubviewController();
    DBLoginItem* alpha = items().first();
    page->selectItems({ alpha });
    QApplication::setActiveWindow(controller->window());
    page->itemsTableView()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), page->itemsTableView());
    // The page is the first responder for its list, so commands from the list reach the page
    // before anything else.
    ASSERT_EQ(dispatcher.responderChainFrom(page->itemsTableView()).first(), page);

    QAction* remove = menuAction(CommandNames::deleteCurrentSelection);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->shortcut(), QKeySequence(Qt::Key_Delete));
    auto* menu = qobject_cast<QMenu*>(remove->parent());
    ASSERT_NE(menu, nullptr);
    // Validating the menu renames the action after the selected item.
    dispatcher.validateMenu(*menu);
    EXPECT_EQ(remove->text(), "Delete Alpha");

    // Through the chain from the list, as the Delete key does.
    for (CommandResponder* responder : dispatcher.responderChainFrom(page->itemsTableView()))
        if (responder->respondsToCommand(CommandNames::deleteCurrentSelection)) {
            ASSERT_TRUE(responder->validateCommand(CommandNames::deleteCurrentSelection, *remove));
            responder->performCommand(CommandNames::deleteCurrentSelection);
            break;
        }
    EXPECT_EQ(items().size(), 1);

    QAction* undo = menuAction(CommandNames::undo);
    ASSERT_NE(undo, nullptr);
    // Undo goes through the controller. Its title is "Undo " followed by the deletion's undo name,
    // and undoing puts Alpha back first in the sorted list.
    ASSERT_TRUE(controller->validateCommand(CommandNames::undo, *undo));
    EXPECT_EQ(undo->text(), "Undo " + page->localizator().undoActionForDeletingLoginItems({ alpha }));
    controller->performCommand(CommandNames::undo);
    ASSERT_EQ(items().size(), 2);
    EXPECT_EQ(static_cast<DBFileItem*>(items().first())->itemPath(), "/Alpha");
}

TEST_F(MainWindowControllerTest, TheMenusReachTheSystemItemsPageWhileItIsShown)
{
    controller->showWindow();
    QApplication::setActiveWindow(controller->window());
    QAction* takeOver = menuAction(CommandNames::moveSelectedItemsToLanternwick);
    QAction* remove = menuAction(CommandNames::deleteCurrentSelection);
    ASSERT_NE(takeOver, nullptr);
    ASSERT_NE(remove, nullptr);
    auto* itemsMenu = qobject_cast<QMenu*>(takeOver->parent());
    auto* editMenu = qobject_cast<QMenu*>(remove->parent());
    dispatcher.validateMenu(*itemsMenu);
    // On the items page the take-over command is disabled.
    EXPECT_FALSE(takeOver->isEnabled()) << "the items page does not take entries over";

    readingEnded({ "Clock", "Mail" });
    MainSystemViewController* page = controller->systemSubviewController();
    page->itemsTableView()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), page->itemsTableView());
    // The first entry is selected as the page shows.
    dispatcher.validateMenu(*editMenu);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(remove->text(), "Delete Clock from Startup Applications...");
    // Without a selection, Delete is disabled and falls back to the generic title.
    page->itemsTableView()->clearSelection();
    dispatcher.validateMenu(*editMenu);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->text(), "Delete Selection");
    page->selectRows({ 1 });
    dispatcher.validateMenu(*editMenu);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(remove->text(), "Delete Mail from Startup Applications...");

    dispatcher.validateMenu(*itemsMenu);
    ASSERT_TRUE(takeOver->isEnabled());
    // Performed through the dispatcher like a menu click; only the selected "Mail" is taken into
    // the items.
    dispatcher.performAction(*takeOver);
    ASSERT_EQ(items().size(), 1);
    EXPECT_EQ(static_cast<DBFileItem*>(items().first())->itemPath(), "/apps/Mail");
}

TEST_F(MainWindowControllerTest, EveryMenuItemAndTheListHaveNames)
{
    auto* window = qobject_cast<QMainWindow*>(controller->window());
    ASSERT_NE(window, nullptr);
    // Read by its title, which follows the page.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(window)->text(QAccessible::Name).isEmpty());
    // Every menu and every action in it other than separators must have an object name; each
    // action also needs text and a shortcut.
    for (QAction* menuAction : window->menuBar()->actions()) {
        ASSERT_NE(menuAction->menu(), nullptr);
        EXPECT_FALSE(menuAction->menu()->objectName().isEmpty());
        for (QAction* action : menuAction->menu()->actions())
            if (!action->isSeparator()) {
                EXPECT_FALSE(action->objectName().isEmpty()) << action->text().toStdString();
                EXPECT_FALSE(action->text().isEmpty()) << action->objectName().toStdString();
                EXPECT_FALSE(action->shortcut().isEmpty()) << action->objectName().toStdString();
            }
    }
    EXPECT_FALSE(controller->itemsSubviewController()->itemsTableView()->accessibleName().isEmpty());
    // The system page's list is checked after switching to it without any reading.
    controller->switchToSystemItemsView();
    EXPECT_FALSE(controller->systemSubviewController()->itemsTableView()->accessibleName().isEmpty());
}

TEST_F(MainWindowControllerTest, CopyAndPasteAreInTheEditMenuAndNoTwoItemsShareAKey)
{
    auto* window = qobject_cast<QMainWindow*>(controller->window());
    ASSERT_NE(window, nullptr);
    for (const QString& command : { CommandNames::copy, CommandNames::paste, CommandNames::pasteAndAppendStartupConditions }) {
        QAction* action = menuAction(command);
        ASSERT_NE(action, nullptr) << command.toStdString();
        EXPECT_EQ(action->parent()->objectName(), "editMenu");
    }
    EXPECT_EQ(menuAction(CommandNames::copy)->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(menuAction(CommandNames::paste)->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    EXPECT_EQ(menuAction(CommandNames::pasteAndAppendStartupConditions)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+V")));
    // Maps each shortcut to the first action that uses it, so a second use fails and names both
    // actions. An empty shortcut shared by two actions would fail as well.
    QHash<QKeySequence, QString> owners;
    for (QAction* menuAction : window->menuBar()->actions())
        for (QAction* action : menuAction->menu()->actions()) {
            if (action->isSeparator())
                continue;
            EXPECT_FALSE(owners.contains(action->shortcut()))
                << action->objectName().toStdString() << " and " << owners.value(action->shortcut()).toStdString();
            owners.insert(action->shortcut(), action->objectName());
        }
}

// The network editor's link in an item's inspector opens the General
// preferences through the application.
TEST_F(MainWindowControllerTest, TheNetworkWarningsLinkReachesTheApplication)
{
    DBLoginItem* item = addFile("/apps/mail");
    // A network condition is made and attached to the file, so the item's inspector holds a
    // network editor.
    DBStartupCondition* network = helpers->modelEditing()->createNetworkStartupConditionAtIndex(0);
    item->appendItemStartupConditionsWithConditionObjectsFromArray({ network });
    startFresh();
    MainItemsViewController* page = controller->itemsSubviewController();
    page->itemInspectors()->showLoginItemInspector(item, page, QRect(0, 0, 20, 20));
    // Lets the inspector build its editors before they are looked for; there must be exactly one.
    QCoreApplication::processEvents();
    const QList<NetworkConditionViewController*> editors = page->window()->findChildren<NetworkConditionViewController*>();
    ASSERT_EQ(editors.size(), 1);

    // The link goes out through the dispatcher to the application, which records the preferences
    // command once.
    editors.first()->warningLinkView()->click();
    EXPECT_EQ(application.performed, QStringList({ ApplicationCommands::showGeneralPreferences }));
}

} // namespace

namespace {

TEST_F(MainWindowControllerTest, OneModifierKeyChangeIsOneSimulationSnapshotWhereverItLands)
{
    addFile("/Alpha");
    controller->showWindow();
    QApplication::setActiveWindow(controller->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    // The simulation must be on for modifier keys to make snapshots; processEvents delivers what
    // turning it on posted.
    controller->changeToLaunchSimulationMode(true);
    QCoreApplication::processEvents();
    int snapshots = 0;
    // Counts one snapshot for each change of the simulation parameters after this point.
    const NotificationCenter::Token counting = center.addObserver(MHInternalNotifications::MHInternalNotificationSimulationParameterDidChange,
                                                                   nullptr, [&](const Notification&) { ++snapshots; });
    // No widget takes Shift: the key travels from the list up to the window.
    QListView* list = controller->itemsSubviewController()->itemsTableView();
    list->setFocus();
    // Pressing Shift makes one snapshot and releasing it makes a second.
    QTest::keyPress(list, Qt::Key_Shift);
    EXPECT_EQ(snapshots, 1);
    QTest::keyRelease(list, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(snapshots, 2);
    // An ordinary key makes none.
    QTest::keyClick(list, Qt::Key_A);
    EXPECT_EQ(snapshots, 2) << "not a modifier key";
}

TEST_F(MainWindowControllerTest, UndoAndRedoReachTheModelFromTheInspectorPopover)
{
    addFile("/Alpha");
    startFresh();
    controller->showWindow();
    MainItemsViewController* page = controller->itemsSubviewController();
    page->selectItems({ items().first() });
    // Opens the inspector popover on the first row, the one selected.
    page->showLoginItemInspector(page->itemsTableView()->model()->index(0, 0), QRect(0, 0, 10, 10));
    auto* inspector = static_cast<ItemInspectorViewController*>(page->itemInspectors()->itemInspectorViewController());
    PopoverFrame* popover = page->itemInspectors()->popover();
    // The popover is the active window, as the window system makes it.
    QApplication::setActiveWindow(popover);
    ASSERT_EQ(QApplication::activeWindow(), popover);
    // Adds one startup condition, a single undo step on the model.
    inspector->createScheduledStartupCondition();
    QCoreApplication::processEvents();
    ASSERT_EQ(context->sortedStartupConditions().size(), 1);
    // Out of the name field, whose own Undo would take the keys.
    inspector->startupConditionsTableView()->setFocus();

    // The Undo menu's shortcut, sent to the focused widget in the popover, reaches the model's
    // undo and removes the condition; Redo's shortcut brings it back.
    QTest::keySequence(QApplication::focusWidget(), menuAction(CommandNames::undo)->shortcut());
    EXPECT_TRUE(context->sortedStartupConditions().isEmpty());
    QTest::keySequence(QApplication::focusWidget(), menuAction(CommandNames::redo)->shortcut());
    EXPECT_EQ(context->sortedStartupConditions().size(), 1);
}

} // namespace
