/*
 * Applies the user's edits to the live ObjectContext: making, deleting and moving login items,
 * startup conditions and schedule entries, and changing single values. Each edit first checks that
 * its objects belong to this context and are inserted (isLiveObject), then opens one undo group
 * through UndoStep, makes the change, and renumbers the sort index of the affected list so that it
 * reads 0, 1, 2 … again. The undo action is named through the Localizator. File paths of deleted
 * file items go to m_deletedFileItemsHandler, and text the store cannot hold goes to
 * m_refusedTextHandler, when those handlers are set.
 */
#include "shell/ModelEditing.h"

#include "foundation/Log.h"
#include "foundation/PropertyList.h"
#include "model/DBConditionalPreviousItem.h"
#include "model/DBDelayItem.h"
#include "model/DBFileItem.h"
#include "model/DBHotkeyConditionData.h"
#include "model/DBLoginGroup.h"
#include "model/DBLoginItem.h"
#include "model/DBNetworkConditionData.h"
#include "model/DBPowerSourceConditionData.h"
#include "model/DBScheduledConditionData.h"
#include "model/DBScheduledConditionDataItem.h"
#include "model/DBStartupCondition.h"
#include "model/DBVolumeConditionData.h"
#include "model/DBWaitPreviousItem.h"
#include "model/ObjectContext.h"
#include "texts/Localizator.h"

#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

// The attribute renumber() writes for each ordered list: login items within one group, all startup
// conditions, and the entries of one schedule.
const QString kItemSortIndex = QStringLiteral("itemSortIndex");
const QString kConditionSortIndex = QStringLiteral("conditionSortIndex");
const QString kScheduleSortIndex = QStringLiteral("scheduleSortIndex");

// One user edit, one undo step. Nested in a caller's group it folds into it,
// and the name the group got first stays.
class UndoStep {
public:
    // The group opens here and closes in the destructor, at scope exit. Every change made while
    // the step lives is therefore one undo step, including changes made after setActionName.
    explicit UndoStep(UndoManager& undo)
        : m_undo(undo)
    {
        m_undo.beginUndoGrouping();
    }
    ~UndoStep() { m_undo.endUndoGrouping(); }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

    // Only an unnamed open group takes the name. An edit that wraps another, such as
    // setNetworkName around changeValue, keeps the name the inner call gives when the outer one
    // gives none.
    void setActionName(const QString& name)
    {
        if (m_undo.openGroupActionName().isEmpty())
            m_undo.setActionName(name);
    }

private:
    UndoManager& m_undo;
};

// Keeps an insertion index within the list: index 9 with 3 objects gives 3 (append), and -1 gives
// 0.
qsizetype clamped(qsizetype index, qsizetype count)
{
    return std::clamp<qsizetype>(index, 0, count);
}

// Numbers the list 0, 1, 2 ... in its order, touching only what differs.
template <typename T>
void renumber(const QList<T*>& objects, const QString& key)
{
    // The new index is built as int32_t, so an unchanged object compares equal and is not written
    // or logged again.
    for (qsizetype position = 0; position < objects.size(); ++position) {
        T* object = objects[position];
        const QVariant index(static_cast<int32_t>(position));
        if (object->value(key) == index)
            continue;
        LOG_DEBUG("Updating sort index of %1 from %2 to %3...", object, object->value(key).toString(), position);
        object->setValue(key, index);
    }
}

// Works on its own copy of list and returns it with inserted placed one after another from
// position. For example, [a,b,c] at 1 with [x,y] gives [a,x,y,b,c]. Callers pass a clamped
// position, so it stays within 0..size.
template <typename T>
QList<T*> insertedAt(QList<T*> list, qsizetype position, const QList<T*>& inserted)
{
    for (qsizetype offset = 0; offset < inserted.size(); ++offset)
        list.insert(position + offset, inserted[offset]);
    return list;
}

// The order after placing moved at index among the objects of all that do not
// move; a repeated object moves once.
template <typename T>
QList<T*> moveObjects(const QList<T*>& moved, const QList<T*>& all, qsizetype index)
{
    // The index counts among the objects that stay. Example: all [a,b,c,d], moved [d,a], index 1:
    // unique is [d,a], others is [b,c], clamped(1,2) is 1, and the result is [b,d,a,c] in the
    // order moved gave.
    LOG_DEBUG("Preparing array of objects that aren't affected by move...");
    QList<T*> unique;
    for (T* object : moved)
        if (!unique.contains(object))
            unique.append(object);
    QList<T*> others;
    for (T* object : all)
        if (!unique.contains(object))
            others.append(object);
    LOG_DEBUG("Updating sort indexes of inserted objects...");
    return insertedAt(others, clamped(index, others.size()), unique);
}

