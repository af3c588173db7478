// What an item row looks like in each state, read back from the painted
// pixels, and the action button's hit area.
#include "ItemListTestFixture.h"
#include "model/ExecutionValidationParameters.h"
#include "support/TextContrast.h"
#include "ui/icons/ColorFromRgba.h"
#include "ui/views/ItemRunStates.h"
#include "ui/views/LoginItemDelegate.h"
#include "ui/views/ThemeColors.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// Row 0 is the file item and row 1 the delay; the delegate maps each model row to the fixture's
// item of the same position.
class LoginItemDelegateTest : public ItemListTest {
protected:
    void SetUp() override
    {
        ItemListTest::SetUp();
        file = addFile("/usr/bin/mail");
        delay = addDelay();
        model.setRowCount(2);
        model.setColumnCount(1);
        delegate = std::make_unique<LoginItemDelegate>(
            [this](const QModelIndex& index) { return items().value(index.row()); }, states, settings.get());
    }

    // Heights go by row index, not by item kind: 56 for row 0 and 28 for every other row, on a
    // white base.
    QStyleOptionViewItem option(int row) const
    {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 400, row == 0 ? 56 : 28);
        option.state = QStyle::State_Enabled;
        option.palette.setColor(QPalette::Base, Qt::white);
        return option;
    }

    // The row alone, painted on white.
    QImage paintRow(int row, bool selected = false, bool focused = false) const
    {
        QStyleOptionViewItem style = option(row);
        if (selected)
            style.state |= QStyle::State_Selected;
        if (focused)
            style.state |= QStyle::State_HasFocus;
        // The image is filled white first, so pixels the delegate leaves alone read as the base.
        QImage image(style.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate->paint(&painter, style, model.index(row, 0));
        return image;
    }

    // Judges every item against one power source and turns the status display on in both the run
    // states and the delegate, which the strip and prevented-background checks depend on.
    void judge(uint32_t powerSource)
    {
        auto parameters = ExecutionValidationParameters::create();
        parameters->setPowerSource(powerSource);
        states.setStatusDisplayOn(true);
        states.setParameters(parameters);
        states.judgeItems(items());
        delegate->setStatusDisplayOn(true, false);
    }

    // The row painted in a theme, on the theme's base as the list paints it.
    QImage paintRowInTheme(int row, const QPalette& palette, bool selected) const
    {
        QStyleOptionViewItem style;
        // Unlike option, the height follows the item's kind: 56 for a file item, 28 for any other.
        style.rect = QRect(0, 0, 600, item(row)->loginItemType() == LoginItemTypeFile ? 56 : 28);
        style.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
        style.palette = palette;
        QImage image(style.rect.size(), QImage::Format_ARGB32);
        // The theme's base is laid down first, as the list paints it under each row.
        image.fill(palette.color(QPalette::Base));
        QPainter painter(&image);
        delegate->paint(&painter, style, model.index(row, 0));
        return image;
    }
    DBLoginItem* item(int row) const { return items().value(row); }

    // As the 8-bit image holds it.
    QRgb setting(RgbaColor (UserDefaults::*color)() const) const { return colorFromRgba((settings.get()->*color)()).rgb(); }

    DBLoginItem* file = nullptr;
    DBLoginItem* delay = nullptr;
    QStandardItemModel model;
    ItemRunStates states;
    std::unique_ptr<LoginItemDelegate> delegate;
};

