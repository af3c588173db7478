/*
 * Tests ModelEditing against an ObjectContext that uses fake system helpers, covering login items
 * in the application and ignored groups, startup conditions, schedule entries and single-value
 * setters. Most edits go through expectUndoable. It reads the state as a string, runs the edit,
 * checks the result and the undo action's name, then undoes and redoes it, and checks that the
 * edit was exactly one undo step. The read helpers also check that sort indexes are dense
 * (0..n-1), so each expected order shows both the position and the index rule. Parameterized
 * suites give the indexes or positions and the expected orders, and each case is named for gtest
 * by its own PrintTo or name function.
 */
#include "model/DBConditionalPreviousItem.h"
#include "model/DBDelayItem.h"
#include "model/DBFileItem.h"
#include "model/DBHotkeyConditionData.h"
#include "model/DBLoginGroup.h"
#include "model/DBNetworkConditionData.h"
#include "model/DBPowerSourceConditionData.h"
#include "model/DBScheduledConditionData.h"
#include "model/DBScheduledConditionDataItem.h"
#include "model/DBStartupCondition.h"
#include "model/DBVolumeConditionData.h"
#include "model/ObjectContext.h"
#include "shell/ModelEditing.h"
#include "support/FakeSystemItemHelpers.h"
#include "texts/Localizator.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>
#include <QLocale>
#include <QUrl>
#include <gtest/gtest.h>
#include <ostream>

// Readable failures.
void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

namespace {

// Each test gets its own fixture object, so its model, undo stack and groups start empty. Only the
// shared system helpers live outside the fixture, which is why they are set and reset around each
// test.
class ModelEditingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Sets the default locale to the C locale, so any result that depends on the default
        // locale reads the same on every machine running the tests.
        QLocale::setDefault(QLocale::c());
        // The helpers are shared by all file items, so they are installed before any file item is
        // made here. TearDown puts back nullptr so the fake does not outlive the test.
        DBFileItem::setSharedSystemItemHelpers(std::make_shared<FakeSystemItemHelpers>());
        // These two groups are the targets of most edits. Moves into the application group are
        // named "To Lanternwick Items", and moves into the ignored group "To Ignored Items".
        application = context.getOrCreateApplicationLoginGroup();
        ignored = context.getOrCreateIgnoreLoginGroup();
    }
    void TearDown() override { DBFileItem::setSharedSystemItemHelpers(nullptr); }

    // Ends the current pass, so what follows is an undo step of its own, and
    // forgets the steps so far.
    void startFresh()
    {
        QCoreApplication::processEvents();
        // Clearing the stack here makes the canUndo check in expectUndoable meaningful: after one
        // undo, nothing may remain.
        context.undoManager().removeAllActions();
    }

    // The group's items by path (the kind's name for others), in list order,
    // after checking that the indexes are exactly 0..n-1.
    QString order(const DBLoginGroup* group)
    {
        QStringList names;
        // The context sorts the items by their sort index. If two items share an index or leave a
        // gap, the EXPECT at the next step fails, and its message names the group.
        const QList<DBLoginItem*> items = context.sortedLoginItemsForGroup(group);
        for (qsizetype position = 0; position < items.size(); ++position) {
            EXPECT_EQ(items[position]->itemSortIndexValue(), position) << "in " << group->logDescription().toStdString();
            // Non-file items have no path, so they show as their entity name, for example
            // "DelayItem". An empty group gives "".
            const auto* file = dynamic_cast<const DBFileItem*>(items[position]);
            names << (file ? file->itemPath() : items[position]->entityName());
        }
        return names.join(' ');
    }

    QString conditionOrder()
    {
        QStringList names;
        const QList<DBStartupCondition*> conditions = context.sortedStartupConditions();
        for (qsizetype position = 0; position < conditions.size(); ++position) {
            // Checks the same dense-index rule for the global list of conditions.
            EXPECT_EQ(conditions[position]->conditionSortIndexValue(), position);
            // New ones in the tables are network conditions with their default name.
            const bool isNew = conditions[position]->conditionTypeValue() == StartupConditionTypeNetwork;
            // Conditions made by conditions() are mounted-volume ones with set names. Any network
            // condition therefore reads "X", which lets the expected strings show where a new one
            // landed.
            names << (isNew ? QStringLiteral("X") : conditions[position]->conditionName());
        }
        return names.join(' ');
    }

    QString scheduleOrder(const DBStartupCondition* condition)
    {
        QStringList days;
        // Reads entries in the order given by ModelEditing, not by the context, and prints each
        // day as its number.
        const QList<DBScheduledConditionDataItem*> entries = editing.sortedScheduleDataItemsForCondition(condition);
        for (qsizetype position = 0; position < entries.size(); ++position) {
            EXPECT_EQ(entries[position]->scheduleSortIndexValue(), position);
            days << QString::number(entries[position]->scheduleDayValue());
        }
        return days.join(' ');
    }

    // Runs the edit as one step, then checks undo and redo restore each side.
    template <typename Read, typename Edit>
    void expectUndoable(Read read, Edit edit, const QString& expected, const QString& actionName)
    {
        // Starting fresh first means the stack holds only this edit, and a pass left open by setup
        // cannot merge into it.
        startFresh();
        const QString before = read();
        edit();
        EXPECT_EQ(read(), expected);
        UndoManager& undo = context.undoManager();
        // The name is read while the edit is still on top of the stack. This is the name a menu
        // would show for undo.
        EXPECT_EQ(undo.undoActionName(), actionName);
        undo.undo();
        EXPECT_EQ(read(), before);
        EXPECT_FALSE(undo.canUndo()) << "the edit was more than one undo step";
        // Leaves the model in the edited state. Tests that loop over cases undo once more
        // themselves to start each case from the same list.
        undo.redo();
        EXPECT_EQ(read(), expected);
    }

    QList<DBLoginItem*> files(const QStringList& paths, DBLoginGroup* group)
    {
        QVariantList data;
        for (const QString& path : paths)
            data << path;
        // Index 1000 is past any list here and is clamped to the end, as the pastTheEnd creation
        // case shows. So repeated calls append in the order given.
        return editing.createFileItemsFromData(data, group, 1000);
    }

    QList<DBStartupCondition*> conditions(const QStringList& names)
    {
        QList<DBStartupCondition*> made;
        for (const QString& name : names) {
            // Each condition is inserted at the current count, so the names end up in the given
            // order. The setter is called directly on the object, outside ModelEditing.
            made << editing.createMountedVolumeStartupConditionAtIndex(made.size());
            made.last()->setConditionName(name);
        }
        return made;
    }

    Localizator texts;
    // Members are built in declaration order. The context needs texts, and editing needs both, so
    // this order must stay.
    ObjectContext context { texts };
    ModelEditing editing { context, texts };
    DBLoginGroup* application = nullptr;
    DBLoginGroup* ignored = nullptr;
};

