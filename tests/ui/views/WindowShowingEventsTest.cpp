// What reaches screen readers of a window's controls: nothing before the
// window first shows, no showing or hiding along with the window, and every
// change once it is on screen.
#include "ui/views/WindowShowingEvents.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Builds a plain event of the given type for the object, so the tests can ask isHeard without
// building each event by hand.
bool heard(QObject* object, QAccessible::Event type)
{
    QAccessibleEvent event(object, type);
    return WindowShowingEvents::isHeard(event);
}

TEST(WindowShowingEventsTest, ControlsOfAWindowNeverShownAreNotHeard)
{
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Name"), &window);
    EXPECT_FALSE(heard(label, QAccessible::NameChanged));
    // A state change event with only the disabled flag set checks that the rule also covers this
    // event class, not only plain events.
    QAccessible::State enabled;
    enabled.disabled = true;
    EXPECT_FALSE(WindowShowingEvents::isHeard(QAccessibleStateChangeEvent(label, enabled)));
    EXPECT_TRUE(heard(&window, QAccessible::NameChanged)) << "the window's own changes are";
    // Content with no parent is its own window, never shown, so its child is not heard either.
    QWidget content;
    auto* inside = new QLabel(QStringLiteral("Inside"), &content);
    EXPECT_FALSE(heard(inside, QAccessible::NameChanged)) << "content not yet in its window is in a window never shown";
}

TEST(WindowShowingEventsTest, ControlsShownWithTheirWindowAreNotHeardOnlyTheWindow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Name"), &window);
    layout->addWidget(label);
    window.show();
    // Waits until the window is actually exposed, because returning from show() does not mean it
    // is on screen yet.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(heard(label, QAccessible::NameChanged));
    EXPECT_TRUE(heard(label, QAccessible::ObjectHide)) << "a control hidden in a window on screen";
    EXPECT_TRUE(heard(label, QAccessible::ObjectShow)) << "a control shown in a window on screen";

    // Once the window is hidden, the label's show and hide go along with the window and are
    // dropped, but the window's own show and hide still get through.
    window.hide();
    EXPECT_FALSE(heard(label, QAccessible::ObjectShow)) << "shown with its window, before the window maps";
    EXPECT_FALSE(heard(label, QAccessible::ObjectHide)) << "hidden with its window, after the window unmaps";
    EXPECT_TRUE(heard(&window, QAccessible::ObjectShow));
    EXPECT_TRUE(heard(&window, QAccessible::ObjectHide));
    EXPECT_TRUE(heard(label, QAccessible::NameChanged)) << "a reader may keep the name it read while the window was shown";
}

// The table is on screen, so the model change is dropped for its event type and not because of the
// window's state, as the viewport event heard next confirms.
TEST(WindowShowingEventsTest, ATablesModelChangeIsNotDispatchedTwice)
{
    QTableWidget table(2, 1);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QAccessibleTableModelChangeEvent change(&table, QAccessibleTableModelChangeEvent::RowsInserted);
    EXPECT_FALSE(WindowShowingEvents::isHeard(change));
    EXPECT_TRUE(heard(table.viewport(), QAccessible::NameChanged));
}

} // namespace
