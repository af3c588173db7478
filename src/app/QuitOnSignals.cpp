#include "QuitOnSignals.h"

#include "foundation/Log.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Written by the handler (only async-signal-safe calls there), read by the loop.
int gSignalSockets[2] = { -1, -1 };
volatile sig_atomic_t gSignalCaught = 0;
constexpr int kQuitSignals[] = { SIGTERM, SIGINT, SIGHUP };
// A main thread that serves its loop takes a signal up at once; one that has
// not in this time is held by a call that may never return.
constexpr unsigned kSecondsToTakeUp = 4;
// The quit steps take far less; past this something waits for what never
// comes, and the session wants the program gone.
constexpr unsigned kSecondsToQuit = 10;

void endNow(int)
{
    static constexpr char message[] = "The program did not end in time after a quit signal, ending at once\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(1);
}
} // namespace

void QuitOnSignals::catchFromStart()
{
    if (gSignalSockets[0] >= 0)
        return;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalSockets) != 0) {
        gSignalSockets[0] = gSignalSockets[1] = -1;
        LOG_ERROR("Failed setting up the quit signals, the program ends without its quit steps at logout");
        return;
    }
    sigset_t caught;
    sigemptyset(&caught);
    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kQuitSignals) {
        sigaddset(&caught, signal);
        sigaction(signal, &action, nullptr);
    }
    signal(SIGALRM, endNow);
    sigaddset(&caught, SIGALRM);
    // Before any thread starts: every later thread inherits the mask.
    pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
}

QuitOnSignals::QuitOnSignals()
{
    catchFromStart();
    if (gSignalSockets[0] < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(gSignalSockets[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char signal = 0;
        if (read(gSignalSockets[1], &signal, 1) == 1)
            LOG_INFO("Signal %1 received, quitting...", int(signal));
        // Taken up: the quit steps have their own, longer, time.
        if (!m_signalled)
            alarm(kSecondsToQuit);
        quit();
    });
}

QuitOnSignals::~QuitOnSignals()
{
    for (const int quitSignal : kQuitSignals)
        signal(quitSignal, SIG_DFL);
    alarm(0);
    signal(SIGALRM, SIG_DFL);
    m_notifier.reset();
    close(gSignalSockets[0]);
    close(gSignalSockets[1]);
    gSignalSockets[0] = gSignalSockets[1] = -1;
    gSignalCaught = 0;
}

bool QuitOnSignals::wasSignalled() const
{
    return m_signalled || gSignalCaught != 0;
}

void QuitOnSignals::handleSignal(int signal)
{
    gSignalCaught = 1;
    // Ends the program even when no thread comes back to the event loop; a
    // deadline already running stays.
    const unsigned pending = alarm(0);
    alarm(pending != 0 ? pending : kSecondsToTakeUp);
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = write(gSignalSockets[0], &byte, 1);
}

void QuitOnSignals::quit()
{
    m_signalled = true;
    // Rejected, the dialogs answer what changes nothing; the dialog code
    // goes on with that answer and returns to the loops, which all end.
    QList<QPointer<QDialog>> dialogs;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialogs.append(dialog);
    }
    for (const QPointer<QDialog>& dialog : std::as_const(dialogs)) {
        if (dialog && dialog->isVisible()) {
            LOG_VERBOSE("Dismissing dialog %1...", dialog->objectName());
            dialog->reject();
        }
    }
    // Unlike quit(), ends the nested loops too, and every loop started
    // before the main one returns; a window cannot refuse it.
    QCoreApplication::exit(0);
}