// One creation case: its test name, the insertion index, and the expected order of the application
// group afterwards.
struct CreationCase {
    const char* name;
    qsizetype index;
    const char* expected;
};

// Lets gtest print a case by its name instead of raw bytes.
void PrintTo(const CreationCase& each, std::ostream* stream)
{
    *stream << each.name;
}

class ItemCreationTest : public ModelEditingTest, public testing::WithParamInterface<CreationCase> {};

} // namespace

TEST_P(ItemCreationTest, InsertsAtTheClampedIndexAndUndoesAsOneStep)
{
    files({ "/a", "/b", "/c" }, application);
    // The two new items come from two data forms, a plain path string and a local-file URL. Both
    // are accepted, and they are inserted together, in the given order, before the item at the
    // index.
    expectUndoable([this] { return order(application); },
                   [this] { editing.createFileItemsFromData({ QString("/x"), QUrl::fromLocalFile("/y") }, application, GetParam().index); },
                   GetParam().expected, "Add 2 Items");
}

// Index 10 is past the three items and clamps to the end; -2 clamps to the start. In each case the
// pair stays together in the order given.
INSTANTIATE_TEST_SUITE_P(Indexes, ItemCreationTest,
                         testing::Values(CreationCase { "start", 0, "/x /y /a /b /c" }, CreationCase { "middle", 1, "/a /x /y /b /c" },
                                         CreationCase { "end", 3, "/a /b /c /x /y" }, CreationCase { "pastTheEnd", 10, "/a /b /c /x /y" },
                                         CreationCase { "negative", -2, "/x /y /a /b /c" }),
                         [](const testing::TestParamInfo<CreationCase>& info) { return std::string(info.param.name); });

TEST_F(ModelEditingTest, EachItemKindIsCreatedFromItsData)
{
    // Worked order: delays 5 and 2.5 at 0 give D5 D2.5. Two waits at 1 give D5 W W D2.5. The
    // conditional at 0 then leads, which matches the expected string below.
    const QList<DBLoginItem*> delays = editing.createDelayItemsFromData({ 5, 2.5 }, application, 0);
    ASSERT_EQ(delays.size(), 2);
    EXPECT_EQ(static_cast<DBDelayItem*>(delays[1])->itemDelayValue(), 2.5);
    EXPECT_EQ(editing.typeOfLoginItem(delays[0]), LoginItemTypeDelay);
    const QList<DBLoginItem*> waits = editing.createWaitPreviousItemsFromData({ {}, {} }, application, 1);
    EXPECT_EQ(editing.typeOfLoginItem(waits.value(0)), LoginItemTypeWaitPrevious);
    const QList<DBLoginItem*> conditionals = editing.createConditionalPreviousItemsFromData({ {} }, application, 0);
    EXPECT_EQ(editing.typeOfLoginItem(conditionals.value(0)), LoginItemTypeConditionalPrevious);
    EXPECT_EQ(order(application), "ConditionalPreviousItem DelayItem WaitPreviousItem WaitPreviousItem DelayItem");
    // The application-group accessor sees the same five items as the group passed in above.
    EXPECT_EQ(editing.sortedLoginItemsForApplicationGroup().size(), 5);
}

