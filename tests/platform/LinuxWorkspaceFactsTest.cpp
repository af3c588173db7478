// What the workspace tells about files on disk.
#include "WorkspaceTestEnvironment.h"
#include "platform/linux/LinuxWorkspace.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace workspace_test;

namespace {

class LinuxWorkspaceFactsTest : public testing::Test {
protected:
    void SetUp() override { folder = hostileTestFolder(); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT can only return from a void function.
    // The QFile closes when it goes out of scope, so the contents are on disk before the path is
    // returned.
    QString writeFile(const QString& name, const QByteArray& contents)
    {
        const QString path = folder + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    QString folder;
    LinuxWorkspace workspace;
};

TEST_F(LinuxWorkspaceFactsTest, ExecutablesAndDesktopEntriesAreApplications)
{
    const QString program = folder + "/program";
    installHelper(program);
    const QString bare = folder + "/bare.desktop";
    writeDesktopEntry(bare, "Bare", execQuoted(program));

    EXPECT_EQ(workspace.typeForItemAtPath(program), ItemPathTypeApplication);
    // The test only asks for some icon for an executable, not a particular one.
    EXPECT_FALSE(workspace.iconNameForItemAtPath(program).isEmpty());

    EXPECT_EQ(workspace.typeForItemAtPath(openerEntryPath()), ItemPathTypeApplication);
    EXPECT_EQ(workspace.displayNameForItemAtPath(openerEntryPath()), "Test Opener");
    EXPECT_EQ(workspace.descriptionForItemAtPath(openerEntryPath()), "Opens test files");
    EXPECT_EQ(workspace.iconNameForItemAtPath(openerEntryPath()), "lw-test-icon");
    // Without a comment the entry is described by the kind of file it is,
    // never by its name again.
    EXPECT_FALSE(workspace.descriptionForItemAtPath(bare).isEmpty());
    EXPECT_NE(workspace.descriptionForItemAtPath(bare), "Bare");
    EXPECT_EQ(workspace.iconNameForItemAtPath(bare), "application-x-executable");
}

// The session's rule of an entry's OnlyShowIn and NotShowIn, as GLib has it:
// the first desktop of XDG_CURRENT_DESKTOP's list that either key names
// decides, names compared exactly; without one, only an entry that names
// none to show in is started.
TEST_F(LinuxWorkspaceFactsTest, AnEntryIsStartedInTheDesktopsItsOwnKeysName)
{
    // Saved so the variable can be put back at the end; the EXPECT checks in between do not stop
    // the test, so the restore still runs when one fails.
    const QByteArray saved = qgetenv("XDG_CURRENT_DESKTOP");
    const QString kde = writeFile("kde.desktop", "[Desktop Entry]\nType=Application\nName=K\nExec=sh\nOnlyShowIn=KDE;\n");
    const QString notGnome = writeFile("not-gnome.desktop", "[Desktop Entry]\nType=Application\nName=N\nExec=sh\nNotShowIn=GNOME;\n");
    const QString both = writeFile("both.desktop",
                                   "[Desktop Entry]\nType=Application\nName=B\nExec=sh\nOnlyShowIn=ubuntu;\nNotShowIn=GNOME;\n");
    const QString plain = writeFile("plain.desktop", "[Desktop Entry]\nType=Application\nName=P\nExec=sh\n");
    const QString program = writeFile("program", "#!/bin/sh\n");
    // Sets the session's desktop list, then keeps the file names of the items that get no refusal
    // reason, in the fixed order kde, not-gnome, both, plain, program.
    const auto startedIn = [&](const char* desktops) {
        qputenv("XDG_CURRENT_DESKTOP", desktops);
        QStringList started;
        for (const QString& path : { kde, notGnome, both, plain, program }) {
            if (workspace.reasonNotStartedInThisDesktop(path).isEmpty())
                started.append(QFileInfo(path).fileName());
        }
        return started;
    };
    // With "GNOME": kde's OnlyShowIn names only KDE; not-gnome and both name GNOME in NotShowIn.
    // Only plain, which has neither key, and program, which is no entry, are left.
    EXPECT_EQ(startedIn("GNOME"), QStringList({ "plain.desktop", "program" }));
    EXPECT_EQ(startedIn("KDE"), QStringList({ "kde.desktop", "not-gnome.desktop", "plain.desktop", "program" }));
    EXPECT_EQ(startedIn("kde"), QStringList({ "not-gnome.desktop", "plain.desktop", "program" })) << "compared exactly";
    // With "ubuntu:GNOME" the first desktop, ubuntu, is named in both's OnlyShowIn, so it starts
    // even though GNOME, later in the list, is in its NotShowIn.
    EXPECT_EQ(startedIn("ubuntu:GNOME"), QStringList({ "both.desktop", "plain.desktop", "program" })) << "the first that is named decides";
    EXPECT_EQ(startedIn("GNOME:ubuntu"), QStringList({ "plain.desktop", "program" }));
    // With no desktop named, an entry with any OnlyShowIn is refused, while one with only
    // NotShowIn still starts.
    EXPECT_EQ(startedIn(""), QStringList({ "not-gnome.desktop", "plain.desktop", "program" }));
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    // The reason quotes both keys as they stand in the entry, followed by the session's desktop
    // list.
    EXPECT_EQ(workspace.reasonNotStartedInThisDesktop(both), QStringLiteral("OnlyShowIn=ubuntu; NotShowIn=GNOME; (this desktop: GNOME)"));
    qputenv("XDG_CURRENT_DESKTOP", saved);
}

TEST_F(LinuxWorkspaceFactsTest, FilesWithADefaultApplicationAreDocuments)
{
    // The name holds a field code, spaces and a newline, and it must come back as the display name
    // unchanged.
    const QString text = writeFile("read me %f\n.txt", "some words\n");

    EXPECT_EQ(workspace.typeForItemAtPath(text), ItemPathTypeDocument);
    EXPECT_EQ(workspace.displayNameForItemAtPath(text), "read me %f\n.txt");
    EXPECT_EQ(workspace.descriptionForItemAtPath(text), "plain text document");
    EXPECT_EQ(workspace.iconNameForItemAtPath(text), "text-x-generic");
}

TEST_F(LinuxWorkspaceFactsTest, FilesNothingOpensAreUnknown)
{
    // Null and high bytes make the contents no text, so no application opens them; yet the file
    // exists and so is not missing.
    const QString blob = writeFile("blob", QByteArray::fromHex("000102fffe") + " binary");
    // A plain text file with the executable bit is a script, an application.
    const QString script = writeFile("script", "#!/bin/sh\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(workspace.typeForItemAtPath(blob), ItemPathTypeUnknown);
    EXPECT_FALSE(workspace.isMissingItemAtPath(blob));
    EXPECT_EQ(workspace.typeForItemAtPath(script), ItemPathTypeApplication);
    // A folder is no program, whatever its permission bits say.
    EXPECT_NE(workspace.typeForItemAtPath(folder), ItemPathTypeApplication);
}

TEST_F(LinuxWorkspaceFactsTest, MissingFilesHaveNoKindNoDescriptionAndNoIcon)
{
    // An empty path, a missing document and a missing entry all get the same empty answers.
    for (const QString& path : { QString(), folder + "/gone.txt", folder + "/gone.desktop" }) {
        EXPECT_TRUE(workspace.isMissingItemAtPath(path));
        EXPECT_EQ(workspace.typeForItemAtPath(path), ItemPathTypeUnknown);
        EXPECT_TRUE(workspace.descriptionForItemAtPath(path).isEmpty());
        EXPECT_TRUE(workspace.iconNameForItemAtPath(path).isEmpty());
    }
    // A missing file still gets a display name, taken from its path.
    EXPECT_EQ(workspace.displayNameForItemAtPath(folder + "/gone.txt"), "gone.txt");
}

} // namespace
