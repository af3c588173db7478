// The system items page: taking entries over, ignoring them, deleting them
// from the session's list through the engine, and their popover.
#include "../../texts/FakeDialogPresenter.h"
#include "engine/ApplicationContext.h"
#include "engine/CreateSystemItemsApplicationState.h"
#include "engine/DeleteSystemItemsApplicationState.h"
#include "foundation/MHItemDataKeys.h"
#include "foundation/MHSystemItemsNotifications.h"
#include "model/UndoManager.h"
#include "support/AccessibleControls.h"
#include "support/WindowTest.h"
#include "texts/Localizator.h"
#include "ui/base/CommandNames.h"
#include "ui/base/PopoverFrame.h"
#include "ui/base/StaticPlaceholderContext.h"
#include "ui/inspector/FileItemInfoViewController.h"
#include "ui/mainwindow/MainSystemViewController.h"
#include "ui/mainwindow/SystemItemInspectorViewController.h"
#include "ui/mainwindow/SystemItemsListModel.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <mutex>

namespace {

// The chain's states as they ran: "disable", "delete <paths>", "create <paths>", "read", "enable".
struct ChainLog {
    // Locked because the chain's states append from the engine, which may run off the test thread
    // while the test polls snapshot.
    void append(const QString& entry)
    {
        const std::lock_guard lock(mutex);
        entries.append(entry);
    }
    // Returns a copy taken under the lock, so the caller's list cannot change while it is
    // compared.
    QStringList snapshot()
    {
        const std::lock_guard lock(mutex);
        return entries;
    }
    std::mutex mutex;
    QStringList entries;
    // Counts factory calls, so a test can check that no state was built at all.
    std::atomic<int> statesMade { 0 };
};

// Plain chain state that writes its logDescription to the log. It then cleans up before
// proceeding, so the engine moves on to the next state without touching any service.
class RecordingState : public ApplicationState {
public:
    RecordingState(QString name, std::shared_ptr<ChainLog> log)
        : ApplicationState(std::move(name))
        , m_log(std::move(log))
    {
    }
    void executeState() override
    {
        m_log->append(logDescription());
        cleanupState();
        proceedWithCompletionBlock();
    }

private:
    std::shared_ptr<ChainLog> m_log;
};

// Stands in for the service: notes which entries it was given, as
// "<verb> <paths>".
template <typename State>
class RecordingBatchState : public State {
public:
    RecordingBatchState(QString verb, std::shared_ptr<ChainLog> log)
        : m_verb(std::move(verb))
        , m_log(std::move(log))
    {
    }
    void executeState() override
    {
        QStringList paths;
        for (const SystemItemData& item : this->batchItems())
            paths << item.itemPath();
        m_log->append(m_verb + " " + paths.join(' '));
        this->cleanupState();
        this->proceedWithCompletionBlock();
    }

private:
    QString m_verb;
    std::shared_ptr<ChainLog> m_log;
};

// Builds one reading's entry as the page gets it. The path key is left out when the path is empty,
// which gives a row with no path, such as "Broken" below.
QVariantMap record(const QString& name, const QString& path, const QString& description = {})
{
    QVariantMap data { { MHItemDataKeys::name, name }, { MHItemDataKeys::description, description } };
    if (!path.isEmpty())
        data.insert(MHItemDataKeys::path, path);
    return data;
}

class MainSystemViewControllerTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Turned off so every deletion goes through the confirmation dialog unless a test's answer
        // asks it not to.
        settings->setBool("SkipDeleteSystemItemsDialog", false);
        ApplicationContext& engine = helpers->applicationContext();
        // recording(name) returns a factory that counts each state it makes and names that state,
        // so the log reads "disable", "read" or "enable".
        const auto recording = [this](const QString& name) {
            return [this, name] {
                ++chain->statesMade;
                return std::make_unique<RecordingState>(name, chain);
            };
        };
        // Each state kind the page's actions can start is replaced, so the chains only write to
        // the log.
        engine.setStateFactory(ApplicationStateKind::DisableSystemItemsChange, recording("disable"));
        engine.setStateFactory(ApplicationStateKind::ReadSystemItems, recording("read"));
        engine.setStateFactory(ApplicationStateKind::EnableSystemItemsChange, recording("enable"));
        engine.setStateFactory(ApplicationStateKind::DeleteSystemItems, [this] {
            ++chain->statesMade;
            return std::make_unique<RecordingBatchState<DeleteSystemItemsApplicationState>>("delete", chain);
        });
        engine.setStateFactory(ApplicationStateKind::CreateSystemItems, [this] {
            ++chain->statesMade;
            return std::make_unique<RecordingBatchState<CreateSystemItemsApplicationState>>("create", chain);
        });
        // The shared objects are handed over before loadView builds the page's views.
        handObjectsTo(page);
        page.setDialogPresenter(&dialogs);
        page.loadView();
        // Three rows: one with a path and a description, one without a path whose description
        // gives the reason, and one whose name holds markup and an ampersand, to check that text
        // is shown as it is.
        show({ record("Clock", "/apps/clock", "A clock"), record("Broken", {}, "No such file or directory"), record("<b>Mail</b> & more", "/apps/mail") });
        // Each request to read the list again must come from this page; refreshes counts them.
        refreshRequests = center.addObserver(MHSystemItemsNotifications::MHSystemItemsChangeNotificationDidChange, nullptr,
                                             [this](const Notification& notification) {
                                                 EXPECT_EQ(notification.sender, static_cast<const void*>(&page));
                                                 ++refreshes;
                                             });
        startFresh();
    }

    void show(const QVariantList& records) { page.setRepresentedObject(records); }

    // The names of the rows in order.
    QString rows() const
    {
        QStringList names;
        // Uses itemNiceDisplayName, so the string is the names as shown, comma-separated in row
        // order.
        for (const SystemItemData& item : page.itemsModel()->items())
            names << item.itemNiceDisplayName();
        return names.join(", ");
    }

    QStringList pathsOf(DBLoginGroup* listed) const
    {
        QStringList paths;
        // The group's items in sorted order; the static_cast assumes that every item listed in
        // these groups is a file item.
        for (DBLoginItem* item : context->sortedLoginItemsForGroup(listed))
            paths << static_cast<DBFileItem*>(item)->itemPath();
        return paths;
    }
    // The ignored group is made on first use.
    DBLoginGroup* ignored() const { return context->getOrCreateIgnoreLoginGroup(); }

    QString undoName() const { return context->undoManager().undoActionName(); }

    std::shared_ptr<ChainLog> chain = std::make_shared<ChainLog>();
    FakeDialogPresenter dialogs;
    MainSystemViewController page;
    int refreshes = 0;
    NotificationCenter::Token refreshRequests;
};

