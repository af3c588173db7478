/*
 * Tests the gate an ApplicationState asks before it runs, the boot and login detection behind that
 * gate, the batch info added to posted notifications, the idle inhibitor around timed work, and
 * the item records built for a login group. GateProbe asks the gate inside its own executeState
 * and stores the answer. The fixture wires the probe to a fresh settings file with a 5 s boot
 * allowance, to fake helpers whose boot and login times each test sets, and to a notification
 * center. Tests that chain several starts call LoginRecord::storeCurrentLogin between them, so
 * each start compares itself with the login stored before it. processEvents after each run lets
 * the probe's proceeds finish before the next run reuses the same probe.
 */
#include "EngineTestSupport.h"

#include "foundation/MHItemDataKeys.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "model/DBConditionalPreviousItem.h"
#include "model/DBDelayItem.h"
#include "model/DBFileItem.h"
#include "model/DBLoginGroup.h"
#include "model/DBWaitPreviousItem.h"
#include "model/ObjectContext.h"
#include "platform/fake/FakeIdleInhibitor.h"
#include "support/EndToEnd.h"
#include "support/FakeModelTexts.h"
#include "support/FakeSystemItemHelpers.h"
#include "support/TestHome.h"
#include "support/UtmpFixture.h"
#include "engine/LoginRecord.h"
#include "platform/linux/LinuxSystemTimesProvider.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// The fake helpers report this as the current boot, and every stored boot time in these tests is
// an offset from it.
const QDateTime bootTime = QDateTime::fromSecsSinceEpoch(1'700'000'000);

// Answers the gate inside its execution and remembers the answer.
class GateProbe : public ApplicationState {
public:
    GateProbe()
        : ApplicationState(QStringLiteral("GateProbe"))
    {
    }
    // Reads the gate first, then finishes the state with cleanupState and
    // proceedWithCompletionBlock. The answer is therefore set before executeWithCompletionBlock
    // returns to gateAnswer.
    void executeState() override
    {
        answer = isExecutionAllowed();
        cleanupState();
        proceedWithCompletionBlock();
    }
    // Stays false until the probe has executed, so a probe that never ran reads as not allowed.
    bool answer = false;
};

class ApplicationStateTest : public testing::Test {
protected:
    ApplicationStateTest()
    {
        // Sets the boot allowance to 5 s. In GateRules, a stored boot 1 s away counts as the same
        // boot and one 60 s away counts as a new boot.
        defaults.registerDefaults({ { QStringLiteral("Tweaking"),
                                      QVariantMap { { QStringLiteral("Timings"),
                                                      QVariantMap { { QStringLiteral("SystemBootDetectionAllowedDifference"), 5.0 } } } } } });
        // Stored boot offsets are measured against this time; tests that move the current boot
        // call setBootTime again.
        helpers.times.setBootTime(bootTime);
        // All three must be set before the first gateAnswer, because the gate reads the settings,
        // the times and the center through them.
        probe.setUserDefaults(&defaults);
        probe.setApplicationHelpers(&helpers);
        probe.setNotificationCenter(&center);
    }
    ~ApplicationStateTest() override
    {
        // Let the probe's proceeds finish before it goes.
        QCoreApplication::processEvents();
    }

    // Runs the probe with an empty completion block and returns the answer it stored. The answer
    // is set inside executeState, so reading it right after the call is enough.
    bool gateAnswer(std::shared_ptr<ChainRun> run)
    {
        probe.executeWithCompletionBlock(std::move(run), {});
        return probe.answer;
    }

    // A start after launch that tells its login by the system's times, as
    // the program's start does; the login is stored as handled.
    bool startsTheItems(const SystemTimesProvider& system, const char* session)
    {
        // Copies what the Linux provider read from its stat and utmp files into the fake helpers,
        // so the gate judges with the real provider's login time.
        helpers.times.setLoginTime(system.loginTime());
        helpers.times.setLoginSessionID(QString::fromLatin1(session));
        auto info = std::make_shared<ContextBatchInfo>();
        info->setIsExecutingAfterLaunch(true);
        // The run is a start after launch, the same batch the program's own start uses.
        const bool runs = gateAnswer(std::make_shared<ChainRun>(info));
        QCoreApplication::processEvents();
        // Stores the login whatever the answer. The console-login test shows that a start which
        // cannot tell its login leaves the stored login unchanged.
        LoginRecord::storeCurrentLogin(defaults, helpers);
        return runs;
    }

    // Each fixture gets its own settings file, so stored boot and login values never carry over
    // from another test.
    UserDefaults defaults { freshTestFolder(QStringLiteral("gate")) + QStringLiteral("/settings.conf") };
    FakeApplicationHelpers helpers;
    NotificationCenter center;
    GateProbe probe;
};

// None gives the run no ContextBatchInfo at all (a null pointer); each other value sets exactly
// one of the three batch flags.
enum class Batch { None, AfterLaunch, AfterWake, OnDemand };

// One case of the gate: the run's batch and cancel state, the three settings, the stored boot, and
// the expected answer.
struct GateRow {
    const char* name;
    Batch batch;
    bool cancelled;
    bool afterLaunchEnabled;
    bool onManualLaunchEnabled;
    bool afterWakeEnabled;
    // Seconds between the stored and the current boot time; < 0: none stored.
    double storedBootOffset;
    // The answer gateAnswer must return for this row.
    bool allowed;
};

TEST_F(ApplicationStateTest, GateRules)
{
    // Worked cases: "manual start after the same boot" stores a boot 1 s from the current one,
    // within the 5 s allowance, so it is no new boot; with manual starts off the gate says no. At
    // offset 60 the same settings say yes. A cancelled run is refused even with every setting on.
    const GateRow rows[] = {
        { "cancelled run", Batch::AfterLaunch, true, true, true, true, 0, false },
        { "cancelled run without batch info", Batch::None, true, true, true, true, 0, false },
        { "after launch switched off", Batch::AfterLaunch, false, false, true, true, -1, false },
        { "manual start after the same boot", Batch::AfterLaunch, false, true, false, true, 1, false },
        { "launch after a new boot", Batch::AfterLaunch, false, true, false, true, 60, true },
        { "launch with no stored boot time", Batch::AfterLaunch, false, true, false, true, -1, true },
        { "manual starts allowed", Batch::AfterLaunch, false, true, true, true, 0, true },
        { "after wake switched off", Batch::AfterWake, false, true, true, false, 0, false },
        { "after wake on", Batch::AfterWake, false, false, false, true, 0, true },
        { "on demand ignores the launch and wake settings", Batch::OnDemand, false, false, false, false, 0, true },
        { "no batch info passes rules 2 to 4", Batch::None, false, false, false, false, 0, true },
    };
    for (const GateRow& row : rows) {
        SCOPED_TRACE(row.name);
        defaults.setIsItemsExecutionAfterLaunchEnabled(row.afterLaunchEnabled);
        defaults.setIsItemsExecutionOnManualLaunchEnabled(row.onManualLaunchEnabled);
        defaults.setIsItemsExecutionAfterAwakingFromSleepEnabled(row.afterWakeEnabled);
        // A negative offset removes LastBootTime. The row "launch with no stored boot time" shows
        // that an empty store counts as a new boot.
        if (row.storedBootOffset < 0)
            defaults.removeValue(QStringLiteral("LastBootTime"));
        else
            defaults.setLastBootTime(bootTime.addSecs(static_cast<qint64>(row.storedBootOffset)));

        // Left null for Batch::None. The last row shows such a run passes whatever the launch,
        // wake and manual settings say.
        std::shared_ptr<ContextBatchInfo> info;
        if (row.batch != Batch::None) {
            info = std::make_shared<ContextBatchInfo>();
            info->setIsExecutingAfterLaunch(row.batch == Batch::AfterLaunch);
            info->setIsExecutingAfterAwakeFromSleep(row.batch == Batch::AfterWake);
            info->setIsExecutingOnDemand(row.batch == Batch::OnDemand);
        }
        auto run = std::make_shared<ChainRun>(info);
        // The cancel happens before execution; the first two rows show it refuses the run with or
        // without batch info.
        if (row.cancelled)
            run->cancelExecution();
        EXPECT_EQ(gateAnswer(run), row.allowed);
        // Lets the probe's proceed finish before the next row runs the same probe.
        QCoreApplication::processEvents();
    }
}

TEST_F(ApplicationStateTest, OnlyTheAutoCloseStopsForACancelledAutoClose)
{
    EventLog log;
    // The execution state and the auto-close state log into the same EventLog, so their order can
    // be checked together.
    ImmediateState execution(QStringLiteral("Execute"), log, { false, true, false });
    ImmediateState autoClose(QStringLiteral("AutoClose"), log, { false, true, true });
    auto run = std::make_shared<ChainRun>(std::make_shared<ContextBatchInfo>());
    // Cancels only the auto close, not the execution. Execute still does its work, and AutoClose
    // starts and then logs itself skipped.
    run->cancelAutoClose();
    execution.executeWithCompletionBlock(run, {});
    autoClose.executeWithCompletionBlock(run, {});
    // The log lines carry the run's serial; %1 is replaced with it so the expected lines match
    // only this run.
    EXPECT_EQ(log.events(), QStringList({ "Execute:%1:start", "Execute:%1:work", "AutoClose:%1:start", "AutoClose:%1:skipped" })
                                .replaceInStrings("%1", QString::number(run->serial())));
    QCoreApplication::processEvents();
}

// Arguments are the current time, the stored time, a kind and the allowance. The result is true
// when nothing is stored or when the difference reaches the allowance in either direction: ±5 s
// gives true, ±4.999 s gives false, and a day earlier gives true.
TEST_F(ApplicationStateTest, BootDecision)
{
    const QString kind = QStringLiteral("system boot");
    EXPECT_TRUE(probe.determineFirstExecutionWithTime(bootTime, QDateTime(), kind, 5.0)) << "nothing stored";
    EXPECT_TRUE(probe.determineFirstExecutionWithTime(bootTime, bootTime.addSecs(5), kind, 5.0)) << "equal to the allowance";
    EXPECT_TRUE(probe.determineFirstExecutionWithTime(bootTime, bootTime.addSecs(-5), kind, 5.0)) << "earlier by the allowance";
    EXPECT_FALSE(probe.determineFirstExecutionWithTime(bootTime, bootTime.addMSecs(4999), kind, 5.0));
    EXPECT_FALSE(probe.determineFirstExecutionWithTime(bootTime, bootTime.addMSecs(-4999), kind, 5.0));
    EXPECT_TRUE(probe.determineFirstExecutionWithTime(bootTime, bootTime.addDays(-1), kind, 5.0));
}

TEST_F(ApplicationStateTest, EveryLoginSessionRunsTheItemsOnceAManualStartDoesNot)
{
    defaults.setIsItemsExecutionAfterLaunchEnabled(true);
    defaults.setIsItemsExecutionOnManualLaunchEnabled(false);
    // The boot stays the same throughout the test, so only the login time and the session ID can
    // mark a new login.
    defaults.setLastBootTime(bootTime);
    const auto afterLaunch = [] {
        auto info = std::make_shared<ContextBatchInfo>();
        info->setIsExecutingAfterLaunch(true);
        return std::make_shared<ChainRun>(info);
    };
    // Each answer lets the probe finish before the next is asked.
    const auto gateAnswer = [this](std::shared_ptr<ChainRun> run) {
        // this-> names the fixture's method, which the local lambda of the same name hides.
        const bool answer = this->gateAnswer(std::move(run));
        QCoreApplication::processEvents();
        return answer;
    };
    // The stored login matches the current one, 40 s after boot, so a start with manual starts off
    // is refused.
    const QDateTime login = bootTime.addSecs(40);
    helpers.times.setLoginTime(login);
    defaults.setLastLoginTime(login);
    EXPECT_FALSE(gateAnswer(afterLaunch())) << "a manual start in the same session";
    // A log out and in again, quicker than the boot time's allowance.
    helpers.times.setLoginTime(login.addSecs(3));
    // The new login time is only 3 s after the stored one, under the 5 s boot allowance, yet it
    // still counts as a new login.
    EXPECT_TRUE(gateAnswer(afterLaunch())) << "a new login of the same boot";
    // The same login as stored is allowed only while manual starts are on; the setting is switched
    // back off right after.
    defaults.setIsItemsExecutionOnManualLaunchEnabled(true);
    helpers.times.setLoginTime(login);
    EXPECT_TRUE(gateAnswer(afterLaunch())) << "manual starts run the items when the setting says so";
    defaults.setIsItemsExecutionOnManualLaunchEnabled(false);

    // Where the session's start cannot be told, its ID tells a new login.
    helpers.times.setLoginTime(QDateTime());
    helpers.times.setLoginSessionID(QStringLiteral("c2"));
    defaults.setLastLoginSessionID(QStringLiteral("c2"));
    EXPECT_FALSE(gateAnswer(afterLaunch())) << "the same session ID";
    helpers.times.setLoginSessionID(QStringLiteral("c3"));
    EXPECT_TRUE(gateAnswer(afterLaunch())) << "a second session ID of the same boot";
    // Nothing known of the login: the boot alone decides.
    helpers.times.setLoginSessionID(QString());
    // No login time, no session ID, and a stored boot equal to the current one: the same boot, so
    // the gate says no.
    EXPECT_FALSE(gateAnswer(afterLaunch()));
    // A stored boot a day earlier is far beyond the allowance and counts as a new boot.
    defaults.setLastBootTime(bootTime.addDays(-1));
    EXPECT_TRUE(gateAnswer(afterLaunch()));
}

// Logins as a desktop has them, told by the login records: a console login
// of the user stays open while the user logs in on the desktop.
TEST_F(ApplicationStateTest, ANewDesktopLoginRunsTheItemsWithAConsoleLoginStillOpen)
{
    defaults.setIsItemsExecutionAfterLaunchEnabled(true);
    defaults.setIsItemsExecutionOnManualLaunchEnabled(false);
    const QString root = freshTestFolder(QStringLiteral("logins"));
    // The provider reads its boot time from the btime line of a stat file in the folder it is
    // given.
    writeFile(root + "/stat", QByteArray("btime ") + QByteArray::number(bootTime.toSecsSinceEpoch()) + "\n");
    const QString utmp = root + "/utmp";
    const qint64 boot = bootTime.toSecsSinceEpoch();
    // A record of user alice at boot + 60 on tty1, with no host: the console login.
    std::vector<utmpx> records { loginRecord(USER_PROCESS, "alice", boot + 60, "tty1") };
    writeFile(utmp, bytesOf(records));
    // The provider reads this folder's stat file and this utmp file, for user alice.
    const LinuxSystemTimesProvider system(root, utmp, QStringLiteral("alice"));
    const auto start = [&](const char* session) { return startsTheItems(system, session); };
    defaults.setLastBootTime(bootTime);
    // No display and virtual terminal 1: the start comes from the console.
    qunsetenv("DISPLAY");
    qputenv("XDG_VTNR", "1");
    EXPECT_TRUE(start("3")) << "the console login";
    // The desktop login at boot + 900 on tty7, with display :0 as its host, is added while the
    // console record stays.
    records.push_back(loginRecord(USER_PROCESS, "alice", boot + 900, "tty7", ":0"));
    writeFile(utmp, bytesOf(records));
    qputenv("DISPLAY", ":0");
    qputenv("XDG_VTNR", "7");
    EXPECT_TRUE(start("5")) << "the desktop login";
    // Same session ID 5 and the same records: a manual start, refused.
    EXPECT_FALSE(start("5")) << "a manual start on the desktop";
    // A start that cannot tell its login runs nothing and keeps the login stored.
    qunsetenv("DISPLAY");
    qunsetenv("XDG_VTNR");
    EXPECT_FALSE(start(""));
    // The failed start did not overwrite the desktop login stored before it.
    EXPECT_EQ(defaults.lastLoginSessionID(), QStringLiteral("5"));
    EXPECT_EQ(defaults.lastLoginTime(), QDateTime::fromSecsSinceEpoch(boot + 900));
    qputenv("DISPLAY", ":0");
    // With DISPLAY set again but no XDG_VTNR, the desktop login is still found and matches the
    // stored one.
    EXPECT_FALSE(start("5")) << "the desktop login is still known";
    // A new session ID is a new login, whatever the records say (an old record
    // left on the display).
    EXPECT_TRUE(start("8"));
}

// Without logind: a terminal window opened on the desktop writes a login
// record of its own (its pseudo-terminal, on the display's host), and a start
// from that terminal is still a start in the desktop's login.
TEST_F(ApplicationStateTest, ATerminalsLoginRecordIsNoNewLogin)
{
    defaults.setIsItemsExecutionAfterLaunchEnabled(true);
    defaults.setIsItemsExecutionOnManualLaunchEnabled(false);
    const QString root = freshTestFolder(QStringLiteral("terminal-login"));
    const qint64 boot = bootTime.toSecsSinceEpoch();
    // The stat file gives the provider the same boot time that is stored below.
    writeFile(root + "/stat", QByteArray("btime ") + QByteArray::number(boot) + "\n");
    const QString utmp = root + "/utmp";
    // The desktop login: its line and its host are both the display :0.
    std::vector<utmpx> records { loginRecord(USER_PROCESS, "alice", boot + 60, ":0", ":0") };
    writeFile(utmp, bytesOf(records));
    const LinuxSystemTimesProvider system(root, utmp, QStringLiteral("alice"));
    defaults.setLastBootTime(bootTime);
    qunsetenv("XDG_VTNR");
    qputenv("DISPLAY", ":0");
    // An empty session ID, so only the login records can tell this login.
    EXPECT_TRUE(startsTheItems(system, "")) << "the desktop login";

    // A terminal window: a pseudo-terminal.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    // The record's line is the device path with /dev/ removed, the form the terminal's record
    // takes.
    const QByteArray line = QByteArray(ptsname(terminal)).replace("/dev/", "");
    records.push_back(loginRecord(USER_PROCESS, "alice", boot + 600, line.constData(), ":0"));
    writeFile(utmp, bytesOf(records));
    // The newer record at boot + 600 is not taken as a new login for a start that does not come
    // from that terminal.
    EXPECT_FALSE(startsTheItems(system, "")) << "a start from the menu after the terminal opened";
    // The start's own input is that terminal.
    const int savedInput = dup(STDIN_FILENO);
    const int terminalSide = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminalSide, 0);
    // Makes the pseudo-terminal the standard input of the test process, as for a program started
    // from that terminal window.
    dup2(terminalSide, STDIN_FILENO);
    EXPECT_FALSE(startsTheItems(system, "")) << "a start from the terminal";
    // The stored login is still the desktop's at boot + 60, not the terminal's at boot + 600.
    EXPECT_EQ(defaults.lastLoginTime(), QDateTime::fromSecsSinceEpoch(boot + 60));

    // A start that finds only the terminal's record cannot tell its login.
    records.erase(records.begin());
    writeFile(utmp, bytesOf(records));
    // With only the terminal's record left, the provider reports no login time.
    EXPECT_FALSE(system.loginTime().isValid());
    EXPECT_FALSE(startsTheItems(system, ""));
    EXPECT_EQ(defaults.lastLoginTime(), QDateTime::fromSecsSinceEpoch(boot + 60));
    // Restores the test process's own standard input, then closes both sides of the terminal.
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    close(terminalSide);
    close(terminal);
}

