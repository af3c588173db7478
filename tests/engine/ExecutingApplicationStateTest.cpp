// Whole chains of countdown, run and auto close on the fake workspace.
#include "ExecutionTestSupport.h"

#include "engine/RunJournal.h"
#include "foundation/ConditionSleeper.h"
#include "foundation/Error.h"
#include "foundation/MHDebugOptions.h"
#include "foundation/MHErrors.h"
#include "model/DBPowerSourceConditionData.h"
#include "model/DBVolumeConditionData.h"
#include "model/DBNetworkConditionData.h"
#include "model/DBStartupCondition.h"
#include "support/EndToEnd.h"
#include "support/FakeClock.h"

using namespace execution_test;

namespace {

// Runs whole chains on a FakeWorkspace; the helpers here add openable applications, a power
// condition and hooks on the posted notifications.
class ExecutingApplicationStateTest : public ExecutionFixture<FakeWorkspace> {
protected:
    // Registers the path as an application the fake workspace can open. A path never added, such
    // as /apps/Gone, gives an item that does not pass.
    QString application(const QString& name)
    {
        const QString path = "/apps/" + name;
        workspace->addFile(path, { ItemPathTypeApplication, name, {}, {} });
        return path;
    }

    // The item runs only on mains power.
    void requirePowerSupply(DBLoginItem* item)
    {
        // Requires the PowerSupply source; unplug below makes that requirement fail.
        DBStartupCondition* condition = objects.createPowerSourceStartupCondition();
        condition->conditionPowerSourceData()->setPowerSourceTypeValue(PowerSourceTypePowerSupply);
        item->addItemStartupConditionsObject(condition);
    }
    // Switches the fake machine to battery, so a power-supply condition fails the next time it is
    // sampled.
    void unplug() { machine->powerSource = PowerSourceTypeBattery; }

    // Calls action on the run's thread once the summary line has been posted.
    void when(const QString& line, std::function<void()> action)
    {
        // The hook sees every notification, and done makes the action fire at most once, because
        // the summary keeps containing the line. mutable lets the lambda set done.
        notifications.setHook([this, line, action = std::move(action), done = false](const Notification&) mutable {
            if (!done && notifications.summary().contains(line)) {
                done = true;
                action();
            }
        });
    }