TEST_F(MainSystemViewControllerTest, TheRowsShowTheRecordsAsPlainTextAndAnswerScreenReaders)
{
    ASSERT_EQ(page.itemsModel()->rowCount(), 3);
    const QModelIndex clock = page.itemsModel()->index(0);
    EXPECT_EQ(clock.data(Qt::DisplayRole), "Clock");
    // With a description, the screen-reader text is the name, a comma and the description.
    EXPECT_EQ(clock.data(Qt::AccessibleTextRole), "Clock, A clock");
    // Without a description it is the name alone, markup included and not interpreted.
    EXPECT_EQ(page.itemsModel()->index(2).data(Qt::AccessibleTextRole), "<b>Mail</b> & more");
    EXPECT_FALSE(page.itemsTableView()->accessibleName().isEmpty());
    // Each of the three commands has its own button, and each button has an accessible name.
    for (const QString& command : { CommandNames::moveSelectedItemsToLanternwick, CommandNames::markSelectedItemsAsIgnored,
                                    CommandNames::deleteCurrentSelection }) {
        ASSERT_NE(page.buttonForCommand(command), nullptr);
        EXPECT_FALSE(page.buttonForCommand(command)->accessibleName().isEmpty());
    }

    // A new reading replaces the rows whole.
    show({ record("Notes", "/apps/notes") });
    EXPECT_EQ(rows(), "Notes");
}

