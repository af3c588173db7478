/*
 * Derives row and badge colours from a palette. blend mixes channels linearly and faintText and
 * tinted build on it, while chosenOr lets a user-chosen setting win. secondaryText searches blends
 * from the placeholder toward the text until contrastRatio, built on the sRGB relative luminance,
 * reaches 6 against both bases.
 */
#include "ui/views/ThemeColors.h"

#include "ui/icons/ColorFromRgba.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace ThemeColors {

QColor chosenOr(const RgbaColor& setting, const QColor& theme)
{
    return setting.isChosenByUser ? colorFromRgba(setting) : theme;
}

QColor blend(const QColor& base, const QColor& over, double weight)
{
    // Linear per channel, alpha included; e.g. weight 0.25 from 0.2 toward 1.0 gives 0.4.
    const auto mix = [weight](float from, float to) { return float(from + (to - from) * weight); };
    return QColor::fromRgbF(mix(base.redF(), over.redF()), mix(base.greenF(), over.greenF()), mix(base.blueF(), over.blueF()),
                            mix(base.alphaF(), over.alphaF()));
}

QColor faintText(const QPalette& palette, double weight)
{
    return blend(palette.color(QPalette::Base), palette.color(QPalette::Text), weight);
}

QColor tinted(const QColor& base, const RgbaColor& tint)
{
    const QColor colour = colorFromRgba(tint);
    // On a light base the tint multiplies it, so a white base gives the tint itself; the result's
    // alpha is 1 either way.
    if (base.lightnessF() >= 0.5)
        return QColor::fromRgbF(base.redF() * colour.redF(), base.greenF() * colour.greenF(), base.blueF() * colour.blueF());
    // On a dark base the tint's smallest channel is subtracted so that only its hue is added,
    // capped at 1; e.g. base 0.1 with tint (1.0, 0.8, 0.8) gives (0.3, 0.1, 0.1).
    const float least = std::min({ colour.redF(), colour.greenF(), colour.blueF() });
    const auto add = [least](float ground, float component) { return std::min(1.0f, ground + component - least); };
    return QColor::fromRgbF(add(base.redF(), colour.redF()), add(base.greenF(), colour.greenF()), add(base.blueF(), colour.blueF()));
}

QColor chosenOrTinted(const RgbaColor& setting, const QPalette& palette)
{
    // The tint is the setting's own colour, so a setting the user did not choose still supplies
    // the hue.
    return chosenOr(setting, tinted(palette.color(QPalette::Base), setting));
}

namespace {

double relativeLuminance(const QColor& color)
{
    // Linearises each sRGB channel, then weights them: black gives 0 and white 1, so ratios run
    // from 1 to 21.
    const auto channel = [](double value) { return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

} // namespace

double contrastRatio(const QColor& one, const QColor& other)
{
    const double first = relativeLuminance(one);
    const double second = relativeLuminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor secondaryText(const QPalette& palette)
{
    // Above the 4.5:1 of body text: the detail line is smaller, and its thin
    // strokes never reach their full colour on screen.
    constexpr double kReadable = 6;
    // Qt's own placeholder is the text at half its opacity: judged as painted.
    const QColor translucent = palette.color(QPalette::PlaceholderText);
    // The placeholder's alpha is composited onto Base so the colour is judged as it appears.
    const QColor placeholder = blend(palette.color(QPalette::Base), QColor(translucent.rgb()), translucent.alphaF());
    const QColor text = palette.color(QPalette::Text);
    // Steps by 0.1 from the placeholder toward the text, and the first candidate readable on both
    // bases wins; if none is, plain text is used.
    for (double weight = 0; weight < 1; weight += 0.1) {
        const QColor candidate = blend(placeholder, text, weight);
        if (contrastRatio(candidate, palette.color(QPalette::Base)) >= kReadable
            && contrastRatio(candidate, palette.color(QPalette::AlternateBase)) >= kReadable)
            return candidate;
    }
    return text;
}

} // namespace ThemeColors
