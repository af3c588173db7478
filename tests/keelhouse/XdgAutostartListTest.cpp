// The autostart folders on temporary folders: shadowing, hiding, desktops,
// and entries written from hostile names and paths.
#include "support/TestHome.h"

#include "platform/linux/DesktopEntryFile.h"
#include "keelhouse/XdgAutostartList.h"
#include "platform/CanonicalPath.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include "platform/linux/GioPtr.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

namespace {

// Each test gets its own tree under a fresh folder: a user autostart folder, two system folders
// passed in the order system then vendor, and a path for kept copies that is deliberately not
// created here.
class XdgAutostartListTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = freshTestFolder("xdg");
        user = root + "/user/autostart";
        system = root + "/system/autostart";
        vendor = root + "/vendor/autostart";
        kept = root + "/data/Lanternwick/AutostartEntries";
        // Only the three autostart folders exist beforehand; the kept folder is left absent, so
        // its creation and its owner-only permissions are the list's own doing.
        for (const QString& folder : { user, system, vendor })
            QDir().mkpath(folder);
    }

    // Builds a new list on every call, so two calls share nothing but the files on disk. A test
    // that needs one instance across several calls keeps it in a local instead.
    XdgAutostartList list(const QStringList& desktops = { "GNOME" }) const { return XdgAutostartList(user, { system, vendor }, desktops, kept); }

    // Prepends the group header and Type=Application so each body only lists the keys under test.
    // A file whose first group must be another one is written by hand instead. ASSERT_TRUE here
    // returns from this helper only, not from the calling test.
    static void write(const QString& file, const QByteArray& body)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\n" + body);
    }

    // Makes an owner-only executable script under root and returns its path. The name may hold '/'
    // into a folder made beforehand. EXPECT is used because ASSERT cannot return from a function
    // with a value.
    QString makeProgram(const QString& name) const
    {
        const QString path = root + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // Permissions are set after close so the write above is not done through an already
        // restricted file.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Keeps the list's order, so comparisons against it also check the order of the listing.
    static QStringList names(const QList<LoginItemEntry>& entries)
    {
        QStringList result;
        for (const LoginItemEntry& entry : entries)
            result.append(entry.name);
        return result;
    }

    QString root, user, system, vendor, kept;
};

TEST_F(XdgAutostartListTest, UserEntriesShadowSystemEntriesAndHiddenOrOtherDesktopsAreLeftOut)
{
    write(vendor + "/a.desktop", "Name=Vendor A\nExec=sh\n");
    write(system + "/a.desktop", "Name=System A\nExec=sh\n");
    write(user + "/a.desktop", "Name=User A\nExec=sh\n");
    write(system + "/b.desktop", "Name=B\nExec=sh\n");
    write(user + "/b.desktop", "Hidden=true\n");
    write(system + "/c.desktop", "Name=KDE only\nExec=sh\nOnlyShowIn=KDE;\n");
    write(system + "/d.desktop", "Name=Not GNOME\nExec=sh\nNotShowIn=GNOME;\n");
    write(vendor + "/e.desktop", "Name=GNOME only\nExec=sh\nOnlyShowIn=KDE;GNOME;\n");

    // Under GNOME: a.desktop in all three folders yields only the user's copy, the user's Hidden b
    // hides the system b, c (KDE only) and d (NotShowIn GNOME) drop out, and e lists GNOME. Under
    // KDE, c and d come back, and b stays hidden.
    EXPECT_EQ(names(list().entries()), QStringList({ "User A", "GNOME only" }));
    EXPECT_EQ(names(list({ "KDE" }).entries()), QStringList({ "User A", "KDE only", "Not GNOME", "GNOME only" }));
}