TEST_F(MainSystemViewControllerTest, WithRowsARowIsAlwaysSelectedSoTheCommandsActAtOnce)
{
    // Collects the row numbers that are selected, in selection-model order.
    const auto selected = [this] {
        QList<int> rows;
        for (const QModelIndex& index : page.itemsTableView()->selectionModel()->selectedRows())
            rows.append(index.row());
        return rows;
    };
    EXPECT_EQ(selected(), QList<int>({ 0 }));
    QAction item;
    EXPECT_TRUE(page.validateCommand(CommandNames::moveSelectedItemsToLanternwick, item));
    // Taking the selected entry over leaves the next one selected.
    page.performCommand(CommandNames::moveSelectedItemsToLanternwick);
    EXPECT_EQ(rows(), "Broken, <b>Mail</b> & more");
    EXPECT_EQ(selected().size(), 1);
    // A new reading selects again; without rows nothing is.
    show({ record("Notes", "/apps/notes"), record("Clock", "/apps/clock") });
    EXPECT_EQ(selected(), QList<int>({ 0 }));
    show({});
    EXPECT_TRUE(selected().isEmpty());
}

TEST_F(MainSystemViewControllerTest, TakingOverAddsTheEntriesWithAPathAtTheEndAsOneStep)
{
    // A file already in the group, so the test can check that the taken entries are added after
    // it.
    addFile("/apps/first");
    startFresh();
    page.selectRows({ 0, 1, 2 });
    page.performCommand(CommandNames::moveSelectedItemsToLanternwick);

    // Only the two rows that have a path are added, after "/apps/first", with one save and one
    // undo step. The undo name is built from the new items only; mid(1) skips the file that was
    // there before.
    EXPECT_EQ(pathsOf(group), QStringList({ "/apps/first", "/apps/clock", "/apps/mail" }));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(undoName(), page.localizator().undoActionForCreatingFileItems(items().mid(1)));
    // One read request, since rows left the page.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(rows(), "Broken") << "the entry without a path stays";
    // And the user is told why.
    ASSERT_EQ(dialogs.shown.size(), 1);
    // The dialog names the row that stayed and gives its description, followed by a line break.
    EXPECT_TRUE(dialogs.shown.first().informativeText.startsWith("Broken: No such file or directory\n"));
    // One undo removes both added items together.
    context->undoManager().undo();
    EXPECT_EQ(pathsOf(group), QStringList({ "/apps/first" }));
}

