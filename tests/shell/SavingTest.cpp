// Saving: which backup a save makes, when it writes, and what stops it.
#include "FakeDBusService.h"
#include "support/FailingDatabaseFiles.h"
#include "support/ShellTest.h"
#include "foundation/MHInternalNotifications.h"
#include "keelhouse/KeptDesktopEntries.h"
#include "model/DBDelayItem.h"
#include "model/DBFileItem.h"
#include "model/DBLoginGroup.h"
#include "model/DatabaseFiles.h"
#include "model/DatabaseSerializer.h"
#include "model/ObjectContext.h"
#include "texts/Localizator.h"

namespace {

// The backup of the last change cannot be written while told so.
class UnwritableBackupFiles : public DatabaseFiles {
public:
    // The test owns the flag this points to and may flip it between saves without swapping the
    // serializer, because writeFile reads it afresh on each call. The flag must outlive this
    // object.
    explicit UnwritableBackupFiles(bool* failBackups)
        : m_failBackups(failBackups)
    {
    }
    bool writeFile(const QByteArray& bytes, const QString& path, Error* error, const std::function<void()>& beforeReplacing) override
    {
        // Only paths ending in ".backup~" fail, so the store itself still goes through the base
        // class. The error message carries the path, which lets a test compare the shown
        // notification against the exact backup path.
        if (*m_failBackups && path.endsWith(".backup~")) {
            *error = Error("Test", 1, QStringLiteral("Cannot write %1: Read-only file system").arg(path));
            return false;
        }
        // Everything else, and every backup while the flag is false, is written by the base class.
        // beforeReplacing is passed through unchanged.
        return DatabaseFiles::writeFile(bytes, path, error, beforeReplacing);
    }

private:
    bool* m_failBackups;
};

// Each test starts one or more sessions in the same data folder and checks three things: which
// files exist, what bytes they hold, and how many saves reached the disk.
class SavingTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // saves counts MHDataDidSaveToDisk posts. The tests use it because a save can return true
        // without writing anything: when unchanged, when saving is prevented, or after a failed
        // load.
        token = center.addObserver(MHInternalNotifications::MHDataDidSaveToDisk, nullptr, [this](const Notification&) { ++saves; });
    }

    // The check is EXPECT_NE rather than ASSERT_NE because gtest's ASSERT macros only compile in
    // functions returning void. Callers that go on to use context rely on the load having worked.
    ApplicationHelpers& startWithContext()
    {
        ApplicationHelpers& helpers = start();
        context = helpers.managedObjectContext();
        EXPECT_NE(context, nullptr);
        return helpers;
    }

    // Every call adds a new item to the application login group. That leaves the context with an
    // unsaved change, so the next save has something to write.
    void addDelayItem(double delay)
    {
        DBDelayItem* item = context->createDelayItemWithDelay(delay);
        item->setItemLoginGroup(context->getOrCreateApplicationLoginGroup());
    }

    ObjectContext* context = nullptr;
    int saves = 0;
    NotificationCenter::Token token;
};

TEST_F(SavingTest, EditSavesKeepTheLastChangeAndQuitSavesKeepTheSession)
{
    ApplicationHelpers& first = startWithContext();
    addDelayItem(1);
    // true makes an edit save, which first backs up the existing store as the last change backup;
    // false makes the quit save, which keeps the session backup. On this first run there is no
    // store yet, so only the store is written.
    ASSERT_TRUE(first.saveDataToDiskUsingChangeBackup(true));
    const QByteArray sessionStart = readFile(store());
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(QFile::exists(lastChangeBackup())); // nothing was there to back up

    // A new session: the store as loaded is the session's starting point.
    ApplicationHelpers& second = startWithContext();
    addDelayItem(2);
    ASSERT_TRUE(second.saveDataToDiskUsingChangeBackup(true));
    // The last change backup holds the store as it was before this edit. Here that is the store
    // the session loaded, written by the first session.
    EXPECT_EQ(readFile(lastChangeBackup()), sessionStart);
    const QByteArray afterEdit = readFile(store());
    EXPECT_NE(afterEdit, sessionStart);

    // Unchanged: nothing written, nothing posted.
    writeFile(store(), "not written again");
    // The store was overwritten by hand, but the context has no unsaved change. The save returns
    // true, leaves the file alone and posts nothing, so saves stays at 2.
    ASSERT_TRUE(second.saveDataToDiskUsingChangeBackup(true));
    EXPECT_EQ(readFile(store()), "not written again");
    EXPECT_EQ(saves, 2);

    // Quitting without changes since the last save leaves the store as it
    // is, but still backs up the start of the session that changed it.
    ASSERT_TRUE(second.saveDataToDiskUsingChangeBackup(false));
    EXPECT_EQ(readFile(store()), "not written again");
    // The session backup holds the store as the session found it, sessionStart, not afterEdit,
    // even though no edit happened since the last save.
    EXPECT_EQ(readFile(sessionBackup()), sessionStart);
    EXPECT_EQ(saves, 2);

    // With a change it writes both.
    QFile::remove(sessionBackup());
    addDelayItem(3);
    // The session backup was removed just before, so reading sessionStart back here proves that a
    // quit with a change writes it again.
    ASSERT_TRUE(second.saveDataToDiskUsingChangeBackup(false));
    EXPECT_NE(readFile(store()), afterEdit);
    EXPECT_EQ(readFile(sessionBackup()), sessionStart);
    EXPECT_EQ(saves, 3);
}

