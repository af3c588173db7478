// The inspector in its popover and torn off into a window of its own.
#include "BottomBarsTestFixture.h"
#include "model/DBConditionalPreviousItem.h"
#include "model/DBDelayItem.h"
#include "model/DBLoginItem.h"
#include "ui/base/PopoverFrame.h"
#include "ui/mainwindow/ItemInspectorPopoverController.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Inspector that the controller's factory makes in these tests. It passes each launch-simulation
// switch on to the base class and then appends the flag to modes, so a test can see which
// inspector, popover or detached, got the switch and how often.
class RecordingInspector : public ViewControllerBase {
public:
    void changeToLaunchSimulationMode(bool active) override
    {
        ViewControllerBase::changeToLaunchSimulationMode(active);
        modes.append(active);
    }
    // Reads the represented object back as a login item; the dynamic_cast gives null when that
    // object is not a DBLoginItem.
    DBLoginItem* item() const { return dynamic_cast<DBLoginItem*>(representedObject().value<ManagedObject*>()); }
    QList<bool> modes;
};

class ItemInspectorPopoverTest : public BottomBarsTest {
protected:
    void SetUp() override
    {
        BottomBarsTest::SetUp();
        first = addFile("/usr/bin/first");
        second = addFile("/usr/bin/second");
        // The factory builds, sets up and loads a new RecordingInspector on each call and counts
        // it in made, so a test can tell an inspector that was kept from one that was rebuilt.
        inspectors = std::make_unique<ItemInspectorPopoverController>(
            [this] {
                auto* inspector = new RecordingInspector;
                inspector->setCommonObjects(CommonObjects::fromHelpers(*helpers));
                inspector->loadView();
                ++made;
                return inspector;
            },
            &window);
        window.show();
    }
    void TearDown() override
    {
        // Reset before the base TearDown, so the controller and its inspectors go while the window
        // and helpers they were given still exist.
        inspectors.reset();
        BottomBarsTest::TearDown();
    }

    // Both static_casts rely on every inspector coming from the factory in SetUp.
    RecordingInspector* popoverInspector() { return static_cast<RecordingInspector*>(inspectors->itemInspectorViewController()); }
    RecordingInspector* detachedInspector() { return static_cast<RecordingInspector*>(inspectors->detachedItemInspectorViewController()); }

    DBLoginItem* first = nullptr;
    DBLoginItem* second = nullptr;
    int made = 0;
    std::unique_ptr<ItemInspectorPopoverController> inspectors;
};

TEST_F(ItemInspectorPopoverTest, PopoverThenDetachedWindowFollowingTheSelection)
{
    inspectors->showLoginItemInspector(first, &window, QRect(0, 0, 20, 20));
    EXPECT_TRUE(inspectors->popover()->isVisible());
    EXPECT_EQ(popoverInspector()->item(), first);
    EXPECT_FALSE(inspectors->isItemInspectorDetached());

    // The spy is attached before the detach so that the selection request sent while detaching is
    // caught: exactly one request, carrying the item that was being inspected.
    QSignalSpy selections(inspectors.get(), &ItemInspectorPopoverController::selectItemRequested);
    inspectors->detachButton()->click();
    EXPECT_FALSE(inspectors->popover()->isVisible());
    ASSERT_TRUE(inspectors->isItemInspectorDetached());
    EXPECT_TRUE(inspectors->itemInspectorDetachedWindow()->isVisible());
    EXPECT_TRUE(inspectors->itemInspectorDetachedWindow()->windowFlags() & Qt::Tool);
    EXPECT_EQ(detachedInspector()->item(), first);
    ASSERT_EQ(selections.count(), 1);
    EXPECT_EQ(selections.takeFirst().at(0).value<DBLoginItem*>(), first);

    // Once detached, a one-row selection retargets the detached inspector, and the simulation mode
    // is forwarded to it.
    inspectors->selectionDidChange({ second });
    EXPECT_EQ(detachedInspector()->item(), second);
    inspectors->changeToLaunchSimulationMode(true);
    EXPECT_EQ(detachedInspector()->modes, QList<bool> { true });

    // Two rows, or none, close the window and drop both inspectors.
    inspectors->selectionDidChange({ first, second });
    EXPECT_FALSE(inspectors->isItemInspectorDetached());
    EXPECT_EQ(inspectors->detachedItemInspectorViewController(), nullptr);
    // Deferred deletes are flushed first. made stays at 2, the popover's inspector and the
    // detached one, and showing the popover again makes a third, so the popover's inspector was
    // dropped as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(made, 2);
    inspectors->showLoginItemInspector(second, &window, QRect(0, 0, 20, 20));
    EXPECT_EQ(made, 3);
    EXPECT_EQ(popoverInspector()->item(), second);
    // Without a detached window a selection changes nothing.
    inspectors->selectionDidChange({});
    EXPECT_EQ(popoverInspector()->item(), second);
}