// What undo takes out of Lanternwick goes back to the session's list; every
// undo and redo reads the list again, so the page follows.
TEST_F(MainSystemViewControllerTest, UndoAndRedoOfAMoveFollowInTheSessionsList)
{
    // Waits up to ten seconds until the log holds at least as many entries as expected, then
    // compares the whole log. The log is never cleared, so each expected list below adds on to the
    // previous one.
    const auto waitForChain = [&](const QStringList& expected) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return chain->snapshot().size() >= expected.size(); }, 10000));
        EXPECT_EQ(chain->snapshot(), expected);
    };
    page.selectRows({ 0, 2 });
    page.moveSelectedItemsToLanternwick();
    UndoManager& undo = context->undoManager();
    // Undoing the move takes the items out of the group at once. The chain then puts both paths
    // back on the session's list in one create step, between disable and read.
    undo.undo();
    EXPECT_TRUE(pathsOf(group).isEmpty());
    QStringList expected { "disable", "create /apps/clock /apps/mail", "read", "enable" };
    waitForChain(expected);
    // Redo adds the items back to the group; its chain only reads the list again, with no batch
    // step.
    undo.redo();
    EXPECT_EQ(pathsOf(group), QStringList({ "/apps/clock", "/apps/mail" }));
    waitForChain(expected += QStringList { "disable", "read", "enable" });
    undo.undo();
    waitForChain(expected += QStringList { "disable", "create /apps/clock /apps/mail", "read", "enable" });

    // Ignored entries never left the session's list.
    show({ record("Notes", "/apps/notes") });
    page.selectRows({ 0 });
    // Ignoring only adds to the ignored group, so its undo and redo run a chain without a create
    // step.
    page.markSelectedItemsAsIgnored();
    undo.undo();
    EXPECT_TRUE(pathsOf(ignored()).isEmpty());
    waitForChain(expected += QStringList { "disable", "read", "enable" });
    undo.redo();
    EXPECT_EQ(pathsOf(ignored()), QStringList({ "/apps/notes" }));
    waitForChain(expected += QStringList { "disable", "read", "enable" });
}

TEST_F(MainSystemViewControllerTest, IgnoringAddsToTheIgnoredGroup)
{
    page.selectRows({ 2 });
    // Row 2 goes to the ignored group; items() staying empty shows that nothing went into the
    // application's group.
    page.markSelectedItemsAsIgnored();
    EXPECT_EQ(pathsOf(ignored()), QStringList({ "/apps/mail" }));
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(saves, 1);
    // The undo name is built from the items now in the ignored group.
    EXPECT_EQ(undoName(), page.localizator().undoActionForMarkingSystemItemsAsIgnored(context->sortedLoginItemsForGroup(ignored())));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(rows(), "Clock, Broken");
}

// The page keeps showing what the last reading found until the next one
// ends; taking an entry again, or ignoring one already taken, adds nothing.
TEST_F(MainSystemViewControllerTest, AnEntryAlreadyListedIsNotAddedAgain)
{
    page.selectRows({ 0 });
    // The second click acts on whatever row is selected after the first; the group still holds
    // only the clock entry, after a single save.
    page.buttonForCommand(CommandNames::moveSelectedItemsToLanternwick)->click();
    page.buttonForCommand(CommandNames::moveSelectedItemsToLanternwick)->click();
    EXPECT_EQ(pathsOf(group), QStringList({ "/apps/clock" }));
    EXPECT_EQ(saves, 1);

    // Two rows whose path is already in the group.
    show({ record("Clock", "/apps/clock"), record("Clock again", "/apps/clock") });
    startFresh();
    refreshes = 0;
    page.selectRows({ 0, 1 });
    page.moveSelectedItemsToLanternwick();
    // Both rows leave the page although nothing is added.
    EXPECT_EQ(rows(), "");
    show({ record("Clock", "/apps/clock") });
    page.selectRows({ 0 });
    // Ignoring an entry already in the application's group adds nothing to the ignored group.
    page.markSelectedItemsAsIgnored();
    EXPECT_EQ(pathsOf(group), QStringList({ "/apps/clock" }));
    EXPECT_TRUE(pathsOf(ignored()).isEmpty());
    // No save, no undo step, and two read requests, one for each action that removed rows.
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(context->undoManager().canUndo());
    EXPECT_EQ(refreshes, 2) << "the rows left the page, so the list is read again";

    // Two rows of one path make one item.
    show({ record("Notes", "/apps/notes"), record("Notes", "/apps/notes") });
    // Two rows of one path give a single item.
    page.selectRows({ 0, 1 });
    page.moveSelectedItemsToLanternwick();
    EXPECT_EQ(pathsOf(group), QStringList({ "/apps/clock", "/apps/notes" }));
}