// Sample points: (2,2) for the background, x = 1 for the left strip, (200,2) for the background
// away from the strip.
TEST_F(LoginItemDelegateTest, BackgroundsAndStripByState)
{
    const QPoint corner(2, 2);
    const QRgb white = QColor(Qt::white).rgb();
    const QRgb executing = setting(&UserDefaults::itemTableRowViewExecutingBackgroundColor);
    EXPECT_EQ(paintRow(0).pixel(corner), white);
    // A utility row's band: a faint shade of the theme's text on its base.
    EXPECT_EQ(paintRow(1).pixel(corner), ThemeColors::faintText(option(1).palette, 0.07).rgb());

    // With both items executing, both rows take the executing colour, the delay's band included.
    states.setItemExecuting(file->objectID(), true);
    states.setItemExecuting(delay->objectID(), true);
    EXPECT_EQ(paintRow(0).pixel(corner), executing);
    // The band of a delay row does not hide that it executes.
    EXPECT_EQ(paintRow(1).pixel(corner), executing);
    // Ends the run so the later checks start with nothing executing.
    states.endRun();

    // Only on battery: on the power supply the delay is prevented.
    DBStartupCondition* battery = powerCondition(PowerSourceTypeBattery, "Battery");
    delay->addItemStartupConditionsObject(battery);
    judge(PowerSourceTypePowerSupply);
    // On the power supply the delay's battery condition fails, so its background turns the
    // prevented colour and its strip the prevent border colour.
    EXPECT_EQ(paintRow(1).pixel(QPoint(200, 2)), QColor(setting(&UserDefaults::itemTableRowViewExecutionPreventedBackgroundColor)).rgb());
    EXPECT_EQ(paintRow(1).pixel(QPoint(1, 14)), QColor(setting(&UserDefaults::startupConditionsListViewSimulationPreventBorderColor)).rgb());
    // The file row has no condition: its strip shows the executing colour and its background stays
    // white.
    EXPECT_EQ(paintRow(0).pixel(QPoint(1, 28)), QColor(executing).rgb());
    EXPECT_EQ(paintRow(0).pixel(QPoint(200, 2)), QColor(Qt::white).rgb());

    judge(PowerSourceTypeBattery);
    // On battery the condition holds, so the delay's strip turns to the executing colour.
    EXPECT_EQ(paintRow(1).pixel(QPoint(1, 14)), QColor(executing).rgb());
    // Leaving the status display takes the strip away.
    states.setStatusDisplayOn(false);
    // Both the run states and the delegate are turned off, as judge turned both on.
    delegate->setStatusDisplayOn(false, false);
    EXPECT_EQ(paintRow(0).pixel(QPoint(1, 28)), QColor(Qt::white).rgb());
}

// Themes as desktops ship them, a light one and a dark one (Adwaita's), with
// a selection whose own text reads on it.
QPalette themePalette(bool dark)
{
    QPalette palette;
    // Colours are given as "#rrggbb" names and parsed by QColor.
    const auto set = [&palette](QPalette::ColorRole role, const char* color) { palette.setColor(role, QColor(QLatin1String(color))); };
    set(QPalette::Base, dark ? "#2d2d2d" : "#ffffff");
    set(QPalette::AlternateBase, dark ? "#353535" : "#f7f7f7");
    set(QPalette::Window, dark ? "#353535" : "#f6f5f4");
    set(QPalette::Text, dark ? "#eeeeec" : "#2e3436");
    set(QPalette::WindowText, dark ? "#eeeeec" : "#2e3436");
    set(QPalette::PlaceholderText, dark ? "#a0a0a0" : "#6c6c6c");
    set(QPalette::Highlight, dark ? "#15539e" : "#1a5fb4");
    set(QPalette::HighlightedText, "#ffffff");
    return palette;
}

// Rows 0 to 3 are the file with a battery badge, the delay, /usr/bin/env and the executing
// /usr/bin/true; each is checked in both themes, selected and not.
TEST_F(LoginItemDelegateTest, EveryRowsTextReadsOnItsOwnBackgroundInLightAndDarkThemes)
{
    // A file row with a badge, a delay's band, a striped row and an executing one.
    file->addItemStartupConditionsObject(powerCondition(PowerSourceTypeBattery, "Battery"));
    addFile("/usr/bin/env");
    DBLoginItem* executing = addFile("/usr/bin/true");
    model.setRowCount(4);
    states.setItemExecuting(executing->objectID(), true);
    for (const bool dark : { false, true }) {
        const QPalette palette = themePalette(dark);
        for (int row = 0; row < 4; ++row)
            for (const bool selected : { false, true }) {
                SCOPED_TRACE(testing::Message() << (dark ? "dark" : "light") << " row " << row << (selected ? " selected" : ""));
                const QImage image = paintRowInTheme(row, palette, selected);
                QStyleOptionViewItem style;
                style.rect = image.rect();
                // Only the geometry is needed here, so the style carries just the image's rect.
                const ItemCellGeometry::Frames frames = delegate->framesForRow(style, *item(row));
                EXPECT_GE(textContrastIn(image, frames.name.toRect()), 4.5);
                if (row == 0) {
                    // Inside the first badge, whose ground is its own.
                    const QRectF badges = frames.badges;
                    // Insets the sample 3 px on the left and right of the badge's minimum width
                    // and 2 px top and bottom, so it stays on the badge's own ground and off its
                    // border.
                    const QRect badge = QRectF(badges.left() + 3, badges.top() + 2, settings->startupConditionsListViewMinItemWidth() - 6,
                                               badges.height() - 4).toRect();
                    EXPECT_GE(textContrastIn(image, badge), 4.5);
                }
            }
    }
}