// Keeps the first occurrence of each item, in the given order.
QList<DBLoginItem*> withoutRepeats(const QList<DBLoginItem*>& items)
{
    QList<DBLoginItem*> unique;
    for (DBLoginItem* item : items)
        if (!unique.contains(item))
            unique.append(item);
    return unique;
}

} // namespace

// Holds references only: the context and the localizator must outlive this object.
ModelEditing::ModelEditing(ObjectContext& context, const Localizator& localizator)
    : m_context(context)
    , m_localizator(localizator)
{
}

// False for null, for an object of another context, and for one whose isInserted() is false. Every
// edit below refuses such objects.
bool ModelEditing::isLiveObject(const ManagedObject* object) const
{
    return object && object->managedObjectContext() == &m_context && object->isInserted();
}

// --- Login items -------------------------------------------------------------

QList<DBLoginItem*> ModelEditing::sortedLoginItemsForApplicationGroup()
{
    // Asks the context for the application group, creating it when missing, so reading this list
    // can add a group.
    return sortedLoginItemsForGroup(m_context.getOrCreateApplicationLoginGroup());
}

QList<DBLoginItem*> ModelEditing::sortedLoginItemsForGroup(const DBLoginGroup* group)
{
    return m_context.sortedLoginItemsForGroup(group);
}

LoginItemType ModelEditing::typeOfLoginItem(const DBLoginItem* item) const
{
    LOG_DEBUG("Determining type of login item %1...", item);
    // A null item counts as a file item.
    return item ? item->loginItemType() : LoginItemTypeFile;
}

// block turns one element of data into a new item, or returns null to skip it. The items of group
// are read before any item is made, so the new ones are placed only by insertedAt. Example: group
// [a,b,c], index 1, two valid elements: the list becomes [a,x,y,b,c], and b and c go from 1 and 2
// to 3 and 4. The undo step opens even when nothing is made.
QList<DBLoginItem*> ModelEditing::createLoginItemsFromData(const QVariantList& data, DBLoginGroup* group, qsizetype index,
                                                           ItemsActionName actionName, const ItemMaker& block)
{
    LOG_VERBOSE("Creating %1 login items...", data.size());
    if (!isLiveObject(group)) {
        LOG_ERROR("Cannot create login items in %1: not a group of this database", group);
        return {};
    }
    const QList<DBLoginItem*> items = m_context.sortedLoginItemsForGroup(group);
    const qsizetype position = clamped(index, items.size());
    UndoStep step(m_context.undoManager());
    QList<DBLoginItem*> created;
    for (const QVariant& element : data) {
        LOG_DEBUG("Creating login item from %1, for index %2...", element.toString(), position + created.size());
        DBLoginItem* item = block(element);
        if (!item)
            continue;
        item->setItemLoginGroup(group);
        created.append(item);
    }
    if (position < items.size())
        LOG_DEBUG("Fixing sort indexes of items that were moved...");
    renumber(insertedAt(items, position, created), kItemSortIndex);
    // actionName is a Localizator member function, called with the items actually created, so
    // skipped elements do not count in the name.
    step.setActionName((m_localizator.*actionName)(created));
    return created;
}

QList<DBLoginItem*> ModelEditing::createFileItemsFromData(const QVariantList& data, DBLoginGroup* group, qsizetype index)
{
    return createLoginItemsFromData(data, group, index, &Localizator::undoActionForCreatingFileItems,
                                    [this](const QVariant& element) -> DBLoginItem* {
                                        // A local file URL gives its path and a string is taken as
                                        // the path. A remote URL or any other type leaves the path
                                        // empty, and the element is skipped.
                                        QString path;
                                        if (element.typeId() == QMetaType::QUrl && element.toUrl().isLocalFile())
                                            path = element.toUrl().toLocalFile();
                                        else if (element.typeId() == QMetaType::QString)
                                            path = element.toString();
                                        if (path.isEmpty()) {
                                            LOG_ERROR("Invalid file item data %1, expecting a file URL or a path!", element.toString());
                                            return nullptr;
                                        }
                                        // Text the store cannot hold is refused through
                                        // acceptsText, which also tells m_refusedTextHandler.
                                        return acceptsText(path) ? m_context.createFileItemWithPath(path) : nullptr;
                                    });
}