TEST_F(MainSystemViewControllerTest, WithNothingTakenNothingHappens)
{
    // Empty selection: taking over and ignoring do nothing.
    page.itemsTableView()->clearSelection();
    page.moveSelectedItemsToLanternwick();
    page.markSelectedItemsAsIgnored();
    // Row 1 has no path: taking it over only explains why in a dialog, and deleting it asks for
    // confirmation.
    page.selectRows({ 1 });
    page.moveSelectedItemsToLanternwick();
    page.deleteCurrentSelection();
    page.itemsTableView()->clearSelection();
    page.deleteCurrentSelection();
    // Lets anything queued by the delete calls run before the counts are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(context->undoManager().canUndo());
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(rows(), "Clock, Broken, <b>Mail</b> & more");
    ASSERT_EQ(dialogs.shown.size(), 2) << "the entry without a path says why it cannot be moved, and can be deleted";
    EXPECT_TRUE(dialogs.shown.first().informativeText.contains("Broken: No such file or directory"));
}

TEST_F(MainSystemViewControllerTest, TheDeleteTitleFollowsTheSelection)
{
    page.itemsTableView()->clearSelection();
    QAction item;
    EXPECT_FALSE(page.validateCommand(CommandNames::deleteCurrentSelection, item));
    // With nothing selected the command is disabled and keeps a fixed generic title.
    EXPECT_EQ(item.text(), "Delete Selection");
    EXPECT_FALSE(page.buttonForCommand(CommandNames::deleteCurrentSelection)->isEnabled());

    page.selectRows({ 2 });
    EXPECT_TRUE(page.validateCommand(CommandNames::deleteCurrentSelection, item));
    // With one row the title uses its name, and the single ampersand is doubled, because in a Qt
    // action's text a lone & marks a mnemonic.
    EXPECT_EQ(item.text(), "Delete <b>Mail</b> && more from Startup Applications...");
    EXPECT_TRUE(page.buttonForCommand(CommandNames::deleteCurrentSelection)->isEnabled());
    page.selectRows({ 0, 2 });
    EXPECT_TRUE(page.validateCommand(CommandNames::deleteCurrentSelection, item));
    // With more than one row the title gives a count instead, here 2.
    EXPECT_EQ(item.text(), "Delete 2 Items from Startup Applications...");
    EXPECT_TRUE(page.validateCommand(CommandNames::moveSelectedItemsToLanternwick, item));
}

TEST_F(MainSystemViewControllerTest, ARefusedDeletionStartsNothing)
{
    // Answered with button 1, which refuses here; the second value leaves "Don't ask again."
    // unchecked.
    dialogs.answer = { 1, false };
    page.selectRows({ 0 });
    page.deleteCurrentSelection();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.first().messageText, "Delete Clock from Startup Applications login items?");
    // No state was even built, and the rows did not change.
    EXPECT_EQ(chain->statesMade, 0);
    EXPECT_EQ(rows(), "Clock, Broken, <b>Mail</b> & more");
}

TEST_F(MainSystemViewControllerTest, AConfirmedDeletionRunsTheChainWithTheConfirmedEntries)
{
    // Confirms with button 0 and ticks "Don't ask again.".
    dialogs.answer = { 0, true };
    page.selectRows({ 0, 2 });
    page.deleteCurrentSelection();
    // Before the chain gets to the deletion, the selection and the rows change.
    page.selectRows({ 1 });
    show({ record("Notes", "/apps/notes") });
    page.selectRows({ 0 });
    // The message lists the log so far if the wait times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chain->snapshot().size() == 4; }, 10000)) << chain->snapshot().join(" | ").toStdString();
    EXPECT_EQ(chain->snapshot(), QStringList({ "disable", "delete /apps/clock /apps/mail", "read", "enable" }));

    // "Don't ask again." holds: the next deletion asks nobody.
    page.deleteCurrentSelection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chain->snapshot().size() == 8; }, 10000));
    // Index 5 is the second chain's delete step, after its disable at index 4.
    EXPECT_EQ(chain->snapshot().at(5), "delete /apps/notes");
    EXPECT_EQ(dialogs.shown.size(), 1);
    // Deleting from the session's list never saves the model.
    EXPECT_EQ(saves, 0);
}

