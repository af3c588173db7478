/*
 * Keeps the settings in an INI file through QSettings, layered over factory values registered from
 * a property list or a map. Each read asks the file first and falls back to the factory tree, both
 * addressed by the same dotted key path. Each write goes through store, which writes text, syncs
 * the file at once and emits changed. Typed getters turn text or factory values into bools,
 * floats, unsigned numbers, dates, strings or colours and refuse values that make no sense.
 * m_mutex guards m_settings, m_factory and the colour cache.
 */
#include "foundation/UserDefaults.h"

#include "foundation/AtomicFile.h"
#include "foundation/Log.h"
#include "foundation/PropertyList.h"

#include <QStandardPaths>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

// Dots become slashes, which QSettings treats as groups: "Logging.LogFilesToKeep" is stored as
// LogFilesToKeep in the Logging group.
QString settingsKey(const QString& keyPath)
{
    QString key = keyPath;
    return key.replace(QLatin1Char('.'), QLatin1Char('/'));
}

// Merges source into target, descending into dictionaries present in both.
void mergeLeaves(QVariantMap& target, const QVariantMap& source)
{
    // Only where both sides hold a dictionary are the two merged; anything else from source
    // replaces the target's entry. Registering {Layout:{A:1}} over {Layout:{B:2}} gives
    // {Layout:{A:1,B:2}}, while registering {Layout:3} replaces the whole dictionary.
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        auto existing = target.find(it.key());
        if (existing != target.end() && existing->typeId() == QMetaType::QVariantMap && it->typeId() == QMetaType::QVariantMap) {
            QVariantMap merged = existing->toMap();
            mergeLeaves(merged, it->toMap());
            *existing = merged;
        } else {
            target.insert(it.key(), *it);
        }
    }
}

QVariant leafOf(const QVariantMap& map, const QString& keyPath)
{
    // Walks the factory tree one dotted word at a time. A missing word, or a non-dictionary met
    // before the last word, yields an invalid QVariant.
    const QStringList words = keyPath.split(QLatin1Char('.'));
    QVariant node = map;
    for (const QString& word : words) {
        if (node.typeId() != QMetaType::QVariantMap)
            return {};
        node = node.toMap().value(word);
    }
    return node;
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

bool toBool(const QVariant& value)
{
    // Text is read loosely: "true" and "yes" in any case are true, and other text is true only if
    // it parses as a nonzero number. So "2" is true, while "no" and "off" are false. Other types
    // use QVariant's own conversion.
    if (!isText(value))
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"yes")
        return true;
    return text.toDouble() != 0;
}

// Every float setting is a size, a share, a time or a rate: a value that is not
// a finite, non-negative float ("inf", "nan", "1e39", "-5") is no value.
std::optional<float> toFloat(const QVariant& value)
{
    bool ok = false;
    const double number = isText(value) ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    // The checks run on the float, so a value that fits a double but not a float, such as 1e39,
    // becomes infinite and is refused.
    const float result = float(number);
    if (!ok || !std::isfinite(result) || result < 0)
        return std::nullopt;
    return result;
}

// Empty when the value does not read as an unsigned number (text that is not
// one, or one too large for the type).
std::optional<quint64> toUnsigned(const QVariant& value)
{
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    if (isText(value)) {
        // The whole trimmed text must parse as an unsigned number; "3.5", or anything past the
        // largest quint64, fails.
        const quint64 number = value.toString().trimmed().toULongLong(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::UInt)
        return value.toULongLong();
    // Negative or fractional factory values must not wrap around.
    const double number = value.toDouble(&ok);
    // The bound is 2^64 as a double. A fractional factory value such as 2.7 truncates to 2.
    return ok && number >= 0 && number < 18446744073709551616.0 ? quint64(number) : 0;
}

// QSettings opens the file, and its QLockFile the lock, without a thought for
// what they find: a pipe there blocks the open for good, a folder at the lock
// makes the lock wait for ever. Only a regular file may be there for them; a
// link at the settings file is followed, as dotfile managers link it on purpose.
const QString& makeWayForSettings(const QString& filePath)
{
    // The settings file may be a link to a regular file, but the lock file must itself be a
    // regular file or absent. The results of both calls are not looked at.
    AtomicFile::makeWay(filePath, AtomicFile::Links::Follow);
    AtomicFile::makeWay(filePath + QStringLiteral(".lock"), AtomicFile::Links::Refuse);
    // Returning the path lets the constructor clear the way inside m_settings's initialiser,
    // before QSettings first looks at the file.
    return filePath;
}

QDateTime toDate(const QVariant& value)
{
    // Text is ISO 8601 with milliseconds, as setDate writes it. Text that fails to parse, and any
    // type other than text or QDateTime, gives an invalid QDateTime.
    if (isText(value))
        return QDateTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs).toUTC();
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime().toUTC() : QDateTime();
}

} // namespace