QList<DBLoginItem*> ModelEditing::createDelayItemsFromData(const QVariantList& data, DBLoginGroup* group, qsizetype index)
{
    return createLoginItemsFromData(data, group, index, &Localizator::undoActionForCreatingDelayItems,
                                    [this](const QVariant& element) -> DBLoginItem* {
                                        bool ok = false;
                                        // A non-numeric element such as "abc" fails the
                                        // conversion. A number outside what
                                        // DBDelayItem::isAllowedDelay accepts is refused as well.
                                        const double seconds = element.toDouble(&ok);
                                        if (!ok || !DBDelayItem::isAllowedDelay(seconds)) {
                                            LOG_ERROR("Invalid delay item data %1, expecting a number!", element.toString());
                                            return nullptr;
                                        }
                                        return m_context.createDelayItemWithDelay(seconds);
                                    });
}

QList<DBLoginItem*> ModelEditing::createWaitPreviousItemsFromData(const QVariantList& data, DBLoginGroup* group, qsizetype index)
{
    return createLoginItemsFromData(data, group, index, &Localizator::undoActionForCreatingWaitPreviousItems,
                                    [this](const QVariant&) -> DBLoginItem* { return m_context.createWaitPreviousItem(); });
}

QList<DBLoginItem*> ModelEditing::createConditionalPreviousItemsFromData(const QVariantList& data, DBLoginGroup* group, qsizetype index)
{
    return createLoginItemsFromData(data, group, index, &Localizator::undoActionForCreatingConditionalPreviousItems,
                                    [this](const QVariant&) -> DBLoginItem* { return m_context.createConditionalPreviousItem(); });
}

// Repeats and items that are not live are dropped first. When none is left, no undo step is opened
// at all. The action name depends on the group argument, not on the groups the items are in, and
// it is set while the items still exist.
void ModelEditing::deleteLoginItems(const QList<DBLoginItem*>& items, DBLoginGroup* group)
{
    LOG_VERBOSE("Deleting %1 login items...", items.size());
    QList<DBLoginItem*> deleted;
    for (DBLoginItem* item : withoutRepeats(items))
        if (isLiveObject(item))
            deleted.append(item);
        else
            LOG_ERROR("Cannot delete %1: not a live item of this database", item);
    if (deleted.isEmpty())
        return;
    const bool ignored = group && group->groupTypeValue() == LoginGroupTypeIgnored;
    UndoStep step(m_context.undoManager());
    step.setActionName(ignored ? m_localizator.undoActionForDeletingIgnoredItems(deleted)
                               : m_localizator.undoActionForDeletingLoginItems(deleted));
    // Whichever group an item was in is left without a gap.
    QList<DBLoginGroup*> groups;
    // group is renumbered too, even when none of the deleted items was in it.
    if (isLiveObject(group))
        groups.append(group);
    QStringList filePaths;
    for (DBLoginItem* item : std::as_const(deleted)) {
        // The item's own group and its path are read before deleteObject, while the item is still
        // readable.
        if (DBLoginGroup* own = item->itemLoginGroup(); own && !groups.contains(own))
            groups.append(own);
        if (const auto* fileItem = dynamic_cast<const DBFileItem*>(item))
            filePaths.append(fileItem->itemPath());
        LOG_DEBUG("Deleting %1 from index %2...", item, item->itemSortIndexValue());
        m_context.deleteObject(item);
    }
    LOG_DEBUG("Fixing sort indexes of remaining items...");
    for (DBLoginGroup* remaining : std::as_const(groups))
        renumber(m_context.sortedLoginItemsForGroup(remaining), kItemSortIndex);
    // Runs after the renumbering but while the undo group is still open, with the paths of the
    // deleted file items only.
    if (m_deletedFileItemsHandler && !filePaths.isEmpty())
        m_deletedFileItemsHandler(filePaths);
}