TEST_F(ModelEditingTest, UnusableDataIsSkippedWithoutLeavingAGap)
{
    files({ "/a" }, application);
    // Of the five values, only "/b" and "/c" are usable. The number, the https URL and the empty
    // string are skipped. The two usable ones still take positions 0 and 1, ahead of /a, with no
    // hole left for the skipped ones.
    const QList<DBLoginItem*> made = editing.createFileItemsFromData(
        { 42, QString("/b"), QUrl("https://example.org/x"), QString(), QString("/c") }, application, 0);
    EXPECT_EQ(made.size(), 2);
    EXPECT_EQ(order(application), "/b /c /a");
    // A delay given as text is refused rather than converted.
    EXPECT_TRUE(editing.createDelayItemsFromData({ QString("soon") }, application, 0).isEmpty());
    // A delay no countdown can end never enters the model.
    for (const double delay : { -1.0, std::nan(""), std::numeric_limits<double>::infinity() })
        EXPECT_TRUE(editing.createDelayItemsFromData({ delay }, application, 0).isEmpty()) << delay;
    EXPECT_EQ(order(application), "/b /c /a");
    // Without a group, nothing is created.
    EXPECT_TRUE(editing.createFileItemsFromData({ QString("/d") }, nullptr, 0).isEmpty());
}

TEST_F(ModelEditingTest, TextTheDatabaseFileCannotHoldIsRefusedAndReported)
{
    QStringList refused;
    // The handler receives each refused text, so the count below counts every refusal: two file
    // paths, one rename, one volume path and one network name.
    editing.setRefusedTextHandler([&](const QString& text) { refused.append(text); });
    // The text ends in a control character, which the refused-text check turns away.
    const QString bad = QStringLiteral("bell\a");
    // The bad path is refused both as a string and as a local-file URL, while "/ok" in the same
    // call is still created.
    EXPECT_TRUE(editing.createFileItemsFromData({ QString("/ok"), QString("/bin/" + bad), QUrl::fromLocalFile("/tmp/" + bad) }, application, 0).size() == 1);
    EXPECT_EQ(order(application), "/ok");
    DBStartupCondition* volume = editing.createMountedVolumeStartupConditionAtIndex(0);
    DBStartupCondition* network = editing.createNetworkStartupConditionAtIndex(1);
    const QString name = volume->conditionName();
    EXPECT_FALSE(editing.renameStartupCondition(volume, bad));
    EXPECT_FALSE(editing.setVolumePath(volume, "/media/" + bad));
    // U+FFFF is added to the network name here, next to the control character.
    EXPECT_FALSE(editing.setNetworkName(network, bad + QChar(0xFFFF)));
    // A refused setter leaves the value as it was: the old name, no volume path key at all, and a
    // null network name.
    EXPECT_EQ(volume->conditionName(), name);
    EXPECT_FALSE(volume->conditionVolumeData()->value("volumePath").isValid());
    EXPECT_TRUE(network->conditionNetworkData()->networkName().isNull());
    EXPECT_EQ(refused.size(), 5);
    // What can be held is kept, whatever its script.
    EXPECT_TRUE(editing.renameStartupCondition(volume, QString::fromUcs4(U"Disk 💾 日本	tab")));
}

TEST_F(ModelEditingTest, InsertingIntoAListWithGapsLeavesItDense)
{
    const QList<DBLoginItem*> items = files({ "/a", "/b", "/c" }, application);
    // Puts gaps into the stored indexes, 0, 5 and 9. Index 2 below is then taken as a position in
    // the list, not as a raw index value, and the result is renumbered 0..3.
    items[1]->setItemSortIndexValue(5);
    items[2]->setItemSortIndexValue(9);
    editing.createFileItemsFromData({ QString("/x") }, application, 2);
    EXPECT_EQ(order(application), "/a /b /x /c");
}

namespace {

struct MoveCase {
    const char* name;
    // The order of the positions matters: the moved items are placed in this order, not in their
    // list order.
    QList<int> moved; // positions in a b c d e
    qsizetype index;
    const char* expected;
};

void PrintTo(const MoveCase& each, std::ostream* stream)
{
    *stream << each.name;
}

class ItemMoveTest : public ModelEditingTest, public testing::WithParamInterface<MoveCase> {};

} // namespace

TEST_P(ItemMoveTest, PlacesTheItemsAmongTheOthersAndUndoesAsOneStep)
{
    const QList<DBLoginItem*> items = files({ "/a", "/b", "/c", "/d", "/e" }, application);
    QList<DBLoginItem*> moved;
    for (int position : GetParam().moved)
        moved << items[position];
    // A single moved item is named by its path; several are named by their count.
    const QString name = moved.size() == 1 ? "Reorder Name of " + static_cast<DBFileItem*>(moved[0])->itemPath()
                                           : QStringLiteral("Reorder %1 Items").arg(moved.size());
    expectUndoable([this] { return order(application); },
                   [&] { editing.moveLoginItems(moved, application, application, GetParam().index); }, GetParam().expected, name);
}