UserDefaults::UserDefaults(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_settings(makeWayForSettings(filePath), QSettings::IniFormat)
{
}

UserDefaults::~UserDefaults() = default;

void UserDefaults::synchronize()
{
    const std::lock_guard lock(m_mutex);
    // Clears the way again, since something else may have taken the file's place since
    // construction.
    makeWayForSettings(m_settings.fileName());
    m_settings.sync();
}

UserDefaults& UserDefaults::standard()
{
    // Built on first use and shared for the rest of the program; C++ runs that first construction
    // once, even across threads.
    static UserDefaults defaults(standardFilePath());
    return defaults;
}

QString UserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Lanternwick/Lanternwick.conf");
}

QString UserDefaults::filePath() const
{
    std::lock_guard lock(m_mutex);
    return m_settings.fileName();
}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    std::lock_guard lock(m_mutex);
    // A later registration wins over an earlier one for the same leaf; at read time the file's
    // values are looked up before any of them.
    mergeLeaves(m_factory, defaults);
}

bool UserDefaults::registerDefaultsFromFile(const QString& path, Error* error)
{
    // On failure, error is left as PropertyList set it and nothing is registered.
    const auto defaults = PropertyList::dictionaryFromFile(path, error);
    if (!defaults)
        return false;
    registerDefaults(*defaults);
    return true;
}

// Callers must already hold m_mutex; value and cachedColorForKey take it first.
QVariant UserDefaults::lookupLocked(const QString& keyPath) const
{
    const QVariant user = m_settings.value(settingsKey(keyPath));
    return user.isValid() ? user : leafOf(m_factory, keyPath);
}

QVariant UserDefaults::value(const QString& keyPath) const
{
    std::lock_guard lock(m_mutex);
    return lookupLocked(keyPath);
}

namespace {

void collectLeaves(const QVariantMap& map, const QString& prefix, QVariantMap& leaves)
{
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        const QString keyPath = prefix.isEmpty() ? entry.key() : prefix + QLatin1Char('.') + entry.key();
        if (entry.value().typeId() == QMetaType::QVariantMap)
            collectLeaves(entry.value().toMap(), keyPath, leaves);
        else
            leaves.insert(keyPath, entry.value());
    }
}

} // namespace

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(m_mutex);
    QVariantMap leaves;
    // Factory leaves are flattened to dotted paths, and then each key in the file overwrites its
    // counterpart with its slashes turned back into dots. So a file key Layout/X replaces the
    // factory's Layout.X.
    collectLeaves(m_factory, QString(), leaves);
    for (const QString& key : m_settings.allKeys())
        leaves.insert(QString(key).replace(QLatin1Char('/'), QLatin1Char('.')), m_settings.value(key));
    return leaves;
}

bool UserDefaults::hasUserValue(const QString& keyPath) const
{
    std::lock_guard lock(m_mutex);
    // Only the file counts here; a key that has just a factory value gives false.
    return m_settings.contains(settingsKey(keyPath));
}

void UserDefaults::store(const QString& keyPath, const QString& text)
{
    {
        std::lock_guard lock(m_mutex);
        // A null text removes the key, so the factory value shows again; any other text, the empty
        // one included, is stored.
        if (text.isNull())
            m_settings.remove(settingsKey(keyPath));
        else
            m_settings.setValue(settingsKey(keyPath), text);
        // Written at once so that another process, or another instance on the
        // same file, reads the new value.
        makeWayForSettings(m_settings.fileName());
        m_settings.sync();
        // A failed write is only logged; changed is still emitted below.
        if (m_settings.status() != QSettings::NoError)
            LOG_ERROR("Failed writing setting %1 to %2!", keyPath, m_settings.fileName());
    }
    // Emitted after the lock is released, so slots run without m_mutex held.
    Q_EMIT changed(keyPath);
}

void UserDefaults::removeValue(const QString& keyPath)
{
    store(keyPath, QString());
}

bool UserDefaults::boolForKey(const QString& keyPath) const { return toBool(value(keyPath)); }
float UserDefaults::floatForKey(const QString& keyPath) const
{
    const QVariant stored = value(keyPath);
    // A usable value, from the file or the factory, is returned as it is, and a key with neither
    // gives 0 silently. Otherwise the stored value is unusable, and the factory value, or 0 if
    // that is unusable too, is used with a warning: "-5" in the file over a factory 2.5 gives 2.5.
    if (const std::optional<float> number = toFloat(stored))
        return *number;
    if (!stored.isValid())
        return 0.0f;
    std::lock_guard lock(m_mutex);
    const std::optional<float> factory = toFloat(leafOf(m_factory, keyPath));
    LOG_WARN("Setting %1 holds no usable number, using %2", keyPath, factory.value_or(0.0f));
    return factory.value_or(0.0f);
}

quint64 UserDefaults::unsignedIntegerForKey(const QString& keyPath) const
{
    return unsignedIntegerForKey(keyPath, std::numeric_limits<quint64>::max());
}

