/*
 * Paints a dotted rule across the whole width through drawDelimiterLine. Its colour falls back
 * from the one set, to the user's choice, to a colour derived from the palette.
 */
#include "ui/views/HorizontalDelimiterView.h"

#include "foundation/UserDefaults.h"
#include "ui/views/DelimiterLine.h"
#include "ui/views/ThemeColors.h"

#include <QPainter>

HorizontalDelimiterView::HorizontalDelimiterView(QWidget* parent)
    : QWidget(parent)
{
}

QColor HorizontalDelimiterView::delimiterColor() const
{
    // The window and text colours of the palette, blended with a factor of 0.25.
    const QColor theme = ThemeColors::blend(palette().color(QPalette::Window), palette().color(QPalette::WindowText), 0.25);
    return m_delimiterColor.value_or(ThemeColors::chosenOr(userDefaults().itemInspectorItemsTableDelimiterColor(), theme));
}

void HorizontalDelimiterView::setDelimiterColor(const QColor& color)
{
    m_delimiterColor = color;
    update();
}

void HorizontalDelimiterView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The pixel row at half the height, not the edge between two rows.
    const qreal y = height() / 2 + 0.5;
    // Height 5 gives y 2.5: height() / 2 is integer division, so y falls in the middle of pixel
    // row 2 for odd and even heights alike.
    drawDelimiterLine(painter, 0, width(), y, delimiterColor(), 2);
}