// The index counts among the items that stay. For apartToOne, taking a and c out leaves b d e, and
// inserting at 1 gives b a c d e. For severalInGivenOrder, b c d take e then a at 2. Out-of-range
// indexes clamp as in creation.
INSTANTIATE_TEST_SUITE_P(Moves, ItemMoveTest,
                         testing::Values(MoveCase { "up", { 3 }, 0, "/d /a /b /c /e" }, MoveCase { "down", { 0 }, 3, "/b /c /d /a /e" },
                                         MoveCase { "apartToOne", { 0, 2 }, 1, "/b /a /c /d /e" },
                                         MoveCase { "severalInGivenOrder", { 4, 0 }, 2, "/b /c /e /a /d" },
                                         MoveCase { "toTheEnd", { 1 }, 4, "/a /c /d /e /b" },
                                         MoveCase { "pastTheEnd", { 1, 2 }, 99, "/a /d /e /b /c" },
                                         MoveCase { "negative", { 4 }, -1, "/e /a /b /c /d" }),
                         [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(ModelEditingTest, ARepeatedOrForeignItemIsNotMovedTwiceOrIntoTheList)
{
    const QList<DBLoginItem*> items = files({ "/a", "/b", "/c" }, application);
    const QList<DBLoginItem*> strangers = files({ "/s" }, ignored);
    // /a is listed twice and /s belongs to the ignored group. Only /a moves, once, to position 2
    // of the remaining /b /c. The stranger stays where it is.
    editing.moveLoginItems({ items[0], items[0], strangers[0] }, application, application, 2);
    EXPECT_EQ(order(application), "/b /c /a");
    EXPECT_EQ(order(ignored), "/s");
}

TEST_F(ModelEditingTest, MovingBetweenGroupsTakesOnlyFileItems)
{
    files({ "/a" }, application);
    const QList<DBLoginItem*> delay = editing.createDelayItemsFromData({ 3 }, application, 1);
    const QList<DBLoginItem*> rest = files({ "/b", "/c" }, application);
    files({ "/i", "/j" }, ignored);
    // The delay item asked to move with /b stays in the application group. Only /b crosses to
    // position 1 among /i /j, so the action name counts just the one file item.
    expectUndoable(
        [this] { return order(application) + " | " + order(ignored); },
        [&] { editing.moveLoginItems({ delay[0], rest[0] }, application, ignored, 1); }, "/a DelayItem /c | /i /b /j",
        "Move Name of /b To Ignored Items");
    // Moving /b back to index 0 puts it at the head of the application group. The second action
    // names the application group as Lanternwick Items.
    expectUndoable([this] { return order(application) + " | " + order(ignored); },
                   [&] { editing.moveLoginItems({ rest[0] }, ignored, application, 0); }, "/b /a DelayItem /c | /i /j",
                   "Move Name of /b To Lanternwick Items");
}

namespace {

struct DeleteCase {
    const char* name;
    QList<int> deleted;
    const char* expected;
};

void PrintTo(const DeleteCase& each, std::ostream* stream)
{
    *stream << each.name;
}

class ItemDeleteTest : public ModelEditingTest, public testing::WithParamInterface<DeleteCase> {};

} // namespace

TEST_P(ItemDeleteTest, ClosesTheGapsAndUndoesAsOneStep)
{
    const QList<DBLoginItem*> items = files({ "/a", "/b", "/c", "/d", "/e" }, application);
    QList<DBLoginItem*> deleted;
    QList<DBLoginItem*> unique;
    for (int position : GetParam().deleted) {
        deleted << items[position];
        if (!unique.contains(items[position]))
            unique << items[position];
    }
    // The name counts distinct items, so deleting /c twice is named like a single delete of /c.
    const QString name = unique.size() == 1 ? "Delete Name of " + static_cast<DBFileItem*>(unique[0])->itemPath()
                                            : QStringLiteral("Delete %1 Items").arg(unique.size());
    expectUndoable([this] { return order(application); }, [&] { editing.deleteLoginItems(deleted, application); },
                   GetParam().expected, name);
}

// The "all" case lists the positions out of order, and the group still ends empty.
INSTANTIATE_TEST_SUITE_P(Deletes, ItemDeleteTest,
                         testing::Values(DeleteCase { "first", { 0 }, "/b /c /d /e" }, DeleteCase { "last", { 4 }, "/a /b /c /d" },
                                         DeleteCase { "oneAndThree", { 1, 3 }, "/a /c /e" },
                                         DeleteCase { "repeated", { 2, 2 }, "/a /b /d /e" },
                                         DeleteCase { "all", { 4, 0, 2, 1, 3 }, "" }),
                         [](const testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

TEST_F(ModelEditingTest, DeletingIgnoredItemsIsNamedSo)
{
    const QList<DBLoginItem*> items = files({ "/i", "/j" }, ignored);
    // The group's name appears in the action name only when deleting from the ignored group.
    expectUndoable([this] { return order(ignored); }, [&] { editing.deleteLoginItems(items, ignored); }, "",
                   "Delete 2 Ignored Items");
}

// What the user deleted is told, file items only, once per delete.
TEST_F(ModelEditingTest, DeletedFileItemsAreToldOnce)
{
    QList<QStringList> told;
    editing.setDeletedFileItemsHandler([&](const QStringList& paths) { told.append(paths); });
    QList<DBLoginItem*> items = files({ "/a", "/b" }, application);
    items += editing.createDelayItemsFromData({ 3 }, application, 1000);
    editing.deleteLoginItems({ items[1], items[2], items[0] }, application);
    // The paths follow the order of the list passed in, /b before /a. The delay item is left out.
    EXPECT_EQ(told, QList<QStringList>({ QStringList({ "/b", "/a" }) }));
    // A delete that contains only non-file items does not call the handler at all.
    editing.deleteLoginItems(editing.createDelayItemsFromData({ 3 }, application, 0), application);
    EXPECT_EQ(told.size(), 1);
}

TEST_F(ModelEditingTest, NeighboursEndAtTheEndsOfTheGroup)
{
    const QList<DBLoginItem*> items = files({ "/a", "/b", "/c" }, application);
    EXPECT_EQ(editing.loginItemImmediatelyBeforeItem(items[0]), nullptr);
    EXPECT_EQ(editing.loginItemImmediatelyAfterItem(items[0]), items[1]);
    EXPECT_EQ(editing.loginItemImmediatelyBeforeItem(items[2]), items[1]);
    EXPECT_EQ(editing.loginItemImmediatelyAfterItem(items[2]), nullptr);
    // A null item has no neighbours.
    EXPECT_EQ(editing.loginItemImmediatelyAfterItem(nullptr), nullptr);
}

TEST_F(ModelEditingTest, ACallersGroupKeepsItsOwnName)
{
    UndoManager& undo = context.undoManager();
    startFresh();
    // The caller opens and names its own group around two edits. The edits' own names do not
    // replace "Drop", and a single undo takes back both.
    undo.beginUndoGrouping();
    undo.setActionName("Drop");
    files({ "/a" }, application);
    editing.createDelayItemsFromData({ 1 }, application, 0);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoActionName(), "Drop");
    undo.undo();
    EXPECT_EQ(order(application), "");
    EXPECT_FALSE(undo.canUndo());
}

// --- Conditions ------------------------------------------------------------------

TEST_F(ModelEditingTest, ConditionsAreCreatedAtTheClampedIndex)
{
    conditions({ "A", "B", "C" });
    const struct {
        qsizetype index;
        const char* expected;
    } cases[] = { { 0, "X A B C" }, { 2, "A B X C" }, { 3, "A B C X" }, { 7, "A B C X" }, { -1, "X A B C" } };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.index);
        expectUndoable([this] { return conditionOrder(); },
                       [&] { editing.createNetworkStartupConditionAtIndex(each.index); }, each.expected,
                       "Create Network Startup Condition");
        // Undoes the redone creation, so every case starts again from A B C.
        context.undoManager().undo();
    }
}

TEST_F(ModelEditingTest, ConditionMovesAndDeletesKeepTheListDense)
{
    const QList<DBStartupCondition*> made = conditions({ "A", "B", "C", "D" });
    // Each step starts from the result of the step before it. D and A go to position 1 among B C,
    // giving B D A C. B then goes to the end, giving D A C B. Deleting D and C leaves A B. A
    // single moved condition is named by its own name.
    expectUndoable([this] { return conditionOrder(); }, [&] { editing.moveStartupConditions({ made[3], made[0] }, 1); },
                   "B D A C", "Reorder 2 Conditions");
    expectUndoable([this] { return conditionOrder(); }, [&] { editing.moveStartupConditions({ made[1] }, 99); }, "D A C B",
                   "Reorder B");
    expectUndoable([this] { return conditionOrder(); }, [&] { editing.deleteStartupConditions({ made[3], made[2] }); }, "A B",
                   "Delete 2 Conditions");
}

namespace {

struct FreeDefaultCase {
    // The values already taken by existing conditions, and the default a new condition is expected
    // to get.
    QList<int32_t> used;
    int32_t expected;
};

void PrintTo(const FreeDefaultCase& each, std::ostream* stream)
{
    *stream << "used";
    for (int32_t value : each.used)
        *stream << ' ' << value;
    *stream << " gives " << each.expected;
}

class HotkeyDefaultTest : public ModelEditingTest, public testing::WithParamInterface<FreeDefaultCase> {};
class PowerSourceDefaultTest : public ModelEditingTest, public testing::WithParamInterface<FreeDefaultCase> {};

} // namespace

TEST_P(HotkeyDefaultTest, TakesTheFirstFreeCombination)
{
    // Each used combination is set on a freshly created hotkey condition, so all of them count as
    // taken when the last one is made.
    for (int32_t combination : GetParam().used)
        editing.createHotkeyStartupConditionAtIndex(0)->conditionHotkeyData()->setHotkeyCombinationValue(combination);
    EXPECT_EQ(editing.createHotkeyStartupConditionAtIndex(0)->conditionHotkeyData()->hotkeyCombinationValue(), GetParam().expected);
}

// Control is the first choice, and Option is taken when Control is used. With Control, Option and
// Shift used, the result is Command, and it stays Command even when all four are used.
INSTANTIATE_TEST_SUITE_P(Used, HotkeyDefaultTest,
                         testing::Values(FreeDefaultCase { {}, HotkeyCombinationControl },
                                         FreeDefaultCase { { HotkeyCombinationOption }, HotkeyCombinationControl },
                                         FreeDefaultCase { { HotkeyCombinationControl, HotkeyCombinationShift }, HotkeyCombinationOption },
                                         FreeDefaultCase { { HotkeyCombinationControl, HotkeyCombinationOption, HotkeyCombinationShift },
                                                           HotkeyCombinationCommand },
                                         FreeDefaultCase { { HotkeyCombinationControl, HotkeyCombinationOption, HotkeyCombinationShift,
                                                             HotkeyCombinationCommand },
                                                           HotkeyCombinationCommand }));

TEST_P(PowerSourceDefaultTest, TakesPowerSupplyUnlessItIsUsed)
{
    // Each used type is set on its own power-source condition before the last one is created.
    for (int32_t type : GetParam().used)
        editing.createPowerSourceStartupConditionAtIndex(0)->conditionPowerSourceData()->setPowerSourceTypeValue(type);
    EXPECT_EQ(editing.createPowerSourceStartupConditionAtIndex(0)->conditionPowerSourceData()->powerSourceTypeValue(),
              GetParam().expected);
}

// Battery is chosen only when the power supply is already used; if both are used, Battery is still
// the result.
INSTANTIATE_TEST_SUITE_P(Used, PowerSourceDefaultTest,
                         testing::Values(FreeDefaultCase { {}, PowerSourceTypePowerSupply },
                                         FreeDefaultCase { { PowerSourceTypeBattery }, PowerSourceTypePowerSupply },
                                         FreeDefaultCase { { PowerSourceTypePowerSupply }, PowerSourceTypeBattery },
                                         FreeDefaultCase { { PowerSourceTypeBattery, PowerSourceTypePowerSupply }, PowerSourceTypeBattery }));

TEST_F(ModelEditingTest, ADeletedConditionNoLongerCountsAsUsed)
{
    DBStartupCondition* control = editing.createHotkeyStartupConditionAtIndex(0);
    editing.deleteStartupConditions({ control });
    // Once the deleted condition is gone, Control is free again and is given out once more.
    EXPECT_EQ(editing.createHotkeyStartupConditionAtIndex(0)->conditionHotkeyData()->hotkeyCombinationValue(), HotkeyCombinationControl);
}

// --- Schedule entries ----------------------------------------------------------------

TEST_F(ModelEditingTest, ScheduleEntriesAreInsertedAtTheClampedIndex)
{
    // A new scheduled condition already has one entry. It is set to Monday, and a Tuesday entry is
    // added at 1. So the list reads "0 1", and a newly added entry reads 7 in the cases below.
    DBStartupCondition* condition = editing.createScheduledStartupConditionAtIndex(0);
    condition->setConditionName("Work");
    editing.sortedScheduleDataItemsForCondition(condition).first()->setScheduleDayValue(ScheduleDayMonday);
    editing.createScheduledConditionDataItemForCondition(condition, 1)->setScheduleDayValue(ScheduleDayTuesday);
    const struct {
        qsizetype index;
        const char* expected;
    } cases[] = { { 0, "7 0 1" }, { 1, "0 7 1" }, { 2, "0 1 7" }, { 5, "0 1 7" }, { -3, "7 0 1" } };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.index);
        expectUndoable([&] { return scheduleOrder(condition); },
                       [&] { editing.createScheduledConditionDataItemForCondition(condition, each.index); },
                       each.expected, "Add Schedule Item To Work");
        context.undoManager().undo();
    }
}

