/*
 * Makes each window controller on first access, giving it the helpers' common objects and, for
 * most, the shared command dispatcher, and owns the tray menu built from the application's
 * commands. Start-up runs through prepareMainWindow, which marks the main window as pending and
 * defers settleStartWindows to the next pass of the event loop; a closeMainWindow in between
 * cancels the showing, and windows opened meanwhile stay without the keyboard until settled. As
 * the dispatcher's last responder it answers terminate itself and hands every other command to the
 * delegate, if one is set.
 */
#include "ui/windows/ApplicationWindowControllers.h"

#include "foundation/Log.h"
#include "model/DBLoginGroup.h"
#include "model/ObjectContext.h"
#include "shell/AppDelegate.h"
#include "shell/ApplicationCommands.h"
#include "shell/ApplicationHelpers.h"
#include "texts/Localizator.h"
#include "ui/base/CommandNames.h"
#include "ui/mainwindow/MainWindowController.h"
#include "ui/preferences/PreferencesGeneralViewController.h"
#include "ui/preferences/PreferencesIgnoredItemsViewController.h"
#include "ui/preferences/PreferencesLookAndFeelViewController.h"
#include "ui/preferences/PreferencesUpdateViewController.h"
#include "ui/preferences/PreferencesWindowController.h"
#include "ui/windows/AboutWindowController.h"
#include "ui/windows/FeedbackDialog.h"
#include "ui/windows/WelcomeWindowController.h"

#include <QApplication>
#include <QTimer>

// Members are built in declaration order, so m_statusBar already exists when m_dock is given it.
ApplicationWindowControllers::ApplicationWindowControllers(ApplicationHelpers& helpers, std::function<void()> terminate)
    : m_helpers(helpers)
    , m_terminate(std::move(terminate))
    , m_dispatcher(this)
    , m_dock(m_statusBar)
{
    m_statusMenu.setObjectName(QStringLiteral("statusMenu"));
}

ApplicationWindowControllers::~ApplicationWindowControllers() = default;

MainWindowController& ApplicationWindowControllers::mainWindowController()
{
    // Built once; later calls return the same controller, which lives as long as this object.
    if (!m_mainWindowController) {
        LOG_DEBUG("Initializing main window controller due to first access...");
        m_mainWindowController = std::make_unique<MainWindowController>();
        m_mainWindowController->setCommonObjects(CommonObjects::fromHelpers(m_helpers));
        m_mainWindowController->setCommandDispatcher(&m_dispatcher);
        m_mainWindowController->followEngine();
    }
    return *m_mainWindowController;
}

PreferencesWindowController& ApplicationWindowControllers::preferencesWindowController()
{
    if (!m_preferencesWindowController) {
        LOG_DEBUG("Initializing preferences view controllers due to first access...");
        std::vector<std::unique_ptr<PreferencesPane>> panes;
        panes.push_back(std::make_unique<PreferencesGeneralViewController>());
        // The delegate is read when the relaunch is asked for, not now: it may still be null here
        // and be set later through setApplicationDelegate.
        panes.push_back(std::make_unique<PreferencesLookAndFeelViewController>(m_dock, [this] {
            if (m_delegate)
                m_delegate->relaunchApplication();
        }));
        auto ignored = std::make_unique<PreferencesIgnoredItemsViewController>();
        // The ignored-items pane works on the ignore login group, which is made if the database
        // has none; this is why the helpers' database must be loaded first.
        ignored->setRepresentedObject(QVariant::fromValue(m_helpers.managedObjectContext()->getOrCreateIgnoreLoginGroup()));
        panes.push_back(std::move(ignored));
        panes.push_back(nullptr);
        panes.push_back(std::make_unique<PreferencesUpdateViewController>());
        LOG_DEBUG("Initializing preferences window controller due to first access...");
        m_preferencesWindowController = std::make_unique<PreferencesWindowController>(std::move(panes));
        m_preferencesWindowController->setCommonObjects(CommonObjects::fromHelpers(m_helpers));
        m_preferencesWindowController->setCommandDispatcher(&m_dispatcher);
    }
    return *m_preferencesWindowController;
}

WelcomeWindowController& ApplicationWindowControllers::welcomeWindowController()
{
    if (!m_welcomeWindowController) {
        LOG_DEBUG("Initializing welcome window controller due to first access...");
        m_welcomeWindowController = std::make_unique<WelcomeWindowController>();
        m_welcomeWindowController->setCommonObjects(CommonObjects::fromHelpers(m_helpers));
        // Quit, Preferences and Help work from it too.
        m_dispatcher.addWindowCommands(*m_welcomeWindowController->window());
    }
    return *m_welcomeWindowController;
}

