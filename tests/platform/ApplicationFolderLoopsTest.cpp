// Folder links that lead back into an applications folder: GIO's walk of the
// folders would never end there. The workspace names, starts and knows
// desktop entries all the same, and says why a document cannot be opened.
#include "FakeDBusService.h"
#include "WorkspaceTestEnvironment.h"
#include "platform/linux/ApplicationFolders.h"
#include "platform/linux/DesktopEntryFile.h"
#include "platform/linux/EntryApplication.h"
#include "platform/linux/LinuxWorkspace.h"

#include "support/EndToEnd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace workspace_test;
using State = Workspace::ApplicationState;

namespace {

class ApplicationFolderLoopsTest : public testing::Test {
protected:
    void SetUp() override { folder = hostileTestFolder(); }
    void TearDown() override { setLoops(0); }

    // The user's applications folder and a system one, each with this many links to itself.
    static void setLoops(int count)
    {
        for (const QString& data : { qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("XDG_DATA_DIRS") }) {
            const QString applications = data + "/applications";
            QDir().mkpath(applications);
            for (int link = 1; link <= 2; ++link) {
                const QString path = applications + "/self" + QString::number(link);
                QFile::remove(path);
                if (link <= count) {
                    ASSERT_TRUE(QFile::link(".", path));
                }
            }
        }
    }

