/*
 * Carries one execution at a time through a state: executeWithCompletionBlock either begins it or
 * queues it behind the busy one, begin resets the sleeper and calls the subclass's executeState,
 * and proceedWithCompletionBlock clears the current run and posts its completion to the main
 * thread, which then starts the next waiting execution. One mutex guards the current and waiting
 * executions, the stop and busy flags, the queues and the sleeper, and it is released before
 * executeState or a completion runs. The rest decides from the stored boot and login whether items
 * may run, and turns login items into records read on the main thread.
 */
#include "engine/ApplicationState.h"

#include "engine/ApplicationContext.h"
#include "engine/ApplicationHelping.h"
#include "engine/RunJournal.h"
#include "foundation/ConditionSleeper.h"
#include "foundation/DispatchQueue.h"
#include "foundation/Log.h"
#include "foundation/MHExecuteNotifications.h"
#include "foundation/MHItemDataKeys.h"
#include "foundation/MHItemDataValues.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "model/DBConditionalPreviousItem.h"
#include "model/DBDelayItem.h"
#include "model/DBFileItem.h"
#include "model/DBLoginGroup.h"
#include "model/ObjectContext.h"
#include "platform/linux/LinuxIdleInhibitor.h"

#include <cmath>
#include <utility>

namespace {

// Built on first use, with the local static's initialisation done once even when several threads
// ask, and shared by every state that was given no inhibitor of its own.
std::shared_ptr<IdleInhibitor> sharedIdleInhibitor()
{
    static const std::shared_ptr<IdleInhibitor> inhibitor
        = std::make_shared<LinuxIdleInhibitor>(QDBusConnection::systemBus());
    return inhibitor;
}

} // namespace

// Starts with a ConditionSleeper; setSleeper can replace it before the first execution.
ApplicationState::ApplicationState(QString name)
    : m_name(std::move(name))
    , m_sleeper(std::make_shared<ConditionSleeper>())
{
}

// Destroying m_alive here expires the weak pointers held by completion tasks still queued on the
// main thread, so they return without touching the state.
ApplicationState::~ApplicationState() = default;

void ApplicationState::executeBlockSuppressingSystemNap(const std::function<void()>& block)
{
    // The label is what the inhibitor is told the activity is; block runs on the calling thread
    // before this returns.
    idleInhibitor().performActivity(QStringLiteral("delay before executing"), block);
}

void ApplicationState::waitFor(double seconds, double ticksPerSecond, const TickBlock& block)
{
    synchronous_ticker(
        [&](double remaining, bool& stop) {
            // Checked on every tick before block, so once the run is cancelled the block sees no
            // further tick and the ticker is told to stop.
            if (isExecutionCancelled()) {
                stop = true;
                return;
            }
            block(remaining, stop);
        },
        seconds, ticksPerSecond, sleeper());
}

QVariantMap ApplicationState::delayUserInfoWithRemainingTime(double remainingTime)
{
    return { { MHExecuteNotifications::remainingTime, remainingTime } };
}

void ApplicationState::executeWithCompletionBlock(std::shared_ptr<ChainRun> run, Completion completion)
{
    {
        std::lock_guard lock(m_mutex);
        // A stopped state drops the run and its completion here, so a chain that reaches it after
        // quitting started goes no further.
        if (m_stopped) {
            LOG_DEBUG("%1 has stopped, %2 is not started", m_name, run.get());
            return;
        }
        // Example: A is running, B and C arrive, and m_waiting becomes B then C; each starts only
        // after the one before it has proceeded.
        if (m_busy) {
            LOG_DEBUG("%1 is still busy, %2 waits for it", m_name, run.get());
            m_waiting.push_back({ std::move(run), std::move(completion) });
            return;
        }
        m_busy = true;
        m_current = { std::move(run), std::move(completion) };
    }
    // Outside the lock, since executeState may call back into methods that take the same mutex.
    begin();
}

void ApplicationState::begin()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        // A cancel that woke the previous execution must not cut this one short.
        m_sleeper->reset();
    }
    LOG_DEBUG("%1 starts for %2...", m_name, run().get());
    if (m_applicationContext)
        m_applicationContext->stateDidStart(*this);
    executeState();
}