// Both groups must be live. Only items currently in fromGroup move: repeats and items of other
// groups are dropped with a log. Within one group this is a reorder. Between groups only file
// items change group. The undo step opens even when nothing is left to move.
void ModelEditing::moveLoginItems(const QList<DBLoginItem*>& items, DBLoginGroup* fromGroup, DBLoginGroup* toGroup, qsizetype index)
{
    LOG_VERBOSE("Moving %1 login items from group %2 to %3, index %4...", items.size(), fromGroup, toGroup, index);
    if (!isLiveObject(fromGroup) || !isLiveObject(toGroup)) {
        LOG_ERROR("Cannot move login items from %1 to %2: not groups of this database", fromGroup, toGroup);
        return;
    }
    // An item of another group would take a number in a list it is not in.
    QList<DBLoginItem*> moving;
    for (DBLoginItem* item : withoutRepeats(items))
        if (isLiveObject(item) && item->itemLoginGroup() == fromGroup)
            moving.append(item);
        else
            LOG_ERROR("Cannot move %1: not an item of %2", item, fromGroup);
    UndoStep step(m_context.undoManager());
    if (fromGroup != toGroup) {
        LOG_DEBUG("Moving items from group %1 to %2...", fromGroup, toGroup);
        // Non-file items are taken out before the group change, so they stay where they were and
        // are not placed at index either.
        moving.removeIf([this](const DBLoginItem* item) { return typeOfLoginItem(item) != LoginItemTypeFile; });
        for (DBLoginItem* item : std::as_const(moving))
            item->setItemLoginGroup(toGroup);
        LOG_DEBUG("Updating sort indexes of items from group %1...", fromGroup);
        // Closes the gaps the leaving items left in fromGroup.
        renumber(m_context.sortedLoginItemsForGroup(fromGroup), kItemSortIndex);
    }
    LOG_DEBUG("Fetching current items for group %1...", toGroup);
    // The moved items already belong to toGroup here, so they are in its sorted list. moveObjects
    // takes them out and puts them back at index, which counts among toGroup's other items.
    renumber(moveObjects(moving, m_context.sortedLoginItemsForGroup(toGroup), index), kItemSortIndex);

    const bool fromIgnored = fromGroup->groupTypeValue() == LoginGroupTypeIgnored;
    const bool toIgnored = toGroup->groupTypeValue() == LoginGroupTypeIgnored;
    // Four names: a move within the ignored group, a move among the other groups, into the ignored
    // group, or out of it.
    if (fromIgnored == toIgnored)
        step.setActionName(toIgnored ? m_localizator.undoActionForMovingIgnoreItems(moving)
                                     : m_localizator.undoActionForMovingLoginItems(moving));
    else
        step.setActionName(toIgnored ? m_localizator.undoActionForMovingApplicationItemsToIgnoreGroup(moving)
                                     : m_localizator.undoActionForMovingIgnoreItemsToApplicationGroup(moving));
}

DBLoginItem* ModelEditing::loginItemImmediatelyBeforeItem(const DBLoginItem* item) const
{
    LOG_DEBUG("Determining item immediately before %1...", item);
    // Null gives null without asking the context.
    return item ? m_context.loginItemImmediatelyBeforeItem(*item) : nullptr;
}

DBLoginItem* ModelEditing::loginItemImmediatelyAfterItem(const DBLoginItem* item) const
{
    LOG_DEBUG("Determining item immediately after %1...", item);
    return item ? m_context.loginItemImmediatelyAfterItem(*item) : nullptr;
}

// --- Startup conditions --------------------------------------------------------

QList<DBStartupCondition*> ModelEditing::sortedStartupConditions() const
{
    LOG_VERBOSE("Fetching startup conditions...");
    return m_context.sortedStartupConditions();
}

// Shared by every kind of condition: the list is read before block makes the new condition, which
// insertedAt then places at the clamped index, and the action name is set before block runs.
DBStartupCondition* ModelEditing::createStartupConditionAtIndex(qsizetype index, const QString& actionName,
                                                                const std::function<DBStartupCondition*()>& block)
{
    const QList<DBStartupCondition*> conditions = m_context.sortedStartupConditions();
    const qsizetype position = clamped(index, conditions.size());
    UndoStep step(m_context.undoManager());
    step.setActionName(actionName);
    DBStartupCondition* condition = block();
    if (position < conditions.size())
        LOG_DEBUG("Fixing sort indexes of conditions that were moved...");
    renumber(insertedAt(conditions, position, { condition }), kConditionSortIndex);
    return condition;
}

DBStartupCondition* ModelEditing::createScheduledStartupConditionAtIndex(qsizetype index)
{
    LOG_VERBOSE("Creating scheduled startup condition at index %1...", index);
    return createStartupConditionAtIndex(index, m_localizator.undoActionForCreatingScheduledStartupCondition(),
                                         [this] { return m_context.createScheduledStartupCondition(); });
}

DBStartupCondition* ModelEditing::createHotkeyStartupConditionAtIndex(qsizetype index)
{
    LOG_VERBOSE("Creating hotkey startup condition at index %1...", index);
    // Uses the first of Control, Option and Shift that no hotkey condition already uses. When all
    // three are taken, it falls back to Command, the starting value, even if Command is also in
    // use.
    return createStartupConditionAtIndex(index, m_localizator.undoActionForCreatingHotkeyStartupCondition(), [this] {
        LOG_DEBUG("Determining first available hotkey combination...");
        const QList<DBStartupCondition*> conditions = m_context.sortedStartupConditions();
        int32_t combination = HotkeyCombinationCommand;
        for (const int32_t candidate : { HotkeyCombinationControl, HotkeyCombinationOption, HotkeyCombinationShift }) {
            const bool used = std::any_of(conditions.cbegin(), conditions.cend(), [candidate](const DBStartupCondition* condition) {
                const DBHotkeyConditionData* data = condition->conditionHotkeyData();
                return condition->conditionTypeValue() == StartupConditionTypeHotkey && data && data->hotkeyCombinationValue() == candidate;
            });
            if (!used) {
                combination = candidate;
                break;
            }
            LOG_DEBUG("Eliminating %1 as it's already being used.", candidate);
        }
        LOG_DEBUG("Creating hotkey startup condition using combination %1...", combination);
        DBStartupCondition* condition = m_context.createHotkeyStartupCondition();
        condition->conditionHotkeyData()->setHotkeyCombinationValue(combination);
        return condition;
    });
}

