/*
 * Runs a table of startup conditions, one row per condition in the database's order, each row
 * hosting an editor widget made by a factory and cached per condition.
 * updateStartupConditionViewControllers reconciles that cache with the database and rebuilds the
 * table only when the row order changes; context changes and the row commands both trigger it.
 * Each editor's check box adds the condition to the represented login item or removes it, guarded
 * so that refreshes from the model are not written back. The controller also owns the create,
 * delete and unselect actions and their enabling rules, the table's keys, and drag reordering,
 * where rows move at once and the database follows after a configurable delay. loadViews must run
 * after the common objects are set.
 */
#include "ui/inspector/StartupConditionsTableController.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "model/DBLoginItem.h"
#include "model/DBStartupCondition.h"
#include "model/ObjectContext.h"
#include "shell/ApplicationHelpers.h"
#include "shell/ModelEditing.h"
#include "texts/Localizator.h"
#include "ui/base/CommandNames.h"
#include "ui/inspector/ConditionNameEditorViewController.h"
#include "ui/inspector/NetworkConditionViewController.h"
#include "ui/inspector/RepresentedObject.h"
#include "ui/inspector/StartupConditionRowCommands.h"
#include "ui/inspector/StartupConditionRowDelegate.h"
#include "ui/inspector/StartupConditionRowsModel.h"
#include "ui/inspector/StartupConditionViewControllerBase.h"
#include "ui/inspector/StartupConditionViewControllersFactory.h"
#include "ui/views/ItemInspectorTableView.h"
#include "ui/views/MenuButton.h"
#include "ui/views/StartupConditionCellView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Bursts of row height changes from editors each restart this single-shot timer, so the heights
// are recomputed once, 100 ms after the last change.
constexpr int kRowHeightsDelayMilliseconds = 100;
// There are four modifier keys and two power sources.
constexpr int kMaximumHotkeyConditions = 4;
constexpr int kMaximumPowerSourceConditions = 2;

bool isReturn(const QKeyEvent& event)
{
    // Enter on the keypad counts as Return.
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool touchesConditions(const QList<ManagedObject*>& objects)
{
    // True when any object in the list is a startup condition of any kind; an empty list gives
    // false.
    return std::any_of(objects.cbegin(), objects.cend(),
                       [](const ManagedObject* object) { return dynamic_cast<const DBStartupCondition*>(object); });
}

} // namespace

StartupConditionsTableController::StartupConditionsTableController()
{
    m_rowHeightsTimer.setSingleShot(true);
    m_rowHeightsTimer.setInterval(kRowHeightsDelayMilliseconds);
    connect(&m_rowHeightsTimer, &QTimer::timeout, this, &StartupConditionsTableController::noteStartupConditionsTableViewRowHeightsChanged);
    m_pendingMoveTimer.setSingleShot(true);
    // This timer's interval is given anew with each start, from the user's drag and drop delay.
    connect(&m_pendingMoveTimer, &QTimer::timeout, this, &StartupConditionsTableController::runPendingMove);
}

StartupConditionsTableController::~StartupConditionsTableController()
{
    // The context outlives this controller, so its change signal is cut here.
    QObject::disconnect(m_conditionsObservation);
    // The editors outlive the list of them, which the key filter reads.
    for (StartupConditionViewControllerBase* editor : std::as_const(m_conditionViewControllers)) {
        stopObservingStartupConditionViewController(*editor);
        editor->nameEditorViewController().usageView()->removeEventFilter(this);
    }
}

// --- Setting up -------------------------------------------------------------------

void StartupConditionsTableController::loadViews(QWidget& parent)
{
    // The factory must exist before the first update below, which uses it to make the editors.
    m_conditionViewControllersFactory = std::make_unique<StartupConditionViewControllersFactory>();
    m_conditionViewControllersFactory->setCommonObjects(commonObjects());
    buildViews(parent);

    updateStartupConditionViewControllers();
    updateConditionAllowedStatuses();
    ObjectContext* context = managedObjectContext();
    m_conditionsObservation = connect(context, &ObjectContext::objectsDidChange, this, [this](const ObjectsChange& change) {
        // Changes that touch no startup condition are ignored. When one does, the editors are
        // reconciled, the creation limits are recounted, and the model is told of the updated
        // objects.
        if (touchesConditions(change.inserted) || touchesConditions(change.deleted) || touchesConditions(change.updated)) {
            updateStartupConditionViewControllers();
            updateConditionAllowedStatuses();
            m_rowsModel->objectsDidChange(change.updated);
        }
    });
}