// Each key alone keeps an entry the session starts as an application of the
// user out of the list; a user's own entry counts whatever its NoDisplay.
TEST_F(XdgAutostartListTest, OnlyEntriesTheSessionStartsAsTheUsersApplicationsAreListed)
{
    // Every Exec below names this script, so an entry can only be left out because of its own key,
    // not because its program is missing.
    makeProgram("tool");
    const QByteArray exec = "Exec=" + QFile::encodeName(root) + "/tool\n";
    const QList<QByteArray> excluding = { "Type=Link\n", "X-GNOME-Autostart-enabled=false\n", "X-GNOME-Autostart-Phase=Applications\n",
                                          "X-systemd-skip=true\n", "X-GNOME-HiddenUnderSystemd=true\n", "X-KDE-autostart-phase=0\n",
                                          "X-KDE-autostart-phase=1\n", "AutostartCondition=unless-exists done\n",
                                          "X-KDE-autostart-condition=app:General:AutoStart:false\n",
                                          "X-MATE-Autostart-Condition=GSettings org.mate.x y\n", "TryExec=no-such-program\n" };
    // Eleven files, one per key; the key is repeated in Name so a failure shows which one leaked
    // into the list.
    for (qsizetype i = 0; i < excluding.size(); ++i)
        write(QStringLiteral("%1/excluded-%2.desktop").arg(user).arg(i), excluding[i] + "Name=Excluded " + excluding[i] + exec);
    // A system entry with NoDisplay=true is left out, whereas the user's own entry below is listed
    // despite it; phase 2 and enabled=true do not exclude either.
    write(system + "/invisible.desktop", "Name=Invisible\nNoDisplay=true\n" + exec);
    write(user + "/mine.desktop", "Name=Mine\nNoDisplay=true\nX-KDE-autostart-phase=2\nX-GNOME-Autostart-enabled=true\n" + exec);
    write(system + "/shown.desktop", "Name=Shown\n" + exec);
    // User entries come before system ones, so Mine precedes Shown.
    EXPECT_EQ(names(list().entries()), QStringList({ "Mine", "Shown" }));
    // Nothing of theirs was written or copied.
    EXPECT_FALSE(QFileInfo::exists(kept + "/invisible.desktop"));
    // Skipped entries are not copied into the kept folder at all.
    EXPECT_FALSE(QFileInfo::exists(kept + "/excluded-0.desktop"));
}

TEST_F(XdgAutostartListTest, EntryResolvesToACopyOfItselfOrReportsWhyNot)
{
    const QString program = makeProgram("tool");
    // %U is a field code, not an argument, so this Exec still counts as the program run alone.
    write(user + "/tool.desktop", "Name=Tool\nComment=Does things\nIcon=tool\nExec=" + program.toUtf8() + " %U\n");
    write(user + "/missing.desktop", "Name=Missing\nExec=/no/such/program\n");
    write(user + "/broken.desktop", "Name=Broken\nExec='unterminated\n");
    write(user + "/absent.desktop", "Name=Absent\nTryExec=/no/such/program\nExec=" + program.toUtf8() + "\n");
    // The extra path key names a document that does not exist, while xdg-open itself is left to be
    // found on PATH.
    write(user + "/gone.desktop", "Name=Gone\nExec=xdg-open \"" + root.toUtf8() + "/gone.txt\"\nX-Lanternwick-Path=" + root.toUtf8() + "/gone.txt\n");
    // Not installed: the session does not start them, so they are not listed.
    const QList<LoginItemEntry> entries = list().entries();
    // Of five files, missing (absent program) and absent (TryExec fails) are not listed; the other
    // three follow file-name order: broken, gone, tool.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].name, "Broken");
    // An unterminated quote cannot be split into arguments, which is reported as EINVAL.
    EXPECT_EQ(entries[0].errorCode, EINVAL);
    EXPECT_EQ(entries[1].name, "Gone");
    EXPECT_EQ(entries[1].errorCode, ENOENT);
    // A failed entry has no kept copy to point at.
    EXPECT_TRUE(entries[1].path.isEmpty());
    // Even a program alone is our copy of the entry, which keeps its name,
    // description and icon; the program is known for items stored by it.
    EXPECT_EQ(entries[2].path, kept + "/tool.desktop");
    EXPECT_EQ(entries[2].program, program);
    EXPECT_TRUE(entries[2].runsProgramAlone);
    // ref names the entry file in the autostart folder, path the kept copy made from it.
    EXPECT_EQ(entries[2].ref, user + "/tool.desktop");
    // The copy keeps the original keys in their order and appends three bookkeeping keys after
    // them.
    EXPECT_EQ(DesktopEntryFile::load(entries[2].path)->keys(),
              QStringList({ "Type", "Name", "Comment", "Icon", "Exec", "X-Lanternwick-Origin", "X-Lanternwick-Mode", "X-Lanternwick-EntryBytes" }));
}