    QString folder;
    LinuxWorkspace workspace;
};

TEST_F(ApplicationFolderLoopsTest, GiosWalkIsJudgedAgainWheneverTheFoldersChange)
{
    EXPECT_TRUE(ApplicationFolders::gioWalkEnds());
    // One link ends where the system stops following links.
    setLoops(1);
    EXPECT_TRUE(ApplicationFolders::gioWalkEnds());
    setLoops(2);
    EXPECT_FALSE(ApplicationFolders::gioWalkEnds());
    EXPECT_FALSE(ApplicationFolders::gioWalkEnds());
    setLoops(0);
    EXPECT_TRUE(ApplicationFolders::gioWalkEnds());
}

TEST_F(ApplicationFolderLoopsTest, EntriesAreNamedFromTheirOwnFiles)
{
    setLoops(2);
    const QString bare = folder + "/bare.desktop";
    writeDesktopEntry(bare, "Bare", execQuoted(helperPath()));

    EXPECT_EQ(workspace.typeForItemAtPath(openerEntryPath()), ItemPathTypeApplication);
    EXPECT_EQ(workspace.displayNameForItemAtPath(openerEntryPath()), "Test Opener");
    EXPECT_EQ(workspace.descriptionForItemAtPath(openerEntryPath()), "Opens test files");
    EXPECT_EQ(workspace.iconNameForItemAtPath(openerEntryPath()), "lw-test-icon");
    EXPECT_EQ(workspace.displayNameForItemAtPath(bare), "Bare");
    EXPECT_EQ(workspace.iconNameForItemAtPath(bare), "application-x-executable");
}

// Started by GIO where its walk ends, from the entry's Exec line where it
// would not: either way the program is known by the entry it was started
// from, also to a later run that did not start it (the wrapper's exec leaves
// no command to know it by).
TEST_F(ApplicationFolderLoopsTest, EntriesStartAndTheirProgramsAreKnownByTheEntry)
{
    const QString program = folder + "/program";
    installHelper(program);
    const QString entry = folder + "/Wrapped.desktop";
    writeDesktopEntry(entry, "Wrapped", "sh -c " + execQuoted("exec \"$0\" --stay") + " " + execQuoted(program));

    for (const int loops : { 0, 2 }) {
        setLoops(loops);
        ASSERT_EQ(ApplicationFolders::gioWalkEnds(), loops == 0);
        forgetRun(program);
        const Workspace::LaunchResult result = workspace.openItemAtPath(entry, { .withoutActivation = true });

        ASSERT_TRUE(result.succeeded) << loops << " " << result.errorDescription.toStdString();
        EXPECT_EQ(waitForRun(program), (QStringList { program, "--stay" })) << loops;
        EXPECT_EQ(QString::fromUtf8(readFile(program + ".inherited")).count("launched pid is its own: yes"), 1) << loops;
        EXPECT_NE(workspace.applicationStateForItemAtPath(entry), State::NotRunning) << loops;
        const LinuxWorkspace laterRun;
        EXPECT_NE(laterRun.applicationStateForItemAtPath(entry), State::NotRunning) << loops;
        forgetRun(program); // lets it end
        EXPECT_TRUE(waitFor([&] { return laterRun.applicationStateForItemAtPath(entry) == State::NotRunning; }, 30000)) << loops;
    }
}

// Writes an application entry with the keys given, escaped as a key file needs.
void writeEntry(const QString& path, const QList<std::pair<const char*, QString>>& keys)
{
    GKeyFile* file = g_key_file_new();
    g_key_file_set_string(file, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE, "Application");
    for (const auto& [key, value] : keys)
        g_key_file_set_string(file, G_KEY_FILE_DESKTOP_GROUP, key, value.toUtf8().constData());
    ASSERT_TRUE(g_key_file_save_to_file(file, QFile::encodeName(path).constData(), nullptr));
    g_key_file_free(file);
}

// Beside folder links that loop, an entry starts as GIO starts it without
// them: in the working folder it names, with %i, %c and %k filled in from its
// own file; one whose working folder is not there is refused either way.
TEST_F(ApplicationFolderLoopsTest, AnEntryStartsInItsWorkingFolderWithItsFieldCodesAsWithoutTheLinks)
{
    const QString program = folder + "/program";
    installHelper(program);
    // Tells its working folder, then becomes the program with its arguments.
    const QString inFolder = folder + "/in-folder";
    writeFile(inFolder, "#!/bin/sh\npwd -P > \"$0.folder\"\nexec \"$0.program\" \"$@\"\n");
    QFile::setPermissions(inFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::link(program, inFolder + ".program");
    const QString work = folder + "/work";
    QDir().mkpath(work);
    const QString entry = folder + "/Coded.desktop";
    const QString name = "Named 100% \"Thing\" $HOME";
    writeEntry(entry, { { G_KEY_FILE_DESKTOP_KEY_NAME, name }, { G_KEY_FILE_DESKTOP_KEY_ICON, "lw-test-icon" },
                        { G_KEY_FILE_DESKTOP_KEY_PATH, work },
                        { G_KEY_FILE_DESKTOP_KEY_EXEC, execQuoted(inFolder) + " %i %k \"%c\" %c %f %U 50%%" } });
    const QString nowhere = folder + "/Nowhere.desktop";
    writeEntry(nowhere, { { G_KEY_FILE_DESKTOP_KEY_NAME, "Nowhere" }, { G_KEY_FILE_DESKTOP_KEY_PATH, folder + "/no such folder" },
                          { G_KEY_FILE_DESKTOP_KEY_EXEC, execQuoted(inFolder) } });

    QList<QStringList> arguments;
    QStringList folders;
    for (const int loops : { 0, 2 }) {
        setLoops(loops);
        ASSERT_EQ(ApplicationFolders::gioWalkEnds(), loops == 0);
        forgetRun(inFolder + ".program");
        QFile::remove(inFolder + ".folder");
        const Workspace::LaunchResult result = workspace.openItemAtPath(entry, { .withoutActivation = true });
        ASSERT_TRUE(result.succeeded) << loops << " " << result.errorDescription.toStdString();
        arguments.append(waitForRun(inFolder + ".program"));
        folders.append(QString::fromUtf8(readFile(inFolder + ".folder")).trimmed());
        const Workspace::LaunchResult refused = workspace.openItemAtPath(nowhere, {});
        EXPECT_FALSE(refused.succeeded) << loops;
        EXPECT_TRUE(refused.errorDescription.contains("no such folder")) << loops << " " << refused.errorDescription.toStdString();
    }
    // GIO quotes a value for the shell even inside the entry's own quotes.
    EXPECT_EQ(arguments[0], (QStringList { inFolder + ".program", "--icon", "lw-test-icon", entry,
                                           "'Named 100% Thing $HOME'", name, "50%" }));
    EXPECT_EQ(arguments[1], arguments[0]);
    EXPECT_EQ(folders[0], QFileInfo(work).canonicalFilePath());
    EXPECT_EQ(folders[1], folders[0]);
}

// A DBusActivatable entry named after its application's bus name is
// activated over the bus, as GIO activates it, beside the links too.
TEST_F(ApplicationFolderLoopsTest, ADBusActivatableEntryIsActivatedOverTheBusAsWithoutTheLinks)
{
    const QString program = folder + "/program";
    installHelper(program);
    FakeDBusService service;
    const QString application = QStringLiteral("org.lanternwick.Test%1").arg(getpid());
    ASSERT_TRUE(service.registerName(application));
    const QString path = "/" + QString(application).replace('.', '/');
    service.setMethod(path, "org.freedesktop.Application", "Activate", [](const QDBusMessage&) { return QVariantList(); });
    const QString entry = folder + "/" + application + ".desktop";
    writeEntry(entry, { { G_KEY_FILE_DESKTOP_KEY_NAME, "Activated" }, { G_KEY_FILE_DESKTOP_KEY_EXEC, execQuoted(program) },
                        { G_KEY_FILE_DESKTOP_KEY_DBUS_ACTIVATABLE, "true" } });

    for (const int loops : { 0, 2 }) {
        setLoops(loops);
        forgetRun(program);
        ASSERT_TRUE(workspace.openItemAtPath(entry, {}).succeeded) << loops;
        EXPECT_TRUE(waitFor([&] { return service.callCount(path, "org.freedesktop.Application", "Activate") == loops / 2 + 1; }))
            << loops;
    }
    EXPECT_FALSE(QFile::exists(program + ".ran")) << "no process is started";
}

// GIO activates an entry over the bus only where its file is named after a
// well-known bus name and the entry says it may.
TEST(EntryApplication, OnlyAnEntryNamedAfterABusNameIsActivatedOverTheBus)
{
    const std::optional<DesktopEntryFile> activatable
        = DesktopEntryFile::fromData("[Desktop Entry]\nType=Application\nExec=sh\nDBusActivatable=true\n");
    const std::optional<DesktopEntryFile> plain = DesktopEntryFile::fromData("[Desktop Entry]\nType=Application\nExec=sh\n");
    ASSERT_TRUE(activatable && plain);
    EXPECT_EQ(EntryApplication::busNameOfFile("/kept/org.example.App.desktop", *activatable), "org.example.App");
    EXPECT_EQ(EntryApplication::busNameOfFile("/kept/org.example.App.desktop", *plain), "");
    EXPECT_EQ(EntryApplication::busNameOfFile("/kept/app.desktop", *activatable), "") << "no bus name";
    EXPECT_EQ(EntryApplication::busNameOfFile("/kept/my app.desktop", *activatable), "");
    EXPECT_EQ(EntryApplication::busNameOfFile("/kept/:1.42.desktop", *activatable), "") << "a connection's own name";
    EXPECT_EQ(EntryApplication::busNameOfFile("/kept/org.example.App", *activatable), "");
}

TEST_F(ApplicationFolderLoopsTest, ADocumentFailsWithTheReasonAndEntriesThatCannotStartStayFailures)
{
    setLoops(2);
    const QString document = folder + "/notes.txt";
    writeFile(document, "some words\n");
    const QString brokenEntry = folder + "/broken.desktop";
    writeDesktopEntry(brokenEntry, "Broken", execQuoted(folder + "/no such program"));

    const Workspace::LaunchResult opened = workspace.openItemAtPath(document, {});
    EXPECT_FALSE(opened.succeeded);
    EXPECT_TRUE(opened.errorDescription.contains("folder links")) << opened.errorDescription.toStdString();
    EXPECT_FALSE(workspace.openItemAtPath(brokenEntry, {}).succeeded);
}

} // namespace
