#pragma once
// Contrast as the accessibility guidelines measure it, read from painted
// pixels: text must stand out from its own background by 4.5:1 at least.
#include "ui/views/ThemeColors.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <algorithm>

// The colour most pixels of area have: the ground text is painted on.
inline QColor groundOf(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return most == counts.cend() ? QColor() : QColor(most.key());
}

// The contrast of the text painted in area (its strongest pixel) against
// the area's ground; 1 where nothing stands out.
inline double textContrastIn(const QImage& image, const QRect& area)
{
    const QColor ground = groundOf(image, area);
    double strongest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, ThemeColors::contrastRatio(QColor(image.pixel(x, y)), ground));
    return strongest;
}