TEST_F(MainSystemViewControllerTest, EnterOpensThePopoverOfTheCurrentRow)
{
    // Shown and exposed so the popover has a visible row to open from.
    page.resize(400, 500);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.selectRows({ 2 });
    QTest::keyClick(page.itemsTableView(), Qt::Key_Return);
    ASSERT_NE(page.itemInspectorPopover(), nullptr);
    EXPECT_TRUE(page.itemInspectorPopover()->isVisible());
    SystemItemInspectorViewController* inspector = page.itemInspectorViewController();
    EXPECT_EQ(inspector->fileItemInfoViewController()->itemPath(), "/apps/mail");
    // With a record, the placeholder shows the file info controller.
    EXPECT_EQ(inspector->placeholderContext()->currentViewController(), inspector->fileItemInfoViewController());
    // The popover holds the whole header.
    EXPECT_GE(page.itemInspectorPopover()->height(), inspector->fileItemInfoViewController()->sizeHint().height());
    // Hidden so the popover does not stay open after the test.
    page.itemInspectorPopover()->hide();
}

TEST_F(MainSystemViewControllerTest, TheInspectorWithoutARecordIsEmpty)
{
    SystemItemInspectorViewController* inspector = page.itemInspectorViewController();
    inspector->setRepresentedObject(QVariant::fromValue(SystemItemData(record("Clock", "/apps/clock"))));
    EXPECT_EQ(inspector->placeholderContext()->currentViewController(), inspector->fileItemInfoViewController());
    // An empty record clears the placeholder and removes its direct child widgets.
    inspector->setRepresentedObject(QVariant());
    EXPECT_EQ(inspector->placeholderContext()->currentViewController(), nullptr);
    EXPECT_TRUE(inspector->placeholderView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
}

TEST_F(MainSystemViewControllerTest, TheRowsFollowTheListSize)
{
    // Two row heights: at first the list uses the login-item height, and after the list size is
    // set to 1 it uses the simple-item height.
    settings->setFloat("Layout.LoginItemView.CellHeight", 44);
    settings->setFloat("Layout.SimpleItemView.CellHeight", 26);
    // Lays the items out again so the first height applies before the page is shown.
    page.itemsTableView()->doItemsLayout();
    page.resize(400, 500);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.itemsTableView()->visualRect(page.itemsModel()->index(0)).height(), 44);
    settings->setItemsListsSize(1);
    // The list only changes after the notification. The wait allows for a layout that runs later,
    // ending at 26.
    center.post(MHInternalNotifications::MHInternalNotificationItemsListsSizeDidChange);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.itemsTableView()->visualRect(page.itemsModel()->index(0)).height() == 26; }));
}

} // namespace

namespace {

TEST_F(MainSystemViewControllerTest, EveryControlAndThePopoverAreReadByHumanNames)
{
    page.resize(400, 500);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(controlsWithoutHumanNames(&page), QStringList());
    page.selectRows({ 2 });
    // Space, like Return, opens the popover of the current row.
    QTest::keyClick(page.itemsTableView(), Qt::Key_Space);
    ASSERT_TRUE(page.itemInspectorPopover()->isVisible());
    QAccessibleInterface* popover = QAccessible::queryAccessibleInterface(page.itemInspectorPopover());
    // The popover must be one of the application's accessible windows, with a name of its own, and
    // every control in it must have a name.
    EXPECT_GE(QAccessible::queryAccessibleInterface(qApp)->indexOfChild(popover), 0) << "a window of the application";
    EXPECT_FALSE(popover->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(controlsWithoutHumanNames(page.itemInspectorPopover()), QStringList());
    page.itemInspectorPopover()->hide();
}

} // namespace
