#include "engine/RunJournal.h"
#include "support/EndToEnd.h"
#include "support/TestHome.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

QString journalPath()
{
    return freshTestFolder(QStringLiteral("journal")) + QStringLiteral("/state/RunJournal");
}

TEST(RunJournal, ARunCutShortGoesOnWithWhatItHadNotStarted)
{
    const QString path = journalPath();
    RunJournal journal(path);
    EXPECT_FALSE(journal.hasUnfinishedLaunchRun(QStringLiteral("boot/c2/1000")));
    EXPECT_TRUE(journal.beginLaunchRun(QStringLiteral("boot/c2/1000")).startedPaths.isEmpty());
    journal.recordStartedItem({ QStringLiteral("/opt/my apps/one\nline"), 41, 900 });
    journal.recordWaitedDelay(1);
    journal.recordStartedItem({ QStringLiteral("/opt/two"), 0, -1 });

    // The program was killed: a new start reads what the run had done.
    RunJournal later(path);
    EXPECT_TRUE(later.hasUnfinishedLaunchRun(QStringLiteral("boot/c2/1000")));
    EXPECT_FALSE(later.hasUnfinishedLaunchRun(QStringLiteral("boot/c3/1000"))) << "another login";
    const RunJournal::LaunchRun cutShort = later.beginLaunchRun(QStringLiteral("boot/c2/1000"));
    EXPECT_EQ(cutShort.startedPaths, QSet<QString>({ QStringLiteral("/opt/my apps/one\nline"), QStringLiteral("/opt/two") }));
    EXPECT_EQ(cutShort.waitedDelays, QSet<qint32>({ 1 }));
    later.recordStartedItem({ QStringLiteral("/opt/three"), 43, 950 });
    later.recordWaitedDelay(4);
    // Killed again: the run still goes on with everything done so far.
    const RunJournal::LaunchRun again = RunJournal(path).beginLaunchRun(QStringLiteral("boot/c2/1000"));
    EXPECT_EQ(again.startedPaths.size(), 3);
    EXPECT_EQ(again.waitedDelays, QSet<qint32>({ 1, 4 }));
    later.endLaunchRun();
    EXPECT_FALSE(later.hasUnfinishedLaunchRun(QStringLiteral("boot/c2/1000")));

    // Every run of the login knows the processes started.
    const QList<RunJournal::Launch> launches = later.openForLogin(QStringLiteral("boot/c2/1000"), 3000);
    ASSERT_EQ(launches.size(), 3);
    EXPECT_EQ(launches[0].path, QStringLiteral("/opt/my apps/one\nline"));
    EXPECT_EQ(launches[0].pid, 41);
    EXPECT_EQ(launches[0].startTicks, 900);
    // A new run after a finished one starts afresh.
    const RunJournal::LaunchRun next = later.beginLaunchRun(QStringLiteral("boot/c2/1000"));
    EXPECT_TRUE(next.startedPaths.isEmpty());
    EXPECT_TRUE(next.waitedDelays.isEmpty());
}

// A launch counts as launching until it was seen to have finished; with no
// end seen, up to its wait limit after its start, and never past the end of
// a run that began after it.
TEST(RunJournal, ALaunchCountsAsLaunchingUntilItsEndItsLimitOrALaterRunsEnd)
{
    const QString path = journalPath();
    const QString login = QStringLiteral("boot/c2/1000");
    RunJournal journal(path);
    journal.openForLogin(login, 3000);
    journal.recordPass();
    journal.beginLaunchRun(login);
    journal.recordStartedItem({ QStringLiteral("/opt/terminal"), 41, 1000 });
    journal.recordStartedItem({ QStringLiteral("/opt/daemon"), 42, 1010 });
    journal.recordStartedItem({ QStringLiteral("/opt/busy"), 43, 1020 });
    journal.recordLaunchEnd(41, 1000, 1050);
    journal.recordLaunchEnd(41, 1000, 1400); // seen again later: the first end holds
    journal.recordLaunchEnd(42, 999, 1060); // another process with that number
    journal.recordPassEnd(1100);
    journal.endLaunchRun();
    const auto until = [&](qint64 atMost) {
        QList<qint64> ends;
        for (const RunJournal::Launch& launch : RunJournal(path).openForLogin(login, atMost))
            ends.append(launch.launchingUntilTicks);
        return ends;
    };
    EXPECT_EQ(until(3000), QList<qint64>({ 1050, 4010, 4020 })) << "its own run's end bounds nothing";

    // A later run (a wake) ends before the limit; one killed before its end bounds nothing.
    journal.recordPass();
    journal.recordStartedItem({ QStringLiteral("/opt/mail"), 44, 1500 });
    journal.recordPass();
    journal.recordPassEnd(1800);
    EXPECT_EQ(until(3000), QList<qint64>({ 1050, 1800, 1800, 1800 }));
    EXPECT_EQ(until(100), QList<qint64>({ 1050, 1110, 1120, 1600 }));
    journal.recordPassEnd(-1);
    EXPECT_EQ(until(3000), QList<qint64>({ 1050, 1800, 1800, 1800 })) << "an end of unknown moment is not written";

    // A journal of an earlier version: nothing bounds its launches but the limit.
    writeFile(path, "login " + login.toUtf8().toPercentEncoding() + "\nrun\nitem 41 1000 /opt/terminal .\ndone\n");
    EXPECT_EQ(until(3000), QList<qint64>({ 4000 }));
    // A launch whose start is unknown is never bounded.
    writeFile(path, "login " + login.toUtf8().toPercentEncoding() + "\npass\nitem 0 -1 /opt/two .\npass\nended 5 .\n");
    EXPECT_EQ(until(3000), QList<qint64>({ -1 }));
}