TEST_F(XdgAutostartListTest, CommandWithArgumentsResolvesToAKeptCopyThatRunsExactlyIt)
{
    const QString program = makeProgram("tool");
    // A quoted program, one argument with a space and a field code, so the copy cannot be reduced
    // to the bare program.
    const QByteArray exec = "\"" + program.toUtf8() + "\" --flag \"two words\" %U";
    write(user + "/org.example.Tool.desktop", "Name=Tool\nComment=Does things\nIcon=tool-icon\nX-GNOME-Autostart-Delay=5\nExec=" + exec + "\n");
    // One instance is reused below, so the second listing sees the rewritten file through the same
    // object.
    XdgAutostartList autostart = list();
    QList<LoginItemEntry> entries = autostart.entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].path, kept + "/org.example.Tool.desktop");
    EXPECT_EQ(entries[0].program, program);
    EXPECT_FALSE(entries[0].runsProgramAlone);

    std::optional<DesktopEntryFile> copy = DesktopEntryFile::load(entries[0].path);
    ASSERT_TRUE(copy);
    // The whole entry, bound to its file.
    EXPECT_EQ(copy->keys(), QStringList({ "Type", "Name", "Comment", "Icon", "X-GNOME-Autostart-Delay", "Exec", "X-Lanternwick-Origin", "X-Lanternwick-Mode", "X-Lanternwick-EntryBytes" }));
    EXPECT_EQ(copy->string("Exec"), exec);
    EXPECT_EQ(copy->string("X-Lanternwick-Origin"), user + "/org.example.Tool.desktop");
    EXPECT_EQ(copy->string("Name"), "Tool");
    // Owner-only: what the user runs at login is nobody else's business.
    const QFile::Permissions groupAndOthers(0x0077);
    EXPECT_EQ(QFileInfo(entries[0].path).permissions() & groupAndOthers, QFile::Permissions());
    // The kept folder itself is also closed to group and others.
    EXPECT_EQ(QFileInfo(kept).permissions() & groupAndOthers, QFile::Permissions());

    // Never rewritten: the entry changed is another entry, with a copy of its own.
    const QByteArray firstCopy = DesktopEntryFile::load(entries[0].path)->data();
    // Same entry file, new Name and Exec: to the list this is a different entry.
    write(user + "/org.example.Tool.desktop", "Name=Tool 2\nExec=" + exec + " --more\n");
    entries = autostart.entries();
    // The new copy takes a "-2" suffix next to the old one rather than overwriting it.
    EXPECT_EQ(entries[0].path, kept + "/org.example.Tool-2.desktop");
    EXPECT_EQ(DesktopEntryFile::load(entries[0].path)->string("Exec"), exec + " --more");
    EXPECT_EQ(DesktopEntryFile::load(kept + "/org.example.Tool.desktop")->data(), firstCopy);
    // A fresh list finds the same copy for the same entry, so copy names do not depend on the
    // instance that made them.
    EXPECT_EQ(list().entries()[0].path, entries[0].path);
    QFile::remove(user + "/org.example.Tool.desktop");
    ASSERT_EQ(autostart.insert("Other name", entries[0].path, false, false), 0);
    entries = autostart.entries();
    ASSERT_EQ(entries.size(), 1);
    // Handed back as it was, in its own file.
    EXPECT_EQ(entries[0].ref, user + "/org.example.Tool.desktop");
    EXPECT_EQ(entries[0].path, kept + "/org.example.Tool-2.desktop");
    EXPECT_EQ(entries[0].name, "Tool 2");
}

TEST_F(XdgAutostartListTest, EntryWhoseCopyCannotBeWrittenIsAFailureNotAProgram)
{
    const QString program = makeProgram("tool");
    write(user + "/tool.desktop", "Name=Tool\nExec=" + program.toUtf8() + " --background\n");
    // Creates the parent and then a plain file at the kept folder's own path, so the kept folder
    // cannot be made.
    QDir().mkpath(QFileInfo(kept).path());
    QFile blocker(kept);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const QList<LoginItemEntry> entries = list().entries();
    ASSERT_EQ(entries.size(), 1);
    // The entry is still listed, but as a write failure (EIO) rather than as its program.
    EXPECT_EQ(entries[0].errorCode, EIO);
    EXPECT_TRUE(entries[0].path.isEmpty());
}