DBStartupCondition* ModelEditing::createPowerSourceStartupConditionAtIndex(qsizetype index)
{
    LOG_VERBOSE("Creating power source startup condition at index %1...", index);
    // Power supply, unless a power source condition already uses it; then battery, whether battery
    // is taken or not.
    return createStartupConditionAtIndex(index, m_localizator.undoActionForCreatingPowerSourceStartupCondition(), [this] {
        LOG_DEBUG("Determining first available power source type...");
        const QList<DBStartupCondition*> conditions = m_context.sortedStartupConditions();
        const bool supplyUsed = std::any_of(conditions.cbegin(), conditions.cend(), [](const DBStartupCondition* condition) {
            const DBPowerSourceConditionData* data = condition->conditionPowerSourceData();
            return condition->conditionTypeValue() == StartupConditionTypePowerSource && data
                && data->powerSourceTypeValue() == PowerSourceTypePowerSupply;
        });
        if (supplyUsed)
            LOG_DEBUG("Eliminating %1 as it's already being used.", PowerSourceTypePowerSupply);
        const int32_t type = supplyUsed ? PowerSourceTypeBattery : PowerSourceTypePowerSupply;
        LOG_DEBUG("Creating power source startup condition using type %1...", type);
        DBStartupCondition* condition = m_context.createPowerSourceStartupCondition();
        condition->conditionPowerSourceData()->setPowerSourceTypeValue(type);
        return condition;
    });
}

DBStartupCondition* ModelEditing::createMountedVolumeStartupConditionAtIndex(qsizetype index)
{
    LOG_VERBOSE("Creating mounted volume startup condition at index %1...", index);
    return createStartupConditionAtIndex(index, m_localizator.undoActionForCreatingMountedVolumeStartupCondition(),
                                         [this] { return m_context.createMountedVolumeStartupCondition(); });
}

DBStartupCondition* ModelEditing::createNetworkStartupConditionAtIndex(qsizetype index)
{
    LOG_VERBOSE("Creating network startup condition at index %1...", index);
    return createStartupConditionAtIndex(index, m_localizator.undoActionForCreatingNetworkStartupCondition(),
                                         [this] { return m_context.createNetworkStartupCondition(); });
}

// Conditions that are not live are dropped. Repeats are left to moveObjects, which moves each
// object once. The undo step opens and the list is renumbered even when nothing is left to move.
void ModelEditing::moveStartupConditions(const QList<DBStartupCondition*>& conditions, qsizetype index)
{
    LOG_VERBOSE("Moving %1 startup condition to index %2...", conditions.size(), index);
    QList<DBStartupCondition*> moving;
    for (DBStartupCondition* condition : conditions)
        if (isLiveObject(condition))
            moving.append(condition);
        else
            LOG_ERROR("Cannot move %1: not a live condition of this database", condition);
    UndoStep step(m_context.undoManager());
    step.setActionName(m_localizator.undoActionForMovingStartupConditions(moving));
    renumber(moveObjects(moving, m_context.sortedStartupConditions(), index), kConditionSortIndex);
}

// Repeats and conditions that are not live are dropped here. With nothing left, no undo step is
// opened.
void ModelEditing::deleteStartupConditions(const QList<DBStartupCondition*>& conditions)
{
    LOG_VERBOSE("Deleting %1 startup conditions...", conditions.size());
    QList<DBStartupCondition*> deleted;
    for (DBStartupCondition* condition : conditions)
        if (isLiveObject(condition) && !deleted.contains(condition))
            deleted.append(condition);
    if (deleted.isEmpty())
        return;
    UndoStep step(m_context.undoManager());
    step.setActionName(m_localizator.undoActionForDeletingStartupConditions(deleted));
    for (DBStartupCondition* condition : std::as_const(deleted)) {
        LOG_DEBUG("Deleting %1 from index %2...", condition, condition->conditionSortIndexValue());
        m_context.deleteObject(condition);
    }
    LOG_DEBUG("Fixing sort indexes of remaining startup conditions...");
    renumber(m_context.sortedStartupConditions(), kConditionSortIndex);
}

