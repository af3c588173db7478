/*
 * Converts between an ObjectContext and a QVariantMap keyed by MHTextStorageKeys, and moves that
 * map to and from disk through DatabaseFiles. A save builds the map, makes sure the folder exists,
 * and writes the store; a callback makes the backup once the new file is complete. The flags
 * m_hasUnwrittenChanges, m_hasWrittenStore and m_backupFailure record how the last save went. A
 * load reads and parses the file, has TextStorageDecoder::decode accept the whole root before any
 * object is created, then builds conditions before items so that items can refer to them by
 * position. The first map loaded from the store is kept for the session backup.
 */
#include "model/DatabaseSerializer.h"

#include "foundation/Log.h"
#include "foundation/MHErrors.h"
#include "foundation/PropertyList.h"
#include "model/DBConditionalPreviousItem.h"
#include "model/DBDelayItem.h"
#include "model/DBFileItem.h"
#include "model/DBLoginGroup.h"
#include "model/DBScheduledConditionData.h"
#include "model/DBScheduledConditionDataItem.h"
#include "model/DBStartupCondition.h"
#include "model/DBWaitPreviousItem.h"
#include "model/MHTextStorageKeys.h"
#include "model/ModelTexts.h"
#include "model/ObjectContext.h"
#include "model/TextStorageDecoder.h"
#include "model/TextStorageFormat.h"

#include <QHash>
#include <algorithm>

namespace Keys = MHTextStorageKeys;

namespace {

// Loading and the groups a save has to make are not user edits: they must
// never become a step the user can undo.
class UndoRegistrationPause {
public:
    // Registration is off from construction to destruction. Copying is deleted so one pause cannot
    // re-enable registration twice. The undo manager is held by reference, so it must outlive the
    // pause.
    explicit UndoRegistrationPause(ObjectContext& context)
        : m_undo(context.undoManager())
    {
        m_undo.disableUndoRegistration();
    }
    ~UndoRegistrationPause() { m_undo.enableUndoRegistration(); }
    UndoRegistrationPause(const UndoRegistrationPause&) = delete;
    UndoRegistrationPause& operator=(const UndoRegistrationPause&) = delete;

private:
    UndoManager& m_undo;
};

// Each key is used directly as an attribute name, so the map must already use attribute names (as
// the decoder's output does) rather than file keys.
void setValues(ManagedObject* object, const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object->setValue(it.key(), it.value());
}

// The stored attributes of an object under their file keys; absent ones are left out.
void insertFields(QVariantMap* record, const ManagedObject* object, const std::vector<TextStorageFormat::Field>& fields)
{
    // An invalid QVariant means the attribute is unset; leaving it out means a later load does not
    // set it either.
    for (const TextStorageFormat::Field& field : fields) {
        const QVariant value = object->value(field.attribute);
        if (value.isValid())
            record->insert(field.fileKey, value);
    }
}

DBStartupCondition* createCondition(ObjectContext& context, int32_t type)
{
    switch (type) {
    case StartupConditionTypeScheduled:
        return context.createScheduledStartupConditionWithDefaultScheduleItem(false);
    case StartupConditionTypeHotkey:
        return context.createHotkeyStartupCondition();
    case StartupConditionTypePowerSource:
        return context.createPowerSourceStartupCondition();
    case StartupConditionTypeMountedVolume:
        return context.createMountedVolumeStartupCondition();
    case StartupConditionTypeNetwork:
        return context.createNetworkStartupCondition();
    default:
        // A kind this version does not know: no data object, so it refuses.
        return DBStartupCondition::createStartupConditionOfType(type, context);
    }
}

// Q_UNREACHABLE makes falling out of the switch undefined, so stored.type must be one of the four
// handled item kinds. Only a file item carries a startup mode.
DBLoginItem* createItem(ObjectContext& context, const StoredDatabase::Item& stored)
{
    switch (stored.type) {
    case LoginItemTypeFile: {
        DBFileItem* item = context.createFileItemWithPath(stored.path);
        item->setItemStartupModeValue(stored.startupMode);
        return item;
    }
    case LoginItemTypeDelay:
        return context.createDelayItemWithDelay(stored.delay);
    case LoginItemTypeWaitPrevious:
        return context.createWaitPreviousItem();
    case LoginItemTypeConditionalPrevious:
        return context.createConditionalPreviousItemWithMode(stored.mode);
    }
    Q_UNREACHABLE();
}

} // namespace