TEST_F(ModelEditingTest, DeletingScheduleEntriesClosesTheGap)
{
    DBStartupCondition* condition = editing.createScheduledStartupConditionAtIndex(0);
    condition->setConditionName("Work");
    editing.createScheduledConditionDataItemForCondition(condition, 1)->setScheduleDayValue(ScheduleDayFriday);
    editing.createScheduledConditionDataItemForCondition(condition, 2)->setScheduleDayValue(ScheduleDaySunday);
    // Deletes the entry the condition was created with. Friday and Sunday, read as 4 and 6, move
    // up to positions 0 and 1.
    DBScheduledConditionDataItem* first = editing.sortedScheduleDataItemsForCondition(condition).first();
    expectUndoable([&] { return scheduleOrder(condition); }, [&] { editing.deleteScheduledConditionDataItem(first, condition); },
                   "4 6", "Remove Schedule Item From Work");
}

TEST_F(ModelEditingTest, DeletingTheOnlyScheduleEntryLeavesAnEmptySchedule)
{
    DBStartupCondition* condition = editing.createScheduledStartupConditionAtIndex(0);
    editing.deleteScheduledConditionDataItem(editing.sortedScheduleDataItemsForCondition(condition).first(), condition);
    EXPECT_TRUE(editing.sortedScheduleDataItemsForCondition(condition).isEmpty());
    // The schedule's data object stays on the condition even when it holds no entries.
    EXPECT_NE(condition->conditionScheduledData(), nullptr);
}

