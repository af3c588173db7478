/*
 * Wraps a LoginItemsList for the keelhouse: it turns the list's snapshot into item records, adds
 * and removes entries, and matches system records against server item dictionaries. Failures are
 * errno values, kept as the last error code and reason. enumerateItemsWithBlock rebuilds the
 * lookup tables that isEntryForPath, hasEntryForPath, isLanternwick and addItem read, so their
 * answers follow the last enumeration. For change notifications, a folder watcher calls
 * listDidChange, which restarts a single-shot timer, so a burst of changes posts one notification.
 */
#include "keelhouse/LoginItemsHandler.h"

#include "foundation/Log.h"
#include "foundation/MHItemDataKeys.h"
#include "foundation/MHItemDataValues.h"
#include "foundation/MHKeelhouseKeys.h"
#include "foundation/MHSystemItemsNotifications.h"
#include "foundation/NotificationCenter.h"
#include "keelhouse/XdgAutostartList.h"
#include "platform/CanonicalPath.h"

#include <QDir>
#include <system_error>

LoginItemsHandler::LoginItemsHandler(std::unique_ptr<LoginItemsList> list, QObject* parent)
    : QObject(parent)
    , m_list(std::move(list))
{
    // Single-shot, so each listDidChange pushes the one pending post back instead of queuing
    // another.
    m_changeTimer.setSingleShot(true);
    connect(&m_changeTimer, &QTimer::timeout, this, &LoginItemsHandler::postItemsChangedNotification);
}

LoginItemsHandler::~LoginItemsHandler()
{
    // Drops the watcher and stops the timer, so no timeout is left pending for a handler being
    // destroyed.
    enableChangeNotifications(false);
}

std::unique_ptr<LoginItemsHandler> LoginItemsHandler::create(const std::optional<QString>& currentDesktop)
{
    std::unique_ptr<XdgAutostartList> list = XdgAutostartList::fromEnvironment(currentDesktop);
    if (!list)
        return nullptr;
    return std::make_unique<LoginItemsHandler>(std::move(list));
}

void LoginItemsHandler::enableChangeNotifications(bool enabled)
{
    // Enabling twice would otherwise replace the watcher and connect a second one.
    if (enabled == isChangeNotificationEnabled())
        return;
    if (!enabled) {
        m_changeWatcher.reset();
        m_changeTimer.stop();
        return;
    }
    // A fresh watcher each time notifications are switched on; isChangeNotificationEnabled reads
    // whether it exists.
    m_changeWatcher = std::make_unique<QFileSystemWatcher>();
    const QStringList folders = m_list->watchedFolders();
    // A folder that does not exist cannot be watched; the user's own is made.
    if (!folders.isEmpty())
        QDir().mkpath(folders.first());
    // A folder missing now is not added, and it is not watched if it appears later, until
    // notifications are switched off and on again.
    for (const QString& folder : folders) {
        if (QFileInfo::exists(folder))
            m_changeWatcher->addPath(folder);
    }
    connect(m_changeWatcher.get(), &QFileSystemWatcher::directoryChanged, this, &LoginItemsHandler::listDidChange);
    LOG_DEBUG("Watching %1 for changes...", m_changeWatcher->directories().join(QStringLiteral(", ")));
}

void LoginItemsHandler::listDidChange()
{
    // Seconds to milliseconds, truncated: the default 0.1 gives 100 ms. Changes 50 ms apart post
    // once, 100 ms after the last one.
    m_changeTimer.start(std::chrono::milliseconds(qint64(m_itemsChangedNotificationDelay * 1000)));
}

void LoginItemsHandler::postItemsChangedNotification()
{
    NotificationCenter::defaultCenter().post(MHSystemItemsNotifications::MHSystemItemsChangeNotificationDidChange, this);
}

void LoginItemsHandler::setLastError(int code)
{
    // Code 0 clears the reason, so a success leaves no text behind.
    m_lastErrorCode = quint32(code);
    m_lastErrorReason = code ? errorStringForError(quint32(code)) : QString();
}

