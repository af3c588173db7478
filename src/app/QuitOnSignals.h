#pragma once
// The session ends the program with SIGTERM at logout (SIGHUP when its
// terminal goes, SIGINT from a terminal): each quits through the event loop,
// so that the quit steps (the boot time for the next start, the session save)
// still run. A dialog or window loop that is open then is dismissed with its
// cancel answer, and every event loop ends, so no dialog keeps the program.
// Whatever a thread waits for, the program ends within seconds of the signal:
// one that no event loop takes up in a few seconds (a start still blocked in
// a file call) ends it at once, and so do quit steps that do not end.
#include <QObject>
#include <QSocketNotifier>
#include <memory>

class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    // From the first line of main: the signals are let through (a starter
    // may have blocked or ignored them) and caught; one that comes before
    // the loops are watched waits for them. The constructor does it too.
    static void catchFromStart();

    QuitOnSignals();
    ~QuitOnSignals() override;

    // A signal came: the program is to end, also when the main event loop
    // has not started yet (a dialog at start, or none: the start goes no
    // further than it must).
    bool wasSignalled() const;

private:
    static void handleSignal(int signal);
    void quit();

    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_signalled = false;
};