TEST_F(SavingTest, AQuitAfterASessionThatChangedNothingWritesNothing)
{
    ApplicationHelpers& first = startWithContext();
    addDelayItem(1);
    ASSERT_TRUE(first.saveDataToDiskUsingChangeBackup(false));
    const QByteArray stored = readFile(store());
    // Counting restarts so that the checks below count only what the second session writes.
    saves = 0;

    ApplicationHelpers& second = startWithContext();
    // What the session does not change stays as it is, rewritten or not:
    // the file is changed to show whether it is written again. The session
    // backup the store had is kept as it is.
    writeFile(store(), "not written again");
    writeFile(sessionBackup(), "kept");
    // A quit in a session with no change posts nothing, and rewrites neither the hand-written
    // store nor the hand-written session backup.
    ASSERT_TRUE(second.saveDataToDiskUsingChangeBackup(false));
    EXPECT_EQ(readFile(store()), "not written again");
    EXPECT_EQ(readFile(sessionBackup()), "kept");
    EXPECT_EQ(saves, 0);

    addDelayItem(2);
    ASSERT_TRUE(second.saveDataToDiskUsingChangeBackup(false));
    EXPECT_TRUE(QFile::exists(store()));
    // The session backup is `stored`, the store as the session loaded it, not the "not written
    // again" bytes on disk at quit. The backup follows what was loaded, not what is found.
    EXPECT_EQ(readFile(sessionBackup()), stored);
    EXPECT_EQ(saves, 1);
}

TEST_F(SavingTest, PreventSaveWritesNothingAndSaysSo)
{
    QDir().mkpath(dataFolder());
    // PreventSave is read from DebugOptions.plist in the data folder, which must exist before
    // start() so the option is seen at launch.
    ASSERT_TRUE(PropertyList::toFile(QVariantMap { { "PreventSave", true } }, dataFolder() + "/DebugOptions.plist"));
    ApplicationHelpers& helpers = startWithContext();
    addDelayItem(1);
    // Both kinds of save report success while PreventSave is set, yet no store appears and nothing
    // is posted.
    EXPECT_TRUE(helpers.saveDataToDiskUsingChangeBackup(true));
    EXPECT_TRUE(helpers.saveDataToDiskUsingChangeBackup(false));
    EXPECT_FALSE(QFile::exists(store()));
    EXPECT_EQ(saves, 0);
}

TEST_F(SavingTest, NothingSavesOverARestoredStoreBeforeTheRelaunch)
{
    ApplicationHelpers& helpers = startWithContext();
    addDelayItem(1);
    writeFile(store(), "restored");
    // From here on saves report success but write nothing, even with the unsaved delay item: the
    // hand-written store survives, and no session backup is made from it.
    helpers.preventSavingUntilRelaunch();
    EXPECT_TRUE(helpers.saveDataToDiskUsingChangeBackup(true));
    EXPECT_TRUE(helpers.saveDataToDiskUsingChangeBackup(false));
    EXPECT_EQ(readFile(store()), "restored");
    EXPECT_FALSE(QFile::exists(sessionBackup()));
    EXPECT_EQ(saves, 0);
}

