#pragma once
// How a row of the inspector's tables is drawn behind its cells: the
// alternate stripe and the dotted rule along its bottom edge. Rows in Qt's
// item views are not widgets, so this is the drawing alone; the delegate of
// a row calls it with the row's rectangle before painting the cell.
#include "texts/LanternwickObject.h"

#include <QColor>
#include <QRectF>
#include <optional>

class QPainter;
class QPalette;

class ItemInspectorRowView : public LanternwickObject {
public:
    bool usesAlternateBackground() const { return m_usesAlternateBackground; }
    void setUsesAlternateBackground(bool uses) { m_usesAlternateBackground = uses; }

    // The colour set, else "Layout.ItemInspectorView.AlternateRowBackgroundColor"
    // where the user chose it, else the palette's alternate base.
    QColor alternateBackgroundColor(const QPalette& palette) const;
    void setAlternateBackgroundColor(const QColor& color) { m_alternateBackgroundColor = color; }
    // The colour set, else "Layout.ItemInspectorView.ItemsRowDelimiterColor"
    // where the user chose it, else a faint line of the palette's text.
    QColor delimiterColor(const QPalette& palette) const;
    void setDelimiterColor(const QColor& color) { m_delimiterColor = color; }

    // Draws inside bounds only: the rule takes the row's last pixel row.
    void drawSeparatorInRect(QPainter& painter, const QRectF& bounds, const QPalette& palette) const;

private:
    bool m_usesAlternateBackground = false;
    std::optional<QColor> m_alternateBackgroundColor;
    std::optional<QColor> m_delimiterColor;
};
