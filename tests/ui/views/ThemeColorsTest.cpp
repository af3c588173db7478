// The theme's colours for rows: a state's tint keeps the theme's text
// readable on light and dark bases, and secondary text reads on both bases
// even where the theme's placeholder colour does not.
#include "ui/icons/ColorFromRgba.h"
#include "ui/views/ThemeColors.h"

#include <QPalette>
#include <gtest/gtest.h>

namespace {

QPalette themePalette(const char* base, const char* alternateBase, const char* text, const char* placeholder)
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(QLatin1String(base)));
    palette.setColor(QPalette::AlternateBase, QColor(QLatin1String(alternateBase)));
    palette.setColor(QPalette::Text, QColor(QLatin1String(text)));
    palette.setColor(QPalette::PlaceholderText, QColor(QLatin1String(placeholder)));
    return palette;
}

} // namespace

TEST(ThemeColorsTest, AStatesTintIsItsOwnColourOnWhiteAndKeepsItsHueOnADarkBase)
{
    const RgbaColor executing { 0.82, 0.93, 0.82, 1 };
    EXPECT_EQ(ThemeColors::tinted(Qt::white, executing).rgb(), colorFromRgba(executing).rgb());
    const QColor dark = ThemeColors::tinted(QColor(0x2d, 0x2d, 0x2d), executing);
    EXPECT_GT(dark.green(), dark.red());
    EXPECT_GE(ThemeColors::contrastRatio(dark, QColor(0xee, 0xee, 0xec)), 4.5);
    // Only a colour the user chose is taken as it is.
    RgbaColor chosen = executing;
    EXPECT_EQ(ThemeColors::chosenOr(chosen, Qt::blue), QColor(Qt::blue));
    chosen.isChosenByUser = true;
    EXPECT_EQ(ThemeColors::chosenOr(chosen, Qt::blue).rgb(), colorFromRgba(executing).rgb());
}

TEST(ThemeColorsTest, SecondaryTextReadsOnBothBasesAndIsThePlaceholderWhereThatReads)
{
    // GTK's dark Adwaita through Qt's platform theme: a placeholder too faint for the striped rows.
    const QPalette faint = themePalette("#242424", "#2b2b2b", "#ffffff", "#8b8b8b");
    const QColor secondary = ThemeColors::secondaryText(faint);
    EXPECT_GE(ThemeColors::contrastRatio(secondary, faint.color(QPalette::Base)), 4.5);
    EXPECT_GE(ThemeColors::contrastRatio(secondary, faint.color(QPalette::AlternateBase)), 4.5);
    EXPECT_NE(secondary, faint.color(QPalette::Text)) << "still set apart from the main text";

    // Qt's own placeholder, the text at half its opacity, is judged as painted.
    QPalette translucent = themePalette("#242424", "#2b2b2b", "#ffffff", "#ffffff");
    translucent.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 80));
    EXPECT_GE(ThemeColors::contrastRatio(ThemeColors::secondaryText(translucent), translucent.color(QPalette::AlternateBase)), 4.5);
    EXPECT_EQ(ThemeColors::secondaryText(translucent).alpha(), 255);

    const QPalette readable = themePalette("#ffffff", "#f7f7f7", "#000000", "#555555");
    EXPECT_EQ(ThemeColors::secondaryText(readable), readable.color(QPalette::PlaceholderText));
    EXPECT_NEAR(ThemeColors::contrastRatio(Qt::black, Qt::white), 21, 0.01);
}