quint64 UserDefaults::unsignedIntegerForKey(const QString& keyPath, quint64 maximum) const
{
    std::lock_guard lock(m_mutex);
    const std::optional<quint64> user = toUnsigned(m_settings.value(settingsKey(keyPath)));
    // A file value above maximum, or one that does not read as unsigned, falls back to the factory
    // value and then to 0. With maximum INT32_MAX, a stored 5000000000 gives the factory value.
    if (user && *user <= maximum)
        return *user;
    return toUnsigned(leafOf(m_factory, keyPath)).value_or(0);
}

QDateTime UserDefaults::dateForKey(const QString& keyPath) const { return toDate(value(keyPath)); }
QString UserDefaults::stringForKey(const QString& keyPath) const
{
    const QVariant stored = value(keyPath);
    // A value QVariant cannot turn into text, or a missing one, gives a null string rather than a
    // guess.
    return stored.canConvert<QString>() ? stored.toString() : QString();
}

void UserDefaults::setBool(const QString& keyPath, bool value)
{
    // Stored as the words toBool reads back as true and false.
    store(keyPath, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void UserDefaults::setFloat(const QString& keyPath, float value)
{
    // Nine significant digits give back the same float.
    store(keyPath, QString::number(double(value), 'g', 9));
}

void UserDefaults::setUnsignedInteger(const QString& keyPath, quint64 value)
{
    store(keyPath, QString::number(value));
}

void UserDefaults::setDate(const QString& keyPath, const QDateTime& value)
{
    // An invalid date removes the key instead of storing text that toDate could not parse back.
    if (!value.isValid()) {
        removeValue(keyPath);
        return;
    }
    // Always in UTC, so the stored text does not depend on the time zone it was written in.
    store(keyPath, value.toUTC().toString(Qt::ISODateWithMs));
}

void UserDefaults::setString(const QString& keyPath, const QString& value)
{
    // An empty string is a value, not a removal.
    store(keyPath, value.isNull() ? QStringLiteral("") : value);
}

RgbaColor UserDefaults::newColorRefFromString(const QString& string, const QString& key)
{
    QString problem;
    const auto color = RgbaColor::fromString(string, key, &problem);
    if (color)
        return *color;
    // Only a hand-edited file gets here; drawing on in a clear colour beats
    // stopping the program.
    LOG_ERROR("%1", problem);
    return RgbaColor::genericTransparent();
}

RgbaColor UserDefaults::genericTransparentColor() const
{
    return RgbaColor::genericTransparent();
}

RgbaColor UserDefaults::cachedColorForKey(const QString& keyPath) const
{
    std::lock_guard lock(m_mutex);
    // The first lookup for each key is kept in m_colors and answers later calls; store here does
    // not clear that cache.
    auto cached = m_colors.constFind(keyPath);
    if (cached != m_colors.cend())
        return *cached;
    RgbaColor color = newColorRefFromString(lookupLocked(keyPath).toString(), keyPath);
    // Decided by the file alone, so a factory colour found through lookupLocked stays unmarked.
    color.isChosenByUser = m_settings.contains(settingsKey(keyPath));
    m_colors.insert(keyPath, color);
    return color;
}

void UserDefaults::migrateUserDefaults()
{
    // A file with no schema version and no factory value reads 0 and is migrated as schema 1. The
    // stored 2 then stops the migration from running again.
    if (versionOfUserDefaultsSchema() <= 1.0f)
        migrateUserDefaultsFromSchema1To2();
}

void UserDefaults::migrateUserDefaultsFromSchema1To2()
{
    // Each mover reads the old key through the typed getter, so the value is converted as a bool
    // or a float, and writes it under the new key with the given setter.
    const auto moveBool = [this](const QString& oldKey, void (UserDefaults::*setter)(bool)) {
        (this->*setter)(boolForKey(oldKey));
    };
    const auto moveFloat = [this](const QString& oldKey, void (UserDefaults::*setter)(float)) {
        (this->*setter)(floatForKey(oldKey));
    };
    const QList<std::pair<QString, std::function<void(const QString&)>>> moves = {
        { QStringLiteral("EnableLanternwick"), [&](const QString& k) { moveBool(k, &UserDefaults::setIsLanternwickEnabled); } },
        { QStringLiteral("ExecuteItemsAfterStartup"), [&](const QString& k) { moveBool(k, &UserDefaults::setIsItemsExecutionAfterLaunchEnabled); } },
        { QStringLiteral("ExecuteItemsAfterSleep"), [&](const QString& k) { moveBool(k, &UserDefaults::setIsItemsExecutionAfterAwakingFromSleepEnabled); } },
        { QStringLiteral("ExecuteOnEveryStartup"), [&](const QString& k) { moveBool(k, &UserDefaults::setIsItemsExecutionOnManualLaunchEnabled); } },
        { QStringLiteral("StartupCloseAfterExecution"), [&](const QString& k) { moveBool(k, &UserDefaults::setIsAutoCloseAfterItemsExecutionEnabled); } },
        { QStringLiteral("StartupAutoCloseDelay"), [&](const QString& k) { moveFloat(k, &UserDefaults::setDelayBeforeAutoClosingAfterItemsExecution); } },
        { QStringLiteral("UseDelayBeforeExecuting"), [&](const QString& k) { moveBool(k, &UserDefaults::setIsDelayBeforeItemsExecutionEnabled); } },
        { QStringLiteral("DelayValueBeforeExecuting"), [&](const QString& k) { moveFloat(k, &UserDefaults::setDelayBeforeItemsExecution); } },
    };
    for (const auto& [oldKey, move] : moves) {
        // Only keys set in the file are moved; an old key with just a factory value is left alone.
        // The new value is written before the old key is removed, so a cut-short run leaves the
        // setting under both names rather than under neither.
        if (!hasUserValue(oldKey))
            continue;
        move(oldKey);
        removeValue(oldKey);
    }
    // Set even when nothing was moved.
    setVersionOfUserDefaultsSchema(2.0f);
}

float UserDefaults::itemsListsHeightBasedOnCurrentSizeSetting() const
{
    // Any nonzero size picks the simple item view's cell height; 0 picks the login item view's.
    return itemsListsSize() != 0 ? simpleItemViewCellHeight() : loginItemViewCellHeight();
}

bool UserDefaults::skipContainerDataMigration() const { return boolForKey(QStringLiteral("SkipContainerDataMigration")); }
void UserDefaults::setSkipContainerDataMigration(bool value) { setBool(QStringLiteral("SkipContainerDataMigration"), value); }
float UserDefaults::versionOfUserDefaultsSchema() const { return floatForKey(QStringLiteral("DefaultsSchemaVersion")); }
void UserDefaults::setVersionOfUserDefaultsSchema(float value) { setFloat(QStringLiteral("DefaultsSchemaVersion"), value); }
bool UserDefaults::isNotificationCenterEnabled() const { return boolForKey(QStringLiteral("IsNotificationCenterEnabled")); }
void UserDefaults::setIsNotificationCenterEnabled(bool value) { setBool(QStringLiteral("IsNotificationCenterEnabled"), value); }
bool UserDefaults::isLaunchAfterRestart() const { return boolForKey(QStringLiteral("IsLaunchAfterRestart")); }
void UserDefaults::setIsLaunchAfterRestart(bool value) { setBool(QStringLiteral("IsLaunchAfterRestart"), value); }
bool UserDefaults::isLanternwickEnabled() const { return boolForKey(QStringLiteral("IsLanternwickEnabled")); }
void UserDefaults::setIsLanternwickEnabled(bool value) { setBool(QStringLiteral("IsLanternwickEnabled"), value); }
bool UserDefaults::isItemsExecutionAfterLaunchEnabled() const { return boolForKey(QStringLiteral("IsItemsExecutionAfterLaunchEnabled")); }
void UserDefaults::setIsItemsExecutionAfterLaunchEnabled(bool value) { setBool(QStringLiteral("IsItemsExecutionAfterLaunchEnabled"), value); }
bool UserDefaults::isItemsExecutionAfterAwakingFromSleepEnabled() const { return boolForKey(QStringLiteral("IsItemsExecutionAfterAwakingFromSleepEnabled")); }
void UserDefaults::setIsItemsExecutionAfterAwakingFromSleepEnabled(bool value) { setBool(QStringLiteral("IsItemsExecutionAfterAwakingFromSleepEnabled"), value); }
bool UserDefaults::isItemsExecutionOnManualLaunchEnabled() const { return boolForKey(QStringLiteral("IsItemsExecutionOnManualLaunchEnabled")); }
void UserDefaults::setIsItemsExecutionOnManualLaunchEnabled(bool value) { setBool(QStringLiteral("IsItemsExecutionOnManualLaunchEnabled"), value); }
bool UserDefaults::isAutoCloseAfterItemsExecutionEnabled() const { return boolForKey(QStringLiteral("IsAutoCloseAfterItemsExecutionEnabled")); }
void UserDefaults::setIsAutoCloseAfterItemsExecutionEnabled(bool value) { setBool(QStringLiteral("IsAutoCloseAfterItemsExecutionEnabled"), value); }
float UserDefaults::delayBeforeAutoClosingAfterItemsExecution() const { return floatForKey(QStringLiteral("DelayBeforeAutoClosingAfterItemsExecution")); }
void UserDefaults::setDelayBeforeAutoClosingAfterItemsExecution(float value) { setFloat(QStringLiteral("DelayBeforeAutoClosingAfterItemsExecution"), value); }
bool UserDefaults::isDelayBeforeItemsExecutionEnabled() const { return boolForKey(QStringLiteral("IsDelayBeforeItemsExecutionEnabled")); }
void UserDefaults::setIsDelayBeforeItemsExecutionEnabled(bool value) { setBool(QStringLiteral("IsDelayBeforeItemsExecutionEnabled"), value); }
float UserDefaults::delayBeforeItemsExecution() const { return floatForKey(QStringLiteral("DelayBeforeItemsExecution")); }
void UserDefaults::setDelayBeforeItemsExecution(float value) { setFloat(QStringLiteral("DelayBeforeItemsExecution"), value); }
bool UserDefaults::isDelayBetweenItemsDuringExecutionEnabled() const { return boolForKey(QStringLiteral("IsDelayBetweenItemsDuringExecutionEnabled")); }
void UserDefaults::setIsDelayBetweenItemsDuringExecutionEnabled(bool value) { setBool(QStringLiteral("IsDelayBetweenItemsDuringExecutionEnabled"), value); }
float UserDefaults::delayBetweenItemsDuringExecution() const { return floatForKey(QStringLiteral("DelayBetweenItemsDuringExecution")); }
void UserDefaults::setDelayBetweenItemsDuringExecution(float value) { setFloat(QStringLiteral("DelayBetweenItemsDuringExecution"), value); }
// A file value that does not read as unsigned falls back to the factory value, then to 0.
quint64 UserDefaults::applicationRunMode() const { return unsignedIntegerForKey(QStringLiteral("ApplicationRunMode")); }
void UserDefaults::setApplicationRunMode(quint64 value) { setUnsignedInteger(QStringLiteral("ApplicationRunMode"), value); }
quint64 UserDefaults::itemsListsSize() const { return unsignedIntegerForKey(QStringLiteral("ItemsListsSize")); }
void UserDefaults::setItemsListsSize(quint64 value) { setUnsignedInteger(QStringLiteral("ItemsListsSize"), value); }
bool UserDefaults::showMainWindowAfterLaunch() const { return boolForKey(QStringLiteral("ShowMainWindowAfterLaunch")); }
void UserDefaults::setShowMainWindowAfterLaunch(bool value) { setBool(QStringLiteral("ShowMainWindowAfterLaunch"), value); }
bool UserDefaults::showWelcomeWindow() const { return boolForKey(QStringLiteral("ShowWelcomeWindow")); }
void UserDefaults::setShowWelcomeWindow(bool value) { setBool(QStringLiteral("ShowWelcomeWindow"), value); }
bool UserDefaults::showExecutionProgressInDockIcon() const { return boolForKey(QStringLiteral("ShowExecutionProgressInDockIcon")); }
void UserDefaults::setShowExecutionProgressInDockIcon(bool value) { setBool(QStringLiteral("ShowExecutionProgressInDockIcon"), value); }
QDateTime UserDefaults::lastBootTime() const { return dateForKey(QStringLiteral("LastBootTime")); }
void UserDefaults::setLastBootTime(const QDateTime& value) { setDate(QStringLiteral("LastBootTime"), value); }
QString UserDefaults::lastBootID() const { return stringForKey(QStringLiteral("LastBootID")); }
// setString keeps an empty ID as a stored empty value rather than removing the key.
void UserDefaults::setLastBootID(const QString& value) { setString(QStringLiteral("LastBootID"), value); }
QDateTime UserDefaults::lastLoginTime() const { return dateForKey(QStringLiteral("LastLoginTime")); }
void UserDefaults::setLastLoginTime(const QDateTime& value) { setDate(QStringLiteral("LastLoginTime"), value); }
QString UserDefaults::lastLoginSessionID() const { return stringForKey(QStringLiteral("LastLoginSessionID")); }
void UserDefaults::setLastLoginSessionID(const QString& value) { setString(QStringLiteral("LastLoginSessionID"), value); }
QString UserDefaults::sparkleFeedURL() const { return stringForKey(QStringLiteral("SUFeed")); }
void UserDefaults::setSparkleFeedURL(const QString& value) { setString(QStringLiteral("SUFeed"), value); }
bool UserDefaults::skipDisableLanternwickDialog() const { return boolForKey(QStringLiteral("SkipDisableLanternwickDialog")); }
void UserDefaults::setSkipDisableLanternwickDialog(bool value) { setBool(QStringLiteral("SkipDisableLanternwickDialog"), value); }
bool UserDefaults::skipDeleteSystemItemsDialog() const { return boolForKey(QStringLiteral("SkipDeleteSystemItemsDialog")); }
void UserDefaults::setSkipDeleteSystemItemsDialog(bool value) { setBool(QStringLiteral("SkipDeleteSystemItemsDialog"), value); }
bool UserDefaults::isLoggingToFileEnabled() const { return boolForKey(QStringLiteral("LogToFile")); }
void UserDefaults::setIsLoggingToFileEnabled(bool value) { setBool(QStringLiteral("LogToFile"), value); }
// Used as an int: a larger value would wrap around into some level.
quint64 UserDefaults::loggingVerbosityLevel() const { return unsignedIntegerForKey(QStringLiteral("LogVerbosity"), INT32_MAX); }
void UserDefaults::setLoggingVerbosityLevel(quint64 value) { setUnsignedInteger(QStringLiteral("LogVerbosity"), value); }
// A dotted key, so in the file it lives in the Logging group.
quint64 UserDefaults::loggingNumberOfFilesToKeep() const { return unsignedIntegerForKey(QStringLiteral("Logging.LogFilesToKeep")); }
void UserDefaults::setLoggingNumberOfFilesToKeep(quint64 value) { setUnsignedInteger(QStringLiteral("Logging.LogFilesToKeep"), value); }
bool UserDefaults::isLoggingObservationsEnabled() const { return boolForKey(QStringLiteral("Logging.LogObservations")); }
void UserDefaults::setIsLoggingObservationsEnabled(bool value) { setBool(QStringLiteral("Logging.LogObservations"), value); }
bool UserDefaults::isLoggingViewsEnabled() const { return boolForKey(QStringLiteral("Logging.LogViews")); }
void UserDefaults::setIsLoggingViewsEnabled(bool value) { setBool(QStringLiteral("Logging.LogViews"), value); }

// These tweaking values have no setters here and come from the factory unless the file overrides
// them. Going through floatForKey, a delay never comes back negative or infinite.
float UserDefaults::systemItemsChangedNotificationDelay() const { return floatForKey(QStringLiteral("Tweaking.Delays.SystemItemsChangedNotificationDelay")); }
float UserDefaults::dragDropDatabaseUpdateDelay() const { return floatForKey(QStringLiteral("Tweaking.Delays.DragDropDatabaseUpdateDelay")); }
float UserDefaults::loginItemsExecutionTickDelay() const { return floatForKey(QStringLiteral("Tweaking.Delays.LoginItemsExecutionTickDelay")); }

float UserDefaults::delayLoginItemDefaultDelay() const { return floatForKey(QStringLiteral("Tweaking.DefaultValues.DelayLoginItemDefaultDelayValue")); }
bool UserDefaults::isDoubleClickToLaunchItemsEnabled() const { return boolForKey(QStringLiteral("Tweaking.DefaultValues.IsDoubleClickToLaunchItemsEnabled")); }
bool UserDefaults::isDoubleClickToShowPathsEnabled() const { return boolForKey(QStringLiteral("Tweaking.DefaultValues.IsDoubleClickToShowPathsEnabled")); }
bool UserDefaults::isLaunchParametersStatusEnabled() const { return boolForKey(QStringLiteral("Tweaking.DefaultValues.IsLaunchParametersStatusEnabled")); }
bool UserDefaults::isLaunchInBackgroundEnabled() const { return boolForKey(QStringLiteral("Tweaking.DefaultValues.IsLaunchInBackgroundEnabled")); }
bool UserDefaults::isForcedItemHideEnabled() const { return boolForKey(QStringLiteral("Tweaking.DefaultValues.IsForcedItemHideEnabled")); }

float UserDefaults::maximumWaitForPreviousItemDelay() const { return floatForKey(QStringLiteral("Tweaking.Timings.MaxWaitForPreviousItemDelay")); }
float UserDefaults::waitForPreviousItemPostDelay() const { return floatForKey(QStringLiteral("Tweaking.Timings.WaitForPreviousItemPostDelay")); }
float UserDefaults::numberOfWaitForPreviousItemChecksPerSecond() const { return floatForKey(QStringLiteral("Tweaking.Timings.NumberOfWaitForPreviousItemChecksPerSecond")); }
float UserDefaults::numberOfExecutionNotificationsPerSecond() const { return floatForKey(QStringLiteral("Tweaking.Timings.NumberOfExecutionNotificationsPerSecond")); }
float UserDefaults::systemBootDetectionAllowedDifference() const { return floatForKey(QStringLiteral("Tweaking.Timings.SystemBootDetectionAllowedDifference")); }
float UserDefaults::creditsScrollAnimationInterval() const { return floatForKey(QStringLiteral("Tweaking.Timings.CreditsScrollAnimationInterval")); }
float UserDefaults::dockAnimationSampleInterval() const { return floatForKey(QStringLiteral("Tweaking.Timings.DockAnimationSampleInterval")); }
float UserDefaults::networkScanInterval() const { return floatForKey(QStringLiteral("Tweaking.Timings.NetworkScanInterval")); }

float UserDefaults::mainItemsViewSimulatePowerSourceImageSize() const { return floatForKey(QStringLiteral("Layout.MainItemsView.SimulatePowerSourceImageSize")); }

// Constraint and layout strings come back as stored; an absent key with no factory value gives a
// null QString.
QString UserDefaults::mainWindowHorizontalConstraints() const { return stringForKey(QStringLiteral("Layout.MainWindow.HorizontalConstraints")); }
QString UserDefaults::mainWindowVerticalConstraints() const { return stringForKey(QStringLiteral("Layout.MainWindow.VerticalConstraints")); }

float UserDefaults::systemItemViewCellHeight() const { return floatForKey(QStringLiteral("Layout.SystemItemView.CellHeight")); }
QString UserDefaults::systemItemViewIconHorizontalLayout() const { return stringForKey(QStringLiteral("Layout.SystemItemView.IconHorizontalLayout")); }
QString UserDefaults::systemItemViewIconVerticalLayout() const { return stringForKey(QStringLiteral("Layout.SystemItemView.IconVerticalLayout")); }
QString UserDefaults::systemItemViewNameHorizontalLayout() const { return stringForKey(QStringLiteral("Layout.SystemItemView.NameHorizontalLayout")); }
QString UserDefaults::systemItemViewNameVerticalLayout() const { return stringForKey(QStringLiteral("Layout.SystemItemView.NameVerticalLayout")); }
QString UserDefaults::systemItemViewKindHorizontalLayout() const { return stringForKey(QStringLiteral("Layout.SystemItemView.KindHorizontalLayout")); }
QString UserDefaults::systemItemViewKindVerticalLayout() const { return stringForKey(QStringLiteral("Layout.SystemItemView.KindVerticalLayout")); }

float UserDefaults::loginItemViewCellHeight() const { return floatForKey(QStringLiteral("Layout.LoginItemView.CellHeight")); }
float UserDefaults::loginItemViewDisabledAlpha() const { return floatForKey(QStringLiteral("Layout.LoginItemView.DisabledAlpha")); }
// Colours go through cachedColorForKey: each key is parsed once, and an unparsable colour becomes
// transparent white with an error logged.
RgbaColor UserDefaults::loginItemViewCellDelimiterColor() const { return cachedColorForKey(QStringLiteral("Layout.LoginItemView.DelimiterColor")); }
RgbaColor UserDefaults::itemTableRowViewExecutingBackgroundColor() const { return cachedColorForKey(QStringLiteral("Layout.LoginItemView.ExecutingBackgroundColor")); }
RgbaColor UserDefaults::itemTableRowViewExecutionPreventedBackgroundColor() const { return cachedColorForKey(QStringLiteral("Layout.LoginItemView.ExecutionPreventedBackgroundColor")); }
RgbaColor UserDefaults::itemTableRowViewAlternateBackgroundColor() const { return cachedColorForKey(QStringLiteral("Layout.LoginItemView.AlternateRowBackgroundColor")); }
RgbaColor UserDefaults::itemDisabledActionIconColor() const { return cachedColorForKey(QStringLiteral("Layout.LoginItemView.DisabledActionIconColor")); }

// This cell height and the login item view's are the two that
// itemsListsHeightBasedOnCurrentSizeSetting picks between.
float UserDefaults::simpleItemViewCellHeight() const { return floatForKey(QStringLiteral("Layout.SimpleItemView.CellHeight")); }
float UserDefaults::simpleItemViewDisabledAlpha() const { return floatForKey(QStringLiteral("Layout.SimpleItemView.DisabledAlpha")); }
RgbaColor UserDefaults::utilityRowViewOutsideColor() const { return cachedColorForKey(QStringLiteral("Layout.SimpleItemView.OutsideColor")); }
RgbaColor UserDefaults::utilityRowViewInsideColor() const { return cachedColorForKey(QStringLiteral("Layout.SimpleItemView.InsideColor")); }

float UserDefaults::startupConditionsListViewMinItemWidth() const { return floatForKey(QStringLiteral("Layout.StartupConditionsListView.MinItemWidth")); }
float UserDefaults::startupConditionsListViewMinWidthThreshold() const { return floatForKey(QStringLiteral("Layout.StartupConditionsListView.MinWidthThreshold")); }
float UserDefaults::startupConditionsListViewItemTextPadding() const { return floatForKey(QStringLiteral("Layout.StartupConditionsListView.ItemTextPadding")); }
float UserDefaults::startupConditionsListViewItemSpacing() const { return floatForKey(QStringLiteral("Layout.StartupConditionsListView.ItemSpacing")); }
RgbaColor UserDefaults::startupConditionsListViewTextColor() const { return cachedColorForKey(QStringLiteral("Layout.StartupConditionsListView.TextColor")); }
RgbaColor UserDefaults::startupConditionsListViewBorderColor() const { return cachedColorForKey(QStringLiteral("Layout.StartupConditionsListView.BorderColor")); }
RgbaColor UserDefaults::startupConditionsListViewBackgroundColor() const { return cachedColorForKey(QStringLiteral("Layout.StartupConditionsListView.BackgroundColor")); }
RgbaColor UserDefaults::startupConditionsListViewSimulationAllowTextColor() const { return cachedColorForKey(QStringLiteral("Layout.StartupConditionsListView.SimulationAllowTextColor")); }
RgbaColor UserDefaults::startupConditionsListViewSimulationAllowBorderColor() const { return cachedColorForKey(QStringLiteral("Layout.StartupConditionsListView.SimulationAllowBorderColor")); }
RgbaColor UserDefaults::startupConditionsListViewSimulationAllowBackgroundColor() const { return cachedColorForKey(QStringLiteral("Layout.StartupConditionsListView.SimulationAllowBackgroundColor")); }
RgbaColor UserDefaults::startupConditionsListViewSimulationPreventTextColor() const { return cachedColorForKey(QStringLiteral("Layout.StartupConditionsListView.SimulationPreventTextColor")); }
RgbaColor UserDefaults::startupConditionsListViewSimulationPreventBorderColor() const { return cachedColorForKey(QStringLiteral("Layout.StartupConditionsListView.SimulationPreventBorderColor")); }
RgbaColor UserDefaults::startupConditionsListViewSimulationPreventBackgroundColor() const { return cachedColorForKey(QStringLiteral("Layout.StartupConditionsListView.SimulationPreventBackgroundColor")); }

float UserDefaults::itemInspectorViewHeight() const { return floatForKey(QStringLiteral("Layout.ItemInspectorView.InspectorHeight")); }
float UserDefaults::itemInspectorViewItemStartupModeImageSize() const { return floatForKey(QStringLiteral("Layout.ItemInspectorView.ItemStartupModeImageSize")); }
float UserDefaults::itemInspectorDefaultItemInfoHeight() const { return floatForKey(QStringLiteral("Layout.ItemInspectorView.DefaultItemInfoHeight")); }
// AlternateRowBackgroundColor exists under two views; the full key path keeps their cache entries
// and their isChosenByUser marks apart.
RgbaColor UserDefaults::itemInspectorItemsTableAlternateBackgroundColor() const { return cachedColorForKey(QStringLiteral("Layout.ItemInspectorView.AlternateRowBackgroundColor")); }
RgbaColor UserDefaults::itemInspectorItemsTableDelimiterColor() const { return cachedColorForKey(QStringLiteral("Layout.ItemInspectorView.ItemsTableDelimiterColor")); }
RgbaColor UserDefaults::itemInspectorItemsRowDelimiterColor() const { return cachedColorForKey(QStringLiteral("Layout.ItemInspectorView.ItemsRowDelimiterColor")); }

QString UserDefaults::fileItemInfoViewHorizontalLayout() const { return stringForKey(QStringLiteral("Layout.FileItemInfoView.HorizontalLayout")); }
QString UserDefaults::fileItemInfoViewIconVerticalLayout() const { return stringForKey(QStringLiteral("Layout.FileItemInfoView.IconVerticalLayout")); }
QString UserDefaults::fileItemInfoViewInfoVerticalLayout() const { return stringForKey(QStringLiteral("Layout.FileItemInfoView.InfoVerticalLayout")); }

QString UserDefaults::delayItemInfoViewHorizontalLayout() const { return stringForKey(QStringLiteral("Layout.DelayItemInfoView.HorizontalLayout")); }
QString UserDefaults::delayItemInfoViewIconVerticalLayout() const { return stringForKey(QStringLiteral("Layout.DelayItemInfoView.IconVerticalLayout")); }
QString UserDefaults::delayItemInfoViewSliderVerticalLayout() const { return stringForKey(QStringLiteral("Layout.DelayItemInfoView.SliderVerticalLayout")); }

QString UserDefaults::conditionNameEditorViewHorizontalLayout() const { return stringForKey(QStringLiteral("Layout.ConditionNameEditorView.HorizontalLayout")); }
QString UserDefaults::conditionNameEditorViewVerticalLayout() const { return stringForKey(QStringLiteral("Layout.ConditionNameEditorView.VerticalLayout")); }

// Like the other delays, it is finite and non-negative, or else the factory value or 0.
float UserDefaults::scheduleDataEditorViewScheduleItemsLayoutDelay() const { return floatForKey(QStringLiteral("Layout.ScheduleDataEditorView.ScheduleItemsLayoutDelay")); }

float UserDefaults::aboutViewCreditsFadeHeight() const { return floatForKey(QStringLiteral("Layout.AboutView.CreditsFadeHeight")); }
// Each fade colour is marked as the user's from its own key, so one may be the user's while the
// other is the factory's.
RgbaColor UserDefaults::aboutViewCreditsFadeColor1() const { return cachedColorForKey(QStringLiteral("Layout.AboutView.CreditsFadeColor1")); }
RgbaColor UserDefaults::aboutViewCreditsFadeColor2() const { return cachedColorForKey(QStringLiteral("Layout.AboutView.CreditsFadeColor2")); }