TEST_F(XdgAutostartListTest, HostileEntriesGetSeparateCopiesWithoutInjectedKeys)
{
    const QString program = makeProgram("tool");
    // GKeyFile's escapes: a line break in a value reads as a real one.
    const QByteArray hostileName = "Same\\nExec=evil\\n[Desktop Entry] $x `id` 100%";
    // The Exec holds shell metacharacters, an escaped backslash, a literal %% and a single-quoted
    // \n meant to smuggle in Hidden=true.
    const QByteArray hostileExec = "\"" + program.toUtf8() + "\" \"$HOME `id` \\\\ 100%%\" ';\\nHidden=true'";
    write(user + "/it's \"odd\" $x.desktop", "Name=" + hostileName + "\nExec=" + hostileExec + "\n");
    // A second entry with the identical Name must still get its own copy, checked by the ASSERT_NE
    // below.
    write(user + "/same.desktop", "Name=" + hostileName + "\nExec=" + program.toUtf8() + " --other\n");
    const QList<LoginItemEntry> entries = list().entries();
    ASSERT_EQ(entries.size(), 2);
    ASSERT_NE(entries[0].path, entries[1].path);
    for (const LoginItemEntry& entry : entries) {
        const QString fileName = QFileInfo(entry.path).fileName();
        // Copy file names never start with a dot and hold only letters, digits, '_', '-' and '.',
        // whatever the entry's own file name.
        EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-][A-Za-z0-9._-]*\\.desktop$").match(fileName).hasMatch()) << fileName.toStdString();
        const std::optional<DesktopEntryFile> copy = DesktopEntryFile::load(entry.path);
        ASSERT_TRUE(copy);
        // Only the expected keys survive: no Exec or Hidden appears from the escaped line breaks.
        EXPECT_EQ(copy->keys(), QStringList({ "Type", "Name", "Exec", "X-Lanternwick-Origin", "X-Lanternwick-Mode", "X-Lanternwick-EntryBytes" }));
        EXPECT_EQ(copy->string("Name"), entry.name);
        EXPECT_FALSE(copy->boolean("Hidden"));
    }
    const std::optional<DesktopEntryFile> copy = DesktopEntryFile::load(entries[0].path);
    EXPECT_EQ(copy->string("Exec").toUtf8(), QByteArray(hostileExec).replace("\\\\", "\\").replace("\\n", "\n"));
    EXPECT_EQ(entries[0].name, "Same\nExec=evil\n[Desktop Entry] $x `id` 100%");

    // Copy names: one per entry file name, never a hidden file, never too long.
    const KeptDesktopEntries copies(kept);
    // A leading '.' is written as _2E, its code in hex, so the copy is never a hidden file.
    EXPECT_EQ(copies.pathForEntryFile(".x.desktop"), kept + "/_2Ex.desktop");
    // A space and the literal text "_20" must not map to the same copy, so '_' itself cannot pass
    // through unchanged.
    EXPECT_NE(copies.pathForEntryFile("a b.desktop"), copies.pathForEntryFile("a_20b.desktop"));
    // Two hundred two-byte characters would make an overlong name, so the copy falls back to a
    // name starting with _h.
    EXPECT_TRUE(QFileInfo(copies.pathForEntryFile(QString(200, QChar(0x00E9)) + ".desktop")).fileName().startsWith("_h"));
}

