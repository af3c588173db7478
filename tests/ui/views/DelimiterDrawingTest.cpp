// The dotted rules: the delimiter view's across its middle pixel row in
// dashes of 2, the inspector row's along its own last pixel row in dashes of
// 1 over the alternate stripe; colours from the settings where the user chose
// them, else from the theme.
#include "ui/views/HorizontalDelimiterView.h"
#include "ui/views/ItemInspectorRowView.h"

#include "foundation/UserDefaults.h"
#include "support/TextContrast.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own settings file in a fresh temporary folder, with the table rule red, the
// row rule blue and the alternate stripe green, written as channel values from 0 to 1.
class DelimiterDrawingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The folder and the defaults built on it are made before SetUp runs, so its validity can
        // only be checked here.
        ASSERT_TRUE(m_folder.isValid());
        defaults.setString(QStringLiteral("Layout.ItemInspectorView.ItemsTableDelimiterColor"), QStringLiteral("r1 g0 b0 a1"));
        defaults.setString(QStringLiteral("Layout.ItemInspectorView.ItemsRowDelimiterColor"), QStringLiteral("r0 g0 b1 a1"));
        defaults.setString(QStringLiteral("Layout.ItemInspectorView.AlternateRowBackgroundColor"), QStringLiteral("r0 g1 b0 a1"));
    }

    // Every canvas starts fully transparent, so any pixel the drawing did not touch reads alpha 0.
    static QImage canvas(const QSize& size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    }

    QTemporaryDir m_folder;
    // Must stay declared after m_folder, since it is built from a path in that folder.
    UserDefaults defaults{ m_folder.filePath(QStringLiteral("Lanternwick.conf")) };
};

} // namespace

// At height 11 the middle row is 11 / 2 = 5; with dashes of 2, x 0 and 1 are red, 2 and 3 clear, 4
// and 5 red, and rows 4 and 6 stay untouched. Red is the table rule colour set in SetUp.
TEST_F(DelimiterDrawingTest, DelimiterViewDrawsDashesOfTwoAcrossItsMiddleRow)
{
    HorizontalDelimiterView view;
    view.setUserDefaults(&defaults);
    view.resize(20, 11);
    QImage image = canvas(view.size());
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    for (int x = 0; x < 20; ++x) {
        SCOPED_TRACE(x);
        const bool dash = (x / 2) % 2 == 0;
        EXPECT_EQ(image.pixelColor(x, 5), dash ? QColor(Qt::red) : QColor(Qt::transparent));
        EXPECT_EQ(image.pixelColor(x, 4).alpha(), 0);
        EXPECT_EQ(image.pixelColor(x, 6).alpha(), 0);
    }

    // A colour set on the view outranks the settings; at height 2 the middle row is 2 / 2 = 1, and
    // x = 0 lies in the first dash.
    view.setDelimiterColor(Qt::blue);
    view.resize(20, 2);
    image = canvas(view.size());
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(0, 1), QColor(Qt::blue));
}

// The rect covers rows 10 to 19: row 9 must stay clear, rows 10 and 18 take the green stripe, row
// 19 carries the blue rule on even x with the stripe showing through on odd x, and row 20 stays
// clear.
TEST_F(DelimiterDrawingTest, InspectorRowDrawsItsStripeAndRuleInsideItsBounds)
{
    ItemInspectorRowView row;
    row.setUserDefaults(&defaults);
    row.setUsesAlternateBackground(true);
    QImage image = canvas(QSize(10, 30));
    {
        QPainter painter(&image);
        row.drawSeparatorInRect(painter, QRectF(0, 10, 10, 10), QPalette());
    }
    EXPECT_EQ(image.pixelColor(3, 9).alpha(), 0);
    EXPECT_EQ(image.pixelColor(3, 10), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(3, 18), QColor(Qt::green));
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(image.pixelColor(x, 19), x % 2 == 0 ? QColor(Qt::blue) : QColor(Qt::green)) << x;
    EXPECT_EQ(image.pixelColor(0, 20).alpha(), 0);

    // Without the stripe the inside stays clear and the odd gaps in the rule are transparent.
    row.setUsesAlternateBackground(false);
    image = canvas(QSize(10, 30));
    {
        QPainter painter(&image);
        row.drawSeparatorInRect(painter, QRectF(0, 10, 10, 10), QPalette());
    }
    EXPECT_EQ(image.pixelColor(3, 15).alpha(), 0);
    EXPECT_EQ(image.pixelColor(0, 19), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(1, 19).alpha(), 0);
}

// With a settings file that sets no colours, the alternate stripe and the rule must come from the
// dark palette, and its text must keep a 4.5 contrast ratio against the stripe.
TEST(InspectorRowColoursTest, WithoutColoursOfTheUsersTheRowsTakeTheThemesAndItsTextReadsOnThem)
{
    QTemporaryDir folder;
    // The folder is new and empty, so none of the colour keys are present.
    UserDefaults factory(folder.filePath(QStringLiteral("Lanternwick.conf")));
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xec));
    ItemInspectorRowView row;
    row.setUserDefaults(&factory);
    EXPECT_EQ(row.alternateBackgroundColor(dark), dark.color(QPalette::AlternateBase));
    EXPECT_GE(ThemeColors::contrastRatio(dark.color(QPalette::Text), row.alternateBackgroundColor(dark)), 4.5);
    // The rule stands out from the rows, less than their text does.
    const double rule = ThemeColors::contrastRatio(row.delimiterColor(dark), dark.color(QPalette::Base));
    EXPECT_GT(rule, 1.1);
    EXPECT_LT(rule, ThemeColors::contrastRatio(dark.color(QPalette::Text), dark.color(QPalette::Base)));
}