// --- Schedule entries ------------------------------------------------------------

QList<DBScheduledConditionDataItem*> ModelEditing::sortedScheduleDataItemsForCondition(const DBStartupCondition* condition) const
{
    // A null condition passes null schedule data on to the context.
    return m_context.sortedScheduleItemsForScheduledConditionData(condition ? condition->conditionScheduledData() : nullptr);
}

DBScheduledConditionDataItem* ModelEditing::createScheduledConditionDataItemForCondition(DBStartupCondition* condition, qsizetype index)
{
    LOG_VERBOSE("Creating scheduled condition data item...");
    // Only a live condition that has schedule data can take an entry. Any other gives null,
    // without an undo step.
    DBScheduledConditionData* data = isLiveObject(condition) ? condition->conditionScheduledData() : nullptr;
    if (!data) {
        LOG_ERROR("Cannot add a schedule item to %1: it has no schedule", condition);
        return nullptr;
    }
    // The entries are read before the new entry exists. It is numbered into place by insertedAt
    // and only then linked to the schedule.
    const QList<DBScheduledConditionDataItem*> entries = sortedScheduleDataItemsForCondition(condition);
    const qsizetype position = clamped(index, entries.size());
    UndoStep step(m_context.undoManager());
    step.setActionName(m_localizator.undoActionForAddingScheduledConditionDataItem(*condition));
    DBScheduledConditionDataItem* entry = m_context.createScheduledConditionDataItem();
    if (position < entries.size())
        LOG_DEBUG("Fixing sort indexes of schedule items that were moved...");
    renumber(insertedAt(entries, position, { entry }), kScheduleSortIndex);
    entry->setScheduleConditionData(data);
    return entry;
}

void ModelEditing::deleteScheduledConditionDataItem(DBScheduledConditionDataItem* item, DBStartupCondition* condition)
{
    LOG_VERBOSE("Deleting scheduled condition data item %1 from startup condition %2...", item, condition);
    if (!isLiveObject(item)) {
        LOG_ERROR("Cannot delete %1: not a live schedule item of this database", item);
        return;
    }
    // The owner comes from the entry's own schedule, and from condition only when the entry has
    // none. Without an owner the step stays unnamed. The schedule is read before the deletion so
    // that its remaining entries can be renumbered.
    DBScheduledConditionData* data = item->scheduleConditionData();
    const DBStartupCondition* owner = data ? data->scheduleStartupCondition() : condition;
    UndoStep step(m_context.undoManager());
    if (owner)
        step.setActionName(m_localizator.undoActionForRemovingScheduledConditionDataItem(*owner));
    m_context.deleteObject(item);
    LOG_DEBUG("Fixing sort indexes of remaining schedule items...");
    renumber(m_context.sortedScheduleItemsForScheduledConditionData(data), kScheduleSortIndex);
}

// --- Single values -------------------------------------------------------------

bool ModelEditing::changeValue(ManagedObject* object, const QString& key, const QVariant& value,
                               const std::function<QString()>& actionName)
{
    // Returns false without opening an undo step when the object is not live or already holds
    // value.
    if (!isLiveObject(object)) {
        LOG_ERROR("Cannot change %1 of %2: not a live object of this database", key, object);
        return false;
    }
    if (object->value(key) == value)
        return false;
    LOG_VERBOSE("Changing %1 of %2 to %3...", key, object, value.toString());
    UndoStep step(m_context.undoManager());
    object->setValue(key, value);
    // actionName runs only after the object passed the checks and changed. Callers' lambdas may
    // therefore dereference the condition or item whose part was passed as object, since that part
    // could not be live otherwise.
    step.setActionName(actionName());
    return true;
}

bool ModelEditing::setFileItemStartupMode(DBFileItem* item, int32_t mode)
{
    // Accepts the inclusive range from shown to disabled.
    if (mode < ItemStartupModeShown || mode > ItemStartupModeDisabled) {
        LOG_ERROR("Refusing startup mode %1", mode);
        return false;
    }
    return changeValue(item, QStringLiteral("itemStartupMode"), QVariant(mode),
                       [&] { return m_localizator.undoActionForChangingFileItemStartupMode(*item); });
}