void ApplicationState::cleanupState()
{
    std::lock_guard lock(m_mutex);
    if (m_queue)
        m_retiredQueue = std::move(m_queue);
}

void ApplicationState::proceedWithCompletionBlock()
{
    Completion completion;
    {
        std::lock_guard lock(m_mutex);
        // Without a current run there is no completion to take; the busy flag stays as it is.
        if (!m_current.run) {
            LOG_ERROR("%1 proceeded without an execution in progress", m_name);
            return;
        }
        completion = std::move(m_current.completion);
        // Cleared before the completion is posted, so run() and batchInfo() give null between
        // executions.
        m_current = {};
    }
    // The state counts as busy until its completion has run, so the next
    // waiting execution starts only after the earlier chain has moved on.
    dispatch_main_thread([this, alive = std::weak_ptr<int>(m_alive), completion = std::move(completion)] {
        // alive expires when the state is destroyed; a stopped state drops the completion, as its
        // header promises.
        if (alive.expired() || isStopped())
            return;
        if (m_applicationContext)
            m_applicationContext->stateDidEnd(*this);
        if (completion)
            completion();
        else
            LOG_DEBUG("No completion block, state is last in queue.");
        // Runs after the completion, on the main thread, so the next waiting run begins only once
        // the earlier chain has started its next state.
        startNextWaitingExecution();
    });
}

void ApplicationState::startNextWaitingExecution()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_waiting.empty()) {
            // Only here does the state become free; a later executeWithCompletionBlock then begins
            // at once instead of waiting.
            m_busy = false;
            return;
        }
        m_current = std::move(m_waiting.front());
        m_waiting.pop_front();
    }
    begin();
}

// The first rule that answers no wins. A state without batch info (a chain
// that does not run items) passes every rule but the cancel.
bool ApplicationState::isExecutionAllowed() const
{
    if (isExecutionCancelled()) {
        LOG_DEBUG("Execution cancelled, proceeding...");
        return false;
    }
    const std::shared_ptr<ContextBatchInfo> info = batchInfo();
    if (!info)
        return true;
    const UserDefaults& defaults = userDefaults();
    // Example: a run after launch with launch execution on and manual-launch execution off is
    // refused unless this is the first run in the login session.
    if (info->isExecutingAfterLaunch()) {
        if (!defaults.isItemsExecutionAfterLaunchEnabled()) {
            LOG_DEBUG("Execution after launch is disabled, proceeding...");
            return false;
        }
        // The items run once in every login session: after a new boot or a new login.
        if (!defaults.isItemsExecutionOnManualLaunchEnabled() && !isFirstExecutionInLogin()) {
            LOG_DEBUG("Execution is subsequent after system boot, proceeding...");
            return false;
        }
    }
    if (info->isExecutingAfterAwakeFromSleep() && !defaults.isItemsExecutionAfterAwakingFromSleepEnabled()) {
        LOG_DEBUG("Execution after awake from sleep is disabled, proceeding...");
        return false;
    }
    return true;
}

bool ApplicationState::isFirstExecutionInLogin() const
{
    const std::shared_ptr<ChainRun> current = run();
    // The answer is cached on the run, so every state of one chain decides alike even if the
    // settings change meanwhile; without a run it is worked out each time.
    if (current) {
        if (const std::optional<bool> cached = current->cachedFirstExecutionInLogin())
            return *cached;
    }
    // Short-circuits in this order: the journal is asked only when neither the boot nor the login
    // looks new.
    const bool first = isFirstExecutionAfterSystemBoot() || isFirstExecutionAfterLogin() || isLoginRunUnfinished();
    if (current)
        current->setCachedFirstExecutionInLogin(first);
    return first;
}

bool ApplicationState::isLoginRunUnfinished() const
{
    RunJournal* journal = m_applicationHelpers ? m_applicationHelpers->runJournal() : nullptr;
    // No helpers or no journal counts as a finished run, so only the boot and login checks decide.
    if (!journal || !journal->hasUnfinishedLaunchRun(loginKey()))
        return false;
    LOG_INFO("The run of this login was cut short, assuming it goes on...");
    return true;
}