// A new boot is a new boot identity; the boot time moves with every step of
// the wall clock and decides only for a store that has no identity yet.
TEST_F(ApplicationStateTest, TheBootIdentityTellsANewBootWhateverTheClockDid)
{
    defaults.setLastBootTime(bootTime);
    helpers.times.setBootID(QStringLiteral("boot-a"));
    // No boot ID stored yet, and the stored boot time equals the current one: the same boot.
    EXPECT_FALSE(probe.isFirstExecutionAfterSystemBoot()) << "no identity stored: the boot time decides";
    helpers.times.setBootTime(bootTime.addSecs(90));
    // The current boot is now 90 s later, beyond the 5 s allowance: a new boot.
    EXPECT_TRUE(probe.isFirstExecutionAfterSystemBoot()) << "no identity stored: the boot time decides";

    // Stores the boot ID boot-a together with the current boot time.
    LoginRecord::storeCurrentLogin(defaults, helpers);
    EXPECT_EQ(defaults.lastBootID(), QStringLiteral("boot-a"));
    EXPECT_EQ(defaults.lastBootTime(), bootTime.addSecs(90)) << "kept for the log";
    // With the same ID stored and reported, no step of the boot time, from 30 days back to 4 hours
    // ahead, makes a new boot.
    for (const qint64 step : { 90LL, -90LL, 4LL * 3600, -30LL * 86400 }) {
        helpers.times.setBootTime(bootTime.addSecs(step));
        EXPECT_FALSE(probe.isFirstExecutionAfterSystemBoot()) << "a clock step of " << step << " s";
    }
    // An invalid boot time with a matching stored ID is still the same boot, unlike
    // UnknownBootTimeCountsAsANewBoot, where no ID is stored.
    helpers.times.setBootTime(QDateTime());
    EXPECT_FALSE(probe.isFirstExecutionAfterSystemBoot()) << "no boot time, the same boot";
    helpers.times.setBootTime(bootTime.addSecs(90));
    helpers.times.setBootID(QStringLiteral("boot-b"));
    // A different ID is a new boot even when the boot time is unchanged.
    EXPECT_TRUE(probe.isFirstExecutionAfterSystemBoot()) << "a new boot at the very same boot time";
    helpers.times.setBootID(QString());
    // With no ID reported, the boot times decide; current and stored are both bootTime + 90, so
    // this is the same boot.
    EXPECT_FALSE(probe.isFirstExecutionAfterSystemBoot()) << "no identity told: the boot time decides";
    // Storing while no ID is reported keeps the stored boot-a.
    LoginRecord::storeCurrentLogin(defaults, helpers);
    EXPECT_EQ(defaults.lastBootID(), QStringLiteral("boot-a")) << "an unknown identity keeps the stored one";
}

