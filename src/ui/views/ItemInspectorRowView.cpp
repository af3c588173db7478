/*
 * Each colour falls back from the one set on the row, to the user's choice in the defaults, to the
 * palette. drawSeparatorInRect fills the stripe only when asked, and then draws the rule over it.
 */
#include "ui/views/ItemInspectorRowView.h"

#include "foundation/UserDefaults.h"
#include "ui/views/DelimiterLine.h"
#include "ui/views/ThemeColors.h"

#include <QPainter>
#include <QPalette>

QColor ItemInspectorRowView::alternateBackgroundColor(const QPalette& palette) const
{
    return m_alternateBackgroundColor.value_or(
        ThemeColors::chosenOr(userDefaults().itemInspectorItemsTableAlternateBackgroundColor(), palette.color(QPalette::AlternateBase)));
}

QColor ItemInspectorRowView::delimiterColor(const QPalette& palette) const
{
    return m_delimiterColor.value_or(ThemeColors::chosenOr(userDefaults().itemInspectorItemsRowDelimiterColor(), ThemeColors::faintText(palette, 0.15)));
}

void ItemInspectorRowView::drawSeparatorInRect(QPainter& painter, const QRectF& bounds, const QPalette& palette) const
{
    if (m_usesAlternateBackground)
        painter.fillRect(bounds, alternateBackgroundColor(palette));
    // A one-pixel line at bottom minus 0.5 covers the last pixel row inside bounds: a row from 0
    // with height 20 has bottom 20, so the line lies at 19.5 and covers pixel row 19.
    drawDelimiterLine(painter, bounds.left(), bounds.right(), bounds.bottom() - 0.5, delimiterColor(palette), 1);
}