TEST_F(XdgAutostartListTest, HostileNamesAndPathsRoundTripWithoutInjectingAnything)
{
    // The name carries quotes, $, backticks, %, ';', an '=' and a line break followed by a group
    // header.
    const QString hostile = "it's \"odd\" $HOME `id` 100% ; a=b [x]\nExec=evil\n[Desktop Entry]";
    QDir().mkpath(root + "/dir with \"quotes\" $x `y` 5%");
    // The program's folder and file name are hostile too, down to a line break and a fake [Desktop
    // Entry] in the file name.
    const QString program = makeProgram("dir with \"quotes\" $x `y` 5%/tool 'one'\n[Desktop Entry]\nHidden");
    XdgAutostartList autostart = list();

    // The third argument marks the item hidden, read back below as entries[0].hidden.
    ASSERT_EQ(autostart.insert(hostile, program, true, false), 0);
    const QList<LoginItemEntry> entries = autostart.entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, hostile);
    // For an item stored by its program, path hands back the program itself rather than a kept
    // copy.
    EXPECT_EQ(entries[0].path, program);
    EXPECT_TRUE(entries[0].hidden);

    // The file holds exactly our keys, and the Exec line runs exactly the program.
    GKeyFile* file = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(file, QFile::encodeName(entries[0].ref).constData(), G_KEY_FILE_NONE, nullptr));
    gsize groups = 0;
    g_strfreev(g_key_file_get_groups(file, &groups));
    // Exactly one group, so nothing in the name or path opened a second [Desktop Entry].
    EXPECT_EQ(groups, 1u);
    gchar** keys = g_key_file_get_keys(file, "Desktop Entry", nullptr, nullptr);
    QStringList keyNames;
    for (gchar** key = keys; *key; ++key)
        keyNames.append(QString::fromUtf8(*key));
    g_strfreev(keys);
    EXPECT_EQ(keyNames, QStringList({ "Type", "Name", "Exec", "X-Lanternwick-Path", "X-Lanternwick-Hidden" }));
    // Hidden is kept in the entry's own bookkeeping key; a real Hidden key would stop the session
    // from starting it.
    EXPECT_FALSE(g_key_file_has_key(file, "Desktop Entry", "Hidden", nullptr));

    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    // Double quotes, as every desktop's launcher reads them alike; through
    // env, since GIO looks the first word up before it expands "%%".
    EXPECT_TRUE(QByteArray(exec).startsWith("env \""));
    // Field codes are expanded before the line is split, as launchers do.
    const QByteArray expanded = QByteArray(exec).replace("%%", "%");
    g_free(exec);
    gchar** argv = nullptr;
    // Split like a launcher would: exactly two words, env and the program path, with every quote
    // and newline kept inside the second.
    ASSERT_TRUE(g_shell_parse_argv(expanded.constData(), nullptr, &argv, nullptr));
    EXPECT_EQ(g_strv_length(argv), 2u);
    EXPECT_EQ(QString::fromUtf8(argv[1]), program);
    g_strfreev(argv);
    g_key_file_free(file);

    // GIO, which the launchers use, loads the entry with its '%' as it is.
    const std::optional<DesktopEntryFile> written = DesktopEntryFile::load(entries[0].ref);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->commandLine());
    // GIO must accept the written file as an application, as the launchers would.
    const GioPtr<GDesktopAppInfo> launcher(g_desktop_app_info_new_from_filename(QFile::encodeName(entries[0].ref).constData()));
    EXPECT_TRUE(launcher);

    // env would take "a=b" for a variable: such a program is refused.
    EXPECT_EQ(autostart.insert("Other", makeProgram("100% a=b"), false, false), EINVAL);

    const QString fileName = QFileInfo(entries[0].ref).fileName();
    // New user entry files are named only with lowercase letters, digits and '-'.
    EXPECT_TRUE(QRegularExpression("^[a-z0-9-]+\\.desktop$").match(fileName).hasMatch()) << fileName.toStdString();
}

TEST_F(XdgAutostartListTest, DocumentsOpenThroughTheirDefaultHandler)
{
    // Inside double quotes, '"', '$', '`' and '\' each get a backslash and '%' is doubled, so
    // "100%" becomes \"100%%\" and \z becomes \\z.
    EXPECT_EQ(XdgAutostartList::execLineForPath(root + "/notes \"100%\" $x `y` \\z.txt"),
              "xdg-open \"" + root + "/notes \\\"100%%\\\" \\$x \\`y\\` \\\\z.txt\"");
}