// The same login after a clock step: the session rules decide, and a manual
// start runs nothing.
TEST_F(ApplicationStateTest, AManualStartAfterAClockStepInTheSameLoginRunsNothing)
{
    defaults.setIsItemsExecutionAfterLaunchEnabled(true);
    defaults.setIsItemsExecutionOnManualLaunchEnabled(false);
    helpers.times.setBootID(QStringLiteral("boot-a"));
    helpers.times.setLoginSessionID(QStringLiteral("c4"));
    auto info = std::make_shared<ContextBatchInfo>();
    info->setIsExecutingAfterLaunch(true);
    // Nothing of the login is stored yet, so the first start in session c4 runs.
    EXPECT_TRUE(gateAnswer(std::make_shared<ChainRun>(info))) << "the login's first start";
    QCoreApplication::processEvents();
    LoginRecord::storeCurrentLogin(defaults, helpers);
    // The boot time jumps an hour, but boot-a stays stored and reported, so it is the same boot
    // and session c4 decides.
    helpers.times.setBootTime(bootTime.addSecs(3600));
    EXPECT_FALSE(gateAnswer(std::make_shared<ChainRun>(info))) << "a start by hand after the step";
    QCoreApplication::processEvents();
    helpers.times.setLoginSessionID(QStringLiteral("c5"));
    EXPECT_TRUE(gateAnswer(std::make_shared<ChainRun>(info))) << "a new login";
    QCoreApplication::processEvents();
}

