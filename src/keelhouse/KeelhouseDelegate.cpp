/*
 * Carries out the keelhouse's four requests on the session's login items: creating, deleting,
 * reading and uninstalling. Each request goes through runTaskWithItemsHandlerBlock, which may skip
 * it for a debug option, picks the session's server, builds a LoginItemsHandler from the factory
 * and hands both to the request's task. The tasks take snapshots of the handler's list, act
 * through the handler, and report every step to the server as Begin/End pairs. Each failure is
 * reported twice, once by its kind and once through keelhouseDidFailItem. What the server receives
 * is the entry without its ref key.
 */
#include "keelhouse/KeelhouseDelegate.h"

#include "foundation/Log.h"
#include "foundation/MHDebugOptions.h"
#include "foundation/MHItemDataKeys.h"
#include "foundation/MHKeelhouseKeys.h"
#include "keelhouse/KeelhouseBus.h"
#include "keelhouse/SystemItemsServerForwarder.h"
#include "platform/CanonicalPath.h"

#include <QSet>

namespace {

// The name the application's own entry shows under in the session's settings.
const QString kLanternwickEntryName = QStringLiteral("Lanternwick");

// Copies every item the handler enumerates, in its order; the block ignores the index and never
// sets the stop flag, so the whole list is read.
QList<QVariantMap> snapshot(LoginItemsHandler& handler)
{
    QList<QVariantMap> entries;
    handler.enumerateItemsWithBlock([&](const QVariantMap& item, qsizetype, bool&) { entries.append(item); });
    return entries;
}

// A request names an entry by its file; only an entry whose file could not be
// found is named by its display name.
bool isRequested(const LoginItemsHandler& handler, const QVariantMap& entry, const QVariantList& requests)
{
    const QString path = entry.value(MHKeelhouseKeys::path).toString();
    const QString name = entry.value(MHKeelhouseKeys::name).toString();
    for (const QVariant& request : requests) {
        const QVariantMap record = request.toMap();
        const QString requestedPath = record.value(MHKeelhouseKeys::path).toString();
        const QString requestedName = record.value(MHKeelhouseKeys::name).toString();
        // A request with a path matches through handler.isEntryForPath; one without a path matches
        // only an entry with no path whose name equals the non-empty requested name. So {name: X}
        // matches a pathless entry named X but not one at /a named X, and a request with neither
        // key matches nothing.
        if (!requestedPath.isEmpty() ? handler.isEntryForPath(entry, requestedPath)
                                     : path.isEmpty() && !requestedName.isEmpty() && requestedName == name)
            return true;
    }
    return false;
}

// The order in which records are handed back: a record whose path is the
// program that a later record's kept entry starts alone comes after all the
// others, so the entry the user had is what starts the program, and a
// generic entry for it is written only when nothing else does.
QList<qsizetype> handBackOrder(const LoginItemsHandler& handler, const QVariantList& records)
{
    QList<qsizetype> order;
    QList<qsizetype> deferred;
    QSet<QString> programsStartedLater;
    // Walking from the last record back means the set holds only programs started by later
    // records, and prepend keeps each list in the records' own order. Example: A has path /p and
    // B, after it, starts /p alone; at B nothing is deferred and /p is noted, at A the path is
    // found and deferred, so the order is B, A.
    for (qsizetype index = records.size() - 1; index >= 0; --index) {
        const QVariantMap record = records[index].toMap();
        (programsStartedLater.contains(writtenPath(record.value(MHKeelhouseKeys::path).toString())) ? deferred : order).prepend(index);
        if (const QString program = handler.programStartedAloneBy(record); !program.isEmpty())
            programsStartedLater.insert(program);
    }
    return order + deferred;
}

} // namespace

KeelhouseDelegate::KeelhouseDelegate(HandlerFactory handlerFactory)
    : m_handlerFactory(std::move(handlerFactory))
{
}

// The server gets the entry without its ref key, while the handler's own calls keep using the full
// entry.
QVariantMap KeelhouseDelegate::remoteItemDataFromItem(const QVariantMap& item)
{
    QVariantMap remote = item;
    remote.remove(MHKeelhouseKeys::ref);
    return remote;
}

void KeelhouseDelegate::runTaskWithItemsHandlerBlock(const KeelhouseSession& session, const QString& preventingOption, const Task& task)
{
    // A debug option set to true drops the whole request before any handler is built or any server
    // call is made.
    if (session.debugOptions.value(preventingOption).toBool()) {
        LOG_DEBUG("Skipping request prevented by debug option %1", preventingOption);
        return;
    }
    SystemItemsServerForwarder nowhere;
    // With no server in the session the reports go to a default-built forwarder, so the task never
    // has to check for one.
    SystemItemsServerInterface& server = session.server ? *session.server : nowhere;
    // Entries are shown in the desktop the application runs in, whatever the
    // bus's activation environment says.
    const QVariant desktop = session.debugOptions.value(KeelhouseBus::currentDesktopOption);
    // Without the option the factory gets nullopt and chooses the desktop itself.
    std::unique_ptr<LoginItemsHandler> handler = m_handlerFactory(desktop.isValid() ? std::optional(desktop.toString()) : std::nullopt);
    if (!handler) {
        LOG_ERROR("Failed initializing login items handler!");
        // The task does not run, so this failure is the only report the request gives; no
        // Begin/End pair is sent.
        server.keelhouseDidFailInitializingItemsHandler();
        return;
    }
    task(*handler, server);
}