bool ModelEditing::setStartupConditionUsedByLoginItem(DBStartupCondition* condition, DBLoginItem* item, bool used)
{
    if (!isLiveObject(condition) || !isLiveObject(item)) {
        LOG_ERROR("Cannot change the use of %1 by %2: not live objects of this database", condition, item);
        return false;
    }
    // Nothing happens, and false comes back, when the item already uses or already does not use
    // the condition.
    if (item->itemStartupConditions().contains(condition) == used)
        return false;
    UndoStep step(m_context.undoManager());
    if (used) {
        LOG_VERBOSE("Adding startup condition %1 to login item %2...", condition, item);
        item->addItemStartupConditionsObject(condition);
        step.setActionName(m_localizator.undoActionForAddingStartupCondition(*condition, *item));
    } else {
        LOG_VERBOSE("Removing startup condition %1 from login item %2...", condition, item);
        item->removeItemStartupConditionsObject(condition);
        step.setActionName(m_localizator.undoActionForRemovingStartupCondition(*condition, *item));
    }
    return true;
}

bool ModelEditing::acceptsText(const QString& text) const
{
    if (PropertyList::canHoldString(text))
        return true;
    // The log percent-encodes the text, leaving spaces and slashes readable, while the handler
    // receives the text unchanged.
    LOG_ERROR("Refusing text the database file cannot hold: %1", QString::fromLatin1(text.toUtf8().toPercentEncoding(" /")));
    if (m_refusedTextHandler)
        m_refusedTextHandler(text);
    return false;
}

bool ModelEditing::renameStartupCondition(DBStartupCondition* condition, const QString& name)
{
    // The text check comes first, so a refused name reaches m_refusedTextHandler even for a
    // condition that is not live.
    if (!acceptsText(name))
        return false;
    // The old name is read before the change so that the action name can show both names.
    const QString oldName = isLiveObject(condition) ? condition->conditionName() : QString();
    return changeValue(condition, QStringLiteral("conditionName"), QVariant(name),
                       [&] { return m_localizator.undoActionForRenamingFrom(oldName, name); });
}

bool ModelEditing::setDelayItemDelay(DBDelayItem* item, double delay)
{
    // Delay items use the same check as createDelayItemsFromData, so neither path stores a delay
    // the other refuses.
    if (!DBDelayItem::isAllowedDelay(delay)) {
        LOG_ERROR("Refusing delay %1", delay);
        return false;
    }
    return changeValue(item, QStringLiteral("itemDelay"), QVariant(delay),
                       [&] { return m_localizator.undoActionForChangingDelayItemDelay(); });
}

bool ModelEditing::setConditionalPreviousItemMode(DBConditionalPreviousItem* item, int32_t mode)
{
    // Only the two modes are accepted; any other value is refused.
    if (mode != ConditionalPreviousItemModeIfLaunched && mode != ConditionalPreviousItemModeIfNotLaunched) {
        LOG_ERROR("Refusing conditional item mode %1", mode);
        return false;
    }
    return changeValue(item, QStringLiteral("itemMode"), QVariant(mode),
                       [&] { return m_localizator.undoActionForChangingConditionalPreviousItemMode(); });
}

// value must lie in the inclusive range first..last. For example, setVolumeStatus passes
// mounted..not mounted, so any value outside that range is refused before changeValue is reached.
bool ModelEditing::changeEnumeration(ManagedObject* object, const QString& key, int32_t value, int32_t first, int32_t last,
                                     const std::function<QString()>& actionName)
{
    if (value < first || value > last) {
        LOG_ERROR("Refusing %1 %2", key, value);
        return false;
    }
    return changeValue(object, key, QVariant(value), actionName);
}

// --- Settings of the conditions -------------------------------------------------------

bool ModelEditing::setHotkeyCombination(DBStartupCondition* condition, int32_t combination)
{
    // A null condition gives null data, which changeValue refuses before the lambda could
    // dereference condition.
    return changeEnumeration(condition ? condition->conditionHotkeyData() : nullptr, QStringLiteral("hotkeyCombination"), combination,
                             HotkeyCombinationControl, HotkeyCombinationCommand,
                             [&] { return m_localizator.undoActionForChangingHotkeyCombinationForCondition(*condition); });
}

bool ModelEditing::setHotkeyStatus(DBStartupCondition* condition, int32_t status)
{
    return changeEnumeration(condition ? condition->conditionHotkeyData() : nullptr, QStringLiteral("hotkeyStatus"), status,
                             HotkeyStatusPressed, HotkeyStatusNotPressed,
                             [&] { return m_localizator.undoActionForChangingHotkeyStatusForCondition(*condition); });
}

bool ModelEditing::setPowerSourceType(DBStartupCondition* condition, int32_t type)
{
    return changeEnumeration(condition ? condition->conditionPowerSourceData() : nullptr, QStringLiteral("powerSourceType"), type,
                             PowerSourceTypePowerSupply, PowerSourceTypeBattery,
                             [&] { return m_localizator.undoActionForChangingPowerSourceCombinationForCondition(*condition); });
}

