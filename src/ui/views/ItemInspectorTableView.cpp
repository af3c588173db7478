#include "ui/views/ItemInspectorTableView.h"

#include "ui/views/CurrentRowAnnouncer.h"
#include "ui/views/ItemInspectorTableAccessible.h"
#include "ui/views/StartupConditionCellAccessible.h"

#include <QSet>

namespace {

QSet<int> rowsOf(const QItemSelection& selection)
{
    QSet<int> rows;
    for (const QItemSelectionRange& range : selection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.insert(row);
    return rows;
}

} // namespace

ItemInspectorTableView::ItemInspectorTableView(QWidget* parent)
    : ActionTableView(parent)
{
    setShowGrid(false);
    // Tab walks the editors inside the rows instead of moving the selection;
    // the arrow keys move it.
    setTabKeyNavigation(false);
    // Also links the interfaces, which install themselves with the application.
    ItemInspectorTableAccessible::install();
    StartupConditionCellAccessible::install();
    CurrentRowAnnouncer::install(*this);
}

QModelIndex ItemInspectorTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // A table of one column goes nowhere on Home and End alone: to a list's
    // reader they go to its first and last row.
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return ActionTableView::moveCursor(action, modifiers);
}

// QTableView's own events number the cells as its stock interface does,
// headers included; this table's interface has one child per row.
void ItemInspectorTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    if (current.isValid() && hasFocus() && !m_gettingFocus)
        announceRow(QAccessible::Focus, current.row());
}

void ItemInspectorTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    for (const int row : rowsOf(deselected))
        announceRow(QAccessible::SelectionRemove, row);
    for (const int row : rowsOf(selected))
        announceRow(QAccessible::SelectionAdd, row);
}

void ItemInspectorTableView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    ActionTableView::dataChanged(topLeft, bottomRight, roles);
    if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
            announceRow(QAccessible::NameChanged, row);
}

void ItemInspectorTableView::focusInEvent(QFocusEvent* event)
{
    // A current row made now is announced with the table's, after it.
    m_gettingFocus = true;
    ActionTableView::focusInEvent(event);
    m_gettingFocus = false;
}

void ItemInspectorTableView::announceRow(QAccessible::Event type, int row)
{
    if (!QAccessible::isActive() || !indexWidget(model()->index(row, 0)))
        return;
    QAccessibleEvent event(this, type);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}