AboutWindowController& ApplicationWindowControllers::aboutWindowController()
{
    if (!m_aboutWindowController) {
        LOG_DEBUG("Initializing about window controller due to first access...");
        m_aboutWindowController = std::make_unique<AboutWindowController>();
        m_aboutWindowController->setCommonObjects(CommonObjects::fromHelpers(m_helpers));
        // Like the welcome window, the about window gets the window commands.
        m_dispatcher.addWindowCommands(*m_aboutWindowController->window());
    }
    return *m_aboutWindowController;
}

bool ApplicationWindowControllers::isMainWindowFocused() const
{
    // Short-circuits before mainWindowController() or window() could build anything: false when
    // the controller or its window does not exist yet.
    return m_mainWindowController && m_mainWindowController->isWindowLoaded() && m_mainWindowController->window()->isActiveWindow();
}

void ApplicationWindowControllers::initializeDockAndStatusBar()
{
    // The menu is filled before it is handed to the tray, so the tray starts with every entry.
    buildStatusMenu();
    m_dock.initializeDockAndStatusBarWithMenu(&m_statusMenu);
}

void ApplicationWindowControllers::buildStatusMenu()
{
    using Text = Localizator::WindowText;
    const Localizator& texts = Localizator::shared();
    m_dispatcher.manageMenu(m_statusMenu);
    m_dispatcher.addCommand(m_statusMenu, ApplicationCommands::showMainWindow, texts.windowText(Text::MainWindowMenuItem));
    m_dispatcher.addCommand(m_statusMenu, ApplicationCommands::executeLoginItems, texts.windowText(Text::LaunchItemsNowMenuItem));
    m_statusMenu.addSeparator();
    m_dispatcher.addCommand(m_statusMenu, ApplicationCommands::showPreferencesWindow, texts.windowText(Text::PreferencesMenuItem));
    m_dispatcher.addCommand(m_statusMenu, ApplicationCommands::showAboutWindow, texts.windowText(Text::AboutMenuItem));
    m_statusMenu.addSeparator();
    m_dispatcher.addCommand(m_statusMenu, CommandNames::terminate, texts.windowText(Text::QuitMenuItem));
}

void ApplicationWindowControllers::prepareMainWindow()
{
    MainWindowController& controller = mainWindowController();
    // Start-up may close it again in this same pass: the window is built and
    // shown only after it, when it is still wanted.
    m_mainWindowShowPending = true;
    m_startWindowsPending = true;
    // The controller is the timer's context, so the settling is dropped if the controller is
    // destroyed first. Example: prepareMainWindow then closeMainWindow in the same pass leaves the
    // flag false, and settleStartWindows raises the other windows without showing the main one.
    QTimer::singleShot(0, &controller, [this] { settleStartWindows(); });
}

void ApplicationWindowControllers::settleStartWindows()
{
    m_startWindowsPending = false;
    // The windows start-up opened meanwhile go in front of the main window,
    // the welcome window last, on top; only that one takes the keyboard, once,
    // so that a screen reader reads one window rather than each in turn.
    QList<QWidget*> front;
    // Preferences before welcome, so that the welcome window is raised last and ends up on top.
    for (WindowControllerBase* controller : std::initializer_list<WindowControllerBase*> { m_preferencesWindowController.get(),
                                                                                           m_welcomeWindowController.get() })
        if (controller && controller->isWindowLoaded() && controller->window()->isVisible())
            front.append(controller->window());
    // The main window takes the keyboard only when no start window is visible; otherwise it is
    // shown behind them.
    if (m_mainWindowShowPending)
        presentMainWindow(front.isEmpty());
    for (QWidget* window : std::as_const(front))
        window->raise();
    if (!front.isEmpty())
        front.last()->activateWindow();
}

void ApplicationWindowControllers::closeMainWindow()
{
    // Cleared first, so that a pending settleStartWindows no longer shows the window.
    m_mainWindowShowPending = false;
    if (m_mainWindowController)
        m_mainWindowController->close();
}

void ApplicationWindowControllers::showMainWindow()
{
    presentMainWindow(true);
}

void ApplicationWindowControllers::showMainWindowInBackground()
{
    // The user did not ask for it: the keyboard stays where it is, in
    // another program or in another window of ours, which goes back in front
    // should the window manager map the main window on top. The window
    // manager tells the user it waits instead.
    QWidget* inUse = windowInUse();
    presentMainWindow(false);
    if (inUse)
        inUse->raise();
    // By now the controller exists, so this does not build a second one.
    QApplication::alert(mainWindowController().window());
}