TEST_F(SavingTest, QuitAfterAFailedLoadLeavesTheUnreadableStore)
{
    writeFile(store(), "unreadable");
    ApplicationHelpers& helpers = start();
    // An unreadable store leaves no context. The quit save then returns true without replacing the
    // file, so its contents are not lost to an empty save.
    ASSERT_EQ(helpers.managedObjectContext(), nullptr);
    EXPECT_TRUE(helpers.saveDataToDiskUsingChangeBackup(false));
    EXPECT_EQ(readFile(store()), "unreadable");
    EXPECT_EQ(saves, 0);
}

TEST_F(SavingTest, AFailedWriteIsRetriedByTheNextSave)
{
    bool failWrites = false;
    ApplicationHelpers& helpers = start();
    // The serializer takes ownership of the files object through the unique_ptr. failWrites stays
    // on this stack frame and is read on each write.
    helpers.setDatabaseSerializer(std::make_unique<DatabaseSerializer>(dataFolder(), "Lanternwick", Localizator::shared(),
                                                                       std::make_unique<FailingDatabaseFiles>(&failWrites)));
    context = helpers.managedObjectContext();
    ASSERT_NE(context, nullptr);
    addDelayItem(1);

    // With writes failing, the save returns false, creates no store and posts nothing.
    failWrites = true;
    EXPECT_FALSE(helpers.saveDataToDiskUsingChangeBackup(true));
    EXPECT_FALSE(QFile::exists(store()));
    EXPECT_EQ(saves, 0);

    // Even with the context counting as saved, the file is behind: the next
    // edit save writes it.
    context->markSaved();
    failWrites = false;
    // The write that failed is retried even though markSaved cleared the context's changes. One
    // post follows.
    EXPECT_TRUE(helpers.saveDataToDiskUsingChangeBackup(true));
    EXPECT_TRUE(QFile::exists(store()));
    EXPECT_EQ(saves, 1);

    // A fresh start reads the retried store back and finds the one delay item.
    ApplicationHelpers& reloaded = start();
    ASSERT_NE(reloaded.managedObjectContext(), nullptr);
    EXPECT_EQ(reloaded.sortedLoginItemsForApplicationGroup().size(), 1);
}

// Two failed saves in a row must not leave the last good state only in the store.
TEST_F(SavingTest, SavesOverTheSizeLimitFailAndLeaveTheStoreAndTheLastChangeBackup)
{
    ApplicationHelpers& helpers = startWithContext();
    addDelayItem(1);
    ASSERT_TRUE(helpers.saveDataToDiskUsingChangeBackup(true));
    addDelayItem(2);
    ASSERT_TRUE(helpers.saveDataToDiskUsingChangeBackup(true));
    const QByteArray stored = readFile(store());
    const QByteArray backup = readFile(lastChangeBackup());
    // The new files object refuses anything past the current store size plus 20 bytes. The
    // existing content fits; the file item added next, whose path is "/opt/" plus 100 characters,
    // does not.
    helpers.setDatabaseSerializer(std::make_unique<DatabaseSerializer>(dataFolder(), "Lanternwick", Localizator::shared(),
                                                                       std::make_unique<DatabaseFiles>(stored.size() + 20)));

    context->createFileItemWithPath("/opt/" + QString(100, QLatin1Char('x')))->setItemLoginGroup(context->getOrCreateApplicationLoginGroup());
    EXPECT_FALSE(helpers.saveDataToDiskUsingChangeBackup(true));
    // A second failure in a row still changes neither file. saves stays at 2, the count from the
    // two successful saves before the limit was set.
    EXPECT_FALSE(helpers.saveDataToDiskUsingChangeBackup(true));
    EXPECT_EQ(readFile(store()), stored);
    EXPECT_EQ(readFile(lastChangeBackup()), backup);
    EXPECT_EQ(saves, 2);
}