TEST_F(ApplicationStateTest, UnknownBootTimeCountsAsANewBoot)
{
    // No current boot time and no boot ID: unlike the ID case above, this counts as a new boot.
    helpers.times.setBootTime(QDateTime());
    defaults.setLastBootTime(bootTime);
    EXPECT_TRUE(probe.isFirstExecutionAfterSystemBoot());
}

TEST_F(ApplicationStateTest, NotificationsCarryTheBatchInfoOnlyWhenTheRunHasOne)
{
    std::vector<Notification> received;
    // Collects every notification named Test, whatever its sender.
    auto token = center.addObserver(QStringLiteral("Test"), nullptr, [&](const Notification& n) { received.push_back(n); });
    const QVariantMap given { { QStringLiteral("remainingTime"), 2.5 } };

    // Posts the given user info first and then none, and then finishes like GateProbe.
    class Poster : public ApplicationState {
    public:
        Poster(QVariantMap info)
            : ApplicationState(QStringLiteral("Poster"))
            , m_info(std::move(info))
        {
        }
        void executeState() override
        {
            postNotification(QStringLiteral("Test"), m_info);
            postNotification(QStringLiteral("Test"));
            cleanupState();
            proceedWithCompletionBlock();
        }
        QVariantMap m_info;
    } poster(given);
    poster.setNotificationCenter(&center);

    // A run without batch info: the first notification carries the given map unchanged, the second
    // an empty map, and the sender is the poster.
    poster.executeWithCompletionBlock(std::make_shared<ChainRun>(nullptr), {});
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].userInfo, given);
    EXPECT_TRUE(received[1].userInfo.isEmpty());
    EXPECT_EQ(received[0].sender, &poster);
    QCoreApplication::processEvents();

    // With batch info, both notifications carry it; fromUserInfo gives back the same object, and
    // the given remainingTime key is kept beside it.
    const auto info = std::make_shared<ContextBatchInfo>();
    info->setIsExecutingOnDemand(true);
    poster.executeWithCompletionBlock(std::make_shared<ChainRun>(info), {});
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(ContextBatchInfo::fromUserInfo(received[2].userInfo), info);
    EXPECT_EQ(received[2].userInfo.value(QStringLiteral("remainingTime")), 2.5);
    EXPECT_EQ(ContextBatchInfo::fromUserInfo(received[3].userInfo), info);
    EXPECT_TRUE(ContextBatchInfo::fromUserInfo(received[3].userInfo)->isExecutingOnDemand());
    QCoreApplication::processEvents();
}