void StartupConditionsTableController::buildViews(QWidget& parent)
{
    // The model belongs to this controller, while the table and the other widgets belong to the
    // given parent.
    m_rowsModel = new StartupConditionRowsModel(this);
    m_tableView = new ItemInspectorTableView(&parent);
    QTableView* table = m_tableView;
    table->setObjectName(QStringLiteral("startupConditionsTableView"));
    table->setAccessibleName(tr("Startup conditions"));
    table->setModel(m_rowsModel);
    table->setItemDelegate(new StartupConditionRowDelegate(table));
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // Rows keep the heights set in noteStartupConditionsTableViewRowHeightsChanged rather than
    // fitting their contents.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No edit triggers: fields are edited in the cell widgets, and renaming goes through the row
    // commands.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFrameShape(QFrame::NoFrame);
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->setDropIndicatorShown(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    // Drops move rows; the model reports them through rowsDropped, which acceptDrop handles.
    table->setDragDropOverwriteMode(false);
    table->setDefaultDropAction(Qt::MoveAction);
    // The row commands find a condition's name editor through this lambda, which gives nullptr for
    // a condition that has no editor.
    m_rowCommands = new StartupConditionRowCommands(*table, *m_rowsModel, *this, [this](const DBStartupCondition* condition) {
        StartupConditionViewControllerBase* editor = conditionViewControllerForCondition(condition);
        return editor ? &editor->nameEditorViewController() : nullptr;
    });
    // After the row commands add, remove or reorder conditions, the editors and creation limits
    // are brought back in line.
    connect(m_rowCommands, &StartupConditionRowCommands::conditionsChanged, this, [this] {
        updateStartupConditionViewControllers();
        updateConditionAllowedStatuses();
    });
    connect(m_rowsModel, &StartupConditionRowsModel::rowsDropped, this, &StartupConditionsTableController::acceptDrop);
    // Cell shading and the delete action's title and state both depend on the selection.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateCellBackgroundStyles();
        validateActions();
    });

    // The hidden shelf parents every editor that is not in a cell, keeping it alive and off
    // screen.
    m_editorsShelf = new QWidget(&parent);
    m_editorsShelf->hide();

    m_actionsView = new QWidget(&parent);
    QWidget* actionsView = m_actionsView;
    actionsView->setObjectName(QStringLiteral("startupConditionsActionsView"));
    auto* actionsLayout = new QHBoxLayout(actionsView);
    actionsLayout->setContentsMargins(8, 4, 8, 4);
    // Each action carries its command as object name and data, and is registered in m_actions,
    // which validateActions and the key filter read. A trigger is validated again before it runs,
    // so an action whose state is out of date still cannot perform a refused command.
    const auto makeAction = [this](const QString& command, const QString& title) {
        auto* action = new QAction(title, this);
        action->setObjectName(command);
        action->setData(command);
        connect(action, &QAction::triggered, this, [this, command, action] {
            if (validateCommand(command, *action))
                performCommand(command);
        });
        m_actions.insert(command, action);
        return action;
    };
    auto* createMenu = new QMenu(actionsView);
    createMenu->setObjectName(QStringLiteral("createStartupConditionMenu"));
    createMenu->addAction(makeAction(CommandNames::createScheduledStartupCondition, tr("Scheduled Condition")));
    createMenu->addAction(makeAction(CommandNames::createHotkeyStartupCondition, tr("Hotkey Condition")));
    createMenu->addAction(makeAction(CommandNames::createPowerSourceStartupCondition, tr("Power Source Condition")));
    createMenu->addAction(makeAction(CommandNames::createMountedVolumeStartupCondition, tr("Mounted Volume Condition")));
    createMenu->addAction(makeAction(CommandNames::createNetworkStartupCondition, tr("Network Condition")));
    QToolButton* createButton = new MenuButton(QStringLiteral("createStartupConditionButton"), tr("Add Condition"), createMenu, actionsView);
    actionsLayout->addWidget(createButton);

    QAction* deleteAction = makeAction(CommandNames::deleteCurrentSelection, tr("Delete"));
    // Delete typed in the table is the table's key, not a shortcut: the
    // window behind has its own Delete, which must not fire from here.
    table->installEventFilter(this);
    // The button keeps its short title: the action's, which names the
    // selected conditions, would widen the inspector with every long name.
    auto* deleteButton = new QToolButton(actionsView);
    deleteButton->setObjectName(QStringLiteral("deleteStartupConditionsButton"));
    deleteButton->setText(tr("Delete"));
    connect(deleteButton, &QToolButton::clicked, deleteAction, &QAction::trigger);
    // The button follows the action's enabled state, and its tooltip shows the action's full title
    // for the current selection.
    connect(deleteAction, &QAction::changed, deleteButton, [deleteButton, deleteAction] {
        deleteButton->setEnabled(deleteAction->isEnabled());
        deleteButton->setToolTip(deleteAction->text());
    });
    actionsLayout->addWidget(deleteButton);
    auto* unselectButton = new QToolButton(actionsView);
    unselectButton->setObjectName(QStringLiteral("unselectStartupConditionsButton"));
    unselectButton->setDefaultAction(makeAction(CommandNames::unselectStartupConditions, tr("Unselect All")));
    actionsLayout->addWidget(unselectButton);
    actionsLayout->addStretch(1);
    // Each button's accessible name is its current text.
    for (QToolButton* button : { createButton, deleteButton, unselectButton })
        button->setAccessibleName(button->text());
}

