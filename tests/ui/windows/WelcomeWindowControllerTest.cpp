// The welcome window's switch: the confirmation and rollback it shares with
// the General pane, and both windows kept in step.
#include "support/PaneTest.h"

#include "ui/preferences/PreferencesGeneralViewController.h"
#include "ui/windows/WelcomeWindowController.h"

#include <QCheckBox>
#include <QTest>

namespace {

// Both controllers share the same dialog presenter, so confirmation requests from either window
// land in one list that the tests count.
class WelcomeWindowTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        equip(welcome);
        welcome.setDialogPresenter(&dialogs);
        equip(general);
        // The General pane's view is loaded up front so that generalBox can find its check box.
        general.loadView();
        general.setDialogPresenter(&dialogs);
    }
    // Both boxes share the object name and are looked up separately, each in its own window.
    QCheckBox* welcomeBox() { return welcome.window()->findChild<QCheckBox*>("enabledCheckBox"); }
    QCheckBox* generalBox() { return general.findChild<QCheckBox*>("enabledCheckBox"); }

    WelcomeWindowController welcome;
    PreferencesGeneralViewController general;
};

TEST_F(WelcomeWindowTest, EscapeClosesIt)
{
    welcome.showWindow();
    welcomeBox()->setFocus();
    QTest::keyClick(welcomeBox(), Qt::Key_Escape);
    EXPECT_FALSE(welcome.window()->isVisible());
}

TEST_F(WelcomeWindowTest, DecliningTheDialogTurnsTheBoxBackOn)
{
    // Button 1 is the answer this test uses as declining the confirmation.
    dialogs.nextButton = 1;
    welcomeBox()->click();
    // Right after the click the box shows off; it is turned back on only once processEvents lets
    // the deferred confirmation run.
    EXPECT_FALSE(welcomeBox()->isChecked());
    processEvents();
    EXPECT_TRUE(welcomeBox()->isChecked());
    EXPECT_TRUE(settings->isLanternwickEnabled());
    EXPECT_TRUE(generalBox()->isChecked());
}

TEST_F(WelcomeWindowTest, WelcomeAndGeneralFollowEachOther)
{
    dialogs.nextButton = 0;
    welcomeBox()->click();
    // The request only appears after processEvents, so inspecting the list straight after the
    // click shows it empty.
    EXPECT_TRUE(dialogs.requests.isEmpty()) << "the confirmation waits until the click has returned";
    processEvents();
    EXPECT_FALSE(settings->isLanternwickEnabled());
    EXPECT_FALSE(general.isLanternwickEnabled());
    EXPECT_FALSE(generalBox()->isChecked());
    EXPECT_TRUE(general.isWarningActive());

    // Switching on from General asks nothing, so the count stays at one, and the welcome box
    // follows.
    generalBox()->click();
    EXPECT_TRUE(settings->isLanternwickEnabled());
    EXPECT_TRUE(welcome.isLanternwickEnabled());
    EXPECT_TRUE(welcomeBox()->isChecked());
    EXPECT_EQ(dialogs.requests.size(), 1);
}

TEST_F(WelcomeWindowTest, SwitchingBackOnBeforeTheConfirmationOpensAsksNothing)
{
    dialogs.nextButton = 0;
    // Off, on, then off again from General, all before events run: only one confirmation is asked,
    // and the final state is off.
    welcomeBox()->click();
    welcomeBox()->click();
    generalBox()->click();
    processEvents();
    EXPECT_EQ(dialogs.requests.size(), 1) << "two requests to switch off ask once";
    EXPECT_FALSE(settings->isLanternwickEnabled());

    // On from General, then off and on again on the welcome box before events run: no new request
    // is made and everything stays on.
    generalBox()->click();
    welcomeBox()->click();
    welcomeBox()->click();
    processEvents();
    EXPECT_EQ(dialogs.requests.size(), 1);
    EXPECT_TRUE(settings->isLanternwickEnabled());
    EXPECT_TRUE(welcomeBox()->isChecked());
    EXPECT_TRUE(generalBox()->isChecked());
}

TEST_F(WelcomeWindowTest, TheBoxTurnsTheWindowOffAtStart)
{
    // A separate controller is built after the setting is turned on, so its box starts out
    // checked.
    settings->setShowWelcomeWindow(true);
    WelcomeWindowController shown;
    equip(shown);
    shown.showWindow();
    auto* box = shown.window()->findChild<QCheckBox*>("showAtStartCheckBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    box->setFocus();
    // Space toggles the focused check box, and each press is expected to flip the setting straight
    // away.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(settings->showWelcomeWindow());
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(settings->showWelcomeWindow());
}

TEST_F(WelcomeWindowTest, HelpOpensTheGettingStartedPage)
{
    // The fixture's helpOpener records each URL instead of opening it, so the test can check that
    // exactly one page was asked for.
    welcome.showHelp();
    ASSERT_EQ(helpOpener->urls.size(), 1);
    EXPECT_EQ(helpOpener->urls.first().fileName(), "discover.html");
}

} // namespace