QString ApplicationState::loginKey() const
{
    if (!m_applicationHelpers)
        return {};
    const QDateTime login = m_applicationHelpers->calculatedLoginTime();
    // Example: boot ID b1, session s2 and a login 5000 ms after the epoch give b1/s2/5000; an
    // unknown login time leaves the last part empty, and no helpers give an empty key.
    return QStringLiteral("%1/%2/%3").arg(m_applicationHelpers->bootID(), m_applicationHelpers->loginSessionID(),
                                          login.isValid() ? QString::number(login.toMSecsSinceEpoch()) : QString());
}

bool ApplicationState::isFirstExecutionAfterSystemBoot() const
{
    // The boot time follows every step of the wall clock (NTP after login, a
    // hardware clock on local time); the kernel's boot identity does not.
    if (const std::optional<bool> isNew = isNewByIdentity(m_applicationHelpers ? m_applicationHelpers->bootID() : QString(),
                                                          userDefaults().lastBootID(), QStringLiteral("boot"),
                                                          QStringLiteral("system boot")))
        return *isNew;
    // Reached only when either the current or the stored boot ID is empty.
    const QDateTime bootTime = m_applicationHelpers ? m_applicationHelpers->calculatedBootTime() : QDateTime();
    // Missing the items of a real login is worse than running them again
    // on a manual start.
    if (!bootTime.isValid()) {
        LOG_WARN("The boot time is unknown, assuming this is first execution after system boot...");
        return true;
    }
    return determineFirstExecutionWithTime(bootTime, userDefaults().lastBootTime(), QStringLiteral("system boot"),
                                           userDefaults().systemBootDetectionAllowedDifference());
}

bool ApplicationState::isFirstExecutionAfterLogin() const
{
    const QString session = m_applicationHelpers ? m_applicationHelpers->loginSessionID() : QString();
    const QString lastSession = userDefaults().lastLoginSessionID();
    // Session IDs are not reused within a boot: a changed one is a new login,
    // whatever the login records say; an unchanged one is the same login.
    if (const std::optional<bool> isNew = isNewByIdentity(session, lastSession, QStringLiteral("login session"),
                                                          QStringLiteral("login")))
        return *isNew;
    // Reached when either session ID is empty; the login time, when known, decides before the IDs'
    // emptiness is looked at.
    const QDateTime loginTime = m_applicationHelpers ? m_applicationHelpers->calculatedLoginTime() : QDateTime();
    // The session's start is told exactly, where the boot time is worked
    // out: a login a few seconds after the last one is still a new login.
    if (loginTime.isValid())
        return determineFirstExecutionWithTime(loginTime, userDefaults().lastLoginTime(), QStringLiteral("login"), 1.0);
    // Here the login time is unknown too; a known session with no stored one counts as new, an
    // unknown session as the same.
    if (session.isEmpty()) {
        LOG_INFO("The login session is unknown, assuming this is subsequent execution after login...");
        return false;
    }
    LOG_INFO("No login session stored, this is %1, assuming this is first execution after login...", session);
    return true;
}

std::optional<bool> ApplicationState::isNewByIdentity(const QString& identity, const QString& lastIdentity,
                                                      const QString& kind, const QString& event)
{
    // Without both sides nothing can be said, and the callers go on to the times.
    if (identity.isEmpty() || lastIdentity.isEmpty())
        return std::nullopt;
    // Example: stored s1 and current s2 give true; s2 against s2 gives false.
    const bool isNew = identity != lastIdentity;
    LOG_INFO("Last stored %1 is %2, this is %3, assuming this is %4 execution after %5...", kind, lastIdentity, identity,
             isNew ? QStringLiteral("first") : QStringLiteral("subsequent"), event);
    return isNew;
}