TEST_F(SavingTest, AFailedSaveIsShownOncePerFailure)
{
    // The user turned notifications off: a lost edit is told all the same.
    settings->setBool(QStringLiteral("IsNotificationCenterEnabled"), false);
    // The fake service answers org.freedesktop.Notifications.Notify. Arguments 3 and 4 are the
    // summary and body, and the returned uint is the notification id.
    FakeDBusService server;
    // The handler appends to shown and shownNow copies it, both under this mutex, so the test
    // reads a whole list even if the service answers on another thread.
    std::mutex mutex;
    QStringList shown;
    server.setMethod("/org/freedesktop/Notifications", "org.freedesktop.Notifications", "Notify", [&](const QDBusMessage& message) {
        std::lock_guard lock(mutex);
        shown.append(message.arguments().value(3).toString() + " / " + message.arguments().value(4).toString());
        return QVariantList { uint(1) };
    });
    const auto shownNow = [&] {
        std::lock_guard lock(mutex);
        return shown;
    };
    bool failWrites = true;
    ApplicationHelpers& helpers = start(std::make_shared<DesktopNotifications>(QDBusConnection::sessionBus(), "Lanternwick", server.serviceName()));
    helpers.setDatabaseSerializer(std::make_unique<DatabaseSerializer>(dataFolder(), "Lanternwick", Localizator::shared(),
                                                                       std::make_unique<FailingDatabaseFiles>(&failWrites)));
    context = helpers.managedObjectContext();
    ASSERT_NE(context, nullptr);

    addDelayItem(1);
    EXPECT_FALSE(helpers.saveDataToDiskUsingChangeBackup(true));
    addDelayItem(2);
    EXPECT_FALSE(helpers.saveDataToDiskUsingChangeBackup(false));
    // A failed edit save followed by a failed quit save is one run of failures, so exactly one
    // notification is shown. It carries the "disk full" error that FailingDatabaseFiles reports.
    ASSERT_EQ(shownNow().size(), 1);
    EXPECT_EQ(shownNow().first(), Localizator::shared().notificationTitleForFailedSave() + " / "
                                      + Localizator::shared().notificationTextForFailedSaveWithError(Error("Test", 1, "disk full")));

    // A successful save ends the run of failures, so the failure after it is shown again and the
    // count reaches 2.
    failWrites = false;
    EXPECT_TRUE(helpers.saveDataToDiskUsingChangeBackup(true));
    failWrites = true;
    addDelayItem(3);
    EXPECT_FALSE(helpers.saveDataToDiskUsingChangeBackup(true));
    EXPECT_EQ(shownNow().size(), 2);
}

// A folder in a backup's place is set aside and the backup written; the
// session backup counts as missing while only a folder is there.
TEST_F(SavingTest, AFolderInABackupsPlaceIsSetAsideForTheBackup)
{
    ApplicationHelpers& first = startWithContext();
    addDelayItem(1);
    ASSERT_TRUE(first.saveDataToDiskUsingChangeBackup(true));
    const QByteArray sessionStart = readFile(store());
    // Folders, each with a file inside, now sit at both backup paths before the second session
    // saves over them.
    for (const QString& backup : { lastChangeBackup(), sessionBackup() })
        ASSERT_TRUE(QDir().mkpath(backup + "/inside"));

    ApplicationHelpers& second = startWithContext();
    addDelayItem(2);
    ASSERT_TRUE(second.saveDataToDiskUsingChangeBackup(true));
    EXPECT_EQ(readFile(lastChangeBackup()), sessionStart);
    // Unchanged since: the quit still writes the session backup.
    ASSERT_TRUE(second.saveDataToDiskUsingChangeBackup(false));
    // A quit with no change still writes the session backup here, because a folder in its place
    // counts as no session backup.
    EXPECT_EQ(readFile(sessionBackup()), sessionStart);
    for (const QString& backup : { lastChangeBackup(), sessionBackup() }) {
        // Each folder is moved to its backup's file name plus ".in-the-way-" and a suffix. Exactly
        // one such folder must exist per backup, with its content still inside.
        const QStringList aside = QDir(dataFolder()).entryList({ QFileInfo(backup).fileName() + ".in-the-way-*" }, QDir::Dirs);
        ASSERT_EQ(aside.size(), 1) << backup.toStdString();
        EXPECT_TRUE(QFileInfo::exists(dataFolder() + "/" + aside.first() + "/inside"));
    }
}