TEST_F(ModelEditingTest, ScheduleEntriesNeedAScheduleCondition)
{
    // Only a scheduled condition can take entries. Any other kind, or a null condition, gives
    // nullptr.
    EXPECT_EQ(editing.createScheduledConditionDataItemForCondition(editing.createHotkeyStartupConditionAtIndex(0), 0), nullptr);
    EXPECT_EQ(editing.createScheduledConditionDataItemForCondition(nullptr, 0), nullptr);
}

TEST_F(ModelEditingTest, SingleValuesAreNamedStepsAndUnchangedValuesAreNoSteps)
{
    auto* file = static_cast<DBFileItem*>(files({ "/a" }, application).first());
    auto* delay = static_cast<DBDelayItem*>(editing.createDelayItemsFromData({ 5 }, application, 1).first());
    // 0 here is the data for one conditional item, not an index.
    auto* marker = static_cast<DBConditionalPreviousItem*>(editing.createConditionalPreviousItemsFromData({ 0 }, application, 2).first());
    DBStartupCondition* condition = editing.createNetworkStartupConditionAtIndex(0);
    condition->setConditionName("Office");

    expectUndoable([&] { return QString::number(file->itemStartupModeValue()); },
                   [&] { EXPECT_TRUE(editing.setFileItemStartupMode(file, ItemStartupModeHidden)); }, "1",
                   "Change Name of /a Startup Mode To Hidden");
    expectUndoable([&] { return QString::number(file->itemStartupConditions().size()); },
                   [&] { EXPECT_TRUE(editing.setStartupConditionUsedByLoginItem(condition, file, true)); }, "1",
                   "Add Office To Name of /a");
    expectUndoable([&] { return condition->conditionName(); }, [&] { EXPECT_TRUE(editing.renameStartupCondition(condition, "Home")); },
                   "Home", "Rename Office to Home");
    expectUndoable([&] { return QString::number(delay->itemDelayValue()); }, [&] { EXPECT_TRUE(editing.setDelayItemDelay(delay, 2.5)); },
                   "2.5", "Change Delay Value");
    expectUndoable([&] { return QString::number(marker->itemModeValue()); },
                   [&] { EXPECT_TRUE(editing.setConditionalPreviousItemMode(marker, ConditionalPreviousItemModeIfNotLaunched)); }, "1",
                   "Change conditional item mode");

    startFresh();
    // Each setter below returns false and records no step, because the value is unchanged, out of
    // its range, or refused.
    EXPECT_FALSE(editing.setFileItemStartupMode(file, ItemStartupModeHidden)) << "already hidden";
    EXPECT_FALSE(editing.setFileItemStartupMode(file, 3));
    EXPECT_FALSE(editing.setStartupConditionUsedByLoginItem(condition, file, true)) << "already used";
    EXPECT_FALSE(editing.renameStartupCondition(condition, "Home"));
    // 2.5 is refused only because it is already the delay. The others are refused for any delay.
    for (const double refused : { -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 2.5 })
        EXPECT_FALSE(editing.setDelayItemDelay(delay, refused)) << refused;
    EXPECT_FALSE(editing.setConditionalPreviousItemMode(marker, 2));
    // Closes the pass before checking, so a step still open in it would be counted.
    QCoreApplication::processEvents();
    EXPECT_FALSE(context.undoManager().canUndo());
}

