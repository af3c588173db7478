// An entry the user never chose to remove comes back to the session once no
// item holds it: entries an imported program absorbed, and entries taken by
// a request the application never made. Only what the user deleted goes.
#include "SessionListFixture.h"

#include "foundation/MHItemDataValues.h"
#include "keelhouse/XdgAutostartList.h"

namespace {

class KeptEntriesGivenBackTest : public SessionListTest {
protected:
    // What the application does at quit with the items it holds.
    void settle(const QSet<QString>& held) const
    {
        XdgAutostartList(user, { system }, { "GNOME" }, KeptDesktopEntries::defaultFolder()).settleKeptEntries(held);
    }
};

QStringList keptCopies()
{
    return QDir(KeptDesktopEntries::defaultFolder()).entryList({ "*.desktop" }, QDir::Files);
}

// A copy goes only once its entry is back; one whose entry cannot go back
// yet is kept for the next settling, one nothing names and nothing holds
// away from the session goes at once.
TEST_F(KeptEntriesGivenBackTest, ACopyGoesOnlyOnceItsEntryIsBack)
{
    KeptDesktopEntries kept(KeptDesktopEntries::defaultFolder());
    const auto keep = [&](const QString& name) {
        return kept.keep(user + "/" + name, "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=/bin/true\n").value_or(QString());
    };
    const QString taken = keep("taken.desktop");
    const QString snapshot = keep("snapshot.desktop");
    const QString held = keep("held.desktop");
    ASSERT_EQ(kept.bindToItem(taken, taken), 0);
    ASSERT_EQ(kept.bindToItem(held, "/usr/bin/held"), 0);

    QStringList givenBack;
    kept.settleCopiesExcept({ "/usr/bin/held" }, [&](const QString& copy) {
        givenBack.append(copy);
        return EACCES;
    });
    EXPECT_EQ(givenBack, QStringList { taken });
    EXPECT_EQ(keptCopies(), QStringList({ "held.desktop", "taken.desktop" }));

    kept.settleCopiesExcept({}, [&](const QString& copy) {
        givenBack.append(copy);
        return 0;
    });
    EXPECT_EQ(givenBack, QStringList({ taken, held, taken }));
    EXPECT_TRUE(keptCopies().isEmpty());
}

// The user deletes the item of an imported program: the two entries it
// absorbed come back as they were, modes included, and their copies go.
TEST_F(KeptEntriesGivenBackTest, EntriesAbsorbedByADeletedProgramItemComeBackByteForByte)
{
    makeProgram(usr + "/bin/progx");
    writeUserEntry("a.desktop", "[Desktop Entry]\nType=Application\nName=Prog X\nName[de]=Programm X\nExec=progx\nX-GNOME-Autostart-Delay=7\n");
    ASSERT_EQ(::chmod(QFile::encodeName(user + "/a.desktop").constData(), 0600), 0);
    writeUserEntry("b.desktop", "[Desktop Entry]\n# opens what it is given\nType=Application\nName=Prog X files\nComment=Mine\nExec=progx %U\n");
    startService("GNOME");
    const Files before = autostartFiles();
    const QString program = usr + "/bin/progx";
    read({ program });
    ASSERT_TRUE(QDir(user).entryList(QDir::Files).isEmpty());

    // Held while the item is stored anywhere.
    settle({ program });
    EXPECT_TRUE(QDir(user).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(keptCopies().size(), 2);

    settle({});
    EXPECT_EQ(autostartFiles(), before);
    EXPECT_TRUE(keptCopies().isEmpty());
    read();
    EXPECT_EQ(reported("KeelhouseDidFindUnknownItem").keys(), QStringList({ "Prog X", "Prog X files" }));
}

// Any process on the user's bus may send the requests: a take-over no item
// of the application stands for costs nothing once the application quits.
TEST_F(KeptEntriesGivenBackTest, ATakeOverNoItemStandsForIsUndoneAtTheNextSettling)
{
    installFixtures({});
    startService("GNOME");
    const Files before = autostartFiles();
    read();
    const QStringList listed = reported("KeelhouseDidFindUnknownItem").values();
    ASSERT_GE(listed.size(), 4);
    read(listed);
    ASSERT_EQ(reported("KeelhouseDidFindApplicationItem").size(), listed.size());
    ASSERT_NE(autostartFiles(), before);

    settle({});
    EXPECT_EQ(autostartFiles(), before) << changedFiles(before, autostartFiles()).join('\n').toStdString();
    EXPECT_TRUE(keptCopies().isEmpty());
    // A second settling finds nothing more to do.
    settle({});
    EXPECT_EQ(autostartFiles(), before);
}

// An entry the user moved into an item goes with the item the user deletes;
// the same take-over whose item went any other way (an undone move, a
// crash before the item was stored) comes back.
TEST_F(KeptEntriesGivenBackTest, OnlyTheEntryOfAnItemTheUserDeletedIsDeleted)
{
    makeProgram(usr + "/bin/tool");
    makeProgram(usr + "/bin/other");
    writeUserEntry("tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool --mine\n");
    const QByteArray other = "[Desktop Entry]\nType=Application\nName=Other\nExec=other\n";
    writeUserEntry("other.desktop", other);
    startService("GNOME");
    read();
    const QMap<QString, QString> listed = reported("KeelhouseDidFindUnknownItem");
    ASSERT_EQ(listed.keys(), QStringList({ "Other", "Tool" }));
    read(listed.values());
    ASSERT_TRUE(QDir(user).entryList(QDir::Files).isEmpty());

    KeptDesktopEntries(KeptDesktopEntries::defaultFolder()).releaseDeletedItem(listed.value("Tool"));
    settle({});
    EXPECT_EQ(QDir(user).entryList(QDir::Files), QStringList { "other.desktop" });
    EXPECT_EQ(contentsOf(user + "/other.desktop"), other);
    EXPECT_TRUE(keptCopies().isEmpty());
}

// A copy whose entry stays in the session, or came back through its item's
// hand-back, is dropped once nothing names it: the entry is not written twice,
// nor again after the user removed it in the desktop's settings.
TEST_F(KeptEntriesGivenBackTest, AnEntryInTheSessionOrHandedBackIsNotWrittenAgain)
{
    makeProgram(usr + "/bin/tool");
    makeProgram(usr + "/bin/mail");
    writeUserEntry("tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool\n");
    writeUserEntry("mail.desktop", "[Desktop Entry]\nType=Application\nName=Mail\nExec=mail\n");
    startService("GNOME");
    read();
    const QString mail = reported("KeelhouseDidFindUnknownItem").value("Mail");
    read({ mail });
    create({ QVariantMap { { "path", mail } } });
    ASSERT_TRUE(QFileInfo::exists(user + "/mail.desktop"));
    ASSERT_TRUE(QFile::remove(user + "/mail.desktop"));
    ASSERT_TRUE(QFile::remove(user + "/tool.desktop"));

    settle({});
    EXPECT_TRUE(QDir(user).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(keptCopies().isEmpty());
}

// How an entry item and the item of its program are handed back together.
struct HandBack {
    const char* name;
    bool programFirst;
    // Else a create request.
    bool uninstall;
    // Switching off hands ignored items back switched off.
    bool entryIgnored;
};

class OneEntryPerProgramTest : public KeptEntriesGivenBackTest, public testing::WithParamInterface<HandBack> {
protected:
    // The user entries that start program at login.
    QStringList entriesStarting(const QString& program) const
    {
        QStringList starting;
        for (const QString& name : QDir(user).entryList({ "*.desktop" }, QDir::Files)) {
            const std::optional<DesktopEntryFile> entry = DesktopEntryFile::load(user + "/" + name);
            const std::optional<QStringList> command = entry ? DesktopEntryFile::commandArguments(entry->string("Exec")) : std::nullopt;
            if (command && QFileInfo(command->first()).fileName() == QFileInfo(program).fileName() && !entry->boolean("Hidden")
                && entry->boolean("X-GNOME-Autostart-enabled", true))
                starting.append(name);
        }
        return starting;
    }
};

// The user moved an entry that runs a program alone into Lanternwick, then
// imported that program: handed back together, one entry starts it, the
// user's own.
TEST_P(OneEntryPerProgramTest, OneEntryStartsTheProgramWhateverTheOrder)
{
    const QString program = usr + "/bin/pa";
    makeProgram(program);
    const QByteArray mine = "[Desktop Entry]\nType=Application\nName=PA\nComment=Mine\nExec=pa\n";
    writeUserEntry("a.desktop", mine);
    startService("GNOME");
    read();
    const QString entryItem = reported("KeelhouseDidFindUnknownItem").value("PA");
    ASSERT_FALSE(entryItem.isEmpty());
    read({ entryItem });
    read({ entryItem, program });
    ASSERT_TRUE(QDir(user).entryList(QDir::Files).isEmpty());

    QVariantList items;
    QVariantList ignored;
    for (const QString& path : GetParam().programFirst ? QStringList { program, entryItem } : QStringList { entryItem, program }) {
        const QVariantMap item { { MHItemDataKeys::type, MHItemDataValues::file }, { MHItemDataKeys::path, path } };
        (GetParam().entryIgnored && path == entryItem ? ignored : items).append(item);
    }
    client->server.calls.clear();
    if (GetParam().uninstall) {
        client->client.uninstallLanternwickWithIgnoredItems(ignored, items);
        waitForCall("KeelhouseDidEndUninstalling");
    } else {
        client->client.createSystemItemsWithItems(items);
        waitForCall("KeelhouseDidEndCreating");
    }
    EXPECT_FALSE(client->server.calls.join('\n').contains("Fail")) << client->server.calls.join('\n').toStdString();
    const QStringList starting = entriesStarting(program);
    EXPECT_EQ(starting, GetParam().entryIgnored ? QStringList { "pa.desktop" } : QStringList { "a.desktop" });
    if (!GetParam().entryIgnored) {
        EXPECT_EQ(contentsOf(user + "/a.desktop"), mine);
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, OneEntryPerProgramTest,
                         testing::Values(HandBack { "createEntryFirst", false, false, false }, HandBack { "createProgramFirst", true, false, false },
                                         HandBack { "uninstallEntryFirst", false, true, false },
                                         HandBack { "uninstallProgramFirst", true, true, false },
                                         HandBack { "uninstallEntryIgnored", false, true, true }),
                         [](const testing::TestParamInfo<HandBack>& info) { return std::string(info.param.name); });

// Handed back one after the other, the program first: the entry the user
// had replaces the one written for the program alone.
TEST_F(OneEntryPerProgramTest, AnEntryHandedBackLaterReplacesTheProgramsOwnEntry)
{
    const QString program = usr + "/bin/pa";
    makeProgram(program);
    const QByteArray mine = "[Desktop Entry]\nType=Application\nName=PA\nComment=Mine\nExec=pa\n";
    writeUserEntry("a.desktop", mine);
    startService("GNOME");
    read();
    const QString entryItem = reported("KeelhouseDidFindUnknownItem").value("PA");
    read({ entryItem });

    create({ QVariantMap { { "path", program } } });
    EXPECT_EQ(entriesStarting(program), QStringList { "pa.desktop" });
    create({ QVariantMap { { "path", entryItem } } });
    EXPECT_FALSE(client->server.calls.join('\n').contains("Fail")) << client->server.calls.join('\n').toStdString();
    EXPECT_EQ(entriesStarting(program), QStringList { "a.desktop" });
    EXPECT_EQ(contentsOf(user + "/a.desktop"), mine);
    // Once back, the program's item finds it in the session.
    create({ QVariantMap { { "path", program } } });
    EXPECT_EQ(entriesStarting(program), QStringList { "a.desktop" });
}

} // namespace