// --- The shown item -----------------------------------------------------------------

DBLoginItem* StartupConditionsTableController::representedItem() const
{
    return RepresentedObject::liveObjectAs<DBLoginItem>(m_representedObject);
}

void StartupConditionsTableController::setRepresentedObject(const QVariant& item)
{
    // Each new item replaces the observation; with no live login item none is kept, and every
    // check box is turned off and disabled by the refresh below.
    m_representedObject = item;
    m_itemConditionsObservation.reset();
    if (DBLoginItem* item = representedItem())
        m_itemConditionsObservation = item->addObserver(QStringLiteral("itemStartupConditions"), [this](ManagedObject*, const KeyValueChange&) {
            // A change this controller wrote itself is skipped, since the check box already shows
            // it.
            if (!m_updatingModelFromView)
                updateUsageStatusForAllStartupConditionViewControllers();
        });
    // All check boxes are brought in line with the new item at once.
    updateUsageStatusForAllStartupConditionViewControllers();
}

// --- Row editors ----------------------------------------------------------------------

StartupConditionViewControllerBase* StartupConditionsTableController::conditionViewControllerForCondition(const DBStartupCondition* condition) const
{
    const auto found = m_conditionViewControllersByConditions.find(condition);
    // The map owns the editors; m_conditionViewControllers only lists them in row order.
    return found == m_conditionViewControllersByConditions.end() ? nullptr : found->second.get();
}

void StartupConditionsTableController::updateStartupConditionViewControllers()
{
    if (!m_tableView)
        return;
    LOG_DEBUG("Updating startup condition view controllers...");
    const QList<DBStartupCondition*> conditions = managedObjectContext()->sortedStartupConditions();
    const QList<DBStartupCondition*> selection = selectedStartupConditions();
    // Editors whose condition is no longer in the database stop being observed, leave the row
    // list, and are destroyed as their map entry is erased.
    for (auto entry = m_conditionViewControllersByConditions.begin(); entry != m_conditionViewControllersByConditions.end();) {
        if (std::find(conditions.cbegin(), conditions.cend(), entry->first) != conditions.cend()) {
            ++entry;
            continue;
        }
        stopObservingStartupConditionViewController(*entry->second);
        m_conditionViewControllers.removeOne(entry->second.get());
        entry = m_conditionViewControllersByConditions.erase(entry);
    }
    // Rows follow the database's order; a condition of no known kind has no row.
    QList<StartupConditionViewControllerBase*> ordered;
    for (DBStartupCondition* condition : conditions) {
        StartupConditionViewControllerBase* editor = conditionViewControllerForCondition(condition);
        if (!editor) {
            // The factory gives nothing for a condition of an unknown kind, which then gets no
            // row.
            std::unique_ptr<StartupConditionViewControllerBase> made = m_conditionViewControllersFactory->viewControllerForStartupCondition(*condition);
            if (!made)
                continue;
            editor = made.get();
            // A new editor waits on the shelf until reloadTable puts it in a cell.
            editor->setParent(m_editorsShelf);
            editor->setRepresentedObject(RepresentedObject::fromObject(condition));
            m_conditionViewControllersByConditions.emplace(condition, std::move(made));
            // The usage is set before observing starts, so the initial check state is not taken as
            // the user's change; the check box also gets the key filter.
            updateUsageStatusForStartupConditionViewController(*editor);
            startObservingStartupConditionViewController(*editor);
            editor->nameEditorViewController().usageView()->installEventFilter(this);
        }
        ordered.append(editor);
    }
    // No rebuild when the same editors stand in the same order and the model has as many rows. For
    // example, editing one condition's fields keeps the table, and with it the keyboard focus, in
    // place.
    if (std::equal(ordered.cbegin(), ordered.cend(), m_conditionViewControllers.cbegin(), m_conditionViewControllers.cend())
        && m_rowsModel->rowCount() == ordered.size())
        return;
    m_conditionViewControllers = ordered;
    reloadTable(selection);
}