TEST_F(ModelEditingTest, SingleValuesOfDeletedObjectsAreLeftAlone)
{
    DBLoginItem* item = files({ "/a" }, application).first();
    DBStartupCondition* condition = editing.createNetworkStartupConditionAtIndex(0);
    editing.deleteStartupConditions({ condition });
    // A deleted condition can no longer be attached or renamed, and a null condition is turned
    // away in the same way.
    EXPECT_FALSE(editing.setStartupConditionUsedByLoginItem(condition, item, true));
    EXPECT_FALSE(editing.renameStartupCondition(condition, "Gone"));
    EXPECT_FALSE(editing.setStartupConditionUsedByLoginItem(nullptr, item, true));
    EXPECT_TRUE(item->itemStartupConditions().isEmpty());
}

TEST_F(ModelEditingTest, ConditionSettingsAreNamedStepsWithinTheirEnumerations)
{
    DBStartupCondition* hotkey = editing.createHotkeyStartupConditionAtIndex(0);
    DBStartupCondition* power = editing.createPowerSourceStartupConditionAtIndex(1);
    DBStartupCondition* volume = editing.createMountedVolumeStartupConditionAtIndex(2);
    DBStartupCondition* network = editing.createNetworkStartupConditionAtIndex(3);
    DBStartupCondition* schedule = editing.createScheduledStartupConditionAtIndex(4);
    DBScheduledConditionDataItem* entry = editing.createScheduledConditionDataItemForCondition(schedule, 0);
    for (DBStartupCondition* condition : { hotkey, power, volume, network, schedule })
        condition->setConditionName("C");
    // Reads an unset value as "nil", so a value that was never stored can be told apart from 0.
    const auto number = [](const QVariant& value) { return value.isValid() ? value.toString() : QStringLiteral("nil"); };
    // Converts to local time first, so only the hour and minute set through the setter show up in
    // the expectation.
    const auto time = [](const QDateTime& date) { return date.toLocalTime().toString("yyyy-MM-dd HH:mm"); };

    expectUndoable([&] { return number(hotkey->conditionHotkeyData()->hotkeyCombination()); },
                   [&] { EXPECT_TRUE(editing.setHotkeyCombination(hotkey, HotkeyCombinationCommand)); }, "3",
                   "Change Hotkey Combination For C");
    expectUndoable([&] { return number(hotkey->conditionHotkeyData()->hotkeyStatus()); },
                   [&] { EXPECT_TRUE(editing.setHotkeyStatus(hotkey, HotkeyStatusNotPressed)); }, "1", "Change Hotkey Status For C");
    expectUndoable([&] { return number(power->conditionPowerSourceData()->powerSourceType()); },
                   [&] { EXPECT_TRUE(editing.setPowerSourceType(power, PowerSourceTypeBattery)); }, "1", "Change Power Source For C");
    expectUndoable([&] { return number(entry->scheduleDay()); }, [&] { EXPECT_TRUE(editing.setScheduleDay(entry, ScheduleDayWeekend)); },
                   "8", "Change Schedule Day For C");
    // The entry keeps its date; only hour and minute change.
    expectUndoable([&] { return time(entry->scheduleFromTime()); },
                   [&] { EXPECT_TRUE(editing.setScheduleFromTime(entry, QTime(7, 45, 30))); }, "2006-10-01 07:45",
                   "Change Schedule From Time For C");
    expectUndoable([&] { return time(entry->scheduleToTime()); }, [&] { EXPECT_TRUE(editing.setScheduleToTime(entry, QTime(18, 5))); },
                   "2006-10-01 18:05", "Change Schedule To Time For C");
    expectUndoable([&] { return volume->conditionVolumeData()->volumePath(); },
                   [&] { EXPECT_TRUE(editing.setVolumePath(volume, "/media/usb")); }, "/media/usb", "Change Volume For C");
    expectUndoable([&] { return number(volume->conditionVolumeData()->volumeStatus()); },
                   [&] { EXPECT_TRUE(editing.setVolumeStatus(volume, VolumeStatusNotMounted)); }, "1", "Change Volume Status For C");
    expectUndoable([&] { return number(network->conditionNetworkData()->networkMode()); },
                   [&] { EXPECT_TRUE(editing.setNetworkMode(network, NetworkModeNot)); }, "1", "Change Network Mode For C");
    expectUndoable([&] { return number(network->conditionNetworkData()->networkStatus()); },
                   [&] { EXPECT_TRUE(editing.setNetworkStatus(network, NetworkStatusConnected)); }, "1", "Change Network Status For C");

    startFresh();
    // Values outside each enumeration are refused, including -1.
    EXPECT_FALSE(editing.setHotkeyCombination(hotkey, 4));
    EXPECT_FALSE(editing.setHotkeyCombination(hotkey, -1));
    EXPECT_FALSE(editing.setHotkeyStatus(hotkey, 2));
    EXPECT_FALSE(editing.setPowerSourceType(power, 5));
    EXPECT_FALSE(editing.setScheduleDay(entry, 12));
    EXPECT_FALSE(editing.setScheduleFromTime(entry, QTime()));
    EXPECT_FALSE(editing.setVolumeStatus(volume, 2));
    EXPECT_FALSE(editing.setNetworkMode(network, 2));
    EXPECT_FALSE(editing.setNetworkStatus(network, 7));
    // The setter checks the kind of condition: a power-source condition takes no hotkey
    // combination.
    EXPECT_FALSE(editing.setHotkeyCombination(power, HotkeyCombinationShift)) << "not a hotkey condition";
    // The first call in this block leaves the to-time unchanged, because the same time was already
    // set above.
    EXPECT_FALSE(editing.setScheduleToTime(entry, QTime(18, 5))) << "unchanged";
    QCoreApplication::processEvents();
    EXPECT_FALSE(context.undoManager().canUndo());
}