bool ApplicationState::determineFirstExecutionWithTime(const QDateTime& time, const QDateTime& lastKnownTime,
                                                       const QString& kind, double allowance) const
{
    if (!lastKnownTime.isValid()) {
        LOG_INFO("Last %1 time apsent in defaults, assuming this is first execution after %2...", kind, kind);
        return true;
    }
    // Direction does not matter: a stored time 2500 ms before or after the calculated one gives a
    // difference of 2.5 s.
    const double difference = std::abs(static_cast<double>(time.msecsTo(lastKnownTime))) / 1000.0;
    const QString stored = lastKnownTime.toString(Qt::ISODateWithMs);
    // A difference equal to the allowance already counts as a new event; with an allowance of 2.5
    // the example above is a first execution.
    if (difference >= allowance) {
        LOG_INFO("Last stored %1 time is %2, difference to calculated %3, assuming this is first execution after %4...",
                 kind, stored, difference, kind);
        return true;
    }
    LOG_INFO("Last stored %1 time is %2, difference to calculated %3, assuming this is subsequent execution after %4...",
             kind, stored, difference, kind);
    return false;
}

QVariantList ApplicationState::arrayOfItemsDataForGroup(const DBLoginGroup* group) const
{
    QVariantList items;
    if (!group)
        return items;
    // The lambda captures items by reference, so the list is filled before the synchronous
    // dispatch returns.
    dispatch_main_thread_sync([&] {
        const ObjectContext* context = group->managedObjectContext();
        // A group outside any object context yields an empty list.
        if (!context)
            return;
        for (const DBLoginItem* item : context->sortedLoginItemsForGroup(group)) {
            const QVariantMap data = itemDataForLoginItem(item);
            // Records left empty by an unknown item type are skipped rather than sent.
            if (!data.isEmpty())
                items.append(data);
        }
    });
    return items;
}

QVariantMap ApplicationState::itemDataForLoginItem(const DBLoginItem* item) const
{
    QVariantMap data;
    if (!item)
        return data;
    dispatch_main_thread_sync([&] {
        switch (item->loginItemType()) {
        case LoginItemTypeFile:
            data.insert(MHItemDataKeys::type, QString(MHItemDataValues::file));
            // The casts rely on loginItemType() matching the item's class.
            data.insert(MHItemDataKeys::path, static_cast<const DBFileItem*>(item)->itemPath());
            // Handed back, it stays off.
            if (static_cast<const DBFileItem*>(item)->itemStartupMode() == ItemStartupModeDisabled)
                data.insert(MHItemDataKeys::disabled, true);
            break;
        case LoginItemTypeDelay:
            data.insert(MHItemDataKeys::type, QString(MHItemDataValues::delay));
            data.insert(MHItemDataKeys::delay, static_cast<const DBDelayItem*>(item)->itemDelayValue());
            break;
        case LoginItemTypeWaitPrevious:
            data.insert(MHItemDataKeys::type, QString(MHItemDataValues::waitprevious));
            break;
        case LoginItemTypeConditionalPrevious:
            data.insert(MHItemDataKeys::type, QString(MHItemDataValues::conditionalprevious));
            data.insert(MHItemDataKeys::mode, static_cast<const DBConditionalPreviousItem*>(item)->itemModeValue());
            break;
        default:
            LOG_ERROR("Item %1 type %2 is unknown/unsupported!", item, item->loginItemType());
            // Stops only builds with assertions enabled; otherwise the return below leaves data
            // empty, and no id or name is added.
            Q_ASSERT_X(false, "itemDataForLoginItem", "Unknown login item type");
            return;
        }
        // Every record of a known type carries the item's ID; name and description are added only
        // when not empty.
        data.insert(MHItemDataKeys::id, item->objectID().uriRepresentation());
        const QString name = item->itemNiceDisplayName();
        if (!name.isEmpty())
            data.insert(MHItemDataKeys::name, name);
        const QString description = item->itemNiceDescription();
        if (!description.isEmpty())
            data.insert(MHItemDataKeys::description, description);
    });
    return data;
}

