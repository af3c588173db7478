#pragma once
// The colours of rows, badges and rules, taken from the palette of the theme
// in use so that text keeps its contrast in light and dark themes alike. A
// colour of the settings serves only where the user chose it.
#include "foundation/RgbaColor.h"

#include <QColor>

class QPalette;

namespace ThemeColors {

// setting where the user chose it, else theme.
QColor chosenOr(const RgbaColor& setting, const QColor& theme);
// over laid on base at weight (0: base, 1: over).
QColor blend(const QColor& base, const QColor& over, double weight);
// A faint rule or band on the palette's base, in its text colour.
QColor faintText(const QPalette& palette, double weight);
// A state's tint (a light colour of the settings, made for a white ground)
// carried onto base: the colour itself over a light base, its hue added to a
// dark one, so the base's text reads on it either way.
QColor tinted(const QColor& base, const RgbaColor& tint);
// The tint of a state where the user chose no colour of their own.
QColor chosenOrTinted(const RgbaColor& setting, const QPalette& palette);

// Contrast as the accessibility guidelines measure it: from 1 (none) to 21.
double contrastRatio(const QColor& one, const QColor& other);
// The palette's placeholder text, moved toward its text as far as needed to
// read on both its bases (with room above 4.5:1 for its small size), as
// some themes' does not.
QColor secondaryText(const QPalette& palette);

} // namespace ThemeColors