TEST_F(ApplicationStateTest, TimedWorkRunsInsideAnIdleInhibitor)
{
    auto inhibitor = std::make_shared<FakeIdleInhibitor>();
    probe.setIdleInhibitor(inhibitor);
    bool activeDuringBlock = false;
    // The block reads the inhibitor's state while it runs; after the call the inhibitor must be
    // released.
    probe.executeBlockSuppressingSystemNap([&] { activeDuringBlock = inhibitor->isActive(); });
    EXPECT_TRUE(activeDuringBlock);
    EXPECT_FALSE(inhibitor->isActive());
    // The block is held under one reason, the text given for the delay before execution.
    EXPECT_EQ(inhibitor->reasons(), QStringList { "delay before executing" });
}

class ItemDataTest : public testing::Test {
protected:
    // The fake texts name an item "Name of <path>" and describe it "Description of <path>", as the
    // record checks below expect.
    FakeModelTexts texts;
    ObjectContext context { texts };
    std::shared_ptr<FakeSystemItemHelpers> systemHelpers = std::make_shared<FakeSystemItemHelpers>();
    // Used only for the inherited item-data methods; this fixture never executes it.
    GateProbe state;
};

TEST_F(ItemDataTest, RecordsOfEveryKindInSortOrderFromAWorkerQueue)
{
    DBLoginGroup* group = context.getOrCreateApplicationLoginGroup();
    // The space, dollar sign and quote in the path must reach the record unchanged.
    DBFileItem* file = context.createFileItemWithPath(QStringLiteral("/opt/App $1/it's.desktop"));
    file->setSystemItemHelpers(systemHelpers);
    DBDelayItem* delay = context.createDelayItemWithDelay(2.5);
    DBWaitPreviousItem* wait = context.createWaitPreviousItem();
    DBConditionalPreviousItem* conditional = context.createConditionalPreviousItem();
    conditional->setItemModeValue(ConditionalPreviousItemModeIfNotLaunched);
    int index = 0;
    // Sort indices: conditional 10, file 1, delay 2, wait 3. The conditional item was created
    // first but must come last in the records.
    for (DBLoginItem* item : QList<DBLoginItem*> { conditional, file, delay, wait }) {
        item->setItemSortIndexValue(index == 0 ? 10 : index);
        item->setItemLoginGroup(group);
        ++index;
    }

    // The records are built on a worker queue while processEventsUntil keeps the main thread
    // handling events until done is set.
    DispatchQueue worker(QStringLiteral("ItemDataTest"));
    QVariantList records;
    std::atomic<bool> done { false };
    worker.async([&] {
        records = state.arrayOfItemsDataForGroup(group);
        done = true;
    });
    ASSERT_TRUE(processEventsUntil([&] { return done.load(); }));
    // One record per item, in sort order: file, delay, wait, conditional.
    ASSERT_EQ(records.size(), 4);

    const QVariantMap fileRecord = records[0].toMap();
    EXPECT_EQ(fileRecord.value(MHItemDataKeys::type), "file");
    EXPECT_EQ(fileRecord.value(MHItemDataKeys::path), "/opt/App $1/it's.desktop");
    EXPECT_EQ(fileRecord.value(MHItemDataKeys::name), "Name of /opt/App $1/it's.desktop");
    EXPECT_EQ(fileRecord.value(MHItemDataKeys::description), "Description of /opt/App $1/it's.desktop");
    EXPECT_EQ(fileRecord.value(MHItemDataKeys::id), file->objectID().uriRepresentation());

    const QVariantMap delayRecord = records[1].toMap();
    EXPECT_EQ(delayRecord.value(MHItemDataKeys::type), "delay");
    EXPECT_EQ(delayRecord.value(MHItemDataKeys::delay).toDouble(), 2.5);
    // A delay record has no path key.
    EXPECT_FALSE(delayRecord.contains(MHItemDataKeys::path));

    EXPECT_EQ(records[2].toMap().value(MHItemDataKeys::type), "waitprevious");
    const QVariantMap conditionalRecord = records[3].toMap();
    EXPECT_EQ(conditionalRecord.value(MHItemDataKeys::type), "conditionalprevious");
    // The conditional item's mode is stored as an integer; IfNotLaunched must give 1.
    EXPECT_EQ(conditionalRecord.value(MHItemDataKeys::mode).toInt(), 1);
    EXPECT_EQ(conditionalRecord.value(MHItemDataKeys::id), conditional->objectID().uriRepresentation());
}

TEST_F(ItemDataTest, NoGroupGivesNoRecords)
{
    // A null group gives no records, and a null item gives an empty record.
    EXPECT_TRUE(state.arrayOfItemsDataForGroup(nullptr).isEmpty());
    EXPECT_TRUE(state.itemDataForLoginItem(nullptr).isEmpty());
}

} // namespace