void KeelhouseDelegate::createSystemItemWithData(const QVariantMap& item, LoginItemsHandler& handler, SystemItemsServerInterface& server)
{
    // Creating what is already in the list (as the request's snapshot and
    // its creations so far have it) would only start the item twice.
    const QString path = item.value(MHKeelhouseKeys::path).toString();
    // This check comes before any server call, so a duplicate gives no Begin/End pair.
    if (handler.hasEntryForPath(path)) {
        LOG_VERBOSE("Not creating login item for %1: already in the list", log_escaped(path));
        return;
    }
    if (item.value(MHKeelhouseKeys::disabled).toBool())
        LOG_INFO("Login item for %1 is handed back switched off", log_escaped(path));
    // Begin and End enclose every attempt, including a failed one, whose two failure reports fall
    // between them.
    server.keelhouseDidBeginCreatingItem(item);
    if (!handler.addItem(item)) {
        LOG_ERROR("Failed creating login item for %1: %2", log_escaped(path), log_escaped(handler.lastErrorReason()));
        // The failed record says why.
        QVariantMap failed = item;
        // Code and reason are read from the handler right after the failing addItem.
        failed.insert(MHKeelhouseKeys::error, handler.lastErrorCode());
        failed.insert(MHKeelhouseKeys::reason, handler.lastErrorReason());
        server.keelhouseDidFailCreatingItem(failed);
        server.keelhouseDidFailItem(failed);
    }
    server.keelhouseDidEndCreatingItem(item);
}

void KeelhouseDelegate::createLanternwickSystemItemWithPath(const QString& path, LoginItemsHandler& handler, SystemItemsServerInterface& server)
{
    // The handler builds the entry from the bundle path and it is always named
    // kLanternwickEntryName; the HandlingLanternwick pair is sent even when the entry already
    // exists and createSystemItemWithData sends nothing.
    QVariantMap item = handler.itemDataFromPath(path);
    item.insert(MHKeelhouseKeys::name, kLanternwickEntryName);
    server.keelhouseDidBeginHandlingLanternwick(item);
    createSystemItemWithData(item, handler, server);
    server.keelhouseDidEndHandlingLanternwick(item);
}

void KeelhouseDelegate::removeReportingFailure(const QVariantMap& entry, LoginItemsHandler& handler, SystemItemsServerInterface& server,
                                               const QString& startedBy)
{
    // startedBy goes to removeItem as given; on failure the server learns of it by kind and in
    // general, with the ref left out of the report but written to the log.
    if (handler.removeItem(entry, startedBy))
        return;
    const QVariantMap item = remoteItemDataFromItem(entry);
    LOG_ERROR("Failed removing login item %1: %2", log_escaped(entry.value(MHKeelhouseKeys::ref).toString()), handler.lastErrorReason());
    server.keelhouseDidFailDeletingItem(item);
    server.keelhouseDidFailItem(item);
}

void KeelhouseDelegate::createSystemItemsWithItems(KeelhouseSession& session, const QVariantList& items)
{
    runTaskWithItemsHandlerBlock(session, MHDebugOptions::PreventSystemItemsCreating, [&](LoginItemsHandler& handler, SystemItemsServerInterface& server) {
        // One look at the list for the whole request, whatever its size.
        snapshot(handler);
        // Records are created in handBackOrder, not as sent, so a record for a program that a
        // later record starts is written last.
        server.keelhouseDidBeginCreating();
        for (const qsizetype index : handBackOrder(handler, items)) {
            const QVariantMap record = items[index].toMap();
            // A record without a path fails with both reports and gets no Begin/End pair of its
            // own.
            if (record.value(MHKeelhouseKeys::path).toString().isEmpty()) {
                LOG_ERROR("Path is required for adding login items!");
                server.keelhouseDidFailCreatingItem(record);
                server.keelhouseDidFailItem(record);
                continue;
            }
            createSystemItemWithData(record, handler, server);
        }
        server.keelhouseDidEndCreating();
    });
}

void KeelhouseDelegate::deleteSystemItemsWithItems(KeelhouseSession& session, const QVariantList& items)
{
    runTaskWithItemsHandlerBlock(session, MHDebugOptions::PreventSystemItemsDeleting, [&](LoginItemsHandler& handler, SystemItemsServerInterface& server) {
        // Selection reads a snapshot taken before any removal, so deleting does not disturb the
        // list being walked; reading and deleting are reported as two separate phases.
        server.keelhouseDidBeginReading();
        QList<QVariantMap> selected;
        for (const QVariantMap& entry : snapshot(handler)) {
            if (isRequested(handler, entry, items))
                selected.append(entry);
        }
        server.keelhouseDidEndReading();

        server.keelhouseDidBeginDeleting();
        for (const QVariantMap& entry : std::as_const(selected)) {
            const QVariantMap item = remoteItemDataFromItem(entry);
            // Every selected entry gets its pair even when removal fails.
            server.keelhouseDidBeginDeletingItem(item);
            removeReportingFailure(entry, handler, server);
            server.keelhouseDidEndDeletingItem(item);
        }
        server.keelhouseDidEndDeleting();
    });
}

