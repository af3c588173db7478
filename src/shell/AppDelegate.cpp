/*
 * Runs the application's start, its answers to notifications and menu commands, and its quit. The
 * constructor fills in the shared settings and notification center when none are given, runs the
 * database migrations and sets up logging, and ends the program at once if the move to text
 * storage fails. applicationDidFinishLaunching reads the settings, prepares the windows, installs
 * the observers and then starts one of three step chains through m_.chains. Observer callbacks are
 * moved to the main thread by onMainThread, which drops a queued task once m_alive is gone. Menu
 * commands go through one static table of command names to member functions, and validateCommand
 * decides which of them are enabled.
 */
#include "shell/AppDelegate.h"

#include "engine/ApplicationContext.h"
#include "engine/ContextBatchInfo.h"
#include "engine/LoginRecord.h"
#include "foundation/DispatchQueue.h"
#include "foundation/Log.h"
#include "foundation/MHExecuteNotifications.h"
#include "foundation/MHInternalNotifications.h"
#include "foundation/MHSystemItemsNotifications.h"
#include "foundation/MHUserSettingsKeys.h"
#include "foundation/UserDefaults.h"
#include "model/ObjectContext.h"
#include "model/UndoManager.h"
#include "platform/WakeWatcher.h"
#include "shell/ApplicationCommands.h"
#include "shell/ApplicationHelpers.h"
#include "shell/ChainStarter.h"
#include "shell/DataMigrationsAtStart.h"
#include "shell/WindowControllers.h"
#include "texts/DialogPresenter.h"
#include "texts/Localizator.h"

#include <QDateTime>
#include <QHash>

using Kind = ApplicationStateKind;