DatabaseSerializer::DatabaseSerializer(QString applicationDatabasePath, QString cleanApplicationName, const ModelTexts& texts,
                                       std::unique_ptr<DatabaseFiles> files)
    : m_applicationDatabasePath(std::move(applicationDatabasePath))
    , m_cleanApplicationName(std::move(cleanApplicationName))
    , m_texts(texts)
    , m_files(std::move(files))
{
}

QString DatabaseSerializer::storeFilename() const
{
    // With folder "/data" and name "App" this is "/data/App.plist"; both backup names append their
    // suffix to it.
    return QStringLiteral("%1/%2.plist").arg(m_applicationDatabasePath, m_cleanApplicationName);
}

QString DatabaseSerializer::sessionBackupFilename() const
{
    return storeFilename() + QStringLiteral(".backup");
}

QString DatabaseSerializer::lastChangeBackupFilename() const
{
    return storeFilename() + QStringLiteral(".backup~");
}

Error DatabaseSerializer::loadError() const
{
    // One generic error for any file the decoder rejects; it does not say which record failed.
    return Error(MHErrors::domain, MHErrors::MHErrorCodeTextStorageLoadingFailed, m_texts.errorDescriptionForFailedTextStorageLoading());
}

// --- Saving ------------------------------------------------------------------

bool DatabaseSerializer::saveDatabaseFromManagedObjectContext(ObjectContext& context, Error* error)
{
    // Without the flag, a save backs up the current store to the last-change backup.
    return saveDatabaseFromManagedObjectContext(context, true, error);
}

bool DatabaseSerializer::saveDatabaseFromManagedObjectContext(ObjectContext& context, bool useLastChangeBackup, Error* error)
{
    LOG_VERBOSE("Saving database from context...");
    // The map is built before the folder check; building it may create the two login groups, so
    // even a save that fails here can leave them in the context.
    const QVariantMap dictionary = dictionaryRepresentationOfContext(context);
    Error writeError;
    // A clean-up tool may have taken the folder while the program ran.
    if (!m_files->makeFolder(m_applicationDatabasePath, &writeError)) {
        Error::log(QStringLiteral("Failed creating application data folder at %1:").arg(m_applicationDatabasePath), writeError);
        // A missing folder counts as an unwritten change, so the next save writes even when
        // nothing was edited.
        m_hasUnwrittenChanges = true;
        if (error)
            *error = writeError;
        return false;
    }
    // A backup is only replaced once the new store is written whole: a save
    // that fails leaves the store and both backups as they were.
    m_hasUnwrittenChanges = !saveDictionaryRepresentation(dictionary, storeFilename(), &writeError, [&] {
        LOG_DEBUG("Backing up existing file...");
        backUpBeforeSaving(useLastChangeBackup);
    });
    if (m_hasUnwrittenChanges) {
        if (error)
            *error = writeError;
        return false;
    }
    // The context is marked saved only after the store is fully written, so a failed save keeps
    // its changes pending.
    m_hasWrittenStore = true;
    context.markSaved();
    return true;
}

void DatabaseSerializer::saveSessionBackup()
{
    Error error;
    // With false, only the database first loaded in this process is written, and only when it
    // holds any key. backupFailure is updated either way.
    if (m_files->makeFolder(m_applicationDatabasePath, &error))
        backUpBeforeSaving(false);
    else
        Error::log(QStringLiteral("Failed creating application data folder at %1:").arg(m_applicationDatabasePath), error);
}

bool DatabaseSerializer::hasSessionBackup() const
{
    return m_files->holdsFile(sessionBackupFilename());
}

bool DatabaseSerializer::hasLostStore() const
{
    // Only a store this session read or wrote can be lost: on a first run with no file and no save
    // yet, this is false.
    return (m_initialValuesFromStore || m_hasWrittenStore) && !m_files->exists(storeFilename());
}

bool DatabaseSerializer::replaceStore(const QByteArray& bytes, Error* error)
{
    // The && stops at the folder step when it fails; no backup is made here, unlike a save.
    return m_files->makeFolder(m_applicationDatabasePath, error) && m_files->writeFile(bytes, storeFilename(), error);
}

