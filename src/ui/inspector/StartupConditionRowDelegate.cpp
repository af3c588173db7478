/*
 * Paints only the background of each row: a separator through ItemInspectorRowView, with odd rows
 * marked alternate, then the style's item background with its text and its own alternate shading
 * removed. The content comes from the cell widgets placed on each row.
 */
#include "ui/inspector/StartupConditionRowDelegate.h"

#include "ui/views/ItemInspectorRowView.h"

#include <QApplication>
#include <QStyle>

void StartupConditionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::Alternate);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    ItemInspectorRowView row;
    row.setUsesAlternateBackground(index.row() % 2 == 1);
    row.drawSeparatorInRect(*painter, option.rect, option.palette);
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
}