TEST_F(XdgAutostartListTest, NewEntriesNeverReplaceOrShadowExistingFiles)
{
    const QString program = makeProgram("tool");
    // A user tool.desktop would shadow this system entry, and tool-2 is already the user's, so the
    // new file has to be tool-3.
    write(system + "/tool.desktop", "Name=System tool\nExec=sh\n");
    write(user + "/tool-2.desktop", "Name=Mine\nExec=sh\n");
    XdgAutostartList autostart = list();
    ASSERT_EQ(autostart.insert("Tool", program, false, false), 0);
    EXPECT_TRUE(QFileInfo::exists(user + "/tool-3.desktop"));
    // Order: user files by name (tool-2, tool-3), then the system entry, which stays listed.
    EXPECT_EQ(names(autostart.entries()), QStringList({ "Mine", "Tool", "System tool" }));
    // Path parts and punctuation drop out, the non-ASCII letter is dropped rather than
    // transliterated, the name is lowercased and the space becomes '-'.
    EXPECT_EQ(XdgAutostartList::safeBaseName("../../Évil Name!!"), "vil-name");
    // With nothing left, the base name falls back to "item".
    EXPECT_EQ(XdgAutostartList::safeBaseName("***"), "item");
}

TEST_F(XdgAutostartListTest, HandingASystemEntryBackLiftsOurOverrideInsteadOfWritingASecondEntry)
{
    const QString program = makeProgram("tool");
    write(system + "/tool.desktop", "Name=Tool\nExec=" + QFile::encodeName(program) + "\n");
    XdgAutostartList autostart = list();
    const QList<LoginItemEntry> entries = autostart.entries();
    ASSERT_EQ(entries.size(), 1);
    // Removing a system entry cannot delete its file; the listing is empty afterwards all the
    // same.
    ASSERT_EQ(autostart.remove(entries[0].ref), 0);
    EXPECT_TRUE(autostart.entries().isEmpty());
    ASSERT_EQ(autostart.insert("Tool", entries[0].path, false, false), 0);
    // Handing the kept copy back leaves no file in the user folder: whatever the removal put there
    // is gone and no second entry was written.
    EXPECT_TRUE(QDir(user).entryList(QDir::Files).isEmpty());
    // Also for an item stored by its bare program.
    ASSERT_EQ(autostart.remove(entries[0].ref), 0);
    // The same holds when the item is handed back by its bare program path instead of its kept
    // copy.
    ASSERT_EQ(autostart.insert("Tool", program, false, false), 0);
    EXPECT_TRUE(QDir(user).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(names(autostart.entries()), QStringList({ "Tool" }));
}

TEST_F(XdgAutostartListTest, RemovingDeletesUserFilesAndHidesSystemEntries)
{
    write(user + "/mine.desktop", "Name=Mine\nExec=sh\n");
    write(system + "/theirs.desktop", "Name=Theirs\nExec=sh\n");
    write(system + "/both.desktop", "Name=System both\nExec=sh\n");
    write(user + "/both.desktop", "Name=User both\nExec=sh\n");
    XdgAutostartList autostart = list();
    EXPECT_EQ(autostart.remove(user + "/mine.desktop"), 0);
    EXPECT_EQ(autostart.remove(system + "/theirs.desktop"), 0);
    // Deleting the user's both.desktop would uncover the system one, yet the listing below is
    // empty, so that system entry ends up hidden too.
    EXPECT_EQ(autostart.remove(user + "/both.desktop"), 0);
    // A path outside every autostart folder is refused with EINVAL.
    EXPECT_EQ(autostart.remove(root + "/elsewhere.desktop"), EINVAL);
    EXPECT_FALSE(QFileInfo::exists(user + "/mine.desktop"));
    EXPECT_TRUE(QFileInfo::exists(system + "/theirs.desktop"));
    EXPECT_TRUE(autostart.entries().isEmpty());
}

// Folders as shell set-ups name them ('/' at the end, "." and ".."): the
// same folders, whose entries are listed, taken over and handed back as
// without.
TEST_F(XdgAutostartListTest, FoldersAreComparedByTheirCleanedPaths)
{
    const QString program = makeProgram("tool");
    write(user + "/mine.desktop", "Name=Mine\nExec=" + program.toUtf8() + "\n");
    write(system + "/theirs.desktop", "Name=Theirs\nExec=" + program.toUtf8() + " --theirs\n");
    // Trailing slashes and "." / ".." parts on every folder, including the kept one; the results
    // below use the plain paths.
    XdgAutostartList autostart(user + "/", { root + "/system/../system/./autostart/" }, { "GNOME" }, kept + "/");
    QList<LoginItemEntry> entries = autostart.entries();
    ASSERT_EQ(names(entries), QStringList({ "Mine", "Theirs" }));
    EXPECT_EQ(entries[0].ref, user + "/mine.desktop");
    EXPECT_EQ(entries[1].ref, system + "/theirs.desktop");
    for (const LoginItemEntry& entry : entries) {
        // Copies land in the kept folder even though it was given with a trailing '/'.
        EXPECT_TRUE(entry.path.startsWith(kept + "/")) << entry.path.toStdString();
        EXPECT_EQ(autostart.remove(entry.ref), 0) << entry.ref.toStdString();
    }
    EXPECT_TRUE(autostart.entries().isEmpty());
    for (const LoginItemEntry& entry : entries)
        EXPECT_EQ(autostart.insert({}, entry.path, false, false), 0) << entry.path.toStdString();
    EXPECT_EQ(names(autostart.entries()), QStringList({ "Mine", "Theirs" }));
    // Only the user's own file is written back; Theirs returns by lifting the override, not
    // through a new user file.
    EXPECT_EQ(QDir(user).entryList(QDir::Files), QStringList { "mine.desktop" });
}

// Desktop names and file names as GLib and the session compare them: exactly.
TEST_F(XdgAutostartListTest, DesktopAndFileNamesAreComparedExactly)
{
    // Desktop names in the entry are lowercase, while sessions commonly report them in capitals.
    write(system + "/only.desktop", "Name=Only\nExec=sh\nOnlyShowIn=gnome;kde;xfce;\n");
    write(system + "/not.desktop", "Name=Not\nExec=sh\nNotShowIn=gnome;kde;xfce;\n");
    // The suffix is matched case-sensitively, so upper.DESKTOP is never read.
    write(system + "/upper.DESKTOP", "Name=Upper\nExec=sh\n");
    for (const QString desktop : { "GNOME", "KDE", "XFCE" })
        EXPECT_EQ(names(list({ desktop }).entries()), QStringList { "Not" }) << desktop.toStdString();
    EXPECT_EQ(names(list({ "kde" }).entries()), QStringList { "Only" });
    // As GLib decides.
    for (const char* desktop : { "GNOME", "KDE", "XFCE", "kde" }) {
        for (const QString name : { "only", "not" }) {
            const GioPtr<GDesktopAppInfo> info(g_desktop_app_info_new_from_filename(QFile::encodeName(system + "/" + name + ".desktop").constData()));
            ASSERT_TRUE(info);
            const bool listed = names(list({ desktop }).entries()).contains(name == "only" ? "Only" : "Not");
            // Whatever the list decides for each desktop must equal GLib's own show-in answer for
            // the same file.
            EXPECT_EQ(listed, bool(g_desktop_app_info_get_show_in(info.get(), desktop))) << desktop << " " << name.toStdString();
        }
    }
}

// An entry the session could not start from the list is failed with what is wrong.
TEST_F(XdgAutostartListTest, FailedEntriesSayWhy)
{
    const QString program = makeProgram("tool");
    QFile file(user + "/other-group.desktop");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written by hand because write() would put [Desktop Entry] first.
    file.write("[Other]\nKey=1\n[Desktop Entry]\nType=Application\nName=Other group\nExec=" + program.toUtf8() + "\n");
    file.close();
    write(user + "/dbus.desktop", "Name=Activated\nDBusActivatable=true\n");
    write(user + "/noexec.desktop", "Name=No command\n");
    const QList<LoginItemEntry> entries = list().entries();
    // Failed entries are listed in file-name order: dbus, noexec, other-group.
    ASSERT_EQ(names(entries), QStringList({ "Activated", "No command", "Other group" }));
    EXPECT_EQ(entries[0].errorCode, EINVAL);
    EXPECT_EQ(entries[0].errorReason, "The entry is started through D-Bus activation, which is left to the session");
    EXPECT_EQ(entries[1].errorCode, EINVAL);
    EXPECT_EQ(entries[1].errorReason, "The entry names no command (Exec)");
    EXPECT_EQ(entries[2].errorCode, EINVAL);
    EXPECT_EQ(entries[2].errorReason, "The entry's first group is not [Desktop Entry]");
}

} // namespace