// Only userDefaults and notificationCenter get defaults. helpers and dialogs are dereferenced
// unchecked, so a caller must supply both.
AppDelegate::AppDelegate(Collaborators collaborators)
    : m_(std::move(collaborators))
    , m_observer(std::make_unique<QObject>())
{
    if (!m_.userDefaults)
        m_.userDefaults = &UserDefaults::standard();
    if (!m_.notificationCenter)
        m_.notificationCenter = &NotificationCenter::defaultCenter();
    DataMigrationsAtStart migrations(*m_.helpers, *m_.userDefaults, *m_.dialogs);
    // What the steps before it log goes out once logging is set up.
    log_hold_until_initialized();
    // Before the settings are first written, so that the old ones are kept.
    migrations.migrateDatabaseOutOfCointainerIfNecessary();
    m_.helpers->initializeUserDefaults();
    m_.helpers->initializeLoggingSystem();
    // A failed move to text storage stops start-up here. m_terminatedAtStart records it, and the
    // blocking values are never fetched and the service file never installed.
    if (!migrations.migrateDatabaseToTextStorageIfNecessary()) {
        m_terminatedAtStart = true;
        m_.terminate();
        return;
    }
    m_.helpers->fetchTimeIntensiveBlockingValues();
    // A failed install is only logged, and start-up goes on without it.
    if (!m_.helpers->installKeelhouseServiceFile())
        LOG_ERROR("Failed installing the login items service, system items cannot be read!");
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationWillFinishLaunching()
{
    // There is no Applications folder to offer a move into here.
    LOG_NORMAL("Application will finish launching...");
}

void AppDelegate::applicationDidFinishLaunching()
{
    LOG_NORMAL("Application did finish launching...");
    const UserDefaults& settings = *m_.userDefaults;
    const bool showMainWindow = settings.showMainWindowAfterLaunch();
    const bool showWelcome = settings.showWelcomeWindow();
    const bool enabled = settings.isLanternwickEnabled();
    const bool afterLaunch = settings.isItemsExecutionAfterLaunchEnabled();
    // afterWake is true whenever afterLaunch is, so "!afterLaunch && !afterWake" below is true
    // only when both settings are off.
    const bool afterWake = afterLaunch || settings.isItemsExecutionAfterAwakingFromSleepEnabled();
    // A relaunch is the start the old copy asked for; a mark without it was
    // left by a relaunch cut short (a logout), and the login still runs its items.
    const bool relaunch = m_.startedAsRelaunch;
    // The mark is cleared as soon as it is read, so it affects only this one start.
    const bool relaunchMarked = settings.isLaunchAfterRestart();
    if (relaunchMarked)
        m_.userDefaults->setIsLaunchAfterRestart(false);
    if (relaunch)
        LOG_INFO("We're relaunching, disabling normal launch sequence...");
    else if (relaunchMarked)
        LOG_WARN("A relaunch that did not finish left its mark, starting normally...");

    m_.windows->initializeDockAndStatusBar();
    LOG_INFO("Preparing %1main window...", showMainWindow ? QStringLiteral("and showing ") : QString());
    // Without a context the error dialog decides. When it returns true, start-up goes on to the
    // windows as usual.
    if (!m_.helpers->managedObjectContext()) {
        if (!m_.helpers->presentDatabaseInitializationError(*m_.dialogs)) {
            LOG_INFO("Quitting due to initialization error!");
            // Otherwise start-up stops here, without items, observers or
            // windows, and support gets what it needs to help.
            if (m_.helpers->databaseInitializationUserChoseQuit())
                m_.terminate();
            else
                m_.windows->showFeedbackDialog(QString());
            return;
        }
    }
    m_.windows->prepareMainWindow();
    // The observers are installed before any chain is started below.
    initializeObservations();
    if (!showMainWindow)
        m_.windows->closeMainWindow();

    // Example: enabled, with both execution settings off, gives (false, true, false). The chain
    // then searches, reads and watches the system items but runs none of them.
    startLaunchChain(!enabled, !afterLaunch && !afterWake, relaunch);

    if (showWelcome) {
        LOG_VERBOSE("Showing welcome window...");
        m_.windows->showWelcomeWindow();
    }
    // Preferences are shown unless a setting runs items and either Lanternwick is on or the
    // welcome window is up. Example: disabled, welcome off, afterLaunch on makes the condition
    // false, so preferences are shown.
    if (!((enabled || showWelcome) && (afterLaunch || afterWake))) {
        LOG_VERBOSE("Lanternwick is disabled, showing general preferences...");
        m_.windows->showGeneralPreferences();
    }
}

// Every chain gets a batch marked as running after launch, and it takes its auto-close flag from
// the settings. Because executionOff is tested before relaunch, a relaunch with execution off logs
// the "disabled" warning.
void AppDelegate::startLaunchChain(bool disabled, bool executionOff, bool relaunch)
{
    LOG_INFO("Starting initial processes...");
    auto batch = std::make_shared<ContextBatchInfo>();
    batch->setIsExecutingAfterLaunch(true);
    batch->setIsAutoCloseScheduled(m_.userDefaults->isAutoCloseAfterItemsExecutionEnabled());

    if (disabled) {
        // When disabled, only the search runs: the system items are neither read nor watched.
        m_.chains->startChain({ { Kind::SearchMissingItems, [] { LOG_WARN("Lanternwick or execution is disabled!"); } } }, batch);
        return;
    }
    // The items are not run then, but the session's list is still read and
    // watched, so that new login items are noticed.
    if (executionOff || relaunch) {
        ChainStarter::Step search { Kind::SearchMissingItems };
        if (executionOff)
            search.didEnd = [] { LOG_WARN("Lanternwick or execution is disabled!"); };
        else
            search.didEnd = [] { LOG_WARN("Relaunching..."); };
        m_.chains->startChain({ search, { Kind::ReadSystemItems }, { Kind::EnableSystemItemsChange } }, batch);
        return;
    }
    // The system items are read and watched only after the items have run. AutoClose comes last,
    // and its end notification terminates the application (see initializeObservations).
    m_.chains->startChain({ { Kind::SearchMissingItems },
                            { Kind::DelayBeforeExecution },
                            { Kind::ExecuteItems },
                            { Kind::ReadSystemItems },
                            { Kind::EnableSystemItemsChange },
                            { Kind::AutoClose } },
                          batch);
}

// The steps run in order: stop the engine, record the boot time and the login, save, settle the
// autostart entries, and clean up last.
void AppDelegate::applicationWillTerminate()
{
    LOG_NORMAL("Terminating app on %1...", QDateTime::currentDateTime().toString(Qt::ISODate));
    // Quitting may come at any moment of a run: nothing runs on while the
    // database is saved and the objects go.
    m_.helpers->stopEngine();
    m_.userDefaults->setLastBootTime(m_.helpers->calculatedBootTime());
    LoginRecord::storeCurrentLogin(*m_.userDefaults, *m_.helpers);
    // After a restore from backup this flag is set, so quitting does not save the live data over
    // the restored store.
    if (!m_saveWhileClosingPrevented)
        m_.helpers->saveDataToDiskUsingChangeBackup(false);
    m_.helpers->settleKeptAutostartEntries();
    m_.helpers->cleanUp();
}

void AppDelegate::applicationShouldHandleReopen()
{
    LOG_VERBOSE("Asked to come forward, showing main window...");
    showMainWindowOrDatabaseFailure();
}

void AppDelegate::showMainWindowOrDatabaseFailure()
{
    // No window may be built over a database that is not loaded.
    if (!m_.helpers->modelEditing()) {
        LOG_INFO("No database is loaded, bringing its failure forward instead of a window");
        m_.windows->showDatabaseFailure();
        return;
    }
    m_.windows->showMainWindow();
}

// --- Observers ---------------------------------------------------------------------

void AppDelegate::onMainThread(std::function<void()> task)
{
    // On the main thread the task runs at once, before this returns. From any other thread it is
    // queued, and it is skipped if m_alive has been released by the time it runs.
    if (is_main_thread()) {
        task();
        return;
    }
    dispatch_main_thread([alive = std::weak_ptr<int>(m_alive), task = std::move(task)] {
        if (alive.lock())
            task();
    });
}

void AppDelegate::initializeObservations()
{
    LOG_DEBUG("Initializing observations...");
    NotificationCenter& center = *m_.notificationCenter;
    // The wake handler is wrapped in onMainThread, because it may be called on any thread.
    if (m_.wakeWatcher)
        m_.wakeWatcher->setWakeHandler([this] { onMainThread([this] { computerDidWake(); }); });

    // The handler queues terminate through dispatch_main_thread even when it is called on the main
    // thread, so the posting code finishes first. The weak pointer is captured when the observer
    // is added.
    m_tokens.push_back(center.addObserver(MHExecuteNotifications::MHExecuteAutoCloseDidEndNotification, nullptr,
                                          [this, alive = std::weak_ptr<int>(m_alive)](const Notification&) {
                                              LOG_INFO("Auto close did end, terminating application...");
                                              dispatch_main_thread([this, alive] {
                                                  if (alive.lock())
                                                      m_.terminate();
                                              });
                                          }));
    // A change in the session's list starts a one-step read chain with no batch. Nothing is run.
    m_tokens.push_back(center.addObserver(MHSystemItemsNotifications::MHSystemItemsChangeNotificationDidChange, nullptr,
                                          [this](const Notification&) {
                                              LOG_INFO("System items did change, checking for new items...");
                                              onMainThread([this] { m_.chains->startChain({ { Kind::ReadSystemItems } }, nullptr); });
                                          }));
    m_tokens.push_back(center.addObserver(MHSystemItemsNotifications::MHReadSystemItemsDidEndNotification, nullptr,
                                          [this](const Notification& notification) {
                                              // The init-capture copies userInfo, so the map
                                              // outlives the notification until the main thread
                                              // runs the task.
                                              onMainThread([this, userInfo = notification.userInfo] { systemItemsDidEndReading(userInfo); });
                                          }));
    m_tokens.push_back(center.addObserver(MHInternalNotifications::MHInternalNotificationLanternwickEnabledStatusDidChanged, nullptr,
                                          [this](const Notification&) { onMainThread([this] { lanternwickEnabledStatusDidChange(); }); }));

    // Undo and redo are hooked up only when a context exists. m_observer is their context object,
    // so the connections end when it is destroyed.
    if (ObjectContext* context = m_.helpers->managedObjectContext()) {
        UndoManager* undo = &context->undoManager();
        QObject::connect(undo, &UndoManager::didUndo, m_observer.get(), [this] { saveAfter("undo"); });
        QObject::connect(undo, &UndoManager::didRedo, m_observer.get(), [this] { saveAfter("redo"); });
    }
    // Queued to the main thread when a setting is written elsewhere.
    QObject::connect(m_.userDefaults, &UserDefaults::changed, m_observer.get(), [this](const QString& key) {
        // Only the enabled key is acted on; every other key that changes is ignored.
        if (key == QLatin1String(MHUserSettingsKeys.isLanternwickEnabled))
            lanternwickEnabledSettingDidChange();
    });
}

// Waking runs its own chain. It starts by turning the watcher off, like executeLoginItems, and it
// has no AutoClose step.
void AppDelegate::computerDidWake()
{
    LOG_INFO("Computer did wake from sleep...");
    const UserDefaults& settings = *m_.userDefaults;
    // Example: after-launch, auto-close and wake settings all on returns here. An app that closes
    // itself after the launch run does not run the items again on wake.
    if (settings.isItemsExecutionAfterLaunchEnabled() && settings.isAutoCloseAfterItemsExecutionEnabled()) {
        LOG_VERBOSE("Auto close is enabled, execution after awake from sleep is prevented...");
        return;
    }
    if (!settings.isItemsExecutionAfterAwakingFromSleepEnabled()) {
        LOG_VERBOSE("Execution after awake from sleep is disabled...");
        return;
    }
    LOG_VERBOSE("Executing items after awake from sleep...");
    auto batch = std::make_shared<ContextBatchInfo>();
    batch->setIsExecutingAfterAwakeFromSleep(true);
    m_.chains->startChain({ { Kind::DisableSystemItemsChange },
                            { Kind::DelayBeforeExecution },
                            { Kind::ExecuteItems },
                            { Kind::ReadSystemItems },
                            { Kind::EnableSystemItemsChange } },
                          batch);
}

void AppDelegate::systemItemsDidEndReading(const QVariantMap& userInfo)
{
    LOG_VERBOSE("System items did end reading...");
    // A reading that failed is shown too: entries may wait that the user
    // cannot see, and only the user can mend the cause.
    if (userInfo.value(MHSystemItemsNotifications::items).toList().isEmpty()
        && userInfo.value(MHSystemItemsNotifications::readError).toString().isEmpty())
        return;
    // Simulation mode is left before the window is shown.
    if (m_.windows->isLaunchSimulationModeActive()) {
        LOG_DEBUG("Exiting simulation mode due to new system items detected...");
        m_.windows->toggleSimulationMode();
    }
    LOG_DEBUG("Showing main window...");
    m_.windows->showMainWindowInBackground();
}

// This reacts to the posted status notification and only shows the preferences when disabled. The
// setting's own change signal starts the chains (see lanternwickEnabledSettingDidChange).
void AppDelegate::lanternwickEnabledStatusDidChange()
{
    LOG_VERBOSE("Lanternwick enabled status changed...");
    if (!m_.userDefaults->isLanternwickEnabled())
        m_.windows->showGeneralPreferences();
}

// Enabling reads the system items and turns the watcher on. Disabling turns the watcher off first
// and then uninstalls. Neither chain has a batch.
void AppDelegate::lanternwickEnabledSettingDidChange()
{
    if (m_.userDefaults->isLanternwickEnabled()) {
        LOG_VERBOSE("Lanternwick was just enabled.");
        m_.chains->startChain({ { Kind::ReadSystemItems }, { Kind::EnableSystemItemsChange } }, nullptr);
    } else {
        LOG_VERBOSE("Lanternwick was just disabled.");
        m_.chains->startChain({ { Kind::DisableSystemItemsChange }, { Kind::UninstallLanternwick } }, nullptr);
    }
}

void AppDelegate::saveAfter(const char* change)
{
    LOG_VERBOSE("Saving after %1...", change);
    m_.helpers->saveDataToDiskUsingChangeBackup(true);
}

// --- Menu commands ---------------------------------------------------------------

namespace {

using Action = void (AppDelegate::*)();

// The table is built once, on the first call, and shared by every delegate. Commands that are not
// in it are not answered and do nothing.
const QHash<QString, Action>& commandActions()
{
    namespace C = ApplicationCommands;
    static const QHash<QString, Action> actions {
        { C::executeLoginItems, &AppDelegate::executeLoginItems },
        { C::toggleSimulationMode, &AppDelegate::toggleSimulationMode },
        { C::disableLanternwickAndMoveItemsToSystemPreferences, &AppDelegate::disableLanternwickAndMoveItemsToSystemPreferences },
        { C::restoreDatabaseFromBackup, &AppDelegate::restoreDatabaseFromBackup },
        { C::contactSupport, &AppDelegate::contactSupport },
        { C::relaunchApplication, &AppDelegate::relaunchApplication },
        { C::showMainWindow, &AppDelegate::showMainWindow },
        { C::showWelcomeWindow, &AppDelegate::showWelcomeWindow },
        { C::showAboutWindow, &AppDelegate::showAboutWindow },
        { C::showPreferencesWindow, &AppDelegate::showPreferencesWindow },
        { C::showGeneralPreferences, &AppDelegate::showGeneralPreferences },
    };
    return actions;
}

} // namespace

bool AppDelegate::respondsToCommand(const QString& command) const
{
    return commandActions().contains(command);
}

// Idle means no execution is running and simulation mode is not active.
bool AppDelegate::isIdle()
{
    return !m_.helpers->applicationContext().isExecutionInProgress() && !m_.windows->isLaunchSimulationModeActive();
}

// title is written only for toggleSimulationMode, and only when non-null. Commands not tested
// below, such as showMainWindow, showAboutWindow and relaunchApplication, are always enabled.
bool AppDelegate::validateCommand(const QString& command, QString* title)
{
    namespace C = ApplicationCommands;
    ApplicationContext& context = m_.helpers->applicationContext();
    const auto focusedWithItems = [&] { return m_.windows->isMainWindowFocused() && context.isAtLeastOneApplicationItemAvailable(nullptr); };
    if (command == C::toggleSimulationMode) {
        // Only a run disables it, so that the simulation can always be left.
        if (title)
            *title = Localizator::shared().menuItemTitleForTogglinngSimulationMode(m_.windows->isLaunchSimulationModeActive());
        return !context.isExecutionInProgress() && focusedWithItems();
    }
    if (command == C::executeLoginItems)
        return isIdle() && focusedWithItems();
    // Switching off what is off would only hand the items back again.
    if (command == C::disableLanternwickAndMoveItemsToSystemPreferences)
        return isIdle() && m_.userDefaults->isLanternwickEnabled();
    if (command == C::restoreDatabaseFromBackup || command == C::contactSupport)
        return isIdle();
    if (command == C::showWelcomeWindow || command == C::showPreferencesWindow)
        return isIdle() && m_.windows->hasMainWindowController();
    return true;
}

void AppDelegate::performCommand(const QString& command)
{
    // value() gives a null member pointer for an unknown command, so nothing is called for it.
    if (const Action action = commandActions().value(command))
        (this->*action)();
}

// The welcome and preferences windows are closed before the items run.
void AppDelegate::executeLoginItems()
{
    LOG_NORMAL("Executing login items...");
    auto batch = std::make_shared<ContextBatchInfo>();
    batch->setIsExecutingOnDemand(true);
    m_.windows->closeWelcomeWindow();
    m_.windows->closePreferencesWindow();
    // The watcher is off while the items run, so that their own changes to
    // the session's list do not start a read.
    m_.chains->startChain({ { Kind::DisableSystemItemsChange },
                            { Kind::DelayBeforeExecution },
                            { Kind::ExecuteItems },
                            { Kind::ReadSystemItems },
                            { Kind::EnableSystemItemsChange } },
                          batch);
}

void AppDelegate::toggleSimulationMode()
{
    LOG_NORMAL("Toggling simulation mode...");
    m_.windows->toggleSimulationMode();
}

void AppDelegate::disableLanternwickAndMoveItemsToSystemPreferences()
{
    LOG_NORMAL("Disabling Lanternwick and moving items to System Preferences...");
    // A cancelled dialog leaves the setting and the items unchanged.
    if (!Localizator::shared().runDisableLanternwickDialogWithItems(*m_.dialogs))
        return;
    // The write starts the disable chain, which hands the items back.
    m_.userDefaults->setIsLanternwickEnabled(false);
    // The setting is now off, so the posted notification reaches
    // lanternwickEnabledStatusDidChange, which shows the general preferences.
    m_.notificationCenter->post(MHInternalNotifications::MHInternalNotificationLanternwickEnabledStatusDidChanged, this);
}

void AppDelegate::restoreDatabaseFromBackup()
{
    LOG_NORMAL("Restoring database from backup...");
    ApplicationHelpers& helpers = *m_.helpers;
    // An empty optional means the user cancelled the dialog.
    const std::optional<QString> backup = Localizator::shared().runRestoreDatabaseDialog(*m_.dialogs, helpers, helpers);
    if (!backup) {
        LOG_INFO("User cancelled backup.");
        return;
    }
    // The copy is written beside the store and renamed over it, so the store
    // is never missing and a failed copy leaves it as it was; the store it
    // replaces is archived first. Nothing else in the data folder is touched
    // (a temporary backup an earlier version left there is the user's).
    Error error;
    if (!helpers.restoreStoreFromBackup(*backup, &error)) {
        Error::log(QStringLiteral("Failed copying backup file %1!").arg(*backup), error);
        presentError(Localizator::shared().errorForFailedDatabaseRestoreWithUnderlyingError(error));
        return;
    }
    // Until the relaunch, no save may write the live data over the restored file.
    helpers.preventSavingUntilRelaunch();
    m_saveWhileClosingPrevented = true;
    relaunchApplication();
}

void AppDelegate::contactSupport()
{
    LOG_NORMAL("Contacting support...");
    m_.windows->showFeedbackDialog(QString());
}

// The relaunch mark set here is read and cleared by the next start in
// applicationDidFinishLaunching, which then runs only the search, read and watch steps.
void AppDelegate::relaunchApplication()
{
    LOG_INFO("Restarting application...");
    // The flag is only set once the new copy runs: a copy that never starts
    // must not make the next start skip the items.
    QString reason;
    // An unset startNewCopy counts as a failure, and the reason it logs is empty.
    if (!m_.startNewCopy || !m_.startNewCopy(&reason)) {
        LOG_ERROR("Failed starting a new copy of the application: %1", reason);
        presentError(Localizator::shared().errorForFailedRelaunch(reason));
        return;
    }
    m_.userDefaults->setIsLaunchAfterRestart(true);
    m_.terminate();
}

void AppDelegate::showMainWindow()
{
    LOG_NORMAL("Showing application main window...");
    showMainWindowOrDatabaseFailure();
}

void AppDelegate::showWelcomeWindow()
{
    LOG_NORMAL("Showing welcome window...");
    m_.windows->showWelcomeWindow();
}

void AppDelegate::showAboutWindow()
{
    LOG_NORMAL("Showing about window...");
    m_.windows->showAboutWindow();
}

void AppDelegate::showPreferencesWindow()
{
    LOG_NORMAL("Showing application preferences window...");
    m_.windows->showPreferencesWindow();
}

void AppDelegate::showGeneralPreferences()
{
    m_.windows->showGeneralPreferences();
}

// The error is shown modally through the dialog presenter.
void AppDelegate::presentError(const Error& error)
{
    m_.dialogs->runModal(DialogPresenter::requestForError(error));
}