bool ModelEditing::setScheduleDay(DBScheduledConditionDataItem* item, int32_t day)
{
    // Accepts Monday through every day, inclusive.
    return changeEnumeration(item, QStringLiteral("scheduleDay"), day, ScheduleDayMonday, ScheduleDayEveryDay,
                             [&] { return m_localizator.undoActionForChangingScheduleDayForDataItem(*item); });
}

bool ModelEditing::changeScheduleTime(DBScheduledConditionDataItem* item, const QString& key, const QTime& time,
                                      const std::function<QString()>& actionName)
{
    // An invalid QTime is refused before anything is stored.
    if (!time.isValid()) {
        LOG_ERROR("Refusing an invalid %1", key);
        return false;
    }
    // Never on the stored day: a date at the edge of the years the file holds
    // would cross them in another zone.
    return changeValue(item, key, QVariant(DBScheduledConditionDataItem::dateForTimeOfDay(time)), actionName);
}

bool ModelEditing::setScheduleFromTime(DBScheduledConditionDataItem* item, const QTime& time)
{
    return changeScheduleTime(item, QStringLiteral("scheduleFromTime"), time,
                              [&] { return m_localizator.undoActionForChangingScheduleFromTimeForDataItem(*item); });
}

bool ModelEditing::setScheduleToTime(DBScheduledConditionDataItem* item, const QTime& time)
{
    return changeScheduleTime(item, QStringLiteral("scheduleToTime"), time,
                              [&] { return m_localizator.undoActionForChangingScheduleToTimeForDataItem(*item); });
}

bool ModelEditing::setVolumePath(DBStartupCondition* condition, const QString& path)
{
    if (!acceptsText(path))
        return false;
    // The path passes the same text check as names. A condition without volume data is refused by
    // changeValue.
    return changeValue(condition ? condition->conditionVolumeData() : nullptr, QStringLiteral("volumePath"), QVariant(path),
                       [&] { return m_localizator.undoActionForChangingVolumePathForCondition(*condition); });
}

bool ModelEditing::setVolumeStatus(DBStartupCondition* condition, int32_t status)
{
    return changeEnumeration(condition ? condition->conditionVolumeData() : nullptr, QStringLiteral("volumeStatus"), status,
                             VolumeStatusMounted, VolumeStatusNotMounted,
                             [&] { return m_localizator.undoActionForChangingVolumeStatusForCondition(*condition); });
}

bool ModelEditing::setNetworkName(DBStartupCondition* condition, const QString& name)
{
    if (!acceptsText(name))
        return false;
    DBNetworkConditionData* data = condition ? condition->conditionNetworkData() : nullptr;
    // A null string stands for the internet connection and is stored as an empty QVariant. An
    // empty but non-null string is stored as a name.
    const bool internet = name.isNull();
    // Read before the change. Only a live condition whose status is connected needs the reset.
    const bool resetsStatus = internet && isLiveObject(data) && data->networkStatusValue() == NetworkStatusConnected;
    // Wraps changeValue's own step, so the name change and the status reset undo together under
    // changeValue's name. Example: "Home" with status connected, set to a null name, becomes the
    // internet condition with status available in one undo step.
    UndoStep step(m_context.undoManager());
    if (!changeValue(data, QStringLiteral("networkName"), internet ? QVariant() : QVariant(name),
                     [&] { return m_localizator.undoActionForChangingNetworkNameForCondition(*condition); }))
        return false;
    // When changeValue refused or found nothing to change, the function returned above and the
    // status stays as it was.
    if (resetsStatus) {
        LOG_DEBUG("The internet connection is never joined: %1 now asks for it to be available.", condition);
        data->setNetworkStatusValue(NetworkStatusAvailable);
    }
    return true;
}

bool ModelEditing::setNetworkMode(DBStartupCondition* condition, int32_t mode)
{
    // Accepts the inclusive range from is to not.
    return changeEnumeration(condition ? condition->conditionNetworkData() : nullptr, QStringLiteral("networkMode"), mode, NetworkModeIs,
                             NetworkModeNot, [&] { return m_localizator.undoActionForChangingNetworkModeForCondition(*condition); });
}

bool ModelEditing::setNetworkStatus(DBStartupCondition* condition, int32_t status)
{
    // Accepts the inclusive range from available to connected. Setting connected on the internet
    // condition is not refused here.
    return changeEnumeration(condition ? condition->conditionNetworkData() : nullptr, QStringLiteral("networkStatus"), status,
                             NetworkStatusAvailable, NetworkStatusConnected,
                             [&] { return m_localizator.undoActionForChangingNetworkStatusForCondition(*condition); });
}