// A run after a wake that was cut short is gone on with like the login's.
TEST(RunJournal, AnUnfinishedRunIsTheLastRunWhateverItsKind)
{
    const QString path = journalPath();
    const QString login = QStringLiteral("boot/c2/1000");
    RunJournal journal(path);
    journal.beginLaunchRun(login);
    journal.recordStartedItem({ QStringLiteral("/opt/one"), 41, 900 });
    journal.endLaunchRun();
    EXPECT_FALSE(journal.hasUnfinishedLaunchRun(login));
    journal.recordPass();
    journal.beginLaunchRun(login);
    journal.recordStartedItem({ QStringLiteral("/opt/two"), 42, 990 });
    EXPECT_TRUE(RunJournal(path).hasUnfinishedLaunchRun(login));
    EXPECT_EQ(RunJournal(path).beginLaunchRun(login).startedPaths, QSet<QString>({ QStringLiteral("/opt/two") }));
}

TEST(RunJournal, AnotherLoginAndACutLineStartAfresh)
{
    const QString path = journalPath();
    RunJournal journal(path);
    journal.beginLaunchRun(QStringLiteral("boot/c2/1000"));
    journal.recordStartedItem({ QStringLiteral("/opt/one"), 41, 900 });
    EXPECT_TRUE(journal.openForLogin(QStringLiteral("boot/c5/2000"), 3000).isEmpty());
    EXPECT_FALSE(journal.hasUnfinishedLaunchRun(QStringLiteral("boot/c2/1000"))) << "the journal is the new login's";

    journal.beginLaunchRun(QStringLiteral("boot/c5/2000"));
    // A kill in the middle of a write leaves a line without its end.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("item 52 1200 /opt/tw");
    file.close();
    EXPECT_TRUE(journal.beginLaunchRun(QStringLiteral("boot/c5/2000")).startedPaths.isEmpty());
    journal.recordStartedItem({ QStringLiteral("/opt/two"), 53, 1300 });
    EXPECT_EQ(journal.beginLaunchRun(QStringLiteral("boot/c5/2000")).startedPaths, QSet<QString>({ QStringLiteral("/opt/two") }));
    // Garbage is no login's journal.
    writeFile(path, QByteArray("\0\xff run\nitem x y\n", 16));
    EXPECT_FALSE(journal.hasUnfinishedLaunchRun(QStringLiteral("boot/c5/2000")));
    EXPECT_TRUE(journal.openForLogin(QStringLiteral("boot/c5/2000"), 3000).isEmpty());
}

// A folder in the journal's place is set aside; a file in place of the
// journal's folder leaves the run unkept.
TEST(RunJournal, ARunIsKeptOnlyWhereTheJournalCanBeWritten)
{
    const QString folder = freshTestFolder(QStringLiteral("unkept-journal"));
    ASSERT_TRUE(QDir().mkpath(folder + "/state/RunJournal"));
    RunJournal journal(folder + "/state/RunJournal");
    EXPECT_TRUE(journal.beginLaunchRun(QStringLiteral("boot/c2/1000")).isKept);
    EXPECT_TRUE(journal.hasUnfinishedLaunchRun(QStringLiteral("boot/c2/1000")));
    EXPECT_TRUE(journal.beginLaunchRun(QStringLiteral("boot/c2/1000")).isKept) << "goes on with the run";

    writeFile(folder + "/file", "not a folder");
    RunJournal unkept(folder + "/file/RunJournal");
    EXPECT_FALSE(unkept.beginLaunchRun(QStringLiteral("boot/c2/1000")).isKept);
    EXPECT_FALSE(unkept.hasUnfinishedLaunchRun(QStringLiteral("boot/c2/1000")));
}

} // namespace