TEST_F(ItemInspectorPopoverTest, EscapeClosesTheDetachedWindow)
{
    inspectors->showLoginItemInspector(first, &window, QRect(0, 0, 20, 20));
    inspectors->detach();
    ASSERT_TRUE(inspectors->isItemInspectorDetached());
    QTest::keyClick(inspectors->itemInspectorDetachedWindow(), Qt::Key_Escape);
    EXPECT_FALSE(inspectors->isItemInspectorDetached());
}

TEST_F(ItemInspectorPopoverTest, TitlesFollowTheItemsOwnChanges)
{
    // The delay goes in at index 0, ahead of the two files, so index 2 for the conditional puts it
    // after the first file.
    auto* delay = static_cast<DBDelayItem*>(editing->createDelayItemsFromData({ 5 }, group, 0).first());
    // Between the two files, which its name tells with its mode.
    auto* conditional = static_cast<DBConditionalPreviousItem*>(editing->createConditionalPreviousItemsFromData({ 0 }, group, 2).first());
    // Pending changes are processed so the new items are in place before any inspector shows them.
    context->processPendingChanges();
    // Detach on the conditional, retarget the window to the delay, then open the popover on the
    // conditional again: the detached window shows the delay and the popover shows the conditional
    // at the same time.
    inspectors->showLoginItemInspector(conditional, &window, QRect(0, 0, 20, 20));
    inspectors->detach();
    inspectors->selectionDidChange({ delay });
    inspectors->showLoginItemInspector(conditional, &window, QRect(0, 0, 20, 20));
    QWidget* popover = inspectors->popover();
    QWidget* detached = inspectors->itemInspectorDetachedWindow();
    // The titles are taken before the edits, so the checks below show that they changed with the
    // items and do not only match them.
    const QString delayTitle = detached->windowTitle();
    const QString conditionalTitle = popover->windowTitle();

    editing->setDelayItemDelay(delay, 42);
    editing->setConditionalPreviousItemMode(conditional, ConditionalPreviousItemModeIfNotLaunched);
    context->processPendingChanges();
    EXPECT_EQ(detached->windowTitle(), delay->itemNiceDisplayName());
    EXPECT_NE(detached->windowTitle(), delayTitle);
    // The detached window's accessible name is its title.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(detached)->text(QAccessible::Name), detached->windowTitle());
    EXPECT_EQ(popover->windowTitle(), conditional->itemNiceDisplayName());
    EXPECT_NE(popover->windowTitle(), conditionalTitle);
}

TEST_F(ItemInspectorPopoverTest, ClosingTheWindowByHand)
{
    inspectors->showLoginItemInspector(first, &window, QRect(0, 0, 20, 20));
    inspectors->detach();
    // Closed through the window itself rather than the controller; the controller still has to
    // report that nothing is detached.
    inspectors->itemInspectorDetachedWindow()->close();
    EXPECT_FALSE(inspectors->isItemInspectorDetached());
    // Called after the window is already closed; what follows only needs it to have no effect.
    inspectors->closeDetachedWindow();
    // Simulation reaches the popover's inspector, made anew when needed.
    inspectors->changeToLaunchSimulationMode(true);
    EXPECT_EQ(popoverInspector()->modes, QList<bool> { true });
}

} // namespace
