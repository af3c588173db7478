/*
 * Gathers the application's machine services, file locations, start-up steps and database handling
 * behind one process-wide object. The constructor fills each service the caller left empty with
 * the live Linux implementation, and the engine, model and UI read them through this object.
 * Heavier objects (machine state source, application context, serializer, object context, system
 * items handler, run journal) are made on first access and cached. Loading the database is lazy: a
 * failure leaves a localized error plus a recovery attempter, which
 * presentDatabaseInitializationError shows and runs. Saving is gated by debug options and a
 * relaunch flag, and skips writes when nothing changed.
 */
#include "shell/ApplicationHelpers.h"

#include "engine/ApplicationContext.h"
#include "engine/AutoCloseApplicationState.h"
#include "engine/DelayBeforeExecutionApplicationState.h"
#include "engine/ExecutingApplicationState.h"
#include "engine/SystemItemsStateFactories.h"
#include "engine/LiveMachineStateSource.h"
#include "engine/MachineFacts.h"
#include "engine/RunJournal.h"
#include "foundation/AtomicFile.h"
#include "foundation/Log.h"
#include "foundation/MHDebugOptions.h"
#include "foundation/MHErrors.h"
#include "foundation/MHInternalNotifications.h"
#include "foundation/NotificationCenter.h"
#include "foundation/PrivateFolder.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"
#include "keelhouse/KeelhouseServiceFile.h"
#include "keelhouse/KeptDesktopEntries.h"
#include "keelhouse/LoginItemsHandler.h"
#include "keelhouse/XdgAutostartList.h"
#include "model/DBLoginGroup.h"
#include "model/DBFileItem.h"
#include "model/DBLoginItem.h"
#include "model/DatabaseSerializer.h"
#include "model/MHTextStorageKeys.h"
#include "model/ExecutionValidationParameters.h"
#include "model/ObjectContext.h"
#include "model/OldStoreConverter.h"
#include "model/ProgressiveDataMigrator.h"
#include "platform/Workspace.h"
#include "platform/linux/LinuxMountedVolumesProvider.h"
#include "platform/linux/LinuxPowerSourceProvider.h"
#include "platform/linux/LinuxReachabilityProvider.h"
#include "platform/linux/LinuxSystemTimesProvider.h"
#include "platform/linux/LinuxWifiProvider.h"
#include "platform/linux/LinuxWorkspace.h"
#include "shell/ApplicationBundle.h"
#include "shell/DatabaseArchiver.h"
#include "shell/DesktopNotifications.h"
#include "shell/HelpOpener.h"
#include "shell/NoModifierKeysProvider.h"
#include "texts/DialogPresenter.h"
#include "texts/Localizator.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>