void LoginItemsHandler::enumerateItemsWithBlock(const EnumerationBlock& block)
{
    // Every table is cleared and refilled from this snapshot alone. Paths that addItem adds stay
    // in m_listedPaths only until the next enumeration.
    const QList<LoginItemEntry> entries = m_list->entries();
    m_programs.clear();
    m_plainPrograms.clear();
    m_listedPaths.clear();
    m_programEntries.clear();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const LoginItemEntry& entry = entries[index];
        m_programs.insert(entry.ref, entry.program);
        m_listedPaths.insert(writtenPath(entry.path));
        if (entry.runsProgramAlone) {
            m_plainPrograms.insert(entry.ref, entry.program);
            m_listedPaths.insert(writtenPath(entry.program));
            // Only an entry without error whose own path is its program is taken for the generic
            // entry that a hand-back wrote; addItem removes that entry later.
            if (entry.errorCode == 0 && isSamePath(entry.path, entry.program))
                m_programEntries.insert(writtenPath(entry.program), entry.ref);
        }
        QVariantMap item;
        item.insert(MHKeelhouseKeys::hidden, entry.hidden);
        item.insert(MHKeelhouseKeys::ref, entry.ref);
        if (!entry.name.isEmpty())
            item.insert(MHKeelhouseKeys::name, entry.name);
        if (!entry.path.isEmpty())
            item.insert(MHKeelhouseKeys::path, entry.path);
        // Only this entry's own failure belongs on its record.
        setLastError(entry.errorCode);
        // The entry's own reason replaces the generic errno text.
        if (!entry.errorReason.isEmpty())
            m_lastErrorReason = entry.errorReason;
        if (!m_lastErrorReason.isEmpty()) {
            item.insert(MHKeelhouseKeys::reason, m_lastErrorReason);
            item.insert(MHKeelhouseKeys::error, m_lastErrorCode);
            // Cleared once it is on the record, so after enumerating, lastErrorCode reports no
            // entry's failure.
            setLastError(0);
        }
        bool stop = false;
        // The caller can set stop to end the walk early; index counts entries of the snapshot,
        // whether or not they failed.
        block(item, index, stop);
        if (stop)
            break;
    }
}

bool LoginItemsHandler::addItem(const QVariantMap& item)
{
    const QString path = item.value(MHKeelhouseKeys::path).toString();
    Q_ASSERT_X(!path.isEmpty(), "addItem", "Path is required for adding login items!");
    if (path.isEmpty())
        return false;
    // A refused path never reaches the list: EINVAL, with the refusal as the reason.
    if (const QString refusal = refusalForPath(path); !refusal.isEmpty()) {
        setLastError(EINVAL);
        m_lastErrorReason = refusal;
        return false;
    }
    const int status = m_list->insert(item.value(MHKeelhouseKeys::name).toString(), path,
                                      item.value(MHKeelhouseKeys::hidden).toBool(), item.value(MHKeelhouseKeys::disabled).toBool());
    setLastError(status);
    // The list's own reason, when it gives one, is more precise than the errno text.
    if (status != 0 && !m_list->failureReason().isEmpty())
        m_lastErrorReason = m_list->failureReason();
    if (status != 0)
        return false;
    // Counted at once, so hasEntryForPath answers true before the next enumeration.
    m_listedPaths.insert(writtenPath(path));
    // What the session now starts counts as its program's entry: the
    // generic entry an earlier hand-back wrote for the program goes.
    if (const QString program = programStartedAloneBy(item); !program.isEmpty()) {
        m_listedPaths.insert(program);
        // take() drops the mapping, so a later add of the same program does not try again. A
        // failed removal is only logged, and the add still succeeds.
        if (const QString ref = m_programEntries.take(program); !ref.isEmpty() && m_list->remove(ref) != 0)
            LOG_WARN("Failed removing %1, which starts %2 a second time", log_escaped(ref), log_escaped(program));
    }
    return true;
}

QString LoginItemsHandler::programStartedAloneBy(const QVariantMap& item) const
{
    // A switched-off item starts nothing, so it has no program.
    return item.value(MHKeelhouseKeys::disabled).toBool() ? QString() : m_list->programStartedAloneBy(item.value(MHKeelhouseKeys::path).toString());
}