std::shared_ptr<DispatchQueue> ApplicationState::createDispatchQueueNamed(const QString& name) const
{
    // Each call makes a new queue; nothing here keeps or reuses it.
    return std::make_shared<DispatchQueue>(name);
}

void ApplicationState::postNotification(const QString& name, const QVariantMap& userInfo) const
{
    const std::shared_ptr<ContextBatchInfo> info = batchInfo();
    if (!info) {
        notificationCenter().post(name, this, userInfo);
        return;
    }
    // A copy, so the caller's map is unchanged; a key already under ContextBatchInfo::userInfoKey
    // is replaced by the run's batch info.
    QVariantMap withBatch = userInfo;
    withBatch.insert(ContextBatchInfo::userInfoKey, QVariant::fromValue(info));
    notificationCenter().post(name, this, withBatch);
}

std::shared_ptr<ChainRun> ApplicationState::run() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy of the pointer, so the caller keeps the run alive even after the state moves
    // on to another execution.
    return m_current.run;
}

std::shared_ptr<ContextBatchInfo> ApplicationState::batchInfo() const
{
    const std::shared_ptr<ChainRun> current = run();
    return current ? current->batchInfo() : nullptr;
}

bool ApplicationState::isExecutionCancelled() const
{
    const std::shared_ptr<ChainRun> current = run();
    if (!current)
        return false;
    // The auto close also counts its own cancel; every other state counts only the run's cancel.
    return current->isExecutionCancelled() || (isAutoCloseState() && current->isAutoCloseCancelled());
}

void ApplicationState::wakeIfCancelled()
{
    // Under the lock, so the wake cannot land on an execution that begins
    // meanwhile for a run that was not cancelled.
    std::lock_guard lock(m_mutex);
    // Read directly rather than through run(), which would lock the mutex already held here.
    const std::shared_ptr<ChainRun>& current = m_current.run;
    if (current && (current->isExecutionCancelled() || (isAutoCloseState() && current->isAutoCloseCancelled())))
        m_sleeper->cancel();
}

std::shared_ptr<DispatchQueue> ApplicationState::queue() const
{
    std::lock_guard lock(m_mutex);
    return m_queue;
}

void ApplicationState::setQueue(std::shared_ptr<DispatchQueue> queue)
{
    std::shared_ptr<DispatchQueue> retired;
    {
        std::lock_guard lock(m_mutex);
        // The new queue takes the current slot, the current queue becomes the retired one, and the
        // previously retired queue moves to the local variable.
        std::shared_ptr<DispatchQueue> previous = std::exchange(m_queue, std::move(queue));
        retired = std::exchange(m_retiredQueue, std::move(previous));
    }
    // The queue retired before this one goes here, outside the lock; its
    // thread finished its work when its execution proceeded.
}

void ApplicationState::stop()
{
    std::deque<Execution> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_sleeper->cancel();
        // Only the waiting executions are dropped; the current run stays so its task can still
        // read the run and see its cancel.
        dropped.swap(m_waiting);
    }
    // Their completions (and the chains they hold) go outside the lock.
}

bool ApplicationState::isStopped() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

std::vector<std::shared_ptr<DispatchQueue>> ApplicationState::queues() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<DispatchQueue>> queues;
    // Gives zero, one or two queues, current first, with empty slots skipped.
    for (const std::shared_ptr<DispatchQueue>& queue : { m_queue, m_retiredQueue }) {
        if (queue)
            queues.push_back(queue);
    }
    return queues;
}

IdleInhibitor& ApplicationState::idleInhibitor() const
{
    // A state without its own inhibitor uses the process-wide one on the system bus.
    return m_idleInhibitor ? *m_idleInhibitor : *sharedIdleInhibitor();
}

void ApplicationState::setIdleInhibitor(std::shared_ptr<IdleInhibitor> inhibitor)
{
    m_idleInhibitor = std::move(inhibitor);
}

void ApplicationState::setSleeper(std::shared_ptr<Sleeper> sleeper)
{
    // Under the lock, since begin() and stop() reach the sleeper under the same lock from other
    // threads.
    std::lock_guard lock(m_mutex);
    m_sleeper = std::move(sleeper);
}
