// The preferences window: its toolbar in pane order with the space before
// Update, selecting a pane, the help of each pane, and the keys that work
// in it.
#include "support/PaneTest.h"

#include "ui/base/CommandDispatcher.h"
#include "ui/base/CommandNames.h"
#include "ui/base/CommandResponder.h"
#include "ui/base/ViewControllerBase.h"
#include "ui/preferences/PreferencesGeneralViewController.h"
#include "ui/preferences/PreferencesIgnoredItemsViewController.h"
#include "ui/preferences/PreferencesLookAndFeelViewController.h"
#include "ui/preferences/PreferencesUpdateViewController.h"
#include "ui/preferences/PreferencesWindowController.h"
#include "ui/windows/DockAndStatusBarController.h"
#include "ui/windows/StatusBar.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QTest>
#include <QToolBar>

namespace {

// A status bar that reports itself unavailable and returns a null item for every request, so the
// dock controller can be built in a test with no system tray.
class NoTray : public StatusBar {
public:
    bool isAvailable() const override { return false; }
    std::unique_ptr<StatusItem> addStatusItem(const QIcon&, QMenu*) override { return nullptr; }
};

// Builds the controller over five slots with a null in fourth place; the tests expect that null to
// become the toolbar's space and not to count as a pane, so pane index 3 is Update and there are
// four panes.
class PreferencesWindowTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        equip(dock);
        std::vector<std::unique_ptr<PreferencesPane>> panes;
        panes.push_back(std::make_unique<PreferencesGeneralViewController>());
        // Look & feel is the only pane given the dock controller, with a callback that does
        // nothing.
        panes.push_back(std::make_unique<PreferencesLookAndFeelViewController>(dock, [] {}));
        panes.push_back(std::make_unique<PreferencesIgnoredItemsViewController>());
        // The slot the toolbar test expects to see as the space between Ignored items and Update.
        panes.push_back(nullptr);
        panes.push_back(std::make_unique<PreferencesUpdateViewController>());
        // The panes are moved in, so the controller owns them from here on and the local vector is
        // left empty.
        controller = std::make_unique<PreferencesWindowController>(std::move(panes));
        equip(*controller);
    }

    // Declared before dock because members are built in declaration order and dock is constructed
    // from tray; swapping the two would hand dock an unbuilt tray.
    NoTray tray;
    DockAndStatusBarController dock { tray };
    std::unique_ptr<PreferencesWindowController> controller;
};