// A backup that cannot be written does not stop the save, and is told once
// per run of failures, with its path and cause.
TEST_F(SavingTest, ABackupThatCannotBeWrittenIsShownOncePerFailure)
{
    settings->setBool(QStringLiteral("IsNotificationCenterEnabled"), false);
    FakeDBusService server;
    std::mutex mutex;
    QStringList shown;
    server.setMethod("/org/freedesktop/Notifications", "org.freedesktop.Notifications", "Notify", [&](const QDBusMessage& message) {
        std::lock_guard lock(mutex);
        shown.append(message.arguments().value(3).toString() + " / " + message.arguments().value(4).toString());
        return QVariantList { uint(1) };
    });
    const auto shownNow = [&] {
        std::lock_guard lock(mutex);
        return shown;
    };
    // Only backups fail. The store writes go through, so each save below returns true and posts.
    bool failBackups = true;
    ApplicationHelpers& helpers = start(std::make_shared<DesktopNotifications>(QDBusConnection::sessionBus(), "Lanternwick", server.serviceName()));
    helpers.setDatabaseSerializer(std::make_unique<DatabaseSerializer>(dataFolder(), "Lanternwick", Localizator::shared(),
                                                                       std::make_unique<UnwritableBackupFiles>(&failBackups)));
    context = helpers.managedObjectContext();
    ASSERT_NE(context, nullptr);

    // Three edit saves in a row each fail on the last change backup. That is one run of failures,
    // so one notification is shown while saves reaches 3.
    for (const double delay : { 1, 2, 3 }) {
        addDelayItem(delay);
        EXPECT_TRUE(helpers.saveDataToDiskUsingChangeBackup(true));
    }
    EXPECT_EQ(saves, 3);
    ASSERT_EQ(shownNow().size(), 1);
    // The expected cause is rebuilt from lastChangeBackup() with the same text
    // UnwritableBackupFiles produces. The notification must therefore name the last change
    // backup's path.
    const Error cause("Test", 1, "Cannot write " + lastChangeBackup() + ": Read-only file system");
    EXPECT_EQ(shownNow().first(), Localizator::shared().notificationTitleForFailedBackup() + " / "
                                      + Localizator::shared().notificationTextForFailedBackupWithError(cause));

    // One successful backup ends the run, so the next backup failure is shown again.
    failBackups = false;
    addDelayItem(4);
    EXPECT_TRUE(helpers.saveDataToDiskUsingChangeBackup(true));
    failBackups = true;
    addDelayItem(5);
    EXPECT_TRUE(helpers.saveDataToDiskUsingChangeBackup(true));
    EXPECT_EQ(shownNow().size(), 2);
}

TEST_F(SavingTest, QuitRemovesOnlyTheKeptEntryCopiesNoItemUses)
{
    // AutostartEntries in the data folder is the folder whose copies settleKeptAutostartEntries
    // may remove. elsewhere.desktop lies outside it.
    const QString kept = dataFolder() + "/AutostartEntries";
    for (const char* name : { "a.desktop", "b.desktop", "c.desktop", "d.desktop", "unsaved.desktop", "notes.txt" })
        writeFile(kept + "/" + QLatin1String(name), "[Desktop Entry]\n");
    writeFile(dataFolder() + "/elsewhere.desktop", "[Desktop Entry]\n");
    const auto addFileItem = [this, &kept](const QString& name, DBLoginGroup* group) {
        DBFileItem* item = context->createFileItemWithPath(name.startsWith('/') ? name : kept + "/" + name);
        item->setItemLoginGroup(group);
        return item;
    };

    // The store of the first session holds a and c; the second session
    // removes c, ignores b and quits: c is now only in the session backup.
    ApplicationHelpers& first = startWithContext();
    addFileItem("a.desktop", context->getOrCreateApplicationLoginGroup());
    DBFileItem* removed = addFileItem("c.desktop", context->getOrCreateApplicationLoginGroup());
    addFileItem(dataFolder() + "/elsewhere.desktop", context->getOrCreateApplicationLoginGroup());
    ASSERT_TRUE(first.saveDataToDiskUsingChangeBackup(true));
    ApplicationHelpers& second = startWithContext();
    // fetch returns a list and value(0) yields nullptr when nothing matches, hence the ASSERT_NE
    // before deleteObject.
    removed = context->fetch<DBFileItem>([&](const DBFileItem& item) { return item.itemPath().endsWith("/c.desktop"); }).value(0);
    ASSERT_NE(removed, nullptr);
    context->deleteObject(removed);
    addFileItem("b.desktop", context->getOrCreateIgnoreLoginGroup());
    ASSERT_TRUE(second.saveDataToDiskUsingChangeBackup(false));
    // These two changes come after the quit save, so neither is in the store nor in any backup.
    context->deleteObject(context->fetch<DBFileItem>([&](const DBFileItem& item) { return item.itemPath().endsWith("/elsewhere.desktop"); }).value(0));
    addFileItem("unsaved.desktop", context->getOrCreateApplicationLoginGroup());

    // Something else in the last change backup's place holds no items, and
    // keeps none.
    ASSERT_TRUE(QDir().mkpath(lastChangeBackup()));
    second.settleKeptAutostartEntries();
    // Only d.desktop goes. a and b are named by the store, c only by the session backup, and
    // unsaved.desktop only by the open context. notes.txt and the file outside the folder are left
    // as they are.
    EXPECT_EQ(QDir(kept).entryList(QDir::Files, QDir::Name), QStringList({ "a.desktop", "b.desktop", "c.desktop", "notes.txt", "unsaved.desktop" }));
    EXPECT_TRUE(QFile::exists(dataFolder() + "/elsewhere.desktop"));
}

