// Where a popover opens beside its anchor on a screen, and that it stays
// there when its content settles its size or the window is put elsewhere.
#include "ui/base/PopoverFrame.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Edge = PopoverFrame::Edge;
const QRect screen(0, 0, 1000, 800);
const QSize size(200, 100);

TEST(PopoverFrameTest, OpensOnThePreferredSideWhenThereIsRoom)
{
    const QRect anchor(400, 500, 100, 20);
    EXPECT_EQ(PopoverFrame::positionFor(anchor, size, screen, Edge::Above), QPoint(350, 400));
    EXPECT_EQ(PopoverFrame::positionFor(anchor, size, screen, Edge::Below), QPoint(350, 520));
    EXPECT_EQ(PopoverFrame::positionFor(anchor, size, screen, Edge::Right), QPoint(500, 460));
    EXPECT_EQ(PopoverFrame::positionFor(anchor, size, screen, Edge::Left), QPoint(200, 460));
}

TEST(PopoverFrameTest, FlipsAtTheScreenEdgeAndStaysOnTheScreen)
{
    // A bar at the top of the screen: no room above.
    EXPECT_EQ(PopoverFrame::positionFor(QRect(400, 10, 100, 20), size, screen, Edge::Above), QPoint(350, 30));
    // A row reaching the right edge: the popover opens on its left.
    EXPECT_EQ(PopoverFrame::positionFor(QRect(700, 300, 250, 40), size, screen, Edge::Right), QPoint(500, 270));
    // Near the left edge it is pushed back onto the screen.
    EXPECT_EQ(PopoverFrame::positionFor(QRect(0, 500, 40, 20), size, screen, Edge::Above), QPoint(0, 400));
    // Without room on either side it keeps the preferred side, inside the screen.
    EXPECT_EQ(PopoverFrame::positionFor(QRect(0, 0, 1000, 800), size, screen, Edge::Above), QPoint(400, 0));
}

TEST(PopoverFrameTest, StaysBesideItsAnchorWhenResizedOrPutElsewhere)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    PopoverFrame popover(&window);
    auto* content = new QWidget;
    content->setMinimumSize(120, 80);
    popover.setContentWidget(content);
    const QRect anchor(250, 50, 20, 20);
    popover.showRelativeTo(&window, anchor, Edge::Right);
    const QRect global(window.mapToGlobal(anchor.topLeft()), anchor.size());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const auto beside = [&] { return PopoverFrame::positionFor(global, popover.size(), available, Edge::Right); };
    EXPECT_EQ(popover.pos(), beside());

    // The content grows once shown: still level with its anchor.
    content->setMinimumSize(160, 300);
    popover.resize(popover.sizeHint());
    EXPECT_EQ(popover.pos(), beside());

    // Mapped again at the screen's corner, it goes back.
    popover.move(0, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popover.pos() == beside(); }, 2000)) << popover.pos().x() << "," << popover.pos().y();
}

} // namespace