void ApplicationWindowControllers::presentMainWindow(bool activate)
{
    // Cleared so that a later settleStartWindows does not show the window a second time.
    m_mainWindowShowPending = false;
    MainWindowController& controller = mainWindowController();
    if (activate)
        controller.showWindow();
    else
        controller.showWindowWithoutActivation();
    controller.makeCurrentSubviewControllerFirstResponder();
}

QWidget* ApplicationWindowControllers::windowInUse()
{
    // A modal dialog or popup wins over any other active window.
    for (QWidget* shown : { QApplication::activeModalWidget(), QApplication::activePopupWidget() })
        if (shown)
            return shown;
    const QWidget* main = m_mainWindowController && m_mainWindowController->isWindowLoaded() ? m_mainWindowController->window() : nullptr;
    if (QWidget* active = QApplication::activeWindow())
        return active == main ? nullptr : active;
    // Opened in front, but not yet given the focus by the window manager.
    for (WindowControllerBase* controller : std::initializer_list<WindowControllerBase*> { m_welcomeWindowController.get(),
                                                                                           m_preferencesWindowController.get() })
        if (controller && controller->isWindowLoaded() && controller->window()->isVisible())
            return controller->window();
    return nullptr;
}

void ApplicationWindowControllers::showWelcomeWindow()
{
    showStartOrAskedForWindow(welcomeWindowController());
}

void ApplicationWindowControllers::showStartOrAskedForWindow(WindowControllerBase& controller)
{
    // A window of the start is activated once the start's windows are all there.
    if (m_startWindowsPending)
        controller.showWindowWithoutActivation();
    else
        controller.showWindow();
}

void ApplicationWindowControllers::showGeneralPreferences()
{
    PreferencesWindowController& preferences = preferencesWindowController();
    showStartOrAskedForWindow(preferences);
    // Selected after showing, so the window opens on its first pane whichever pane was last shown.
    preferences.selectControllerAtIndex(0);
}

void ApplicationWindowControllers::showPreferencesWindow()
{
    // Unlike showGeneralPreferences, this always activates, start-up or not, and keeps the pane
    // last selected.
    preferencesWindowController().showWindow();
}

void ApplicationWindowControllers::showAboutWindow()
{
    aboutWindowController().showWindow();
}

void ApplicationWindowControllers::showDatabaseFailure()
{
    // An open modal widget is brought forward instead of a new dialog. Example: with no modal and
    // no earlier dialog, one is made with an empty message; with an earlier feedback dialog, that
    // one is shown again with its old message.
    QWidget* shown = QApplication::activeModalWidget();
    if (!shown && !m_feedbackDialog)
        showFeedbackDialog(QString());
    shown = shown ? shown : m_feedbackDialog.get();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void ApplicationWindowControllers::showFeedbackDialog(const QString& message)
{
    // Made anew each time, with the logs and the database as they are now.
    m_feedbackDialog = std::make_unique<FeedbackDialog>(Localizator::shared(), message, m_helpers.contentsOfLastLogFiles(),
                                                        m_helpers.contentsOfDatabase());
    m_feedbackDialog->show();
    m_feedbackDialog->raise();
    m_feedbackDialog->activateWindow();
}

void ApplicationWindowControllers::closeWelcomeWindow()
{
    if (m_welcomeWindowController)
        m_welcomeWindowController->close();
}

void ApplicationWindowControllers::closePreferencesWindow()
{
    if (m_preferencesWindowController)
        m_preferencesWindowController->close();
}

void ApplicationWindowControllers::toggleSimulationMode()
{
    // Builds the main window controller if it does not exist yet, so the mode reaches it either
    // way.
    m_launchSimulationModeActive = !m_launchSimulationModeActive;
    mainWindowController().changeToLaunchSimulationMode(m_launchSimulationModeActive);
}

bool ApplicationWindowControllers::respondsToCommand(const QString& command) const
{
    // terminate is answered even while no delegate is set; every other command needs one.
    return command == CommandNames::terminate || (m_delegate && m_delegate->respondsToCommand(command));
}

bool ApplicationWindowControllers::validateCommand(const QString& command, QAction& item)
{
    if (command == CommandNames::terminate)
        return true;
    QString title;
    // No delegate means disabled; a title the delegate gives replaces the item's text, and an
    // empty one leaves it unchanged.
    const bool enabled = m_delegate && m_delegate->validateCommand(command, &title);
    if (!title.isEmpty())
        setMenuItemTitle(item, title);
    return enabled;
}

void ApplicationWindowControllers::performCommand(const QString& command)
{
    if (command == CommandNames::terminate) {
        // With no terminate function, the command does nothing.
        if (m_terminate)
            m_terminate();
    } else if (m_delegate) {
        m_delegate->performCommand(command);
    }
}