QVariantMap DatabaseSerializer::dictionaryRepresentationOfContext(ObjectContext& context)
{
    DBLoginGroup* applicationGroup = nullptr;
    DBLoginGroup* ignoreGroup = nullptr;
    {
        // The braces end the pause once the groups exist; everything after only reads the context.
        const UndoRegistrationPause pause(context);
        applicationGroup = context.getOrCreateApplicationLoginGroup();
        ignoreGroup = context.getOrCreateIgnoreLoginGroup();
    }
    // Every map carries the version key, so even an empty context writes a non-empty map.
    QVariantMap root { { Keys::version, Keys::currentVersion } };

    LOG_DEBUG("Saving startup conditions...");
    const QList<DBStartupCondition*> conditions = context.sortedStartupConditions();
    // Maps each condition to its position in the written list; items refer to conditions by that
    // position, which the load turns back into list order.
    QHash<const DBStartupCondition*, qint64> conditionIndexes;
    QVariantList conditionRecords;
    for (const DBStartupCondition* condition : conditions) {
        conditionIndexes.insert(condition, conditionRecords.size());
        // A kept record goes back as it came, with the name the user gave it since.
        QVariantMap record = condition->conditionKeptRecord();
        const TextStorageFormat::ConditionKind* kind = TextStorageFormat::conditionKindForType(condition->conditionTypeValue());
        // A kind without a known description and without a kept record still records its numeric
        // type, so the record identifies what it was.
        if (!kind && record.isEmpty())
            record.insert(Keys::conditionType, qint64(condition->conditionTypeValue()));
        // The old name is removed first, so a name the user cleared does not survive in a kept
        // record.
        record.remove(Keys::conditionName);
        if (condition->value(QStringLiteral("conditionName")).isValid())
            record.insert(Keys::conditionName, condition->conditionName());
        if (kind) {
            // For a known kind the type is written as its word, replacing any type the kept record
            // had.
            record.insert(Keys::conditionType, kind->word);
            if (const ManagedObject* data = condition->toOne(kind->dataRelationship)) {
                insertFields(&record, data, kind->fields);
                if (kind->type == StartupConditionTypeScheduled) {
                    // Schedule entries are written in sort order; on load their list position
                    // becomes their sort index again.
                    QVariantList entries;
                    for (const DBScheduledConditionDataItem* entry :
                         context.sortedScheduleItemsForScheduledConditionData(static_cast<const DBScheduledConditionData*>(data))) {
                        QVariantMap entryRecord;
                        insertFields(&entryRecord, entry, TextStorageFormat::scheduleEntryFields());
                        entries.append(entryRecord);
                    }
                    record.insert(Keys::schedules, entries);
                }
            }
        }
        conditionRecords.append(record);
    }

    const auto itemRecords = [&](const DBLoginGroup* group) {
        QVariantList records;
        for (const DBLoginItem* item : context.sortedLoginItemsForGroup(group)) {
            QVariantMap record { { Keys::itemType, TextStorageFormat::itemTypeWord(item->loginItemType()) } };
            const auto copy = [&](QLatin1String attribute, QLatin1String key) {
                const QVariant value = item->value(attribute);
                if (value.isValid())
                    record.insert(key, value);
            };
            switch (item->loginItemType()) {
            case LoginItemTypeFile: {
                copy(QLatin1String("itemPath"), Keys::itemPath);
                // A file item always gets a startup mode key, converted by storedStartupMode, even
                // when its other attributes are unset.
                record.insert(Keys::itemStartupMode,
                              TextStorageFormat::storedStartupMode(static_cast<const DBFileItem*>(item)->itemStartupModeValue()));
                break;
            }
            case LoginItemTypeDelay:
                copy(QLatin1String("itemDelay"), Keys::itemDelay);
                break;
            case LoginItemTypeWaitPrevious:
                break;
            case LoginItemTypeConditionalPrevious:
                copy(QLatin1String("itemMode"), Keys::itemMode);
                break;
            }
            QList<qint64> indexes;
            for (const DBStartupCondition* condition : item->itemStartupConditions())
                indexes.append(conditionIndexes.value(condition));
            // Sorted so the output does not depend on the order of the item's condition set:
            // positions 3 and 1 are written as [1, 3]. An item with no conditions gets no key.
            std::sort(indexes.begin(), indexes.end());
            if (!indexes.isEmpty())
                record.insert(Keys::itemConditions, QVariantList(indexes.cbegin(), indexes.cend()));
            records.append(record);
        }
        return records;
    };

    LOG_DEBUG("Saving application items...");
    // Empty groups and an empty condition list are left out, so an empty context saves only the
    // version.
    if (const QVariantList records = itemRecords(applicationGroup); !records.isEmpty())
        root.insert(Keys::application, records);
    LOG_DEBUG("Saving ignored items...");
    if (const QVariantList records = itemRecords(ignoreGroup); !records.isEmpty())
        root.insert(Keys::ignored, records);
    if (!conditionRecords.isEmpty())
        root.insert(Keys::conditions, conditionRecords);
    return root;
}