void KeelhouseDelegate::readSystemItemsWithIgnoredItems(KeelhouseSession& session, const QVariantList& ignoredItems,
                                                        const QVariantList& applicationItems, const QString& lanternwickBundlePath)
{
    // Stored before the debug check, so a later uninstall has the bundle path even when this
    // reading was prevented.
    session.lanternwickPath = lanternwickBundlePath;
    runTaskWithItemsHandlerBlock(session, MHDebugOptions::PreventSystemItemsReading, [&](LoginItemsHandler& handler, SystemItemsServerInterface& server) {
        handler.setLanternwickPath(lanternwickBundlePath);
        server.keelhouseDidBeginReading();
        bool found = false;
        for (const QVariantMap& entry : snapshot(handler)) {
            const QVariantMap item = remoteItemDataFromItem(entry);
            server.keelhouseDidBeginReadingItem(item);
            // The checks run in this order and the first that holds wins: an unreadable entry, the
            // application's own entry, an ignored item, an item the application starts, and
            // otherwise an unknown one.
            if (LoginItemsHandler::isError(entry)) {
                server.keelhouseDidFailReadingItem(item);
                server.keelhouseDidFailItem(item);
            } else if (handler.isLanternwick(entry)) {
                found = true;
                server.keelhouseDidFindLanternwick(item);
            } else if (handler.isItemContainedIn(entry, ignoredItems)) {
                server.keelhouseDidFindIgnoredItem(item);
            } else if (const QString itemPath = handler.pathOfItemFor(entry, applicationItems); !itemPath.isEmpty()) {
                // The application starts this item itself.
                server.keelhouseDidFindApplicationItem(item);
                // The entry is removed from the list, with the item's path passed as startedBy.
                removeReportingFailure(entry, handler, server, itemPath);
            } else {
                server.keelhouseDidFindUnknownItem(item);
            }
            server.keelhouseDidEndReadingItem(item);
        }
        // After every entry has been read, and still inside the reading pair, the application's
        // own entry is created only when none was found and a bundle path was given.
        if (!found && !lanternwickBundlePath.isEmpty())
            createLanternwickSystemItemWithPath(lanternwickBundlePath, handler, server);
        server.keelhouseDidEndReading();
    });
}

void KeelhouseDelegate::uninstallLanternwickWithIgnoredItems(KeelhouseSession& session, const QVariantList& ignoredItems,
                                                             const QVariantList& applicationItems)
{
    runTaskWithItemsHandlerBlock(session, MHDebugOptions::PreventUninstallingLanternwick, [&](LoginItemsHandler& handler, SystemItemsServerInterface& server) {
        handler.setLanternwickPath(session.lanternwickPath);
        // remaining holds what must stand in the list when uninstalling ends: the application's
        // items and the session's ignored items.
        QVariantList remaining = applicationItems;
        // Ignored items that left the session come back switched off: the
        // desktop lists them and starts none.
        for (const QVariant& ignored : ignoredItems) {
            QVariantMap record = ignored.toMap();
            record.insert(MHItemDataKeys::disabled, true);
            remaining.append(record);
        }
        server.keelhouseDidBeginUninstalling();
        // The whole list: an item may stand anywhere, also after our own entry.
        for (const QVariantMap& entry : snapshot(handler)) {
            const QVariantMap item = remoteItemDataFromItem(entry);
            // Only the application's own entry is removed; no other entry in the list is touched.
            if (handler.isLanternwick(entry)) {
                server.keelhouseDidBeginHandlingLanternwick(item);
                server.keelhouseDidBeginUninstallingItem(item);
                removeReportingFailure(entry, handler, server);
                server.keelhouseDidEndUninstallingItem(item);
                server.keelhouseDidEndHandlingLanternwick(item);
                continue;
            }
            // An entry that matches a record shows that record is already in the list; each match
            // takes out one record, so it is not created again below.
            const qsizetype index = handler.indexOfItem(entry, remaining);
            if (index < 0)
                continue;
            server.keelhouseDidBeginUninstallingItem(item);
            remaining.removeAt(index);
            server.keelhouseDidEndUninstallingItem(item);
        }
        // Whatever no entry matched is written back in handBackOrder; a record that
        // itemDataFromServerData cannot turn into item data still gets its pair but nothing is
        // created, and createSystemItemWithData skips a path already in the list.
        for (const qsizetype index : handBackOrder(handler, remaining)) {
            const QVariantMap applicationItem = remaining[index].toMap();
            server.keelhouseDidBeginUninstallingItem(applicationItem);
            if (const std::optional<QVariantMap> item = handler.itemDataFromServerData(applicationItem))
                createSystemItemWithData(*item, handler, server);
            server.keelhouseDidEndUninstallingItem(applicationItem);
        }
        server.keelhouseDidEndUninstalling();
    });
}