// For each pane after General, selecting it must move the focus exactly once, after the title has
// changed, onto a widget in that pane or onto its own toolbar button, and never leave it in
// General.
TEST_F(PreferencesWindowTest, APaneShownTakesTheKeyboardToItsFirstControlAndNothingElse)
{
    controller->showWindow();
    // The window is made active and waited for, so that focus moves in it are real ones the
    // application reports through focusChanged.
    QApplication::setActiveWindow(controller->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    QWidget* general = &controller->paneAtIndex(0).paneViewController();
    // Index 0 is the pane already selected, so the walk starts at 1.
    for (int index = 1; index < controller->paneCount(); ++index) {
        SCOPED_TRACE(index);
        QList<QWidget*> focused;
        QStringList titles;
        QWidget* window = controller->window();
        // Records each non-null new focus widget with the window title at that moment; the
        // connection is dropped right after the selection so only the focus moves it causes are
        // counted.
        const QMetaObject::Connection watch =
            QObject::connect(qApp, &QApplication::focusChanged, [&focused, &titles, window](QWidget*, QWidget* now) {
                if (now) {
                    focused.append(now);
                    titles.append(window->windowTitle());
                }
            });
        controller->selectControllerAtIndex(index);
        QObject::disconnect(watch);
        // A hop through some other widget before the pane's control, for example the window itself
        // and then a field, would record two and fail here.
        ASSERT_EQ(focused.size(), 1) << "one control announced";
        // A reader that hears the focus before the title takes the title's change for none.
        EXPECT_EQ(titles.first(), controller->paneAtIndex(index).toolbarItemLabel()) << "titled before the focus moves";
        QWidget* pane = &controller->paneAtIndex(index).paneViewController();
        QWidget* now = QApplication::focusWidget();
        // The one recorded move must be where the focus still is once the selection returns.
        EXPECT_EQ(focused.first(), now);
        // In the pane, or on its own button when it has no control.
        const bool onItsButton = controller->toolbarActions()->actions().at(index)->associatedObjects().contains(now);
        EXPECT_TRUE(pane->isAncestorOf(now) || onItsButton) << (now ? now->objectName().toStdString() : "nothing");
        EXPECT_FALSE(general->isAncestorOf(now));
    }
}

// Checks the toolbar's order and labels and the state before any selection, without showing the
// window.
TEST_F(PreferencesWindowTest, TheToolbarListsThePanesInOrderWithTheSpaceBeforeUpdate)
{
    auto* toolbar = controller->window()->findChild<QToolBar*>("preferencesToolbar");
    ASSERT_NE(toolbar, nullptr);
    QStringList entries;
    for (QAction* action : toolbar->actions())
        entries.append(action->objectName().isEmpty() ? QStringLiteral("space") : action->objectName());
    EXPECT_EQ(entries, QStringList({ "GeneralPreferences", "LookAndFeelPreferences", "IgnoredItemsPreferences", "space", "UpdatePreferences" }));
    EXPECT_EQ(controller->paneAtIndex(1).toolbarItemLabel(), "Look & feel");
    // The label's ampersand must come through as text in the button's icon text.
    EXPECT_EQ(controller->toolbarActions()->actions().at(1)->iconText(), "Look & feel");
    // Update sits fifth on the toolbar but is pane 3, because the space is no pane.
    EXPECT_EQ(controller->paneAtIndex(3).toolbarItemLabel(), "Update");
    // Before any selection the first pane is current and titles the window.
    EXPECT_EQ(controller->selectedIndex(), 0);
    EXPECT_EQ(controller->window()->windowTitle(), "General");
}

// Selection by index and by triggering a toolbar action must show the pane, hide the other, set
// the title and check the matching action.
TEST_F(PreferencesWindowTest, SelectingAPaneShowsItAndItsTitle)
{
    controller->showWindow();
    controller->selectControllerAtIndex(3);
    EXPECT_EQ(controller->window()->windowTitle(), "Update");
    EXPECT_TRUE(controller->paneAtIndex(3).paneViewController().isVisible());
    EXPECT_FALSE(controller->paneAtIndex(0).paneViewController().isVisible());
    EXPECT_TRUE(controller->toolbarActions()->actions().at(3)->isChecked());

    controller->toolbarActions()->actions().at(1)->trigger();
    EXPECT_EQ(controller->selectedIndex(), 1);
    EXPECT_TRUE(controller->paneAtIndex(1).paneViewController().isVisible());

    // With four panes, 9 is past the end; the selection must stay on Look & feel.
    controller->selectControllerAtIndex(9);
    EXPECT_EQ(controller->selectedIndex(), 1);
}

TEST_F(PreferencesWindowTest, EachPaneOpensTheHelpPageOfItsAnchor)
{
    // Its result is unused; the window is asked for before any pane is selected.
    controller->window();
    // These downcasts hold only while SetUp keeps General, Look & feel and Ignored items at
    // indices 0, 1 and 2.
    auto& general = static_cast<PreferencesGeneralViewController&>(controller->paneAtIndex(0));
    auto& lookAndFeel = static_cast<PreferencesLookAndFeelViewController&>(controller->paneAtIndex(1));
    auto& ignored = static_cast<PreferencesIgnoredItemsViewController&>(controller->paneAtIndex(2));
    // Each of the three panes is selected once before any of them is asked for its help.
    for (int index = 0; index < 3; ++index)
        controller->selectControllerAtIndex(index);
    general.showHelp();
    lookAndFeel.showHelp();
    ignored.showHelp();
    QStringList pages;
    // The help opener from the fixture keeps every URL in call order; only the file names are
    // compared.
    for (const QUrl& url : helpOpener->urls)
        pages.append(url.fileName());
    EXPECT_EQ(pages, QStringList({ "preference-general.html", "preference-look-feel.html", "preference-ignored-items.html" }));
}

// The application's end of the chain: notes the commands it performs.
struct Application : CommandResponder {
    // Only terminate is taken, so every other command passes this responder by; whatever it takes
    // is recorded, not carried out.
    bool respondsToCommand(const QString& command) const override { return command == CommandNames::terminate; }
    bool validateCommand(const QString&, QAction&) override { return true; }
    void performCommand(const QString& command) override { performed << command; }
    QStringList performed;
};

// Ctrl+Q pressed inside a pane must reach the application through the dispatcher, while Escape
// closes the preferences window.
TEST_F(PreferencesWindowTest, QuitWorksFromTheWindowAndEscapeClosesIt)
{
    Application application;
    CommandDispatcher dispatcher { &application };
    // The dispatcher is set before the window is shown, so the keys below go through it.
    controller->setCommandDispatcher(&dispatcher);
    controller->showWindow();
    QWidget* window = controller->window();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The focus is put inside the General pane so the keys start from a pane's control, not from
    // the window.
    controller->paneAtIndex(0).paneViewController().makeFirstResponder();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(window->isAncestorOf(focus));

    QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(application.performed, QStringList({ CommandNames::terminate }));
    // The application only records terminate, so the window stays open.
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// Tab must reach the toolbar buttons and Space must select on them; the Ctrl shortcuts then cycle
// the panes with wrap-around.
TEST_F(PreferencesWindowTest, ThePanesAreReachedByKeyboard)
{
    controller->showWindow();
    QWidget* window = controller->window();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* toolbar = window->findChild<QToolBar*>("preferencesToolbar");
    // The tool button Qt made for Look & feel's action, which is what Tab has to land on.
    QWidget* lookAndFeelButton = toolbar->widgetForAction(controller->toolbarActions()->actions().at(1));

    // Tab walks onto the toolbar's buttons; Space on one shows its pane.
    bool reached = false;
    // Each Tab goes to the current focus widget, or to the window while nothing has focus; 60
    // presses bound the loop if the button is never in the Tab chain.
    for (int press = 0; press < 60 && !reached; ++press) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
        reached = QApplication::focusWidget() == lookAndFeelButton;
    }
    ASSERT_TRUE(reached) << "the Look & feel button is in the Tab order";
    QTest::keyClick(lookAndFeelButton, Qt::Key_Space);
    EXPECT_EQ(controller->selectedIndex(), 1);
    EXPECT_EQ(window->windowTitle(), "Look & feel");

    // Ctrl+PgDn and Ctrl+PgUp, Ctrl+Tab and Ctrl+Shift+Tab switch panes from
    // wherever the focus is in the window, round the ends.
    controller->paneAtIndex(1).paneViewController().makeFirstResponder();
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(QApplication::focusWidget(), key, modifiers); };
    // From pane 1: PgDn goes to 2, then 3, then wraps to 0; PgUp from 0 wraps back to 3; Ctrl+Tab
    // from 3 wraps to 0; Ctrl+Shift+Tab from 0 wraps to 3.
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(controller->selectedIndex(), 2);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(controller->selectedIndex(), 3);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(controller->selectedIndex(), 0);
    press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(controller->selectedIndex(), 3);
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(controller->selectedIndex(), 0);
    // Qt reports Shift+Tab as Key_Backtab, so the press is sent that way with Shift held.
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(controller->selectedIndex(), 3);
    EXPECT_TRUE(controller->paneAtIndex(3).paneViewController().isVisible());
    EXPECT_EQ(window->windowTitle(), "Update");
}

} // namespace