namespace {

// Also the sender name given to desktop notifications, so it should match what the user sees as
// the application.
const QString kApplicationName = QStringLiteral("Lanternwick");

// The real machine for every part the caller left empty.
ApplicationHelpers::Parts withMachineDefaults(ApplicationHelpers::Parts parts)
{
    // One system bus connection is shared by the Wi-Fi, reachability and power source providers;
    // notifications go over the session bus instead.
    const QDBusConnection systemBus = QDBusConnection::systemBus();
    if (!parts.workspace)
        parts.workspace = std::make_shared<LinuxWorkspace>();
    if (!parts.wifi)
        parts.wifi = std::make_shared<LinuxWifiProvider>(systemBus);
    if (!parts.volumes)
        parts.volumes = std::make_shared<LinuxMountedVolumesProvider>();
    if (!parts.reachability)
        parts.reachability = std::make_shared<LinuxReachabilityProvider>(systemBus);
    if (!parts.powerSource)
        parts.powerSource = std::make_shared<LinuxPowerSourceProvider>(systemBus);
    if (!parts.modifierKeys)
        parts.modifierKeys = std::make_shared<NoModifierKeysProvider>();
    if (!parts.systemTimes)
        parts.systemTimes = std::make_shared<LinuxSystemTimesProvider>();
    if (!parts.notifications)
        parts.notifications = std::make_shared<DesktopNotifications>(QDBusConnection::sessionBus(), kApplicationName);
    // User defaults and notification center are borrowed pointers to process singletons, not owned
    // like the shared_ptr parts.
    if (!parts.userDefaults)
        parts.userDefaults = &UserDefaults::standard();
    if (!parts.notificationCenter)
        parts.notificationCenter = &NotificationCenter::defaultCenter();
    return parts;
}

// UTF-8 text of a file; nothing when it cannot be read or is not UTF-8.
std::optional<QString> readUtf8File(const QString& path)
{
    QByteArray bytes;
    // A non-zero result is a read failure; files above the property list size limit are refused
    // too.
    if (AtomicFile::read(path, PropertyList::kMaximumFileSize, &bytes) != 0)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    // Invalid UTF-8 is rejected rather than returned with replacement characters, so callers skip
    // such files entirely.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

ApplicationHelpers::ApplicationHelpers()
    : ApplicationHelpers(Parts())
{
}

// m_facts is built from m_parts, so it relies on m_parts being initialized first; C++ initializes
// members in their declaration order.
ApplicationHelpers::ApplicationHelpers(Parts parts)
    : m_parts(withMachineDefaults(std::move(parts)))
    , m_facts(std::make_shared<MachineFacts>(m_parts.wifi, m_parts.volumes, m_parts.reachability))
    , m_applicationName(kApplicationName)
    , m_applicationVersion(QStringLiteral(LW_VERSION))
    , m_applicationBuild(QStringLiteral(LW_VERSION))
    , m_applicationCopyright(QStringLiteral("Copyright © Moss Harbour"))
    , m_applicationBundleID(QStringLiteral(LW_BUNDLE_IDENTIFIER))
{
}

ApplicationHelpers::~ApplicationHelpers()
{
    LOG_DEBUG("Deallocating...");
    // Stops the system items handler's change notifications before the members holding it are
    // destroyed.
    cleanUp();
    // Clears the file items' shared helper only if this object installed it, so a later holder is
    // not replaced with null.
    if (m_isSharedSystemItemHelpers)
        DBFileItem::setSharedSystemItemHelpers(nullptr);
    // The global default is cleared only while it is still this object's source; one installed
    // elsewhere is left alone.
    if (m_machineStateSource && ExecutionValidationParameters::defaultMachineStateSource() == m_machineStateSource)
        ExecutionValidationParameters::setDefaultMachineStateSource(nullptr);
}

ApplicationHelpers& ApplicationHelpers::sharedInstance()
{
    // Never destroyed: objects that outlive main() may still ask it.
    static ApplicationHelpers* const instance = new ApplicationHelpers();
    return *instance;
}

QString ApplicationHelpers::cleanApplicationName() const
{
    // Cached in a member the const method can set; an empty result is recomputed on every call.
    if (m_cleanApplicationName.isEmpty())
        m_cleanApplicationName = ApplicationBundle::cleanApplicationName(m_applicationName);
    return m_cleanApplicationName;
}

void ApplicationHelpers::setHelpOpener(std::shared_ptr<HelpOpener> opener)
{
    m_parts.helpOpener = std::move(opener);
}

void ApplicationHelpers::setModifierKeysProvider(std::shared_ptr<const ModifierKeysProvider> provider)
{
    m_parts.modifierKeys = std::move(provider);
}

// --- Files -------------------------------------------------------------------

QString ApplicationHelpers::applicationDatabasePath() const
{
    // The folder is named by the clean application name inside the per-user generic data location;
    // the store, lock and debug options files all live here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + cleanApplicationName();
}

QString ApplicationHelpers::logFilesPath() const
{
    return log_directory();
}

QString ApplicationHelpers::applicationStoreFilenameForTextStorage(bool textStorage) const
{
    // For a clean name of Lanternwick this gives Lanternwick.plist for the text store and
    // Lanternwick.data for the older store that migration reads.
    return cleanApplicationName() + (textStorage ? QStringLiteral(".plist") : QStringLiteral(".data"));
}

QString ApplicationHelpers::applicationSessionBackupFilename() const
{
    // A file name, not a path: Lanternwick.plist.backup for the example name above.
    return applicationStoreFilenameForTextStorage(true) + QStringLiteral(".backup");
}

QString ApplicationHelpers::applicationLastChangeBackupFilename() const
{
    // Differs from the session backup only by the trailing tilde, for example
    // Lanternwick.plist.backup~.
    return applicationStoreFilenameForTextStorage(true) + QStringLiteral(".backup~");
}

QString ApplicationHelpers::applicationLockFilePath() const
{
    return applicationDatabasePath() + QLatin1Char('/') + cleanApplicationName() + QStringLiteral(".lock");
}

QString ApplicationHelpers::applicationFailedDatabaseBackupFilename() const
{
    // Used as the archive prefix for files set aside before a delete or a session-backup restore.
    return applicationBundleID() + QStringLiteral(".CorruptedFilesBackup");
}

std::optional<QVariantMap> ApplicationHelpers::databaseContentsFromFile(const QString& path) const
{
    // The cast is needed only because databaseSerializer() may create the serializer on first use.
    return const_cast<ApplicationHelpers*>(this)->databaseSerializer().databaseContentsFromFile(path, nullptr);
}

// --- Start-up ------------------------------------------------------------------

void ApplicationHelpers::initializeUserDefaults()
{
    const QString path = ApplicationBundle::current().pathForResource(QStringLiteral("FactoryDefaults.plist"));
    // No bundled factory defaults file means nothing to register, and the migration step is
    // skipped as well.
    if (path.isEmpty())
        return;
    Error error;
    if (!m_parts.userDefaults->registerDefaultsFromFile(path, &error)) {
        Error::log(QStringLiteral("Failed registering factory settings from %1:").arg(path), error);
        return;
    }
    // Migration runs only after the factory values are registered, so it sees them.
    m_parts.userDefaults->migrateUserDefaults();
}

void ApplicationHelpers::initializeLoggingSystem()
{
    const UserDefaults& defaults = *m_parts.userDefaults;
    // The logging globals are set before log_initialize, so the first lines written already follow
    // the user's verbosity and view/observation settings.
    gLogMask = log_mask_for_verbosity(int32_t(defaults.loggingVerbosityLevel()));
    gLogViewsEnabled = defaults.isLoggingViewsEnabled();
    gLogObservationsEnabled = defaults.isLoggingObservationsEnabled();
    log_initialize(defaults.isLoggingToFileEnabled(), defaults.loggingNumberOfFilesToKeep());
    LOG_NORMAL("Starting application %1 (%2) on %3...", applicationVersion(), applicationBuild(),
               QDateTime::currentDateTime().toString(Qt::ISODate));
    logUserDefaults(defaults);
    // Read now, so that a debug option that stops saving shows in the log at start.
    debugOptions();
}

void ApplicationHelpers::logUserDefaults(const UserDefaults& defaults) const
{
    const QVariantMap values = defaults.dictionaryRepresentation();
    QStringList lines;
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
        const QString& key = entry.key();
        // Keys with a reverse-domain part, recent search lists and NS or Apple prefixes are left
        // out of the log.
        if (key.contains(QLatin1String("com.")) || key.contains(QLatin1String("RecentFileSearches"))
            || key.startsWith(QLatin1String("NS")) || key.startsWith(QLatin1String("Apple")))
            continue;
        lines.append(QStringLiteral("%1 = %2").arg(key, entry.value().toString()));
    }
    // A line of 55 dashes above and below marks where the defaults dump starts and ends.
    const QString rule(55, QLatin1Char('-'));
    LOG_INFO("User defaults:\n%1\n%2\n%3", rule, lines.join(QLatin1Char('\n')), rule);
}

bool ApplicationHelpers::initializeAppDataFolder()
{
    LOG_INFO("Initializing application data folder...");
    // PrivateFolder::make answers with a failure message, empty on success.
    const QString failure = PrivateFolder::make(applicationDatabasePath());
    if (failure.isEmpty())
        return true;
    const Error cause(MHErrors::domain, 0, failure);
    Error::log(QStringLiteral("Failed creating application data folder at %1:").arg(applicationDatabasePath()), cause);
    // Only the user can mend it: nothing to restore or delete, quit is all there is.
    auto attempter = std::make_shared<ErrorRecoveryAttempter>();
    // The recovery options offered here are quit and nothing else, so option index 0 quits.
    attempter->addOption(Localizator::shared().errorForFailedDatabaseInitializationQuitButton(), quitOption(true));
    m_databaseInitializationError = Localizator::shared().errorForFailedDataFolderWithRecoveryAttempter(attempter->titles(), cause);
    m_recoveryAttempter = std::move(attempter);
    return false;
}

QVariantMap ApplicationHelpers::debugOptions() const
{
    // On a read failure an empty map is returned and nothing is cached, so the next call reads the
    // file again; a missing file gives an empty map that is cached.
    if (!m_debugOptions) {
        LOG_DEBUG("Initializing debug options due to first access...");
        const std::optional<QVariantMap> options = readDebugOptions();
        if (!options)
            return {};
        m_debugOptions = options;
        // The warning appears once, when the options are first loaded, not on every save.
        if (m_debugOptions->value(MHDebugOptions::PreventSave).toBool())
            LOG_WARN("Debug option %1 is on: changes will not be saved!", MHDebugOptions::PreventSave);
    }
    return *m_debugOptions;
}

std::optional<QVariantMap> ApplicationHelpers::readDebugOptions() const
{
    const QString path = applicationDatabasePath() + QStringLiteral("/DebugOptions.plist");
    // No file is the normal case and means every option is off, not an error.
    if (!QFileInfo::exists(path))
        return QVariantMap();
    LOG_DEBUG("Debug options file exists, reading...");
    Error error;
    const std::optional<QVariantMap> contents = PropertyList::dictionaryFromFile(path, &error);
    if (!contents) {
        Error::log(QStringLiteral("Failed reading debug options from %1:").arg(path), error);
        return std::nullopt;
    }
    static const QLatin1String known[] = { MHDebugOptions::PreventSave,
                                           MHDebugOptions::PreventFileItemExecution,
                                           MHDebugOptions::PreventDelayItemExecution,
                                           MHDebugOptions::PreventSystemItemsReading,
                                           MHDebugOptions::PreventSystemItemsCreating,
                                           MHDebugOptions::PreventSystemItemsDeleting,
                                           MHDebugOptions::PreventUninstallingLanternwick };
    QVariantMap options;
    // Only the listed keys are kept and only with Boolean values; a present key of another type is
    // warned about, absent keys are silently off.
    for (const QLatin1String key : known) {
        const QVariant value = contents->value(key);
        if (value.typeId() == QMetaType::Bool)
            options.insert(key, value);
        else if (value.isValid())
            LOG_WARN("Debug option %1 is not a Boolean, ignoring it.", key);
    }
    return options;
}

// --- Services ------------------------------------------------------------------

bool ApplicationHelpers::postUserNotificationWithTitle(const QString& title, const QString& informativeText)
{
    // Reported as delivered when the user turned notifications off, so callers do not treat it as
    // a failure.
    if (!m_parts.userDefaults->isNotificationCenterEnabled())
        return true;
    LOG_DEBUG("Delivering notification %1: %2...", title, informativeText);
    return m_parts.notifications->notify(title, informativeText);
}

bool ApplicationHelpers::openHelpAnchor(const QString& anchor)
{
    LOG_VERBOSE("Opening help anchor %1...", anchor);
    // An anchor names a page; anything that could leave the help folder is none.
    static const QRegularExpression pageName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString path = ApplicationBundle::current().resourcesPath() + QStringLiteral("/help/") + anchor + QStringLiteral(".html");
    if (!pageName.match(anchor).hasMatch() || !QFileInfo::exists(path)) {
        LOG_ERROR("No help page for anchor %1!", anchor);
        return false;
    }
    // The opener is set later through setHelpOpener; until then no help page can be shown.
    if (!m_parts.helpOpener) {
        LOG_ERROR("Nothing to show help page %1 with!", path);
        return false;
    }
    return m_parts.helpOpener->openUrl(QUrl::fromLocalFile(path));
}

QString ApplicationHelpers::contentsOfLastLogFiles() const
{
    const QDir folder(logFilesPath());
    if (!folder.exists())
        return {};
    const QStringList entries = folder.entryList(QDir::Files, QDir::Name);
    // Up to half the files plus one, capped at six: 4 files give 3, 20 files give 6, 1 file gives
    // 1.
    const qsizetype wanted = std::min<qsizetype>(entries.size() / 2, 5) + 1;
    QString contents;
    qsizetype added = 0;
    // Walks the name-sorted list from its end; files that cannot be read as UTF-8 are skipped and
    // do not count toward the number wanted.
    for (qsizetype i = entries.size() - 1; i >= 0 && added < wanted; --i) {
        if (const std::optional<QString> text = readUtf8File(folder.filePath(entries.at(i)))) {
            contents += QStringLiteral("### %1 ###\n%2\n\n").arg(entries.at(i), *text);
            ++added;
        }
    }
    return contents;
}

QString ApplicationHelpers::contentsOfDatabase() const
{
    const std::optional<QString> text = readUtf8File(applicationDatabasePath() + QLatin1Char('/') + applicationStoreFilenameForTextStorage(true));
    // The header always says database.xml, whatever the store file is named.
    return text ? QStringLiteral("### database.xml ###\n%1\n\n").arg(*text) : QString();
}

QDateTime ApplicationHelpers::calculatedBootTime() const
{
    return m_parts.systemTimes->bootTime();
}

QDateTime ApplicationHelpers::calculatedLoginTime() const
{
    return m_parts.systemTimes->loginTime();
}

QString ApplicationHelpers::bootID() const
{
    return m_parts.systemTimes->bootID();
}

QString ApplicationHelpers::loginSessionID() const
{
    return m_parts.systemTimes->loginSessionID();
}

RunJournal* ApplicationHelpers::runJournal()
{
    // call_once makes the journal exactly once even when several threads ask first at the same
    // time.
    std::call_once(m_runJournalMade, [this] { m_runJournal = std::make_unique<RunJournal>(state_directory() + QStringLiteral("/RunJournal")); });
    return m_runJournal.get();
}

// --- Process-wide objects --------------------------------------------------------

LiveMachineStateSource& ApplicationHelpers::machineStateSource()
{
    if (!m_machineStateSource) {
        // The fourth constructor argument is passed as null here.
        m_machineStateSource = std::make_shared<LiveMachineStateSource>(m_facts, m_parts.modifierKeys, m_parts.powerSource, nullptr,
                                                                        m_parts.userDefaults, m_parts.notificationCenter);
        // Reads through this object, so the source sees no items until a managed object context
        // has been set.
        m_machineStateSource->setSortedItemsFunction([this] { return sortedLoginItemsForApplicationGroup(); });
        // Installed as the process default the first time; the destructor removes it again if it
        // is still this one.
        ExecutionValidationParameters::setDefaultMachineStateSource(m_machineStateSource);
    }
    return *m_machineStateSource;
}

void ApplicationHelpers::fetchTimeIntensiveBlockingValues()
{
    // Creates the machine state source first if no one asked for it yet.
    machineStateSource().fetchTimeIntensiveBlockingValues();
}

bool ApplicationHelpers::installKeelhouseServiceFile()
{
    return KeelhouseServiceFile::install(ApplicationBundle::current().keelhouseProgramPath(), QDBusConnection::sessionBus());
}

ApplicationContext& ApplicationHelpers::applicationContext()
{
    if (!m_applicationContext) {
        LOG_DEBUG("Initializing application context due to first access...");
        // Made first so the default machine state source is installed before the application
        // states are registered.
        machineStateSource();
        m_applicationContext = std::make_unique<ApplicationContext>();
        ExecutingApplicationState::registerWithContext(*m_applicationContext, m_parts.workspace);
        DelayBeforeExecutionApplicationState::registerWithContext(*m_applicationContext);
        AutoCloseApplicationState::registerWithContext(*m_applicationContext);
        SystemItemsStateFactories::registerWithContext(*m_applicationContext);
        m_applicationContext->setApplicationHelpers(this);
        m_applicationContext->setModelObjectHelpers(this);
        m_applicationContext->setSystemItemHelpers(this);
        m_applicationContext->setNotificationCenter(m_parts.notificationCenter);
        m_applicationContext->setUserDefaults(m_parts.userDefaults);
        // May load the database from disk here; on failure the context gets null and the
        // initialization error is left for presentDatabaseInitializationError.
        m_applicationContext->setManagedObjectContext(managedObjectContext());
    }
    return *m_applicationContext;
}

void ApplicationHelpers::stopEngine()
{
    if (m_applicationContext)
        m_applicationContext->shutdown();
}

SystemItemsHandling* ApplicationHelpers::systemItemsHandler()
{
    if (!m_systemItemsHandler) {
        LOG_DEBUG("Initializing system items handler due to first access...");
        m_systemItemsHandler = LoginItemsHandler::create();
        // On failure nothing is cached, so the next call tries to create the handler again.
        if (!m_systemItemsHandler) {
            LOG_ERROR("Failed initializing system items handler!");
            return nullptr;
        }
        // The delay is read from user defaults once, when the handler is made; later changes to
        // the setting are not applied here.
        m_systemItemsHandler->setItemsChangedNotificationDelay(m_parts.userDefaults->systemItemsChangedNotificationDelay());
    }
    return m_systemItemsHandler.get();
}

void ApplicationHelpers::cleanUp()
{
    LOG_DEBUG("Cleaning up...");
    // Only change notifications are turned off; the handler itself stays alive.
    if (m_systemItemsHandler)
        m_systemItemsHandler->enableChangeNotifications(false);
}

void ApplicationHelpers::settleKeptAutostartEntries()
{
    // Without a loaded database it cannot be known which autostart copies are still in use, so
    // none are settled.
    if (!m_managedObjectContext)
        return;
    QSet<QString> held;
    for (const DBFileItem* item : m_managedObjectContext->fetch<DBFileItem>())
        held.insert(item->itemPath());
    // A restored file brings its items back, with the copies they name.
    DatabaseSerializer& files = databaseSerializer();
    for (const QString& file : { files.storeFilename(), files.sessionBackupFilename(), files.lastChangeBackupFilename() }) {
        // Anything but a file in a backup's place holds no items (a save sets it aside).
        const bool isFile = AtomicFile::isRegularFile(file);
        // A missing path or anything other than a regular file contributes nothing, while a
        // regular file that fails to parse stops the whole step so no copy is released.
        const std::optional<QVariantMap> contents = isFile ? databaseContentsFromFile(file) : std::nullopt;
        if (!contents && isFile) {
            LOG_WARN("Keeping every copy of autostart entries: %1 cannot be read.", file);
            return;
        }
        // Paths from both the application group and the ignored group count as held.
        for (const QLatin1String group : { MHTextStorageKeys::application, MHTextStorageKeys::ignored }) {
            for (const QVariant& item : contents.value_or(QVariantMap()).value(group).toList())
                held.insert(item.toMap().value(MHTextStorageKeys::itemPath).toString());
        }
    }
    if (const std::unique_ptr<XdgAutostartList> list = XdgAutostartList::fromEnvironment())
        list->settleKeptEntries(held);
}

// --- Items -------------------------------------------------------------------------

QList<DBLoginItem*> ApplicationHelpers::sortedLoginItemsForApplicationGroup()
{
    // Both sorted lists are empty until a managed object context has created the model editing
    // object.
    return m_modelEditing ? m_modelEditing->sortedLoginItemsForApplicationGroup() : QList<DBLoginItem*>();
}

QList<DBLoginItem*> ApplicationHelpers::sortedLoginItemsForGroup(const DBLoginGroup* group)
{
    return m_modelEditing ? m_modelEditing->sortedLoginItemsForGroup(group) : QList<DBLoginItem*>();
}

LoginItemType ApplicationHelpers::typeOfLoginItem(const DBLoginItem* item) const
{
    // A null item counts as a file item.
    return item ? item->loginItemType() : LoginItemTypeFile;
}

// --- Files, volumes and networks ---------------------------------------------------------

bool ApplicationHelpers::isMissingItemAtPath(const QString& path) const
{
    // An empty path counts as missing without asking the workspace.
    return path.isEmpty() || m_parts.workspace->isMissingItemAtPath(path);
}

ItemPathType ApplicationHelpers::typeForItemAtPath(const QString& path) const
{
    return path.isEmpty() ? ItemPathTypeUnknown : m_parts.workspace->typeForItemAtPath(path);
}

QString ApplicationHelpers::displayNameForItemAtPath(const QString& path) const
{
    return path.isEmpty() ? QString() : m_parts.workspace->displayNameForItemAtPath(path);
}

QString ApplicationHelpers::niceDisplayNameForItemAtPath(const QString& path) const
{
    const QFileInfo file(QDir::cleanPath(path));
    const QString suffix = file.suffix();
    // A desktop entry (an application, or our copy of a session entry) is
    // named as the desktop names it, by its localized Name.
    if (suffix == QLatin1String("desktop") && !isMissingItemAtPath(path)) {
        const QString name = displayNameForItemAtPath(path);
        if (!name.isEmpty())
            return name;
    }
    // Desktop entries are this desktop's application bundles.
    if (suffix == QLatin1String("app") || suffix == QLatin1String("desktop"))
        return file.completeBaseName();
    return file.fileName();
}

QString ApplicationHelpers::niceDescriptionForItemAtPath(const QString& path) const
{
    if (isMissingItemAtPath(path))
        return Localizator::shared().niceDescriptionStringForMissingItem();
    const QString description = m_parts.workspace->descriptionForItemAtPath(path);
    // An empty description is logged but still returned, so callers show nothing rather than an
    // error text.
    if (description.isEmpty())
        LOG_WARN("Couldn't get description for %1, error was %2!", path, QStringLiteral("unknown kind of file"));
    return description;
}

QString ApplicationHelpers::iconNameForItemAtPath(const QString& path) const
{
    // A themed warning icon name stands in for any missing item.
    if (isMissingItemAtPath(path))
        return QStringLiteral("dialog-warning");
    return m_parts.workspace->iconNameForItemAtPath(path);
}

QList<AttachedVolumeData> ApplicationHelpers::attachedVolumesData() const
{
    return m_facts->attachedVolumesData();
}

bool ApplicationHelpers::isNetworkReachable() const
{
    return m_facts->isNetworkReachable();
}

QList<NetworkData> ApplicationHelpers::knownNetworks() const
{
    return m_facts->knownNetworks();
}

QList<NetworkData> ApplicationHelpers::currentNetworks() const
{
    return m_facts->currentNetworks();
}

NetworkData ApplicationHelpers::currentNetwork() const
{
    return m_facts->currentNetwork();
}

QList<NetworkData> ApplicationHelpers::cachedNetworks()
{
    // Unlike the other network queries this goes through the machine state source, creating it if
    // needed.
    return machineStateSource().cachedNetworks();
}

QMetaObject::Connection ApplicationHelpers::observeVolumeMounts(const QObject* receiver, std::function<void()> handler) const
{
    // Qt drops the connection when the receiver is destroyed, so the handler never runs for a dead
    // receiver.
    return QObject::connect(m_parts.volumes.get(), &MountedVolumesProvider::volumesChanged, receiver, std::move(handler));
}

// --- The database ------------------------------------------------------------------------

DatabaseSerializer& ApplicationHelpers::databaseSerializer()
{
    if (!m_databaseSerializer)
        m_databaseSerializer = std::make_unique<DatabaseSerializer>(applicationDatabasePath(), cleanApplicationName(), Localizator::shared());
    return *m_databaseSerializer;
}

void ApplicationHelpers::setDatabaseSerializer(std::unique_ptr<DatabaseSerializer> serializer)
{
    m_databaseSerializer = std::move(serializer);
}

void ApplicationHelpers::setManagedObjectContext(std::unique_ptr<ObjectContext> context)
{
    // Model editing holds a reference to the old context, so it is destroyed before the move below
    // destroys that context.
    m_modelEditing.reset();
    m_managedObjectContext = std::move(context);
    if (m_managedObjectContext) {
        m_modelEditing = std::make_unique<ModelEditing>(*m_managedObjectContext, Localizator::shared());
        // Told whatever the notification setting: the user's drop or typing was not kept.
        m_modelEditing->setRefusedTextHandler([this](const QString& text) {
            const Localizator& texts = Localizator::shared();
            m_parts.notifications->notify(texts.notificationTitleForRefusedText(), texts.notificationTextForRefusedText(text));
        });
        // An entry the user moved into an item goes with the item the user deletes.
        m_modelEditing->setDeletedFileItemsHandler([](const QStringList& paths) {
            KeptDesktopEntries kept(KeptDesktopEntries::defaultFolder());
            for (const QString& path : paths)
                kept.releaseDeletedItem(path);
        });
        // File items ask their facts of us; without it no file item could run.
        DBFileItem::setSharedSystemItemHelpers(std::shared_ptr<SystemItemHelping>(std::shared_ptr<void>(), this));
        m_isSharedSystemItemHelpers = true;
    }
    // Keeps an existing application context pointing at the new context, or at null when it was
    // cleared.
    if (m_applicationContext)
        m_applicationContext->setManagedObjectContext(m_managedObjectContext.get());
}

bool ApplicationHelpers::loadDatabaseToManagedObjectContext(ObjectContext& context, Error* error)
{
    return databaseSerializer().loadDatabaseToManagedObjectContext(context, error);
}

bool ApplicationHelpers::saveDatabaseFromManagedObjectContext(ObjectContext& context, bool useLastChangeBackup, Error* error)
{
    return databaseSerializer().saveDatabaseFromManagedObjectContext(context, useLastChangeBackup, error);
}

bool ApplicationHelpers::saveDatabaseFromManagedObjectContext(ObjectContext& context, Error* error)
{
    // Saving without naming a backup uses the last-change backup.
    return saveDatabaseFromManagedObjectContext(context, true, error);
}

ObjectContext* ApplicationHelpers::managedObjectContext()
{
    if (m_managedObjectContext)
        return m_managedObjectContext.get();
    LOG_VERBOSE("Initializing managed object context from saved data...");
    // A folder failure leaves its own error and quit-only attempter in place of a load error.
    if (!initializeAppDataFolder())
        return nullptr;
    LOG_VERBOSE("Initializing managed object context...");
    auto context = std::make_unique<ObjectContext>(Localizator::shared());
    LOG_VERBOSE("Loading database into managed object context...");
    Error error;
    if (!loadDatabaseToManagedObjectContext(*context, &error)) {
        Error::log(QStringLiteral("Failed loading data!"), error);
        setupTextStorageInitializationErrorFromError(error);
        // Nothing is cached on failure, so a later call, such as the one after a restore, loads
        // again.
        return nullptr;
    }
    setManagedObjectContext(std::move(context));
    return m_managedObjectContext.get();
}

void ApplicationHelpers::setupTextStorageInitializationErrorFromError(const Error& error)
{
    const Localizator& texts = Localizator::shared();
    // A backup that cannot be loaded would only take the place of the store.
    const bool canRestore = sessionBackupLoads();
    auto attempter = std::make_shared<ErrorRecoveryAttempter>();
    if (canRestore)
        attempter->addOption(texts.errorForFailedDatabaseInitializationRestoreButton(), [this] { return restoreFromSessionBackup(); });
    const QString store = databaseSerializer().storeFilename();
    // The backups stay: a good one is still there for a restore from the menu.
    attempter->addOption(texts.errorForFailedDatabaseInitializationDeleteButton(),
                         [this, store] { return deleteDatabaseFiles(store, DatabaseArchiver::databaseFiles(store), { store }); });
    attempter->addOption(texts.errorForFailedDatabaseInitializationQuitButton(), quitOption(true));
    Error initializationError = texts.errorForFailedTextStorageInitializationWithRecoveryAttempter(attempter->titles(), canRestore);
    initializationError.addUnderlyingError(error);
    m_databaseInitializationError = initializationError;
    m_recoveryAttempter = std::move(attempter);
}

void ApplicationHelpers::setupCoreDataInitializationErrorFromError(const Error& error)
{
    const Localizator& texts = Localizator::shared();
    auto attempter = std::make_shared<ErrorRecoveryAttempter>();
    // Here quit comes first and is not logged, and delete archives and removes the same older
    // store files.
    attempter->addOption(texts.errorForFailedDatabaseInitializationQuitButton(), quitOption(false));
    const QString store = applicationDatabasePath() + QLatin1Char('/') + applicationStoreFilenameForTextStorage(false);
    attempter->addOption(texts.errorForFailedDatabaseInitializationDeleteButton(),
                         [this, store] {
                             const QStringList files = DatabaseArchiver::sqliteStoreFiles(store);
                             return deleteDatabaseFiles(store, files, files);
                         });
    Error initializationError = texts.errorForFailedCoreDataInitializationWithRecoveryAttempter(attempter->titles());
    initializationError.addUnderlyingError(error);
    m_databaseInitializationError = initializationError;
    m_recoveryAttempter = std::move(attempter);
}

ErrorRecoveryAttempter::Attempt ApplicationHelpers::quitOption(bool logged)
{
    return [this, logged] {
        if (logged)
            LOG_INFO("User chose to quit.");
        // Returning false reports that no recovery happened; the caller learns of the quit from
        // the flag.
        m_databaseInitializationUserChoseQuit = true;
        return false;
    };
}

std::unique_ptr<ObjectContext> ApplicationHelpers::managedObjectContextForMigration(QVariantMap* changed)
{
    LOG_VERBOSE("Initializing managed object context for migration...");
    if (!initializeAppDataFolder())
        return nullptr;
    const QString store = applicationDatabasePath() + QLatin1Char('/') + applicationStoreFilenameForTextStorage(false);
    LOG_VERBOSE("Initializing sqlite persistent store at %1...", store);
    Error error;
    ProgressiveDataMigrator migrator;
    const std::optional<OldStoreGraph> graph = migrator.progressivelyMigrateURL(store, OldStoreModel::currentModel(), &error);
    // Temporary migration files are deleted whether the migration succeeded or not.
    migrator.deleteTemporaryFiles();
    if (!graph) {
        Error::log(QStringLiteral("Failed migrating data from previous version!"), error);
        setupCoreDataInitializationErrorFromError(error);
        return nullptr;
    }
    LOG_VERBOSE("Migration succedded, opening database...");
    auto context = std::make_unique<ObjectContext>(Localizator::shared());
    // The converter may fill changed with what it altered while building the dictionary.
    if (!databaseSerializer().loadDatabaseFromDictionaryRepresentation(OldStoreConverter::dictionaryRepresentation(*graph, changed), *context, &error)) {
        Error::log(QStringLiteral("Failed initializing persistent store:"), error);
        setupCoreDataInitializationErrorFromError(error);
        return nullptr;
    }
    LOG_VERBOSE("Initializing managed object context...");
    // The context is handed to the caller and not installed; setManagedObjectContext is needed for
    // it to become the current one.
    return context;
}

bool ApplicationHelpers::attemptRecoveryFromDatabaseInitializationError(int optionIndex)
{
    // A local copy keeps the attempter alive while an option runs, since a restore that fails to
    // load replaces m_recoveryAttempter with a new one.
    const std::shared_ptr<ErrorRecoveryAttempter> attempter = m_recoveryAttempter;
    return attempter && attempter->attemptRecoveryFromErrorWithOptionIndex(optionIndex);
}

bool ApplicationHelpers::presentDatabaseInitializationError(DialogPresenter& presenter)
{
    if (!m_databaseInitializationError)
        return false;
    DialogPresenter::Request request;
    request.messageText = m_databaseInitializationError->description();
    request.informativeText = m_databaseInitializationError->recoverySuggestion();
    // The cause in the system's words, with its path: often what the user can mend.
    for (const Error& cause : m_databaseInitializationError->underlyingErrors())
        request.informativeText += QStringLiteral("\n\n") + cause.description();
    request.buttons = m_databaseInitializationError->recoveryOptions();
    // indexOf gives -1 when no button carries the quit title.
    request.cancelButton = int(request.buttons.indexOf(Localizator::shared().errorForFailedDatabaseInitializationQuitButton()));
    const int button = presenter.runModal(request).button;
    // Closed without a choice: the cancel answer.
    return attemptRecoveryFromDatabaseInitializationError(button < 0 ? request.cancelButton : button);
}

bool ApplicationHelpers::sessionBackupLoads()
{
    DatabaseSerializer& serializer = databaseSerializer();
    // Parsed without keeping an error, only to learn whether a restore could work.
    return serializer.databaseContentsFromFile(serializer.sessionBackupFilename(), nullptr).has_value();
}

bool ApplicationHelpers::archiveDatabaseFiles(const QString& archivePrefix, const QStringList& files, Error* error)
{
    QString archive;
    if (!DatabaseArchiver(archivePrefix).archiveFiles(files, applicationDatabasePath(), &archive, error)) {
        // error must not be null: it is dereferenced here and filled by the archiver.
        Error::log(QStringLiteral("Failed backing up existing database files!"), *error);
        return false;
    }
    LOG_INFO("Archived database files to %1", archive);
    return true;
}

bool ApplicationHelpers::replaceStoreWithBackup(const QString& backup, const QString& archivePrefix, Error* error)
{
    DatabaseSerializer& serializer = databaseSerializer();
    // Read once and asked again: the file may have changed since it was
    // offered, and what is written is exactly what was checked, whatever
    // happens to the file meanwhile.
    const std::optional<QByteArray> bytes = serializer.loadableDatabaseBytes(backup, error);
    if (!bytes) {
        // error must not be null here either; a failure that set no error is reported as a missing
        // backup.
        if (error->domain().isEmpty())
            *error = Error(MHErrors::domain, 0, QStringLiteral("The backup %1 does not exist.").arg(backup));
        return false;
    }
    // The store is the user's data too, whether it loads or not: it is kept
    // before the backup takes its place.
    const QString store = serializer.storeFilename();
    // A store that is not there needs no archive, and a failed archive stops before the store is
    // touched.
    if (QFileInfo::exists(store) && !archiveDatabaseFiles(archivePrefix, DatabaseArchiver::databaseFiles(store), error))
        return false;
    // One rename, so a failed write leaves the store it would have replaced.
    return serializer.replaceStore(*bytes, error);
}

bool ApplicationHelpers::restoreStoreFromBackup(const QString& backup, Error* error)
{
    // Uses its own archive prefix, apart from the one for files set aside after a failed load.
    return replaceStoreWithBackup(backup, applicationBundleID() + QStringLiteral(".DatabaseBeforeRestore"), error);
}

bool ApplicationHelpers::restoreFromSessionBackup()
{
    LOG_INFO("User chose to restore from backup.");
    DatabaseSerializer& serializer = databaseSerializer();
    if (!QFileInfo::exists(serializer.sessionBackupFilename())) {
        LOG_ERROR("Backup file doesn't exist, can't restore!");
        return false;
    }
    Error error;
    if (!replaceStoreWithBackup(serializer.sessionBackupFilename(), applicationFailedDatabaseBackupFilename(), &error)) {
        Error::log(QStringLiteral("Failed restoring database file from backup!"), error);
        return false;
    }
    // Loads the restored store into a new context; any failure sets up a fresh initialization
    // error.
    if (!managedObjectContext()) {
        LOG_ERROR("Failed loading restored database!");
        return false;
    }
    return true;
}

bool ApplicationHelpers::deleteDatabaseFiles(const QString& store, const QStringList& archived, const QStringList& removed)
{
    LOG_INFO("User chose to delete and start from scratch.");
    // No store means there is nothing to delete, which counts as success without archiving.
    if (!QFileInfo::exists(store))
        return true;
    Error error;
    if (!archiveDatabaseFiles(applicationFailedDatabaseBackupFilename(), archived, &error))
        return false;
    // Removal stops at the first file that cannot be removed; files already removed stay removed,
    // though all were archived first.
    for (const QString& path : removed) {
        QFile file(path);
        if (!file.remove()) {
            Error::log(QStringLiteral("Failed removing database file at %1!").arg(path),
                       Error(MHErrors::domain, 0, file.errorString()));
            return false;
        }
    }
    return true;
}

// --- Saving ------------------------------------------------------------------------------

void ApplicationHelpers::preventSavingUntilRelaunch()
{
    LOG_INFO("Saving stopped until the relaunch, the database file stays as it is.");
    // The flag is never cleared in this object, so every later save is skipped until the process
    // restarts.
    m_savingPreventedUntilRelaunch = true;
}

bool ApplicationHelpers::saveDataToDiskUsingChangeBackup(bool useLastChangeBackup)
{
    LOG_VERBOSE("Saving data to disk %1...", useLastChangeBackup ? QStringLiteral("using last change backup") : QStringLiteral("using session backup"));
    if (debugOptions().value(MHDebugOptions::PreventSave).toBool()) {
        LOG_WARN("Save prevented by debug options!");
        // A prevented save reports success so callers do not treat it as a failure.
        return true;
    }
    if (m_savingPreventedUntilRelaunch) {
        LOG_WARN("Save prevented until the relaunch, the database file stays as it is.");
        return true;
    }
    // Without a loaded database there is nothing to save, and writing would
    // replace a store that could not be read with an empty one.
    ObjectContext* context = m_managedObjectContext.get();
    if (!context) {
        LOG_VERBOSE("No database loaded, nothing to save...");
        return true;
    }
    DatabaseSerializer& serializer = databaseSerializer();
    // The store already holds the database as it is: rewriting it (a quit
    // after a login that changed nothing) costs a disk sync for nothing. A
    // session that did write it still keeps its starting point at quit, and
    // so does a store that has no session backup yet: a database that later
    // fails to load must have one to be restored from.
    if (!context->hasChanges() && !serializer.hasUnwrittenChanges() && !serializer.hasLostStore()) {
        // For example, a quit (session backup) after a session that wrote the store refreshes the
        // session backup, while a save using the last-change backup with no changes writes
        // nothing.
        if (!useLastChangeBackup && (serializer.hasWrittenStoreThisSession() || !serializer.hasSessionBackup())) {
            LOG_VERBOSE("No changes since the last save, backing up the session's start only...");
            serializer.saveSessionBackup();
            showBackupFailure();
        } else {
            LOG_VERBOSE("No changes, nothing to save...");
        }
        return true;
    }
    Error error;
    if (!saveDatabaseFromManagedObjectContext(*context, useLastChangeBackup, &error)) {
        Error::log(QStringLiteral("Failed saving data!"), error);
        // Told once per failure, whatever the notification setting: edits that
        // never reach the disk are lost at quit unless the user acts.
        if (!m_saveFailureShown) {
            const Localizator& texts = Localizator::shared();
            // The flag is set to whether the notice was delivered, so an undelivered one is tried
            // again on the next failure.
            m_saveFailureShown = m_parts.notifications->notify(texts.notificationTitleForFailedSave(),
                                                               texts.notificationTextForFailedSaveWithError(error));
        }
        return false;
    }
    // Reset on success, so the next failure is told again.
    m_saveFailureShown = false;
    // Runs after a successful save too, so a backup failure from this save is told and a cleared
    // one resets the flag.
    showBackupFailure();
    m_parts.notificationCenter->post(MHInternalNotifications::MHDataDidSaveToDisk, context);
    return true;
}

void ApplicationHelpers::showBackupFailure()
{
    const std::optional<Error>& failure = databaseSerializer().backupFailure();
    if (!failure) {
        // No failure clears the shown flag, so the next backup failure is told again.
        m_backupFailureShown = false;
        return;
    }
    // Told whatever the notification setting: the user counts on the backup
    // the day the store is lost.
    if (!m_backupFailureShown) {
        const Localizator& texts = Localizator::shared();
        // Like the save failure flag, this stays false when delivery fails, so the notice is
        // retried on the next call.
        m_backupFailureShown = m_parts.notifications->notify(texts.notificationTitleForFailedBackup(),
                                                             texts.notificationTextForFailedBackupWithError(*failure));
    }
}