// A row colour written to the settings must override the theme for the rows it applies to, and
// leave the rest on the theme.
TEST_F(LoginItemDelegateTest, AColourTheUserChoseIsPaintedOverTheThemes)
{
    settings->setString(QStringLiteral("Layout.LoginItemView.AlternateRowBackgroundColor"), QStringLiteral("r1 g0 b0 a1"));
    // Colours are read once per settings object.
    UserDefaults chosen(settings->filePath());
    addFile("/usr/bin/env");
    addFile("/usr/bin/true");
    model.setRowCount(4);
    // The delegate is rebuilt on the new settings object, since the old one read its colours
    // before the key was written.
    delegate = std::make_unique<LoginItemDelegate>([this](const QModelIndex& index) { return items().value(index.row()); }, states,
                                                   &chosen);
    EXPECT_EQ(paintRowInTheme(3, themePalette(true), false).pixel(2, 2), QColor(Qt::red).rgb());
    // The others follow the theme.
    EXPECT_EQ(paintRowInTheme(2, themePalette(true), false).pixel(2, 2), themePalette(true).color(QPalette::Base).rgb());
}

// (1,20) lies on the left edge of the 56 px row, where the focus frame is drawn.
TEST_F(LoginItemDelegateTest, TheRowTheKeysActOnIsFramed)
{
    const QPoint edge(1, 20);
    const QRgb white = QColor(Qt::white).rgb();
    const QStyleOptionViewItem style = option(0);
    EXPECT_EQ(paintRow(0).pixel(edge), white);
    // Focused alone, the frame takes the highlight colour; selected alone, the edge shows the
    // highlight too, as the selection.
    EXPECT_EQ(paintRow(0, false, true).pixel(edge), style.palette.color(QPalette::Highlight).rgb());
    // On a selected row the frame stands out against the selection.
    EXPECT_EQ(paintRow(0, true, true).pixel(edge), style.palette.color(QPalette::HighlightedText).rgb());
    EXPECT_EQ(paintRow(0, true).pixel(edge), style.palette.color(QPalette::Highlight).rgb());
}

// Press and release on the button are both consumed and emit one click carrying the button's rect;
// a release elsewhere is not consumed and emits nothing.
TEST_F(LoginItemDelegateTest, TheActionButtonReportsItsClickWithoutSelecting)
{
    QSignalSpy clicks(delegate.get(), &LoginItemDelegate::actionButtonClicked);
    const QStyleOptionViewItem style = option(0);
    const QRect button = delegate->framesForRow(style, *file).actionButton.toRect();
    const auto click = [&](QEvent::Type type, QPoint at) {
        QMouseEvent event(type, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        return delegate->editorEvent(&event, &model, style, model.index(0, 0));
    };
    // Returning true consumes the event, so the view does not treat the press as a selection.
    EXPECT_TRUE(click(QEvent::MouseButtonPress, button.center()));
    EXPECT_TRUE(click(QEvent::MouseButtonRelease, button.center()));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.first().at(1).toRect(), button);
    // (60,28) is outside the button, so the delegate lets the view handle this release.
    EXPECT_FALSE(click(QEvent::MouseButtonRelease, QPoint(60, 28)));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(LoginItemDelegateTest, NamesStayOnOneLine)
{
    EXPECT_EQ(LoginItemDelegate::singleLine(QStringLiteral("Mail\nCheck\tnow\r\u2028end")), "Mail Check now  end");
    EXPECT_EQ(LoginItemDelegate::singleLine(QStringLiteral("<b>bold</b> & $HOME")), "<b>bold</b> & $HOME");
    // Heights follow the kind of item and the list size.
    EXPECT_EQ(delegate->sizeHint(option(0), model.index(0, 0)).height(), int(settings->itemsListsHeightBasedOnCurrentSizeSetting()));
    EXPECT_EQ(delegate->sizeHint(option(1), model.index(1, 0)).height(), int(settings->simpleItemViewCellHeight()));
}

} // namespace
