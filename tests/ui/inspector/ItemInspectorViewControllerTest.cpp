// The inspector of one item: where new conditions go, the commands with their
// undo steps and saves, the creation limits, the usage check boxes through
// undo and redo, reordering by drag, and the header by the kind of item.
#include "InspectorTestCase.h"
#include "support/AccessibleControls.h"
#include "foundation/UserDefaults.h"
#include "model/DBFileItem.h"
#include "model/DBLoginGroup.h"
#include "ui/base/CommandNames.h"
#include "ui/inspector/ConditionNameEditorViewController.h"
#include "ui/inspector/ConditionalPreviousItemInfoViewController.h"
#include "ui/inspector/DelayItemInfoViewController.h"
#include "ui/inspector/FileItemInfoViewController.h"
#include "ui/inspector/ItemInspectorViewController.h"
#include "ui/inspector/StartupConditionRowsModel.h"
#include "ui/inspector/StartupConditionViewControllerBase.h"
#include "ui/inspector/WaitPreviousItemInfoViewController.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QAbstractButton>
#include <QButtonGroup>

namespace {

using Inspector = ItemInspectorViewController;

// Gives each test a shown inspector built on the context, editing helpers and common objects from
// InspectorTestCase, plus small readers for its table rows, selection, command enablement and
// per-row usage boxes. SetUp fetches the login group from the context after the base setup has
// run, and every file item made here goes into that group. Tests drive the inspector through
// commands, drops, clicks and accessible actions. They then compare the table's row order with the
// database order from conditionOrder, and check the top undo name and the saves counted after the
// latest startFresh call.
class ItemInspectorTest : public InspectorTestCase {
protected:
    void SetUp() override
    {
        // The base setup runs first because the next line already uses its context.
        InspectorTestCase::SetUp();
        group = context->getOrCreateApplicationLoginGroup();
    }

    std::unique_ptr<Inspector> makeInspector()
    {
        auto inspector = std::make_unique<Inspector>();
        inspector->setCommonObjects(common);
        // Common objects are set before loadView, so the view is built with them already in place.
        inspector->loadView();
        inspector->resize(400, 500);
        // The inspector is shown so that size hints, focus and window activation behave as they do
        // for a user; the Delete-key test relies on this.
        inspector->show();
        return inspector;
    }

    DBLoginItem* fileItem(const QString& path = "/usr/bin/env")
    {
        // A list of one path gives one new item, and first() takes it. The default path is the one
        // the header test expects from itemPath.
        return editing->createFileItemsFromData({ path }, group, 100).first();
    }

    static QString rowOrder(const Inspector& inspector)
    {
        QStringList names;
        // Reads the rows model, not the database, so the result is what the table shows. Compare
        // it with conditionOrder to see whether the database has caught up.
        for (const DBStartupCondition* condition : inspector.startupConditionsModel()->conditions())
            names << condition->conditionName();
        // Names are joined with single spaces, for example "A B C"; a table with no rows gives an
        // empty string.
        return names.join(' ');
    }