// Entries taken from the session for items no store names any more come
// back at quit, unless the user deleted the item they were moved into.
TEST_F(SavingTest, QuitGivesBackTheEntriesNoItemHoldsAndDropsThoseTheUserDeleted)
{
    // The autostart folder is emptied first, so only the entries this test keeps can be given back
    // to it.
    const QString autostart = qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart";
    QDir(autostart).removeRecursively();
    KeptDesktopEntries kept(dataFolder() + "/AutostartEntries");
    const auto take = [&](const QString& name, const QString& itemPath) {
        const QByteArray entry = "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=/bin/true " + name.toUtf8() + "\n";
        // keep stores the entry's bytes in the kept folder and returns the copy's path. take
        // expects it to succeed.
        const std::optional<QString> copy = kept.keep(autostart + "/" + name + ".desktop", entry);
        EXPECT_TRUE(copy);
        // bindToItem returns 0 on success here. With no item path the entry is bound to its own
        // copy, so an item made on that copy path is the item the entry was moved into.
        EXPECT_EQ(kept.bindToItem(copy.value_or(QString()), itemPath.isEmpty() ? copy.value_or(QString()) : itemPath), 0);
        return std::pair(copy.value_or(QString()), entry);
    };
    // These cover four cases: "stored" keeps an item, "program" is bound to another path,
    // "foreign" gets no item, and "deleted" loses its item later.
    const auto [stored, storedEntry] = take("stored", {});
    const auto [program, programEntry] = take("program", "/usr/bin/program");
    const auto [foreign, foreignEntry] = take("foreign", {});
    const auto [deleted, deletedEntry] = take("deleted", {});

    ApplicationHelpers& first = startWithContext();
    for (const QString& path : { stored, deleted })
        context->createFileItemWithPath(path)->setItemLoginGroup(context->getOrCreateApplicationLoginGroup());
    context->createFileItemWithPath("/usr/bin/program")->setItemLoginGroup(context->getOrCreateIgnoreLoginGroup());
    ASSERT_TRUE(first.saveDataToDiskUsingChangeBackup(true));
    first.settleKeptAutostartEntries();
    EXPECT_EQ(readFile(autostart + "/foreign.desktop"), foreignEntry);
    // foreign has no item in the store, so settling puts its bytes back in autostart and removes
    // its copy. The other three copies stay.
    EXPECT_FALSE(QFile::exists(foreign));
    for (const QString& copy : { stored, program, deleted })
        EXPECT_TRUE(QFile::exists(copy)) << copy.toStdString();

    // The user deletes two items; no file names them any more.
    ApplicationHelpers& second = startWithContext();
    QList<DBLoginItem*> items;
    for (DBFileItem* item : context->fetch<DBFileItem>([&](const DBFileItem& item) { return item.itemPath() != stored; }))
        items.append(item);
    ASSERT_EQ(items.size(), 2);
    // The two items deleted are program's and deleted's. stored keeps its item.
    second.modelEditing()->deleteLoginItems(items, nullptr);
    ASSERT_TRUE(second.saveDataToDiskUsingChangeBackup(false));
    // With both backups gone, the store is the only file naming items, and it no longer names the
    // two deleted ones.
    for (const QString& file : { sessionBackup(), lastChangeBackup() })
        QFile::remove(file);
    second.settleKeptAutostartEntries();
    EXPECT_EQ(readFile(autostart + "/program.desktop"), programEntry);
    EXPECT_FALSE(QFile::exists(autostart + "/deleted.desktop"));
    EXPECT_FALSE(QFile::exists(autostart + "/stored.desktop"));
    // program's entry comes back because its item pointed elsewhere. deleted's is dropped because
    // its item was its own copy. Only stored's copy remains.
    EXPECT_EQ(QDir(kept.folder()).entryList(QDir::Files), QStringList { QFileInfo(stored).fileName() });
}

} // namespace