void StartupConditionsTableController::reloadTable(const QList<DBStartupCondition*>& selection)
{
    // The view deletes the cells it drops; the editors leave them first.
    for (StartupConditionViewControllerBase* editor : std::as_const(m_conditionViewControllers))
        editor->setParent(m_editorsShelf);
    // The model's rows come from the editors' own represented conditions, in the same order.
    QList<DBStartupCondition*> rows;
    for (const StartupConditionViewControllerBase* editor : std::as_const(m_conditionViewControllers))
        rows.append(RepresentedObject::objectAs<DBStartupCondition>(editor->representedObject()));
    m_rowsModel->setConditions(rows);
    for (qsizetype row = 0; row < m_conditionViewControllers.size(); ++row) {
        StartupConditionViewControllerBase* editor = m_conditionViewControllers[row];
        // Every reload makes fresh cells; each editor is moved into its cell, and the cell is
        // given the editor's check box.
        auto* cell = new StartupConditionCellView();
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->addWidget(editor);
        cell->setUsageView(editor->nameEditorViewController().usageView());
        editor->show();
        m_tableView->setIndexWidget(m_rowsModel->index(static_cast<int>(row)), cell);
    }
    // Heights are set at once here rather than through the timer, so new rows never show at a
    // default height.
    noteStartupConditionsTableViewRowHeightsChanged();
    // The given selection is restored on the new rows: the previous one after a reconcile, or the
    // moved conditions after a drop.
    m_rowCommands->select(selection);
    updateCellBackgroundStyles();
    validateActions();
}

void StartupConditionsTableController::updateCellBackgroundStyles()
{
    const QItemSelectionModel* selection = m_tableView->selectionModel();
    for (int row = 0; row < m_rowsModel->rowCount(); ++row) {
        const QModelIndex index = m_rowsModel->index(row);
        if (auto* cell = qobject_cast<StartupConditionCellView*>(m_tableView->indexWidget(index)))
            cell->setBackgroundStyle(selection->isSelected(index) ? BackgroundStyle::Dark : BackgroundStyle::Light);
    }
}

void StartupConditionsTableController::noteStartupConditionsTableViewRowHeightsChanged()
{
    for (qsizetype row = 0; row < m_conditionViewControllers.size(); ++row)
        m_tableView->setRowHeight(static_cast<int>(row), static_cast<int>(std::ceil(m_conditionViewControllers[row]->requiredRowHeight())));
    m_rowCommands->rowHeightsDidChange();
}

void StartupConditionsTableController::startObservingStartupConditionViewController(StartupConditionViewControllerBase& editor)
{
    StartupConditionViewControllerBase* observed = &editor;
    // The connections are kept per editor, so stopObservingStartupConditionViewController can cut
    // exactly these. A height change only restarts the debounce timer.
    m_editorObservations[observed] = {
        connect(&editor.nameEditorViewController(), &ConditionNameEditorViewController::isConditionUsedByItsParentLoginItemChanged, this,
                [this, observed](bool used) { conditionUsageDidChange(*observed, used); }),
        connect(&editor, &StartupConditionViewControllerBase::requiredRowHeightChanged, &m_rowHeightsTimer, qOverload<>(&QTimer::start)),
    };
    // Network editors also pass on their request to show the general preferences.
    if (auto* network = qobject_cast<NetworkConditionViewController*>(observed))
        m_editorObservations[observed].append(connect(network, &NetworkConditionViewController::showGeneralPreferencesRequested, this,
                                                      &StartupConditionsTableController::showGeneralPreferencesRequested));
}

void StartupConditionsTableController::stopObservingStartupConditionViewController(StartupConditionViewControllerBase& editor)
{
    // take removes the entry, so an editor that is not observed yields an empty list and nothing
    // happens.
    for (const QMetaObject::Connection& connection : m_editorObservations.take(&editor))
        QObject::disconnect(connection);
}

StartupConditionViewControllerBase* StartupConditionsTableController::rowEditorContaining(const QObject* object) const
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    // The first editor whose widget tree contains the object is returned; an object that is not a
    // widget, or lies in no row, gives nullptr.
    const auto found = std::find_if(m_conditionViewControllers.cbegin(), m_conditionViewControllers.cend(),
                                    [widget](StartupConditionViewControllerBase* editor) { return editor->isAncestorOf(widget); });
    return found == m_conditionViewControllers.cend() ? nullptr : *found;
}