    static void selectRows(Inspector& inspector, const QList<int>& rows)
    {
        QItemSelectionModel* selection = inspector.startupConditionsTableView()->selectionModel();
        // Clearing first makes the given rows the whole selection instead of adding them to an
        // earlier one.
        selection->clearSelection();
        for (const int row : rows)
            selection->select(inspector.startupConditionsModel()->index(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    static bool isEnabled(Inspector& inspector, const QString& command)
    {
        return inspector.actionForCommand(command)->isEnabled();
    }

    static QCheckBox* usageBox(Inspector& inspector, int row)
    {
        // Editors are indexed in row order, so row 0 is the first condition shown.
        return inspector.conditionViewControllers()[row]->nameEditorViewController().usageView();
    }

    void waitForMove(Inspector& inspector)
    {
        // A drop only schedules the database move, so a move must be pending at this point.
        EXPECT_TRUE(inspector.hasPendingConditionMove());
        // Spins the event loop until the delayed move has run; qWaitFor returns false after its
        // default five-second timeout, which fails the expectation.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inspector.hasPendingConditionMove(); }));
    }

    // Null until SetUp has run.
    DBLoginGroup* group = nullptr;
};

TEST_F(ItemInspectorTest, NewConditionsGoAfterTheLastSelectedConditionOrAtTheEnd)
{
    namedConditions("ABCDEF");
    auto inspector = makeInspector();
    EXPECT_EQ(rowOrder(*inspector), "A B C D E F");
    // With nothing selected, the index is the end: 6 for six conditions.
    EXPECT_EQ(inspector->insertionIndexForNewlyCreatedConditions(), 6);
    selectRows(*inspector, { 1, 3 });
    // Rows 1 and 3 are selected; the last of them is 3, so new conditions go at 4.
    EXPECT_EQ(inspector->insertionIndexForNewlyCreatedConditions(), 4);
    selectRows(*inspector, { 2, 5 });
    // The last selected row is 5, which gives 6, the same as the end.
    EXPECT_EQ(inspector->insertionIndexForNewlyCreatedConditions(), 6);

    selectRows(*inspector, { 0 });
    // startFresh comes after the selection so that the save count covers the creation alone.
    startFresh();
    inspector->performCommand(CommandNames::createNetworkStartupCondition);
    // With row 0 selected, the new condition lands at index 1, between A and B.
    EXPECT_EQ(conditionOrder(), "A New Condition B C D E F");
    EXPECT_EQ(rowOrder(*inspector), conditionOrder());
    // The user types the name at once.
    ConditionNameEditorViewController& nameEditor = inspector->conditionViewControllers()[1]->nameEditorViewController();
    EXPECT_TRUE(nameEditor.isEditing());
    EXPECT_EQ(nameEditor.editorNameView()->text(), "New Condition");
    // The creation and the open name editor together give a single save.
    EXPECT_EQ(saves, 1);
}

TEST_F(ItemInspectorTest, EachCreationIsOneNamedStepFollowedByOneSave)
{
    // Each creation command is paired with the exact undo name it must leave.
    const QList<std::pair<QString, QString>> commands {
        { CommandNames::createScheduledStartupCondition, "Create Scheduled Condition" },
        { CommandNames::createHotkeyStartupCondition, "Create Hotkey Condition" },
        { CommandNames::createPowerSourceStartupCondition, "Create Power Source Condition" },
        { CommandNames::createMountedVolumeStartupCondition, "Create Mounted Volume Startup Condition" },
        { CommandNames::createNetworkStartupCondition, "Create Network Startup Condition" },
    };
    auto inspector = makeInspector();
    for (const auto& [command, actionName] : commands) {
        startFresh();
        inspector->actionForCommand(command)->trigger();
        EXPECT_EQ(undo().undoActionName(), actionName);
        EXPECT_EQ(saves, 1) << command.toStdString();
        // Pending changes are processed before the undo and again after it, so the undo acts on
        // the finished step and the inspector sees the removal.
        context->processPendingChanges();
        undo().undo();
        // One undo must empty the stack, which proves that the creation was a single step.
        EXPECT_FALSE(undo().canUndo()) << command.toStdString() << " was more than one step";
        context->processPendingChanges();
        EXPECT_TRUE(inspector->conditionViewControllers().isEmpty());
    }
}

TEST_F(ItemInspectorTest, CreationLimitsFollowTheConditionsAndSimulationModeBlocksChanges)
{
    auto inspector = makeInspector();
    // Four hotkey conditions can be made, and the command is still enabled before each of them.
    for (int made = 0; made < 4; ++made) {
        EXPECT_TRUE(isEnabled(*inspector, CommandNames::createHotkeyStartupCondition));
        inspector->createHotkeyStartupCondition();
    }
    EXPECT_FALSE(inspector->isCreatingHotkeyConditionAllowed());
    EXPECT_FALSE(isEnabled(*inspector, CommandNames::createHotkeyStartupCondition));
    // Deleting one elsewhere (as an undo would) lets a fourth be made again.
    editing->deleteStartupConditions({ context->sortedStartupConditions().first() });
    // Processing the deletion is what lets the inspector re-enable the hotkey command.
    context->processPendingChanges();
    EXPECT_TRUE(isEnabled(*inspector, CommandNames::createHotkeyStartupCondition));

    inspector->createPowerSourceStartupCondition();
    // After one power source condition the command is still enabled; after the second it is
    // disabled, so the limit is two.
    EXPECT_TRUE(isEnabled(*inspector, CommandNames::createPowerSourceStartupCondition));
    inspector->createPowerSourceStartupCondition();
    EXPECT_FALSE(isEnabled(*inspector, CommandNames::createPowerSourceStartupCondition));

    selectRows(*inspector, { 0 });
    QAction* deleteAction = inspector->actionForCommand(CommandNames::deleteCurrentSelection);
    EXPECT_TRUE(deleteAction->isEnabled());
    const QString title = deleteAction->text();
    // Only the prefix is checked; the rest of the title depends on the selection.
    EXPECT_TRUE(title.startsWith("Delete ")) << title.toStdString();
    // Simulation mode disables the hotkey and power source creations and deletion. Unselecting and
    // the other three creations stay enabled.
    inspector->changeToLaunchSimulationMode(true);
    EXPECT_FALSE(isEnabled(*inspector, CommandNames::createHotkeyStartupCondition));
    EXPECT_FALSE(isEnabled(*inspector, CommandNames::createPowerSourceStartupCondition));
    EXPECT_FALSE(deleteAction->isEnabled());
    EXPECT_TRUE(isEnabled(*inspector, CommandNames::unselectStartupConditions));
    for (const QString& command : { CommandNames::createScheduledStartupCondition, CommandNames::createMountedVolumeStartupCondition,
                                    CommandNames::createNetworkStartupCondition })
        EXPECT_TRUE(isEnabled(*inspector, command)) << command.toStdString();
    selectRows(*inspector, { 0, 1 });
    // Selecting two rows in simulation mode would otherwise change the title to name two
    // conditions.
    EXPECT_EQ(deleteAction->text(), title) << "the title stays in simulation mode";
    inspector->changeToLaunchSimulationMode(false);
    // Once simulation mode is off, unselecting clears the selection. With nothing selected, both
    // delete and unselect become disabled.
    inspector->actionForCommand(CommandNames::unselectStartupConditions)->trigger();
    EXPECT_TRUE(inspector->selectedStartupConditions().isEmpty());
    EXPECT_FALSE(deleteAction->isEnabled());
    EXPECT_FALSE(isEnabled(*inspector, CommandNames::unselectStartupConditions));
}

TEST_F(ItemInspectorTest, TheUsageBoxWritesTheItemAndFollowsUndoAndRedo)
{
    namedConditions("AB");
    DBLoginItem* item = fileItem();
    auto inspector = makeInspector();
    // The boxes stay disabled while no item is represented.
    EXPECT_FALSE(usageBox(*inspector, 0)->isEnabled()) << "no item shown";
    inspector->setRepresentedObject(RepresentedObject::fromObject(item));
    ASSERT_TRUE(usageBox(*inspector, 0)->isEnabled());

    startFresh();
    // Clicking the box on row 0 adds the first condition, A, to the item.
    usageBox(*inspector, 0)->click();
    EXPECT_EQ(item->itemStartupConditions(), QList<DBStartupCondition*>({ context->sortedStartupConditions().first() }));
    // The undo name is built from the condition name and the item's display name.
    EXPECT_EQ(undo().undoActionName(), "Add A To " + item->itemNiceDisplayName());
    EXPECT_EQ(saves, 1);

    context->processPendingChanges();
    undo().undo();
    EXPECT_FALSE(usageBox(*inspector, 0)->isChecked());
    EXPECT_TRUE(item->itemStartupConditions().isEmpty());
    // Undo refreshes the box from code, and that refresh must not push a new undo step.
    EXPECT_FALSE(undo().canUndo()) << "refreshing the box recorded nothing";
    undo().redo();
    EXPECT_TRUE(usageBox(*inspector, 0)->isChecked());
    // Redo checks only the box of the condition it restored.
    EXPECT_FALSE(usageBox(*inspector, 1)->isChecked());

    startFresh();
    // A second click on the checked box removes A again, as a separately named step.
    usageBox(*inspector, 0)->click();
    EXPECT_EQ(undo().undoActionName(), "Remove A From " + item->itemNiceDisplayName());
    EXPECT_TRUE(item->itemStartupConditions().isEmpty());

    // Another item: the boxes follow it; without an item nothing is touched.
    DBLoginItem* other = fileItem("/usr/bin/true");
    // The other item uses only the last condition, B.
    other->addItemStartupConditionsObject(context->sortedStartupConditions().last());
    inspector->setRepresentedObject(RepresentedObject::fromObject(other));
    EXPECT_FALSE(usageBox(*inspector, 0)->isChecked());
    EXPECT_TRUE(usageBox(*inspector, 1)->isChecked());
    // An empty QVariant clears the represented item.
    inspector->setRepresentedObject(QVariant());
    startFresh();
    // Setting the used state with no item leaves the box unchecked and records nothing.
    inspector->conditionViewControllers()[0]->nameEditorViewController().setIsConditionUsedByItsParentLoginItem(true);
    EXPECT_FALSE(usageBox(*inspector, 0)->isChecked());
    EXPECT_FALSE(undo().canUndo());
    EXPECT_TRUE(item->itemStartupConditions().isEmpty());
}

TEST_F(ItemInspectorTest, DraggingSeveralRowsPutsThemAboveTheDropRowAmongTheRest)
{
    const QList<DBStartupCondition*> conditions = namedConditions("ABCDEF");
    auto inspector = makeInspector();
    startFresh();
    // Drop row 4 is E's original place. The rows left are C D E F, and A B go above E, giving C D
    // A B E F.
    inspector->acceptDrop({ conditions[0]->objectID(), conditions[1]->objectID() }, 4);
    // The table shows the new order at once, while the database is written later by the delayed
    // move.
    EXPECT_EQ(rowOrder(*inspector), "C D A B E F") << "the rows move at once";
    EXPECT_EQ(conditionOrder(), "A B C D E F") << "the database follows after a moment";
    // The moved conditions become the selection, in their new order.
    EXPECT_EQ(inspector->selectedStartupConditions(), QList<DBStartupCondition*>({ conditions[0], conditions[1] }));
    waitForMove(*inspector);
    EXPECT_EQ(conditionOrder(), "C D A B E F");
    EXPECT_EQ(rowOrder(*inspector), conditionOrder());
    // With several conditions, the undo name gives their count.
    EXPECT_EQ(undo().undoActionName(), "Reorder 2 Conditions");
    EXPECT_EQ(saves, 1);
}

TEST_F(ItemInspectorTest, DraggingOneRowDownOrUp)
{
    const QList<DBStartupCondition*> conditions = namedConditions("ABCD");
    auto inspector = makeInspector();
    startFresh();
    // Row 3 is D's place, so A goes above D: B C A D.
    inspector->acceptDrop({ conditions[0]->objectID() }, 3);
    EXPECT_EQ(rowOrder(*inspector), "B C A D");
    waitForMove(*inspector);
    EXPECT_EQ(conditionOrder(), "B C A D");
    // With one condition, the undo name uses its name.
    EXPECT_EQ(undo().undoActionName(), "Reorder A");

    // D moves to row 0, ahead of everything. There is no startFresh between the two moves, so they
    // give two saves.
    inspector->acceptDrop({ conditions[3]->objectID() }, 0);
    waitForMove(*inspector);
    EXPECT_EQ(conditionOrder(), "D B C A");
    EXPECT_EQ(saves, 2);
}

TEST_F(ItemInspectorTest, DropsThatChangeNothingOrComeFromElsewhereAreLeftAlone)
{
    const QList<DBStartupCondition*> conditions = namedConditions("ABC");
    auto inspector = makeInspector();
    StartupConditionRowsModel& model = *inspector->startupConditionsModel();
    startFresh();
    // Onto its own place, just below itself, or nothing known.
    inspector->acceptDrop({ conditions[1]->objectID() }, 1);
    inspector->acceptDrop({ conditions[1]->objectID() }, 2);
    // An ID of the right entity whose number matches no condition in this database.
    inspector->acceptDrop({ ObjectID(context->identifier(), "StartupCondition", 999) }, 0);
    // A group's ID is not a condition, so the drop is ignored.
    inspector->acceptDrop({ group->objectID() }, 0);
    EXPECT_FALSE(inspector->hasPendingConditionMove());
    EXPECT_EQ(rowOrder(*inspector), "A B C");

    // The model's mimeData returns a new object that the caller owns, so unique_ptr frees it.
    std::unique_ptr<QMimeData> ours(model.mimeData({ model.index(2) }));
    // A move between rows (a row of 0 and no parent) is accepted.
    EXPECT_TRUE(model.canDropMimeData(ours.get(), Qt::MoveAction, 0, 0, QModelIndex()));
    // A row of -1 with a valid parent means a drop onto row 0 itself, which is refused.
    EXPECT_FALSE(model.canDropMimeData(ours.get(), Qt::MoveAction, -1, -1, model.index(0))) << "onto a row";
    EXPECT_FALSE(model.canDropMimeData(ours.get(), Qt::CopyAction, 0, 0, QModelIndex()));
    StartupConditionRowsModel otherTable;
    // A second model refuses the data, because the payload's source belongs to the inspector's
    // model.
    EXPECT_FALSE(otherTable.canDropMimeData(ours.get(), Qt::MoveAction, 0, 0, QModelIndex())) << "rows of another table";

    // The real source string is taken from the payload, so the later malformed payloads fail only
    // because of their conditions field.
    const QByteArray source = QJsonDocument::fromJson(ours->data(StartupConditionRowsModel::mimeType)).object().value("source").toString().toUtf8();
    ASSERT_FALSE(source.isEmpty());
    // Empty data, non-JSON text, a bare array, a source of the wrong type and a payload with no
    // source. Then, with the real source: a number entry, a string entry and an object where the
    // list should be.
    const QList<QByteArray> hostile {
        "", "not json", "[]", "{\"source\": 1}", "{\"conditions\": \"x\"}",
        "{\"source\":\"" + source + "\",\"conditions\":[1]}",
        "{\"source\":\"" + source + "\",\"conditions\":[\"x-lanternwick://\"]}",
        "{\"source\":\"" + source + "\",\"conditions\":{}}",
    };
    for (const QByteArray& payload : hostile) {
        QMimeData data;
        data.setData(StartupConditionRowsModel::mimeType, payload);
        EXPECT_FALSE(model.dropMimeData(&data, Qt::MoveAction, 0, 0, QModelIndex())) << payload.toStdString();
    }
    // A row of -1 with no parent means below the last row, and the drop is accepted.
    EXPECT_TRUE(model.dropMimeData(ours.get(), Qt::MoveAction, -1, -1, QModelIndex())) << "below the last row";
    EXPECT_FALSE(inspector->hasPendingConditionMove()) << "C is already last";
    // Any deferred work gets to run before the undo stack and saves are checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(saves, 0);
}

TEST_F(ItemInspectorTest, AConditionDeletedBeforeTheDelayedMoveIsLeftOut)
{
    const QList<DBStartupCondition*> conditions = namedConditions("ABCD");
    auto inspector = makeInspector();
    // A and B dropped at the end make the table read C D A B.
    inspector->acceptDrop({ conditions[0]->objectID(), conditions[1]->objectID() }, 4);
    // B is deleted before the delayed move runs.
    editing->deleteStartupConditions({ conditions[1] });
    waitForMove(*inspector);
    // The move applies only the conditions that still exist, so the order is C D A.
    EXPECT_EQ(conditionOrder(), "C D A");
    EXPECT_EQ(rowOrder(*inspector), conditionOrder());
}

TEST_F(ItemInspectorTest, ConditionsOfNoKnownKindHaveNoRowAndShiftNoOtherRow)
{
    const QList<DBStartupCondition*> conditions = namedConditions("AXB");
    // X gets a type value of no known kind, so the inspector shows no row for it.
    conditions[1]->setConditionTypeValue(9);
    auto inspector = makeInspector();
    EXPECT_EQ(rowOrder(*inspector), "A B");
    selectRows(*inspector, { 1 });
    // Table row 1 is B, so selecting it selects conditions[2], not X.
    EXPECT_EQ(inspector->selectedStartupConditions(), QList<DBStartupCondition*>({ conditions[2] }));
    // The index follows the database order: B is at position 2, so new conditions go at 3 rather
    // than at the two-row end.
    EXPECT_EQ(inspector->insertionIndexForNewlyCreatedConditions(), 3);
    startFresh();
    // Only the selected B is deleted, and X stays in the database.
    inspector->deleteCurrentSelection();
    EXPECT_EQ(conditionOrder(), "A X");
    EXPECT_EQ(undo().undoActionName(), "Delete B");
    EXPECT_EQ(saves, 1);
}

TEST_F(ItemInspectorTest, DeletingIsOneStepAndNeedsASelection)
{
    namedConditions("ABCD");
    auto inspector = makeInspector();
    startFresh();
    // With an empty selection, the delete records nothing.
    inspector->deleteCurrentSelection();
    QCoreApplication::processEvents();
    EXPECT_FALSE(undo().canUndo());
    // Rows 0 and 2 are A and C.
    selectRows(*inspector, { 0, 2 });
    inspector->actionForCommand(CommandNames::deleteCurrentSelection)->trigger();
    EXPECT_EQ(conditionOrder(), "B D");
    EXPECT_EQ(rowOrder(*inspector), "B D");
    EXPECT_EQ(undo().undoActionName(), "Delete 2 Conditions");
    EXPECT_EQ(saves, 1);
    context->processPendingChanges();
    // Undo brings both conditions back in their old places.
    undo().undo();
    context->processPendingChanges();
    EXPECT_EQ(rowOrder(*inspector), "A B C D");

    // The Delete key on the table.
    QApplication::setActiveWindow(inspector.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(inspector.get()));
    inspector->startupConditionsTableView()->setFocus();
    selectRows(*inspector, { 3 });
    // Row 3, D, is selected, so the Delete key removes it.
    QTest::keyClick(inspector->startupConditionsTableView(), Qt::Key_Delete);
    EXPECT_EQ(rowOrder(*inspector), "A B C");
}

TEST_F(ItemInspectorTest, AScreenReadersToggleAndAProgramsSetCheckedStoreAsAClickDoes)
{
    namedConditions("AB");
    auto* file = static_cast<DBFileItem*>(fileItem());
    auto inspector = makeInspector();
    inspector->setRepresentedObject(RepresentedObject::fromObject(file));
    // The buttons are found by object name with the mode number as suffix. The tab-order test
    // builds the same names from the modes, so 1 is Hidden and 2 is Disabled.
    auto* hidden = inspector->itemStartupModeView()->findChild<QAbstractButton*>("itemStartupModeButton1");
    auto* disabled = inspector->itemStartupModeView()->findChild<QAbstractButton*>("itemStartupModeButton2");
    ASSERT_TRUE(hidden && disabled);

    startFresh();
    // The accessible toggle stores the mode and saves, just as a click does.
    ASSERT_TRUE(doAccessibleAction(hidden, QAccessibleActionInterface::toggleAction()));
    EXPECT_EQ(file->itemStartupModeValue(), ItemStartupModeHidden);
    EXPECT_EQ(saves, 1);
    // A setChecked call from code also stores the mode, as its own save.
    disabled->setChecked(true);
    EXPECT_EQ(file->itemStartupModeValue(), ItemStartupModeDisabled);
    EXPECT_EQ(saves, 2);
    context->processPendingChanges();
    // One undo undoes only the last change and sets the checked button back.
    undo().undo();
    EXPECT_EQ(file->itemStartupModeValue(), ItemStartupModeHidden) << "one undo step per change";
    EXPECT_TRUE(hidden->isChecked());

    startFresh();
    // Toggling row 1 adds B, the last sorted condition.
    ASSERT_TRUE(doAccessibleAction(usageBox(*inspector, 1), QAccessibleActionInterface::toggleAction()));
    EXPECT_EQ(file->itemStartupConditions(), QList<DBStartupCondition*>({ context->sortedStartupConditions().last() }));
    EXPECT_EQ(saves, 1);
    // setChecked on row 0 adds A as a second, separate change.
    usageBox(*inspector, 0)->setChecked(true);
    EXPECT_EQ(file->itemStartupConditions().size(), 2);
    EXPECT_EQ(saves, 2);
    context->processPendingChanges();
    undo().undo();
    EXPECT_EQ(file->itemStartupConditions().size(), 1) << "one undo step per change";
    EXPECT_FALSE(usageBox(*inspector, 0)->isChecked());
}

TEST_F(ItemInspectorTest, TheStartupModeIsWrittenForFileItemsOnly)
{
    auto* file = static_cast<DBFileItem*>(fileItem());
    auto inspector = makeInspector();
    inspector->setRepresentedObject(RepresentedObject::fromObject(file));
    EXPECT_TRUE(inspector->isStartupModeViewEnabled());
    auto* hidden = inspector->itemStartupModeView()->findChild<QAbstractButton*>("itemStartupModeButton1");
    ASSERT_NE(hidden, nullptr);
    startFresh();
    hidden->click();
    EXPECT_EQ(file->itemStartupModeValue(), ItemStartupModeHidden);
    // The undo name includes the item's display name and the new mode.
    EXPECT_EQ(undo().undoActionName(), QString("Change %1 Startup Mode To Hidden").arg(file->itemNiceDisplayName()));
    EXPECT_EQ(saves, 1);
    startFresh();
    // The represented mode is already Hidden here, so clicking Hidden again changes nothing and
    // records nothing.
    inspector->setRepresentedItemStartupMode(ItemStartupModeHidden);
    hidden->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(undo().canUndo()) << "the mode it already has";
    // The item changes outside the inspector, and the inspector picks up the new mode.
    file->setItemStartupModeValue(ItemStartupModeDisabled);
    EXPECT_EQ(inspector->representedItemStartupMode(), ItemStartupModeDisabled) << "a change made elsewhere";

    DBLoginItem* delay = editing->createDelayItemsFromData({ 5 }, group, 0).first();
    inspector->setRepresentedObject(RepresentedObject::fromObject(delay));
    // A delay item has no startup mode, so the view is disabled and reports Shown.
    EXPECT_FALSE(inspector->isStartupModeViewEnabled());
    EXPECT_FALSE(inspector->itemStartupModeView()->isEnabled());
    EXPECT_EQ(inspector->representedItemStartupMode(), ItemStartupModeShown);
    startFresh();
    // Setting a mode while a delay item is shown writes nothing.
    inspector->setRepresentedItemStartupMode(ItemStartupModeDisabled);
    QCoreApplication::processEvents();
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(ItemInspectorTest, TabEntersTheStartupModesAtTheCheckedOne)
{
    auto* file = static_cast<DBFileItem*>(fileItem());
    file->setItemStartupModeValue(ItemStartupModeHidden);
    auto inspector = makeInspector();
    inspector->setRepresentedObject(RepresentedObject::fromObject(file));
    // Builds each button's object name from its mode number.
    const auto button = [&](int mode) {
        return inspector->itemStartupModeView()->findChild<QAbstractButton*>(QStringLiteral("itemStartupModeButton%1").arg(mode));
    };
    // Tab, forwards or backwards, reaches the checked button alone.
    const auto tabStops = [&] {
        QList<int> stops;
        for (const int mode : { ItemStartupModeShown, ItemStartupModeHidden, ItemStartupModeDisabled })
            if (button(mode)->focusPolicy() & Qt::TabFocus)
                stops.append(mode);
        return stops;
    };
    EXPECT_EQ(tabStops(), QList<int>({ ItemStartupModeHidden }));
    // Clicking a mode moves the tab stop to that button.
    button(ItemStartupModeDisabled)->click();
    EXPECT_EQ(tabStops(), QList<int>({ ItemStartupModeDisabled }));
    // A change made on the item itself also moves the tab stop.
    file->setItemStartupModeValue(ItemStartupModeShown);
    EXPECT_EQ(tabStops(), QList<int>({ ItemStartupModeShown }));
}

TEST_F(ItemInspectorTest, TheHeaderFollowsTheKindOfTheItem)
{
    DBLoginItem* file = fileItem();
    DBLoginItem* delay = editing->createDelayItemsFromData({ 5 }, group, 0).first();
    DBLoginItem* wait = editing->createWaitPreviousItemsFromData({ 0 }, group, 0).first();
    DBLoginItem* marker = editing->createConditionalPreviousItemsFromData({ 0 }, group, 0).first();
    const int defaultHeight = 100;
    // The header height comes from this user default.
    UserDefaults::standard().setFloat("Layout.ItemInspectorView.DefaultItemInfoHeight", defaultHeight);
    auto inspector = makeInspector();
    // With no item there is no header.
    EXPECT_EQ(inspector->currentInfoViewController(), nullptr);

    inspector->setRepresentedObject(RepresentedObject::fromObject(delay));
    EXPECT_EQ(inspector->currentInfoViewController(), &inspector->delayItemInfoViewController());
    // The delay header takes the height from the setting.
    EXPECT_EQ(inspector->placeholderView()->maximumHeight(), defaultHeight);
    // A setting too small for the header's controls does not cut them off.
    UserDefaults::standard().setFloat("Layout.ItemInspectorView.DefaultItemInfoHeight", 10);
    // Switching to another item and back makes the inspector apply the changed setting again.
    inspector->setRepresentedObject(RepresentedObject::fromObject(marker));
    inspector->setRepresentedObject(RepresentedObject::fromObject(delay));
    // A setting of 10 is raised to the delay header's sizeHint height.
    EXPECT_EQ(inspector->placeholderView()->maximumHeight(), inspector->delayItemInfoViewController().sizeHint().height());
    UserDefaults::standard().setFloat("Layout.ItemInspectorView.DefaultItemInfoHeight", defaultHeight);
    inspector->setRepresentedObject(RepresentedObject::fromObject(wait));
    EXPECT_EQ(inspector->currentInfoViewController(), &inspector->waitPreviousItemInfoViewController());
    EXPECT_EQ(inspector->delayItemInfoViewController().representedObject(), QVariant()) << "a header put aside lets go";
    inspector->setRepresentedObject(RepresentedObject::fromObject(marker));
    EXPECT_EQ(inspector->currentInfoViewController(), &inspector->conditionalPreviousItemInfoViewController());
    inspector->setRepresentedObject(RepresentedObject::fromObject(file));
    EXPECT_EQ(inspector->currentInfoViewController(), &inspector->fileItemInfoViewController());
    EXPECT_EQ(inspector->fileItemInfoViewController().itemPath(), "/usr/bin/env");
    // The file header's height is not limited to the setting.
    EXPECT_GT(inspector->placeholderView()->maximumHeight(), defaultHeight) << "the file header takes its own height";
    inspector->setRepresentedObject(QVariant());
    EXPECT_EQ(inspector->currentInfoViewController(), nullptr);
}

TEST_F(ItemInspectorTest, RowHeightsComeFromTheEditorsAndChangesAreCoalesced)
{
    namedConditions("AB");
    auto inspector = makeInspector();
    QTableView* table = inspector->startupConditionsTableView();
    for (int row = 0; row < 2; ++row)
        EXPECT_GE(table->rowHeight(row), 24);
    StartupConditionViewControllerBase* editor = inspector->conditionViewControllers()[1];
    // Heights the row does not have yet, whatever its editor measured.
    const int initial = table->rowHeight(1);
    editor->setRequiredRowHeight(initial + 20);
    // Two height requests in a row; only the last one should take effect.
    editor->setRequiredRowHeight(initial + 40);
    // Straight after the requests, the row keeps its old height.
    EXPECT_EQ(table->rowHeight(1), initial) << "after a pause";
    // After the pause, the row has the last requested height, initial plus 40.
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->rowHeight(1) == initial + 40; }));
}

TEST_F(ItemInspectorTest, AResetOfTheDatabaseLeavesNothingBehind)
{
    namedConditions("AB");
    DBLoginItem* item = fileItem();
    auto inspector = makeInspector();
    inspector->setRepresentedObject(RepresentedObject::fromObject(item));
    // The reset drops every editor, row, represented item and header.
    context->reset();
    EXPECT_TRUE(inspector->conditionViewControllers().isEmpty());
    EXPECT_EQ(inspector->startupConditionsModel()->rowCount(), 0);
    EXPECT_EQ(inspector->representedItem(), nullptr);
    EXPECT_EQ(inspector->currentInfoViewController(), nullptr);
    // A condition made after the reset appears once pending changes are processed, so the
    // inspector still follows the database.
    namedConditions("C");
    context->processPendingChanges();
    EXPECT_EQ(rowOrder(*inspector), "C");
}

} // namespace