TEST_F(ModelEditingTest, TheInternetConnectionIsAvailableNeverConnected)
{
    DBStartupCondition* network = editing.createNetworkStartupConditionAtIndex(0);
    network->setConditionName("Net");
    DBNetworkConditionData* data = network->conditionNetworkData();
    // Reads the stored name key directly, so an unset name shows as "nil" rather than as an empty
    // string.
    const auto state = [&] {
        const QVariant name = data->value("networkName");
        return QStringLiteral("%1 %2").arg(name.isValid() ? name.toString() : QStringLiteral("nil")).arg(data->networkStatusValue());
    };
    data->setNetworkName("Office");
    data->setNetworkStatusValue(NetworkStatusConnected);
    // Clearing the name leaves the name unset and sets the status to 0, even though it was
    // Connected (1) just before.
    expectUndoable(state, [&] { EXPECT_TRUE(editing.setNetworkName(network, QString())); }, "nil 0", "Change Network For Net");
    // A network named like the internet connection is a network.
    expectUndoable(state, [&] { EXPECT_TRUE(editing.setNetworkName(network, "Internet Connection")); }, "Internet Connection 0",
                   "Change Network For Net");
    // Sets the status back to Connected, to show that naming a real network keeps the status it
    // already has.
    data->setNetworkStatusValue(NetworkStatusConnected);
    expectUndoable(state, [&] { EXPECT_TRUE(editing.setNetworkName(network, "Home")); }, "Home 1", "Change Network For Net");
}