    // All open requests in order, with repeats kept, so a count shows how often a path was opened.
    QStringList openedPaths() const
    {
        QStringList paths;
        for (const FakeWorkspace::OpenRequest& request : workspace->openRequests())
            paths.append(request.path);
        return paths;
    }
};

TEST_F(ExecutingApplicationStateTest, ChainCountsDownRunsTheItemsInOrderAndClosesAfterwards)
{
    defaults.setIsDelayBeforeItemsExecutionEnabled(true);
    defaults.setDelayBeforeItemsExecution(2);
    defaults.setIsAutoCloseAfterItemsExecutionEnabled(true);
    defaults.setDelayBeforeAutoClosingAfterItemsExecution(1);
    fileItem(application("First"));
    delayItem(2);
    fileItem(application("Second"));

    // The 2 s countdown ticks at 2 and 1, the 2 s delay item ticks the same way, and the 1 s auto
    // close ticks once at 1.
    EXPECT_EQ(runChain(), QStringList({ "DelayDidStart(2)", "DelayDidTick(2)", "DelayDidTick(1)", "DelayDidEnd",
                                        "DidStart", "DidStartItem(First)", "DidEndItem(First)",
                                        "DidStartItem(Delay 2 s)", "DidTickItem(2)", "DidTickItem(1)", "DidEndItem(Delay 2 s)",
                                        "DidStartItem(Second)", "DidEndItem(Second)", "DidEnd",
                                        "AutoCloseDidStart(1)", "AutoCloseDidTick(1)", "AutoCloseDidEnd" }));
    EXPECT_EQ(openedPaths(), QStringList({ "/apps/First", "/apps/Second" }));
    // The countdown sleeps on delaySleeper and the delay item on executeSleeper: one second per
    // tick each, so {1, 1} for 2 s.
    EXPECT_EQ(delaySleeper->sleeps(), std::vector<double>({ 1, 1 }));
    EXPECT_EQ(executeSleeper->sleeps(), std::vector<double>({ 1, 1 }));
    // One desktop notification for the whole run.
    EXPECT_EQ(helpers.notifications(), QStringList { "Launch complete / Items launch complete." });
    // Every notification of the run carries its batch info.
    for (const Notification& notification : notifications.all())
        EXPECT_TRUE(ContextBatchInfo::fromUserInfo(notification.userInfo)) << notification.name.toStdString();

    // Index 1 is the second item started, the delay item; its remaining time is its full 2 s.
    const QVariantMap delayInfo = notifications.named(N::MHExecuteDidStartItemNotification)[1].userInfo;
    EXPECT_EQ(delayInfo.value(N::itemType).toInt(), LoginItemTypeDelay);
    EXPECT_EQ(delayInfo.value(N::remainingTime).toDouble(), 2);
    EXPECT_FALSE(delayInfo.value(N::itemID).value<ObjectID>().isNull());
    EXPECT_FALSE(context.isExecutionInProgress());
}

TEST_F(ExecutingApplicationStateTest, NothingIsPostedWhenNoItemPassesAndNoCountdownRan)
{
    fileItem("/apps/Gone");
    // No item passes and no countdown ran, so not even DidStart or DidEnd is posted.
    EXPECT_EQ(runChain(), QStringList());
    EXPECT_TRUE(helpers.notifications().isEmpty());
}

TEST_F(ExecutingApplicationStateTest, AnEmptyGroupRunsNeitherCountdown)
{
    defaults.setIsDelayBeforeItemsExecutionEnabled(true);
    defaults.setIsAutoCloseAfterItemsExecutionEnabled(true);
    // Both countdowns are enabled, but with no items neither of them runs.
    EXPECT_EQ(runChain(), QStringList());
}

TEST_F(ExecutingApplicationStateTest, AfterACountdownARunOfPreventedItemsStillOpensAndCloses)
{
    defaults.setIsDelayBeforeItemsExecutionEnabled(true);
    defaults.setDelayBeforeItemsExecution(1);
    fileItem("/apps/Gone");
    // Unlike the test with no countdown, the countdown's run posts DidStart and DidEnd even though
    // no item passes.
    EXPECT_EQ(runChain(), QStringList({ "DelayDidStart(1)", "DelayDidTick(1)", "DelayDidEnd", "DidStart", "DidEnd" }));
}

TEST_F(ExecutingApplicationStateTest, CountdownTicks)
{
    defaults.setIsDelayBeforeItemsExecutionEnabled(true);
    fileItem(application("App"));
    struct Row {
        double delay;
        double rate;
        QStringList ticks;
        std::vector<double> sleeps;
    };
    // At 1 tick per second, 2.5 s ticks at 2.5, 1.5 and 0.5 and sleeps 1, 1 and 0.5. At 2 per
    // second, 1 s ticks at 1 and 0.5 with two 0.5 s sleeps. A zero delay gives no ticks.
    const Row rows[] = {
        { 0, 1, {}, {} },
        { 2.5, 1, { "DelayDidTick(2.5)", "DelayDidTick(1.5)", "DelayDidTick(0.5)" }, { 1, 1, 0.5 } },
        { 1, 2, { "DelayDidTick(1)", "DelayDidTick(0.5)" }, { 0.5, 0.5 } },
        // A rate that is not above zero must not tick for ever.
        { 2, 0, { "DelayDidTick(2)" }, { 2 } },
        { 2, -1, { "DelayDidTick(2)" }, { 2 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delay);
        SCOPED_TRACE(row.rate);
        defaults.setDelayBeforeItemsExecution(static_cast<float>(row.delay));
        // The number of notifications per second sets the tick length; rows with a rate of 0 or
        // less get one tick and one sleep of the whole delay.
        defaults.setFloat("Tweaking.Timings.NumberOfExecutionNotificationsPerSecond", static_cast<float>(row.rate));
        // A fresh sleeper for each row, so its sleeps belong to that row's run alone.
        auto sleeper = std::make_shared<FakeSleeper>();
        delay()->setSleeper(sleeper);
        // Only the lines posted after this index belong to this row's run.
        const int before = static_cast<int>(notifications.all().size());
        runChain();
        const QStringList lines = notifications.summary().mid(before);
        const QStringList expected = QStringList { "DelayDidStart(" + QString::number(row.delay) + ")" } + row.ticks
            + QStringList { "DelayDidEnd" };
        // Only the leading countdown lines are compared; the rest of the run is not checked here.
        EXPECT_EQ(lines.mid(0, expected.size()), expected);
        EXPECT_EQ(sleeper->sleeps(), row.sleeps);
    }
}

TEST_F(ExecutingApplicationStateTest, CancelDuringTheCountdownEndsItAndRunsNothing)
{
    defaults.setIsDelayBeforeItemsExecutionEnabled(true);
    defaults.setDelayBeforeItemsExecution(5);
    defaults.setIsAutoCloseAfterItemsExecutionEnabled(true);
    fileItem(application("App"));
    // Cancels at the second tick of the 5 s countdown.
    when("DelayDidTick(4)", [&] { context.cancelExecution(); });

    // The countdown still posts DelayDidEnd, but no run starts, nothing opens, and the enabled
    // auto close never begins.
    EXPECT_EQ(runChain(), QStringList({ "DelayDidStart(5)", "DelayDidTick(5)", "DelayDidTick(4)", "DelayDidEnd" }));
    EXPECT_TRUE(openedPaths().isEmpty());
    EXPECT_TRUE(helpers.notifications().isEmpty());
}

TEST_F(ExecutingApplicationStateTest, CancelDuringADelayItemEndsTheRunWithoutTheItemsEnd)
{
    defaults.setIsAutoCloseAfterItemsExecutionEnabled(true);
    fileItem(application("First"));
    delayItem(5);
    fileItem(application("Second"));
    when("DidTickItem(4)", [&] { context.cancelExecution(); });

    // The delay item gets no DidEndItem, but the run still posts DidEnd. Second is never opened,
    // and no desktop notification follows even with auto close on.
    EXPECT_EQ(runChain(), QStringList({ "DidStart", "DidStartItem(First)", "DidEndItem(First)", "DidStartItem(Delay 5 s)",
                                        "DidTickItem(5)", "DidTickItem(4)", "DidEnd" }));
    EXPECT_EQ(openedPaths(), QStringList { "/apps/First" });
    EXPECT_TRUE(helpers.notifications().isEmpty());
}

TEST_F(ExecutingApplicationStateTest, CancellingTheAutoCloseLeavesTheRunGoing)
{
    defaults.setIsAutoCloseAfterItemsExecutionEnabled(true);
    fileItem(application("First"));
    delayItem(2);
    fileItem(application("Second"));
    // Cancels only the auto close, in the middle of the 2 s delay item.
    when("DidTickItem(2)", [&] { context.cancelAutoClose(); });

    const QStringList lines = runChain();
    EXPECT_EQ(openedPaths(), QStringList({ "/apps/First", "/apps/Second" }));
    // The delay item ticks on to 1 and Second opens, but the auto close never starts.
    EXPECT_TRUE(lines.contains("DidTickItem(1)"));
    // The test does not set this delay, so the default value is the one expected.
    EXPECT_FALSE(lines.contains("AutoCloseDidStart(" + QString::number(defaults.delayBeforeAutoClosingAfterItemsExecution()) + ")"));
    // The desktop notification is still sent once.
    EXPECT_EQ(helpers.notifications().size(), 1);
}

TEST_F(ExecutingApplicationStateTest, CancelDuringTheAutoClosePostsNoEnd)
{
    defaults.setIsAutoCloseAfterItemsExecutionEnabled(true);
    defaults.setDelayBeforeAutoClosingAfterItemsExecution(3);
    fileItem(application("App"));
    // Cancels at the second tick of the 3 s auto close.
    when("AutoCloseDidTick(2)", [&] { context.cancelAutoClose(); });

    const QStringList lines = runChain();
    // The auto close stops after its tick at 2, with no AutoCloseDidEnd.
    EXPECT_EQ(lines.mid(lines.indexOf("DidEnd")), QStringList({ "DidEnd", "AutoCloseDidStart(3)", "AutoCloseDidTick(3)", "AutoCloseDidTick(2)" }));
}

TEST_F(ExecutingApplicationStateTest, AnItemThatStopsPassingBeforeItsTurnIsSkippedSilently)
{
    fileItem(application("First"));
    // Second passes the run's first check, while the machine is still on mains power.
    requirePowerSupply(fileItem(application("Second")));
    when("DidStartItem(First)", [&] { unplug(); });

    // Second is judged again at its turn, after the unplug, and is left out with neither a start
    // nor a failure posted.
    EXPECT_EQ(runChain(), QStringList({ "DidStart", "DidStartItem(First)", "DidEndItem(First)", "DidEnd" }));
    EXPECT_EQ(openedPaths(), QStringList { "/apps/First" });
}

// The run judges in its own copy of the database, off the main thread, as
// long as the database has not changed since the run took it.
TEST_F(ExecutingApplicationStateTest, JudgingInTheRunsCopyGivesTheVerdictsOfTheLiveDatabase)
{
    // The list covers every kind: a conditional item, volume and power conditions, a disabled
    // item, a wait, a missing file, a delay, and a plain last item.
    fileItem(application("First"));
    append(objects.createConditionalPreviousItem());
    DBStartupCondition* mounted = objects.createMountedVolumeStartupCondition();
    mounted->conditionVolumeData()->setVolumePath("/media/backup");
    mounted->conditionVolumeData()->setVolumeStatusValue(VolumeStatusMounted);
    fileItem(application("OnBackup"))->addItemStartupConditionsObject(mounted);
    fileItem(application("AfterOnBackup"));
    requirePowerSupply(fileItem(application("OnSupply")));
    fileItem(application("Disabled"), ItemStartupModeDisabled);
    waitItem();
    fileItem("/apps/Missing");
    delayItem(1);
    fileItem(application("Last"));

    const QStringList inCopy = runChain();
    // Judging in the run's copy samples the machine off the main thread only.
    EXPECT_EQ(machine->samplesOnMainThread, 0);
    ASSERT_TRUE(inCopy.contains("DidStartItem(Last)"));

    // A change of the database before the first turn: every turn is judged
    // on the main thread, in the live database.
    when("DidStart", [&] { dispatch_main_thread_sync([&] { objects.createHotkeyStartupCondition(); }); });
    // mid skips the lines of the first run, which share the same summary.
    const QStringList live = runChain().mid(inCopy.size());
    EXPECT_GT(machine->samplesOnMainThread, 0);
    // Judged live on the main thread, the second run gives exactly the lines of the first.
    EXPECT_EQ(live, inCopy);
}

TEST_F(ExecutingApplicationStateTest, AChangeOfTheDatabaseDuringTheRunIsSeenAtTheNextTurns)
{
    fileItem(application("First"));
    requirePowerSupply(fileItem(application("OnSupply")));
    DBFileItem* last = fileItem(application("Last"));
    // Disables Last on the main thread while First opens, which is after the run took its list.
    when("DidStartItem(First)", [&] { dispatch_main_thread_sync([&] { last->setItemStartupModeValue(ItemStartupModeDisabled); }); });

    // Last is judged again at its turn, in the changed database, and is left out silently.
    EXPECT_EQ(runChain(), QStringList({ "DidStart", "DidStartItem(First)", "DidEndItem(First)", "DidStartItem(OnSupply)",
                                        "DidEndItem(OnSupply)", "DidEnd" }));
    EXPECT_EQ(openedPaths(), QStringList({ "/apps/First", "/apps/OnSupply" }));
    EXPECT_GT(machine->samplesOnMainThread, 0);
}

// Judging at an item's turn samples only what its rules read, and samples it then.
TEST_F(ExecutingApplicationStateTest, ItemsWithoutConditionsSampleNothingOfTheMachine)
{
    fileItem(application("First"));
    append(objects.createConditionalPreviousItem());
    fileItem(application("Second"));
    waitItem();

    runChain();
    EXPECT_EQ(openedPaths(), QStringList({ "/apps/First", "/apps/Second" }));
    // None of these items has a condition, so nothing of the machine is sampled.
    EXPECT_EQ(machine->samples(), QStringList());
}

// However long the list, a turn looks at the file of its item and of the one
// before it, once each.
TEST_F(ExecutingApplicationStateTest, EachTurnLooksAtTheFilesOfItsItemAndOfTheOneBefore)
{
    // Twelve items, enough to show that the count of checks per file does not grow with the list.
    constexpr int count = 12;
    for (int index = 0; index < count; ++index)
        fileItem(application(QString::number(index)));

    runChain();
    EXPECT_EQ(openedPaths().size(), count);
    const QHash<QString, int> questions = itemHelpers->missingQuestions();
    // When the run picks its items, at the item's turn, at the next one's.
    for (int index = 0; index < count - 1; ++index)
        EXPECT_EQ(questions.value(QStringLiteral("/apps/%1").arg(index)), 3) << index;
    // The last item has no next turn, so its file is checked twice.
    EXPECT_EQ(questions.value(QStringLiteral("/apps/%1").arg(count - 1)), 2);
}

TEST_F(ExecutingApplicationStateTest, AVolumeConditionSeesAMountMadeJustBeforeItsItem)
{
    fileItem(application("First"));
    DBFileItem* second = fileItem(application("Second"));
    DBStartupCondition* condition = objects.createMountedVolumeStartupCondition();
    condition->conditionVolumeData()->setVolumePath("/media/backup");
    // Second may run only while /media/backup is not mounted.
    condition->conditionVolumeData()->setVolumeStatusValue(VolumeStatusNotMounted);
    second->addItemStartupConditionsObject(condition);
    // After the run's first check, while the first item opens.
    when("DidStartItem(First)", [&] { machine->setVolumes({ AttachedVolumeData("/media/backup", "backup", true) }); });

    // Second was not skipped at the first check, but the mount made before its turn leaves it out.
    EXPECT_EQ(runChain(), QStringList({ "DidStart", "DidStartItem(First)", "DidEndItem(First)", "DidEnd" }));
    EXPECT_EQ(openedPaths(), QStringList { "/apps/First" });
    // Once for the first check, once at the second item's turn.
    EXPECT_EQ(machine->samples(), QStringList({ "volumes", "volumes" }));
}

TEST_F(ExecutingApplicationStateTest, AnItemDeletedDuringTheRunIsNotOpened)
{
    fileItem(application("First"));
    delayItem(1);
    DBFileItem* second = fileItem(application("Second"));
    // Deletes Second on the main thread during the 1 s delay, before Second's turn.
    when("DidTickItem(1)", [&] { dispatch_main_thread_sync([&] { objects.deleteObject(second); }); });

    runChain();
    EXPECT_EQ(openedPaths(), QStringList { "/apps/First" });
}

TEST_F(ExecutingApplicationStateTest, LaunchOptionsFollowTheStartupModeAndTheBackgroundSetting)
{
    // With launch in background on, every opened item opens without activation.
    defaults.setBool("Tweaking.DefaultValues.IsLaunchInBackgroundEnabled", true);
    fileItem(application("Hidden"), ItemStartupModeHidden);
    fileItem(application("Shown"));
    fileItem(application("Disabled"), ItemStartupModeDisabled);
    runChain();
    const QList<FakeWorkspace::OpenRequest> requests = workspace->openRequests();
    // The disabled item is not opened, so only two requests remain.
    ASSERT_EQ(requests.size(), 2);
    // Only the item in hidden startup mode is opened hidden.
    EXPECT_TRUE(requests[0].options.hidden);
    EXPECT_TRUE(requests[0].options.withoutActivation);
    EXPECT_FALSE(requests[1].options.hidden);
    EXPECT_TRUE(requests[1].options.withoutActivation);
}

TEST_F(ExecutingApplicationStateTest, ForcedHidingAsksToHideOnlyTheHiddenItemsOnceLaunched)
{
    fileItem(application("Hidden"), ItemStartupModeHidden);
    fileItem(application("Shown"));
    runChain();
    // Forced hiding is off by default, so no hide is asked for.
    EXPECT_TRUE(workspace->hideRequests().isEmpty());

    defaults.setBool("Tweaking.DefaultValues.IsForcedItemHideEnabled", true);
    runChain();
    // With forced hiding on, only the hidden item is hidden after launch.
    EXPECT_EQ(workspace->hideRequests(), QStringList { "/apps/Hidden" });
}

TEST_F(ExecutingApplicationStateTest, AFailedItemIsReportedCollectedAndKeepsTheApplicationOpen)
{
    defaults.setIsAutoCloseAfterItemsExecutionEnabled(true);
    fileItem(application("Broken"));
    fileItem(application("Fine"));
    // Opening Broken fails with the reason "no program".
    workspace->failOpening("/apps/Broken", "no program");
    const auto info = onDemand();

    // Broken posts DidFailItem and then DidEndItem, and the run goes on to Fine. Although auto
    // close is enabled, no auto close lines follow.
    EXPECT_EQ(runChain(info), QStringList({ "DidStart", "DidStartItem(Broken)", "DidFailItem(Broken)", "DidEndItem(Broken)",
                                            "DidStartItem(Fine)", "DidEndItem(Fine)", "DidEnd" }));
    EXPECT_TRUE(info->didItemExecutionFail());
    // The end notification of the failed item holds the error; the reason from the workspace is
    // among its user info values.
    const Error error = notifications.named(N::MHExecuteDidEndItemNotification)[0].userInfo.value(N::error).value<Error>();
    EXPECT_EQ(error.domain(), QStringLiteral("Lanternwick"));
    EXPECT_EQ(error.code(), MHErrors::MHErrorCodeFileItemLaunchFailed);
    EXPECT_EQ(error.description(), QStringLiteral("Launching Broken failed!"));
    EXPECT_TRUE(error.userInfo().values().contains(QStringLiteral("no program")));
    EXPECT_FALSE(notifications.named(N::MHExecuteDidEndItemNotification)[1].userInfo.contains(N::error));
    // The desktop notification names the failed item.
    EXPECT_EQ(helpers.notifications(), QStringList { "Launch complete / Items launch complete, failed Broken." });
}

// The run after a start records its login as handled as it begins only where
// the journal keeps the run (here a file in place of its folder); else at its
// end, and it tells among its errors that a crash before then would run the
// list again.
TEST_F(ExecutingApplicationStateTest, ALoginIsRecordedAsTheRunBeginsOnlyWhereTheJournalKeepsTheRun)
{
    defaults.setIsItemsExecutionAfterLaunchEnabled(true);
    defaults.setIsItemsExecutionOnManualLaunchEnabled(true);
    fileItem(application("One"));
    const QString folder = freshTestFolder(QStringLiteral("login-journal"));
    // A plain file named unkept, so a journal meant under unkept/ has no folder to go in.
    writeFile(folder + "/unkept", "not a folder");
    // Each pass uses its own session ID, c7 or c8, so both are new logins with manual starts
    // allowed.
    for (const bool isKept : { true, false }) {
        SCOPED_TRACE(isKept ? "kept" : "not kept");
        const QString login = isKept ? QStringLiteral("c7") : QStringLiteral("c8");
        helpers.times.setLoginSessionID(login);
        helpers.journal = std::make_unique<RunJournal>(folder + (isKept ? "/kept/RunJournal" : "/unkept/RunJournal"));
        QString recordedAtItem;
        // Notes which login was stored when the first item started.
        notifications.setHook([&](const Notification& notification) {
            if (notification.name == N::MHExecuteDidStartItemNotification)
                recordedAtItem = defaults.lastLoginSessionID();
        });
        auto info = std::make_shared<ContextBatchInfo>();
        info->setIsExecutingAfterLaunch(true);
        runChain(info);
        // The login is stored by the first item only when the journal keeps the run.
        EXPECT_EQ(recordedAtItem == login, isKept) << recordedAtItem.toStdString();
        // By the run's end the login is stored in both passes.
        EXPECT_EQ(defaults.lastLoginSessionID(), login);
        // The warning about the run not being kept does not count as an item failure.
        EXPECT_FALSE(info->didItemExecutionFail()) << "the run goes on to its auto close";
    }
    // Only the pass without a kept journal posts the warning.
    const QList<Notification> warnings = notifications.named(N::MHExecuteDidFailItemNotification);
    ASSERT_EQ(warnings.size(), 1);
    const Error error = warnings[0].userInfo.value(N::error).value<Error>();
    EXPECT_EQ(error.code(), MHErrors::MHErrorCodeRunNotKept);
    EXPECT_TRUE(error.description().contains(QStringLiteral("runs the items again"))) << error.description().toStdString();
}

// An entry the session would not start in this desktop stays out of the runs
// at login and after a wake, with its reason among the run's errors; a run
// the user asks for opens it.
TEST_F(ExecutingApplicationStateTest, AnEntryNotForThisDesktopIsLeftOutOfTheLoginRunWithItsReason)
{
    defaults.setIsItemsExecutionAfterLaunchEnabled(true);
    defaults.setIsItemsExecutionOnManualLaunchEnabled(true);
    defaults.setIsItemsExecutionAfterAwakingFromSleepEnabled(true);
    fileItem(application("Kde"));
    fileItem(application("Shell"));
    // Only Kde is marked as not for this desktop, with its reason text.
    workspace->setNotForThisDesktop("/apps/Kde", "OnlyShowIn=KDE; (this desktop: GNOME)");
    auto atLogin = std::make_shared<ContextBatchInfo>();
    atLogin->setIsExecutingAfterLaunch(true);

    // Kde posts only DidFailItem, with no DidStartItem, and the run goes on to Shell.
    EXPECT_EQ(runChain(atLogin), QStringList({ "DidStart", "DidFailItem(Kde)", "DidStartItem(Shell)", "DidEndItem(Shell)", "DidEnd" }));
    EXPECT_EQ(openedPaths(), QStringList({ "/apps/Shell" }));
    const Error error = notifications.named(N::MHExecuteDidFailItemNotification)[0].userInfo.value(N::error).value<Error>();
    EXPECT_EQ(error.code(), MHErrors::MHErrorCodeItemNotForThisDesktop);
    EXPECT_EQ(error.description(), QStringLiteral("Kde was not launched: its entry is not for this desktop."));
    EXPECT_TRUE(error.userInfo().values().contains(QStringLiteral("OnlyShowIn=KDE; (this desktop: GNOME)")));

    auto afterWake = std::make_shared<ContextBatchInfo>();
    afterWake->setIsExecutingAfterAwakeFromSleep(true);
    // The run after a wake leaves Kde out as well and opens only Shell.
    runChain(afterWake);
    EXPECT_EQ(openedPaths(), QStringList({ "/apps/Shell", "/apps/Shell" }));
    // The plain runChain() opens Kde as well as Shell.
    runChain();
    EXPECT_EQ(openedPaths(), QStringList({ "/apps/Shell", "/apps/Shell", "/apps/Kde", "/apps/Shell" }));

    // Left out alone, it is told all the same.
    workspace->setNotForThisDesktop("/apps/Shell", "NotShowIn=GNOME; (this desktop: GNOME)");
    const qsizetype before = notifications.summary().size();
    // Both items fail, so nothing starts, but DidStart and DidEnd are still posted.
    EXPECT_EQ(runChain(atLogin).mid(before), QStringList({ "DidStart", "DidFailItem(Kde)", "DidFailItem(Shell)", "DidEnd" }));
}

// A run after a wake that was killed is gone on with by the next start in
// that login: what it started is not started again, and what it had not
// started is.
TEST_F(ExecutingApplicationStateTest, AKilledWakeRunIsFinishedByTheNextStartInThatLogin)
{
    defaults.setIsItemsExecutionAfterLaunchEnabled(true);
    defaults.setIsItemsExecutionOnManualLaunchEnabled(false);
    defaults.setIsItemsExecutionAfterAwakingFromSleepEnabled(true);
    fileItem(application("One"));
    fileItem(application("Two"));
    // A fixed session, boot ID and boot time, so every start below belongs to the same login.
    helpers.times.setLoginSessionID(QStringLiteral("c3"));
    helpers.times.setBootID(QStringLiteral("boot-a"));
    helpers.times.setBootTime(QDateTime::fromSecsSinceEpoch(1'700'000'000));
    const QString journal = freshTestFolder(QStringLiteral("wake-journal")) + "/RunJournal";
    helpers.journal = std::make_unique<RunJournal>(journal);
    auto atLogin = std::make_shared<ContextBatchInfo>();
    atLogin->setIsExecutingAfterLaunch(true);
    // The first run at login opens both items and is recorded in the journal.
    runChain(atLogin);
    ASSERT_EQ(openedPaths(), QStringList({ "/apps/One", "/apps/Two" }));

    // What the journal held when the wake run had started One: then it was killed.
    QByteArray killedAt;
    // Copies the journal when Two starts in the wake run, which is after One was started and
    // before Two was opened.
    notifications.setHook([&](const Notification& notification) {
        if (notification.name == N::MHExecuteDidStartItemNotification && notification.userInfo.value(N::itemDisplayName) == "Two")
            killedAt = readFile(journal);
    });
    auto afterWake = std::make_shared<ContextBatchInfo>();
    afterWake->setIsExecutingAfterAwakeFromSleep(true);
    runChain(afterWake);
    notifications.setHook({});
    ASSERT_FALSE(killedAt.isEmpty());
    // Putting the copy back leaves the journal as it would be had the wake run been killed at that
    // point.
    writeFile(journal, killedAt);

    runChain(atLogin);
    // The next start at login opens only Two, the item the killed run had not started.
    EXPECT_EQ(openedPaths(), QStringList({ "/apps/One", "/apps/Two", "/apps/One", "/apps/Two", "/apps/Two" }));
    runChain(atLogin);
    // A further start in the same login opens nothing more: the total stays at 5.
    EXPECT_EQ(openedPaths().size(), 5) << "the login's runs are done";
}

TEST_F(ExecutingApplicationStateTest, OpeningOneItemReportsAFailureWithOrWithoutAnErrorWanted)
{
    DBFileItem* broken = fileItem(application("Broken"));
    DBFileItem* fine = fileItem(application("Fine"));
    workspace->failOpening("/apps/Broken", "no program");

    // Without a callback, a failure only makes the result false.
    EXPECT_FALSE(execute()->executeFileItems({ broken }));
    QList<Error> errors;
    // The callback is called only for the item that failed, with its error. Fine is still opened
    // and the result is still false.
    EXPECT_FALSE(execute()->executeFileItems({ broken, fine }, [&](const DBFileItem* item, const Error& error) {
        EXPECT_EQ(item, broken);
        errors.append(error);
    }));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].code(), MHErrors::MHErrorCodeFileItemLaunchFailed);
    // True only when every item given opens.
    EXPECT_TRUE(execute()->executeFileItems({ fine }));
    // Each call opens each item it is given, so Broken appears twice and Fine twice.
    EXPECT_EQ(openedPaths(), QStringList({ "/apps/Broken", "/apps/Broken", "/apps/Fine", "/apps/Fine" }));
}

TEST_F(ExecutingApplicationStateTest, ARunningApplicationIsNotOpenedAgain)
{
    fileItem(application("Running"));
    workspace->setRunningApplication("/apps/Running", false);
    // The running application still gets its start and end notifications, but it is not opened.
    EXPECT_EQ(runChain(), QStringList({ "DidStart", "DidStartItem(Running)", "DidEndItem(Running)", "DidEnd" }));
    EXPECT_TRUE(openedPaths().isEmpty());
}

TEST_F(ExecutingApplicationStateTest, DebugOptionsPreventOpeningAndWaitingWithoutFailures)
{
    // Both debug options are on, so the file item is not opened and the delay item does not sleep.
    helpers.options = { { MHDebugOptions::PreventFileItemExecution, true }, { MHDebugOptions::PreventDelayItemExecution, true } };
    fileItem(application("App"));
    delayItem(3);
    // Both items still post their start and end, with no failure.
    EXPECT_EQ(runChain(), QStringList({ "DidStart", "DidStartItem(App)", "DidEndItem(App)", "DidStartItem(Delay 3 s)",
                                        "DidEndItem(Delay 3 s)", "DidEnd" }));
    EXPECT_TRUE(openedPaths().isEmpty());
    EXPECT_TRUE(executeSleeper->sleeps().empty());
}

TEST_F(ExecutingApplicationStateTest, WaitPreviousStopsOnceThePreviousApplicationHasFinishedLaunching)
{
    fileItem(application("App"));
    waitItem();
    // Makes App count as running once the wait item starts.
    when("DidStartItem(Wait)", [&] { workspace->setRunningApplication("/apps/App", true); });

    runChain();
    // One check a quarter second in finds it, then the settling wait.
    EXPECT_EQ(executeSleeper->sleeps(), std::vector<double>({ 0.25, 1, 1 }));
    // The start notification of the wait item names the item it waits for.
    EXPECT_EQ(notifications.named(N::MHExecuteDidStartItemNotification)[1].userInfo.value(N::previousItemDisplayName),
              QStringLiteral("App"));
}

TEST_F(ExecutingApplicationStateTest, WaitPreviousWaitsToTheTimeOutWithoutError)
{
    fileItem(application("Slow"));
    waitItem();
    workspace->failOpening("/apps/Never", "x");
    when("DidStartItem(Wait)", [&] { workspace->setRunningApplication("/apps/Slow", false); });

    const QStringList lines = runChain();
    // Twelve checks of 0.25 s, 3 s in all, then the two 1 s settling sleeps.
    std::vector<double> expected(12, 0.25);
    expected.insert(expected.end(), { 1, 1 });
    EXPECT_EQ(executeSleeper->sleeps(), expected);
    // Reaching the time limit is not posted as a failure.
    EXPECT_FALSE(lines.contains("DidFailItem(Wait)"));
}

TEST_F(ExecutingApplicationStateTest, WaitPreviousEndsOnceTheApplicationItOpenedHasEnded)
{
    fileItem(application("Quick"));
    waitItem();
    runChain();
    // Opened and running no more: the first check ends the wait.
    EXPECT_EQ(executeSleeper->sleeps(), std::vector<double>({ 0.25, 1, 1 }));

    // A document is never seen running under its own path: the wait runs to its limit.
    const QString letter = QStringLiteral("/docs/Letter.txt");
    // Registers a document the fake workspace can open.
    workspace->addFile(letter, { ItemPathTypeDocument, QStringLiteral("Letter"), {}, {} });
    fileItem(letter);
    waitItem();
    // The new sleeper records only the second run, which passes the first wait again and then the
    // document's wait.
    auto sleeper = std::make_shared<FakeSleeper>();
    execute()->setSleeper(sleeper);
    runChain();
    // The first wait as before, then twelve checks and the settling wait.
    EXPECT_EQ(sleeper->sleeps().size(), 3u + 12u + 2u);
}

TEST_F(ExecutingApplicationStateTest, WaitPreviousAfterAMissingOrNonFileItemDoesNotWait)
{
    // A delay item of 0 before the wait: the wait has no file item before it, and a zero delay
    // does not sleep.
    delayItem(0);
    waitItem();
    runChain();
    EXPECT_TRUE(executeSleeper->sleeps().empty());
}

TEST_F(ExecutingApplicationStateTest, DelayBetweenItemsFollowsEveryHandledItemButTheLast)
{
    defaults.setIsDelayBetweenItemsDuringExecutionEnabled(true);
    // 3 s between items, after every handled item except the last.
    defaults.setDelayBetweenItemsDuringExecution(3);
    fileItem(application("First"));
    fileItem("/apps/Missing");
    fileItem(application("Second"));
    runChain();
    // One 3 s sleep, after First only: the missing item gets none, and neither does Second, the
    // last.
    EXPECT_EQ(executeSleeper->sleeps(), std::vector<double>({ 3 }));

    // Skipped at its turn, the last item gets no delay; the one before it does.
    fileItem(application("Third"));
    requirePowerSupply(fileItem(application("Fourth")));
    when("DidStartItem(Third)", [&] { unplug(); });
    auto sleeper = std::make_shared<FakeSleeper>();
    execute()->setSleeper(sleeper);
    runChain();
    // Three sleeps, after First, Second and Third; Fourth, the last, is skipped at its turn and
    // gets none.
    EXPECT_EQ(sleeper->sleeps(), std::vector<double>({ 3, 3, 3 }));
}

TEST_F(ExecutingApplicationStateTest, ARunStartedAfterACancelNeverRunsBesideTheOldOne)
{
    const auto clock = std::make_shared<FakeClock>();
    // The sleeper waits on a fake clock, so the 100 s delay ends only as the clock is moved
    // forward.
    execute()->setSleeper(std::make_shared<ConditionSleeper>(clock));
    fileItem(application("First"));
    delayItem(100);
    fileItem(application("Second"));

    // The first run is left waiting inside its 100 s delay.
    const auto first = startRun();
    ASSERT_TRUE(processEventsUntil([&] { return notifications.summary().contains("DidStartItem(Delay 100 s)"); }));
    context.cancelExecution();
    // Started right after the cancel, while the first run may still be inside its delay.
    const auto second = startRun();
    ASSERT_TRUE(processEventsUntil([&] {
        // Each pass moves the clock by 1 s until both runs have ended.
        clock->advance(1);
        return hasEnded(first) && hasEnded(second);
    }));

    // First opens once in each run; Second opens only in the second run.
    EXPECT_EQ(openedPaths(), QStringList({ "/apps/First", "/apps/First", "/apps/Second" }));
    const QStringList lines = notifications.summary();
    // The first run ended before the second began.
    EXPECT_EQ(lines.mid(0, 5), QStringList({ "DidStart", "DidStartItem(First)", "DidEndItem(First)",
                                             "DidStartItem(Delay 100 s)", "DidEnd" }));
    // Each run posts its own DidEnd.
    EXPECT_EQ(lines.count("DidEnd"), 2);
    // Only one desktop notification, for the one run that completed its list.
    EXPECT_EQ(helpers.notifications().size(), 1);
}

TEST_F(ExecutingApplicationStateTest, WaitingForTheFirstNetworkScanNeverBlocksTheMainThread)
{
    DBFileItem* item = fileItem(application("App"));
    DBStartupCondition* condition = objects.createNetworkStartupCondition();
    condition->conditionNetworkData()->setNetworkName("Home");
    // The item may run only when the network Home is not available, so deciding needs the first
    // network scan.
    condition->conditionNetworkData()->setNetworkModeValue(NetworkModeNot);
    condition->conditionNetworkData()->setNetworkStatusValue(NetworkStatusAvailable);
    item->addItemStartupConditionsObject(condition);

    runChain();
    EXPECT_EQ(openedPaths(), QStringList { "/apps/App" });
    // The wait for the first scan happens off the main thread, and no item is read off the main
    // thread.
    EXPECT_EQ(machine->waitsOnMainThread, 0);
    EXPECT_GT(machine->waitsElsewhere, 0);
    EXPECT_EQ(machine->itemReadsOffMainThread, 0);
}

} // namespace