void DatabaseSerializer::backUpBeforeSaving(bool useLastChangeBackup)
{
    Error error;
    bool written = true;
    if (useLastChangeBackup) {
        // With no store there is nothing to copy, which counts as success. The copy goes through
        // the size limit, so a store above it fails here and only sets backupFailure.
        written = !m_files->exists(storeFilename()) || m_files->copyFile(storeFilename(), lastChangeBackupFilename(), &error);
        if (!written)
            LOG_WARN("Failed saving backup of database prior to saving! %1", error);
    } else if (m_initialValuesFromStore && isSomeDataPresentInDictionaryRepresentation(*m_initialValuesFromStore)) {
        // Without initial values or with an empty map nothing is written and written stays true,
        // which clears any earlier failure.
        written = saveDictionaryRepresentation(*m_initialValuesFromStore, sessionBackupFilename(), &error);
    }
    // backupFailure describes only the most recent backup attempt.
    m_backupFailure = written ? std::nullopt : std::optional(error);
}

bool DatabaseSerializer::saveDictionaryRepresentation(const QVariantMap& dictionary, const QString& path, Error* error,
                                                      const std::function<void()>& beforeReplacing)
{
    LOG_DEBUG("Preparing data for saving...");
    if (!m_files->writePropertyList(dictionary, path, error, beforeReplacing)) {
        // The log message tells a disk write failure apart from a serialisation or size failure by
        // the error code. error is dereferenced, so callers must pass one.
        Error::log(error->code() == PropertyList::WriteFailed ? QStringLiteral("Failed writing out data!") : QStringLiteral("Failed saving data!"),
                   *error);
        return false;
    }
    LOG_DEBUG("Saved data to %1", path);
    return true;
}

bool DatabaseSerializer::isSomeDataPresentInDictionaryRepresentation(const QVariantMap& dictionary)
{
    // Any key counts, so a file that holds only its version is data too.
    return !dictionary.isEmpty();
}

// --- Loading -----------------------------------------------------------------

std::optional<DatabaseSerializer::ReadFile> DatabaseSerializer::readFile(const QString& path, Error* error) const
{
    LOG_VERBOSE("Loading data from file...");
    *error = Error();
    if (!m_files->exists(path)) {
        LOG_VERBOSE("Database file doesn't exist, no need to load anything.");
        return std::nullopt;
    }
    LOG_DEBUG("Loading data...");
    std::optional<QByteArray> bytes = m_files->readFile(path, error);
    if (!bytes) {
        LOG_WARN("Failed loading from %1...", path);
        return std::nullopt;
    }
    LOG_DEBUG("Parsing loaded data...");
    // Parsing is bounded by the same size limit as reading.
    std::optional<QVariant> root = PropertyList::fromData(*bytes, error, m_files->maximumFileSize());
    if (!root) {
        LOG_WARN("Failed parsing data from %1...", path);
        return std::nullopt;
    }
    // Both the raw bytes and the parsed root are returned, so a restore writes exactly the bytes
    // that were checked.
    return ReadFile { std::move(*bytes), std::move(*root) };
}

std::optional<DatabaseSerializer::ReadFile> DatabaseSerializer::readLoadableFile(const QString& path, Error* error) const
{
    Error readError;
    std::optional<ReadFile> file = readFile(path, &readError);
    // Only whether decoding succeeds matters here; its result is discarded. Any read error is
    // replaced by the generic load error.
    if (file && !TextStorageDecoder::decode(file->root)) {
        LOG_WARN("Database file %1 does not load", path);
        file.reset();
        readError = loadError();
    }
    if (error)
        *error = readError;
    return file;
}

std::optional<QVariantMap> DatabaseSerializer::databaseContentsFromFile(const QString& path, Error* error) const
{
    const std::optional<ReadFile> file = readLoadableFile(path, error);
    return file ? std::optional<QVariantMap>(file->root.toMap()) : std::nullopt;
}