bool StartupConditionsTableController::isInRowEditorControl(const QWidget* widget) const
{
    // Return in a time or number field finishes that field; on the table or
    // a row's name and check box it renames.
    StartupConditionViewControllerBase* editor = rowEditorContaining(widget);
    // True only for a control inside an editor but outside its name editor.
    return editor && !editor->nameEditorViewController().isAncestorOf(widget);
}

bool StartupConditionsTableController::eventFilter(QObject* watched, QEvent* event)
{
    // The table's keys, and those typed on a row's check box before the box
    // takes them: a platform theme may let Return press it.
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    // Only key events on the table itself or inside a row editor are handled; everything else
    // passes on.
    if (!key || (watched != m_tableView && !rowEditorContaining(watched)))
        return QObject::eventFilter(watched, event);
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    // The keypad modifier is ignored, so Enter on the keypad counts as a key pressed alone.
    const bool alone = (keyEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Alt must be the only modifier for a move.
    const bool alt = keyEvent->modifiers() == Qt::AltModifier;
    QWidget* focus = QApplication::focusWidget();
    std::function<void()> command;
    bool isMove = false;
    if (keyEvent->matches(QKeySequence::Delete)) {
        command = [this] {
            if (validateCommand(CommandNames::deleteCurrentSelection, *m_actions.value(CommandNames::deleteCurrentSelection)))
                deleteCurrentSelection();
        };
    } else if (alone && (keyEvent->key() == Qt::Key_F2 || (isReturn(*keyEvent) && !isInRowEditorControl(focus)))) {
        command = [this] { m_rowCommands->renameSelected(); };
    } else if (alt && (keyEvent->key() == Qt::Key_Up || keyEvent->key() == Qt::Key_Down)) {
        const bool up = keyEvent->key() == Qt::Key_Up;
        isMove = true;
        command = [this, up] {
            // The simulation mode is checked when the move runs, so no rows move while it is
            // active.
            if (!isLaunchSimulationModeActive())
                m_rowCommands->moveSelected(up);
        };
    } else if (alone && keyEvent->key() == Qt::Key_Space && focus == m_tableView) {
        // The current row's check box, as on a list of check boxes.
        command = [this] {
            // With no current row the index is -1, and value() gives nullptr, so nothing is
            // clicked.
            if (StartupConditionViewControllerBase* editor = m_conditionViewControllers.value(m_tableView->currentIndex().row()))
                editor->nameEditorViewController().usageView()->click();
        };
    } else {
        return QObject::eventFilter(watched, event);
    }
    // The table's keys, not shortcuts: the window behind has its own, which
    // must not fire from here.
    event->accept();
    // For ShortcutOverride, accepting only claims the key from the window's shortcuts; the command
    // runs on the KeyPress that follows.
    if (event->type() != QEvent::KeyPress)
        return true;
    // Typed in a row, a key acts on that row: it joins the selection first.
    StartupConditionViewControllerBase* focusedRow = rowEditorContaining(focus);
    if (focusedRow && focusedRow->condition())
        m_rowCommands->includeInSelection(*focusedRow->condition());
    // A move rebuilds the rows, and a delete removes the one with the focus:
    // the keyboard stays on the row, or goes to the one that takes its place,
    // so that the same key acts again.
    const QPointer<QWidget> focused = focus;
    // The row count and selection are taken before the command, to tell afterwards whether rows
    // were deleted.
    const int rowsBefore = m_rowsModel->rowCount();
    const QModelIndexList selectedBefore = m_tableView->selectionModel()->selectedRows();
    command();
    if (m_rowsModel->rowCount() < rowsBefore && !selectedBefore.isEmpty()) {
        const int firstDeleted = std::min_element(selectedBefore.cbegin(), selectedBefore.cend())->row();
        // Example: deleting rows 2 and 4 of 6 leaves 4 rows and focuses row 2. Deleting rows 4 and
        // 5 leaves 4 and focuses row 3. Deleting all gives -1, and focusRow then focuses the
        // table. The check box gets the focus when the key was typed in a row.
        focusRow(std::min(firstDeleted, m_rowsModel->rowCount() - 1), focusedRow != nullptr);
    } else if (isMove && focused && focused != QApplication::focusWidget()) {
        focused->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void StartupConditionsTableController::focusRow(int row, bool onCheckBox)
{
    StartupConditionViewControllerBase* editor = m_conditionViewControllers.value(row);
    // With no editor or no condition at that row, only the table gets the focus.
    if (!editor || !editor->condition()) {
        m_tableView->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The row becomes the whole selection before taking the focus.
    m_rowCommands->select({ editor->condition() });
    if (onCheckBox)
        editor->nameEditorViewController().usageView()->setFocus(Qt::OtherFocusReason);
    else
        m_tableView->setFocus(Qt::OtherFocusReason);
}

// --- Usage of the conditions by the shown item ------------------------------------------

void StartupConditionsTableController::updateUsageStatusForStartupConditionViewController(StartupConditionViewControllerBase& editor)
{
    const DBLoginItem* item = representedItem();
    const DBStartupCondition* condition = editor.condition();
    ConditionNameEditorViewController& nameEditor = editor.nameEditorViewController();
    // The check box is on only when there is an item, the editor has a condition, and the item
    // uses it; without an item the box is disabled.
    nameEditor.setIsConditionUsedByItsParentLoginItem(item && condition && item->itemStartupConditions().contains(condition));
    nameEditor.usageView()->setEnabled(item != nullptr);
}

void StartupConditionsTableController::updateUsageStatusForAllStartupConditionViewControllers()
{
    // Unobserved, so that these changes are not taken for the user's.
    for (StartupConditionViewControllerBase* editor : std::as_const(m_conditionViewControllers)) {
        stopObservingStartupConditionViewController(*editor);
        updateUsageStatusForStartupConditionViewController(*editor);
        startObservingStartupConditionViewController(*editor);
    }
}

void StartupConditionsTableController::conditionUsageDidChange(StartupConditionViewControllerBase& editor, bool used)
{
    DBLoginItem* item = representedItem();
    DBStartupCondition* condition = editor.condition();
    // Without an item or a condition the click cannot be stored, so the check box is put back to
    // the model's state without being observed.
    if (!item || !condition) {
        stopObservingStartupConditionViewController(editor);
        updateUsageStatusForStartupConditionViewController(editor);
        startObservingStartupConditionViewController(editor);
        return;
    }
    LOG_NORMAL("%1 usage of %2 by %3...", used ? QStringLiteral("Adding") : QStringLiteral("Removing"), condition, item);
    // The flag makes the item observer skip the refresh for this write; the data is saved only
    // when editing() reports a change.
    m_updatingModelFromView = true;
    if (editing()->setStartupConditionUsedByLoginItem(condition, item, used))
        save();
    m_updatingModelFromView = false;
}

// --- Creation limits and commands -------------------------------------------------------

void StartupConditionsTableController::updateConditionAllowedStatuses()
{
    int hotkeys = 0;
    int powerSources = 0;
    // Each hotkey and power source editor also updates which of its own combinations are still
    // allowed, based on the conditions present.
    for (StartupConditionViewControllerBase* editor : std::as_const(m_conditionViewControllers)) {
        const DBStartupCondition* condition = editor->condition();
        if (!condition)
            continue;
        if (condition->conditionTypeValue() == StartupConditionTypeHotkey) {
            editor->updateHotkeyCombinationAllowedStatuses();
            ++hotkeys;
        } else if (condition->conditionTypeValue() == StartupConditionTypePowerSource) {
            editor->updatePowerSourceCombinationAllowedStatuses();
            ++powerSources;
        }
    }
    // Example: with four hotkey conditions, creating another is refused until one is deleted.
    m_isCreatingHotkeyConditionAllowed = hotkeys < kMaximumHotkeyConditions;
    m_isCreatingPowerSourceConditionAllowed = powerSources < kMaximumPowerSourceConditions;
    validateActions();
}

QAction* StartupConditionsTableController::actionForCommand(const QString& command) const
{
    // Unknown commands give nullptr.
    return m_actions.value(command);
}

bool StartupConditionsTableController::respondsToCommand(const QString& command) const
{
    // The same seven commands that performCommand maps to methods.
    static const QStringList commands { CommandNames::createScheduledStartupCondition, CommandNames::createHotkeyStartupCondition,
                                        CommandNames::createPowerSourceStartupCondition, CommandNames::createMountedVolumeStartupCondition,
                                        CommandNames::createNetworkStartupCondition, CommandNames::deleteCurrentSelection,
                                        CommandNames::unselectStartupConditions };
    return commands.contains(command);
}

bool StartupConditionsTableController::validateCommand(const QString& command, QAction& item)
{
    // Simulation mode refuses creating hotkey and power source conditions and deleting; the
    // scheduled, mounted volume and network commands fall through to true.
    const bool simulation = isLaunchSimulationModeActive();
    if (command == CommandNames::createHotkeyStartupCondition)
        return !simulation && m_isCreatingHotkeyConditionAllowed;
    if (command == CommandNames::createPowerSourceStartupCondition)
        return !simulation && m_isCreatingPowerSourceConditionAllowed;
    if (command == CommandNames::unselectStartupConditions)
        return !selectedStartupConditions().isEmpty();
    if (command == CommandNames::deleteCurrentSelection) {
        if (simulation)
            return false;
        const QList<DBStartupCondition*> selected = selectedStartupConditions();
        // The delete title is updated even for an empty selection, and the delete button shows it
        // as its tooltip through the action's changed signal.
        setMenuItemTitle(item, localizator().menuItemTitleForDeletingStartupConditions(selected));
        return !selected.isEmpty();
    }
    return true;
}

void StartupConditionsTableController::performCommand(const QString& command)
{
    using Action = void (StartupConditionsTableController::*)();
    static const QList<std::pair<QString, Action>> actions {
        { CommandNames::createScheduledStartupCondition, &StartupConditionsTableController::createScheduledStartupCondition },
        { CommandNames::createHotkeyStartupCondition, &StartupConditionsTableController::createHotkeyStartupCondition },
        { CommandNames::createPowerSourceStartupCondition, &StartupConditionsTableController::createPowerSourceStartupCondition },
        { CommandNames::createMountedVolumeStartupCondition, &StartupConditionsTableController::createMountedVolumeStartupCondition },
        { CommandNames::createNetworkStartupCondition, &StartupConditionsTableController::createNetworkStartupCondition },
        { CommandNames::deleteCurrentSelection, &StartupConditionsTableController::deleteCurrentSelection },
        { CommandNames::unselectStartupConditions, &StartupConditionsTableController::unselectStartupConditions },
    };
    // A command not in the table does nothing.
    for (const auto& [name, action] : actions)
        if (name == command)
            (this->*action)();
}

void StartupConditionsTableController::validateActions()
{
    // Every registered action is enabled or disabled by its own validation.
    for (auto entry = m_actions.cbegin(); entry != m_actions.cend(); ++entry)
        entry.value()->setEnabled(validateCommand(entry.key(), *entry.value()));
}

void StartupConditionsTableController::changeToLaunchSimulationMode(bool active)
{
    // The base changes mode first, so the validation below sees the new state.
    CommonObjectsHolder::changeToLaunchSimulationMode(active);
    validateActions();
}

// --- Selection, creation, deletion ------------------------------------------------------

QList<DBStartupCondition*> StartupConditionsTableController::selectedStartupConditions() const
{
    // Before buildViews there are no row commands, and the selection is empty.
    return m_rowCommands ? m_rowCommands->selectedConditions() : QList<DBStartupCondition*>();
}


qsizetype StartupConditionsTableController::insertionIndexForNewlyCreatedConditions() const
{
    // Positions in the database's order, which also counts conditions without a row.
    const QList<DBStartupCondition*> all = managedObjectContext()->sortedStartupConditions();
    // Example: with A, B, C and D in the database, a selection of B and D gives 4, A alone gives
    // 1, and no selection gives 4, the end. A selected condition missing from the list counts as
    // index -1, which adds 0.
    qsizetype index = all.size();
    const QList<DBStartupCondition*> selected = selectedStartupConditions();
    if (!selected.isEmpty()) {
        index = 0;
        for (DBStartupCondition* condition : selected)
            index = std::max(index, all.indexOf(condition) + 1);
    }
    return index;
}

void StartupConditionsTableController::createStartupConditionWithBlock(const std::function<DBStartupCondition*(qsizetype index)>& block)
{
    const qsizetype index = insertionIndexForNewlyCreatedConditions();
    DBStartupCondition* condition = block(index);
    // Debug builds stop on a null result; other builds just return without updating.
    Q_ASSERT_X(condition, Q_FUNC_INFO, "Forgot to return startup condition!");
    if (!condition)
        return;
    // The rows are reconciled first, so the new condition has a row before selectNew selects it;
    // the data is saved in between.
    updateStartupConditionViewControllers();
    updateConditionAllowedStatuses();
    save();
    m_rowCommands->selectNew(*condition);
}

void StartupConditionsTableController::createScheduledStartupCondition()
{
    LOG_NORMAL("Creating scheduled startup condition...");
    createStartupConditionWithBlock([this](qsizetype index) { return editing()->createScheduledStartupConditionAtIndex(index); });
}

void StartupConditionsTableController::createHotkeyStartupCondition()
{
    LOG_NORMAL("Creating hotkey startup condition...");
    createStartupConditionWithBlock([this](qsizetype index) { return editing()->createHotkeyStartupConditionAtIndex(index); });
}

void StartupConditionsTableController::createPowerSourceStartupCondition()
{
    LOG_NORMAL("Creating power source startup condition...");
    createStartupConditionWithBlock([this](qsizetype index) { return editing()->createPowerSourceStartupConditionAtIndex(index); });
}

void StartupConditionsTableController::createMountedVolumeStartupCondition()
{
    LOG_NORMAL("Creating mounted volume startup condition...");
    createStartupConditionWithBlock([this](qsizetype index) { return editing()->createMountedVolumeStartupConditionAtIndex(index); });
}

void StartupConditionsTableController::createNetworkStartupCondition()
{
    LOG_NORMAL("Creating network startup condition...");
    createStartupConditionWithBlock([this](qsizetype index) { return editing()->createNetworkStartupConditionAtIndex(index); });
}

void StartupConditionsTableController::deleteCurrentSelection()
{
    m_rowCommands->deleteSelected();
}

void StartupConditionsTableController::unselectStartupConditions()
{
    m_tableView->clearSelection();
}

// --- Reordering by drag -------------------------------------------------------------------

void StartupConditionsTableController::acceptDrop(const QList<ObjectID>& conditionIDs, int row)
{
    // An earlier drop still on its way goes first.
    if (m_pendingMoveTimer.isActive()) {
        m_pendingMoveTimer.stop();
        runPendingMove();
    }
    QList<DBStartupCondition*> dragged;
    for (const ObjectID& identifier : conditionIDs)
        if (auto* condition = dynamic_cast<DBStartupCondition*>(managedObjectContext()->objectWithID(identifier)); condition && condition->isInserted())
            dragged.append(condition);
    // planMove gives nothing when the drop leaves every condition where it was.
    const std::optional<StartupConditionRowCommands::Move> move = m_rowCommands->planMove(dragged, row);
    if (!move) {
        LOG_VERBOSE("The drop moves no condition");
        return;
    }
    LOG_NORMAL("Moving %1 startup conditions above row %2...", move->moving.size(), row);
    // The pending move keeps object identifiers rather than pointers and is replaced whole by each
    // drop.
    m_pendingMove = PendingMove();
    for (const DBStartupCondition* condition : move->moving)
        m_pendingMove.conditionIDs.append(condition->objectID());
    m_pendingMove.before = move->before;
    // The rows move at once; the database follows.
    QList<StartupConditionViewControllerBase*> editors;
    // The editors are put in the planned order and the table is rebuilt at once, with the moved
    // conditions selected.
    for (const DBStartupCondition* condition : move->order)
        editors.append(conditionViewControllerForCondition(condition));
    m_conditionViewControllers = editors;
    reloadTable(move->moving);
    // The stored delay is in seconds and negative values count as zero: 0.25 gives 250 ms, -1
    // gives 0.
    m_pendingMoveTimer.start(static_cast<int>(std::lround(std::max(0.0f, userDefaults().dragDropDatabaseUpdateDelay()) * 1000)));
}

void StartupConditionsTableController::runPendingMove()
{
    // The pending move is emptied before it runs, so a drop during the run starts from a clean
    // state.
    const PendingMove move = std::exchange(m_pendingMove, PendingMove());
    // Unmoved, the rows go back to the database's order.
    if (!m_rowCommands->moveInDatabase(move.conditionIDs, move.before))
        updateStartupConditionViewControllers();
}

// --- The database going away ----------------------------------------------------------------

void StartupConditionsTableController::forgetAllConditions()
{
    // A move still waiting is dropped so that it cannot run against the reset database.
    m_pendingMoveTimer.stop();
    m_pendingMove = PendingMove();
    for (StartupConditionViewControllerBase* editor : std::as_const(m_conditionViewControllers))
        stopObservingStartupConditionViewController(*editor);
    // The row list and the model are emptied first, then the editors themselves are released with
    // the map.
    m_conditionViewControllers.clear();
    m_rowsModel->setConditions({});
    m_conditionViewControllersByConditions.clear();
    validateActions();
}

void StartupConditionsTableController::save()
{
    // Both this controller and ItemInspectorViewController save with the same helper call and
    // argument.
    helpers()->saveDataToDiskUsingChangeBackup(true);
}