QString LoginItemsHandler::refusalForPath(const QString& path)
{
    // A relative path would reach a launcher as an option ("-e").
    if (!path.startsWith(QLatin1Char('/')))
        return QStringLiteral("The path is not absolute");
    // Only the first control character is reported. For example, a tab yields "U+0009" and DEL
    // yields "U+007F", in upper-case hex padded to four digits.
    const auto control = std::find_if(path.begin(), path.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (control != path.end())
        return QStringLiteral("The path holds the control character U+%1").arg(QString::number(control->unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    return {};
}

bool LoginItemsHandler::removeItem(const QVariantMap& item, const QString& startedBy)
{
    const QString ref = item.value(MHKeelhouseKeys::ref).toString();
    // No handle, no removal; the last error is left as it was.
    if (ref.isEmpty())
        return false;
    const QString path = item.value(MHKeelhouseKeys::path).toString();
    // The entry is kept for the item before it is removed. If keeping fails, nothing is removed
    // and the keep status becomes the error.
    int status = startedBy.isEmpty() ? 0 : m_list->keepForItem(path, startedBy);
    if (status == 0)
        status = m_list->remove(ref);
    setLastError(status);
    return status == 0;
}

QVariantMap LoginItemsHandler::itemDataFromPath(const QString& path) const
{
    Q_ASSERT_X(!path.isEmpty(), "itemDataFromPath", "Path is required for adding login items!");
    return { { MHKeelhouseKeys::path, path }, { MHKeelhouseKeys::name, m_list->displayNameForPath(path) } };
}

std::optional<QVariantMap> LoginItemsHandler::itemDataFromServerData(const QVariantMap& serverItem) const
{
    const QString path = serverItem.value(MHItemDataKeys::path).toString();
    // Only file-type records with a path become items; any other kind yields nothing.
    if (serverItem.value(MHItemDataKeys::type).toString() != MHItemDataValues::file || path.isEmpty())
        return std::nullopt;
    QVariantMap item = itemDataFromPath(path);
    if (serverItem.value(MHItemDataKeys::disabled).toBool())
        item.insert(MHKeelhouseKeys::disabled, true);
    return item;
}

bool LoginItemsHandler::isEntryForPath(const QVariantMap& systemItem, const QString& path) const
{
    // Matches the entry's own path or, for an entry that runs its program alone, that bare
    // program. An entry absent from the last snapshot's table gives an empty program, which is
    // taken not to match.
    return isSamePath(path, systemItem.value(MHKeelhouseKeys::path).toString())
        || isSamePath(path, m_plainPrograms.value(systemItem.value(MHKeelhouseKeys::ref).toString()));
}

bool LoginItemsHandler::hasEntryForPath(const QString& path) const
{
    // Compared as written paths, the same form the tables hold; an empty result never counts as
    // listed.
    const QString written = writtenPath(path);
    return !written.isEmpty() && m_listedPaths.contains(written);
}

bool LoginItemsHandler::isItemFromServer(const QVariantMap& serverItem, const QVariantMap& systemItem) const
{
    return isEntryForPath(systemItem, serverItem.value(MHItemDataKeys::path).toString());
}

bool LoginItemsHandler::isItemContainedIn(const QVariantMap& systemItem, const QVariantList& serverItems) const
{
    return !pathOfItemFor(systemItem, serverItems).isEmpty();
}

QString LoginItemsHandler::pathOfItemFor(const QVariantMap& systemItem, const QVariantList& serverItems) const
{
    for (const QVariant& serverItem : serverItems) {
        const QVariantMap record = serverItem.toMap();
        // Delay records are skipped here, but indexOfItem does not skip them.
        if (record.value(MHItemDataKeys::type).toString() != MHItemDataValues::delay && isItemFromServer(record, systemItem))
            return record.value(MHItemDataKeys::path).toString();
    }
    return {};
}

qsizetype LoginItemsHandler::indexOfItem(const QVariantMap& systemItem, const QVariantList& serverItems) const
{
    for (qsizetype index = 0; index < serverItems.size(); ++index) {
        if (isItemFromServer(serverItems[index].toMap(), systemItem))
            return index;
    }
    return -1;
}

bool LoginItemsHandler::isLanternwick(const QVariantMap& systemItem) const
{
    const QString ref = systemItem.value(MHKeelhouseKeys::ref).toString();
    // Matched by handle first; the path and program checks apply only once setLanternwickPath gave
    // a path.
    if (!ref.isEmpty() && ref == m_list->ownEntryRef())
        return true;
    if (m_lanternwickPath.isEmpty())
        return false;
    return isSamePath(systemItem.value(MHKeelhouseKeys::path).toString(), m_lanternwickPath)
        || isSamePath(m_programs.value(ref), m_lanternwickPath);
}

bool LoginItemsHandler::isError(const QVariantMap& systemItem)
{
    return systemItem.contains(MHKeelhouseKeys::error);
}

QString LoginItemsHandler::errorStringForError(quint32 code)
{
    // The standard library's text for that errno value in the generic category.
    return QString::fromStdString(std::error_code(int(code), std::generic_category()).message());
}
