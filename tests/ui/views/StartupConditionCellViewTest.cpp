// On a selected row the cell's labels, nested ones too, take the colour of
// text on the selection; a field being edited keeps its own colours.
#include "ui/views/StartupConditionCellView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class StartupConditionCellViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // HighlightedText and Text get colours no default palette uses, so each assertion shows
        // which of the two roles a child ended up with.
        QPalette palette = cell.palette();
        palette.setColor(QPalette::HighlightedText, QColor(250, 240, 230));
        palette.setColor(QPalette::Text, QColor(10, 20, 30));
        cell.setPalette(palette);

        // Adding widgets to the cell's layout reparents them to the cell, so the cell owns and
        // deletes them and the raw pointers stay valid for the whole test.
        auto* layout = new QHBoxLayout(&cell);
        name = new QLabel(QStringLiteral("Battery"));
        readOnly = new QLineEdit(QStringLiteral("50 %"));
        readOnly->setReadOnly(true);
        editing = new QLineEdit(QStringLiteral("Home Wi-Fi"));
        // The group puts the nested label one level below the cell, so the test covers
        // grandchildren and not only direct children.
        auto* group = new QWidget;
        auto* groupLayout = new QHBoxLayout(group);
        nested = new QLabel(QStringLiteral("on"));
        groupLayout->addWidget(nested);
        layout->addWidget(name);
        layout->addWidget(readOnly);
        layout->addWidget(editing);
        layout->addWidget(group);
    }

    // Reads the colour for whichever role the widget paints its text with, so labels and line
    // edits are compared the same way.
    static QColor textColor(QWidget* widget) { return widget->palette().color(widget->foregroundRole()); }

    StartupConditionCellView cell;
    QLabel* name = nullptr;
    QLineEdit* readOnly = nullptr;
    QLineEdit* editing = nullptr;
    QLabel* nested = nullptr;
};

} // namespace

TEST_F(StartupConditionCellViewTest, SelectedRowTurnsLabelsToTheSelectionsTextColourAndLeavesEditingFieldsAlone)
{
    // The field is given focus as the one being edited, and its whole palette is kept so that any
    // change the cell makes to it fails the comparison.
    editing->setFocus();
    const QPalette editingPalette = editing->palette();

    cell.setBackgroundStyle(BackgroundStyle::Dark);
    EXPECT_EQ(cell.backgroundStyle(), BackgroundStyle::Dark);
    EXPECT_EQ(textColor(name), QColor(250, 240, 230));
    EXPECT_EQ(textColor(nested), QColor(250, 240, 230));
    // A read-only line edit is expected to change colour like a label, unlike the focused editable
    // one.
    EXPECT_EQ(textColor(readOnly), QColor(250, 240, 230));
    EXPECT_EQ(editing->palette(), editingPalette);

    // Going back to Light is expected to restore the Text colour, nested label included.
    cell.setBackgroundStyle(BackgroundStyle::Light);
    EXPECT_EQ(textColor(name), QColor(10, 20, 30));
    EXPECT_EQ(textColor(nested), QColor(10, 20, 30));
    EXPECT_EQ(editing->palette(), editingPalette);
}