std::optional<QByteArray> DatabaseSerializer::loadableDatabaseBytes(const QString& path, Error* error) const
{
    std::optional<ReadFile> file = readLoadableFile(path, error);
    return file ? std::optional<QByteArray>(std::move(file->bytes)) : std::nullopt;
}

bool DatabaseSerializer::loadDatabaseToManagedObjectContext(ObjectContext& context, Error* error)
{
    LOG_VERBOSE("Loading data to context...");
    Error readError;
    const std::optional<ReadFile> file = readFile(storeFilename(), &readError);
    // A missing store has an empty error and falls through, loading an empty map instead.
    if (!file && !readError.domain().isEmpty()) {
        Error::log(QStringLiteral("Failed reading in data!"), readError);
        if (error)
            *error = readError;
        return false;
    }
    if (!loadDatabaseFromDictionaryRepresentation(file ? file->root : QVariant(QVariantMap()), context, error))
        return false;
    // Only the first store loaded in this process is kept, and only after it loaded, so later
    // loads leave the session backup's source as it was at start.
    if (file && !m_initialValuesFromStore) {
        LOG_DEBUG("Storing initial data...");
        m_initialValuesFromStore = file->root.toMap();
    }
    return true;
}

bool DatabaseSerializer::loadDatabaseFromDictionaryRepresentation(const QVariant& root, ObjectContext& context, Error* error) const
{
    if (!fillContextFromDictionaryRepresentation(root, context)) {
        if (error)
            *error = loadError();
        return false;
    }
    return true;
}

bool DatabaseSerializer::fillContextFromDictionaryRepresentation(const QVariant& root, ObjectContext& context)
{
    // Decoding checks the whole root before any object is created, so a rejected root touches
    // nothing.
    const std::optional<StoredDatabase> database = TextStorageDecoder::decode(root);
    if (!database)
        return false;
    fillContext(context, *database);
    LOG_DEBUG("Saving in-memory database...");
    // Marking saved makes the freshly created objects count as unchanged.
    context.markSaved();
    return true;
}

void DatabaseSerializer::fillContext(ObjectContext& context, const StoredDatabase& database)
{
    const UndoRegistrationPause pause(context);
    QList<DBStartupCondition*> conditions;
    for (const StoredDatabase::Condition& stored : database.conditions) {
        // Conditions are created in stored order with their position as sort index, the same
        // position items use in their conditions list.
        DBStartupCondition* condition = createCondition(context, stored.type);
        // The kept record is put back so the next save can write it out as it came.
        if (!stored.keptRecord.isEmpty())
            condition->setValue(QStringLiteral("conditionKeptRecord"), stored.keptRecord);
        const TextStorageFormat::ConditionKind* kind = TextStorageFormat::conditionKindForType(stored.type);
        // Kinds without a known description have no data object; their stored values are then not
        // applied.
        ManagedObject* data = kind ? condition->toOne(kind->dataRelationship) : nullptr;
        if (data)
            setValues(data, stored.data);
        for (qsizetype i = 0; i < stored.scheduleEntries.size(); ++i) {
            DBScheduledConditionDataItem* entry = context.createScheduledConditionDataItem();
            setValues(entry, stored.scheduleEntries.at(i));
            // Each entry's list position becomes its sort index, and the entry is linked to the
            // condition's data object.
            entry->setScheduleSortIndexValue(int32_t(i));
            entry->setScheduleConditionData(static_cast<DBScheduledConditionData*>(data));
        }
        condition->setValue(QStringLiteral("conditionName"), stored.name);
        condition->setConditionSortIndexValue(int32_t(conditions.size()));
        conditions.append(condition);
    }

    const auto fillGroup = [&](DBLoginGroup* group, const QList<StoredDatabase::Item>& items) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            DBLoginItem* item = createItem(context, items.at(i));
            item->setItemSortIndexValue(int32_t(i));
            item->setItemLoginGroup(group);
            // Each position must be a valid index into conditions, which holds the conditions in
            // stored order.
            for (qsizetype position : items.at(i).conditions)
                item->addItemStartupConditionsObject(conditions.at(position));
        }
    };
    fillGroup(context.getOrCreateApplicationLoginGroup(), database.applicationItems);
    fillGroup(context.getOrCreateIgnoreLoginGroup(), database.ignoredItems);
}
