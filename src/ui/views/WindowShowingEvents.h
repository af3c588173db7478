#pragma once
// A window shown or hidden reaches screen readers as one event, the
// window's own: Qt also sends a showing event for each control inside as it
// shows or hides them with their window, a hundred for an inspector, which
// a reader takes for a flood and answers late. A control shown or hidden in
// a window on screen is announced as before.
#include <QAccessible>

class WindowShowingEvents {
public:
    // Filters every accessibility event of the application from now on.
    static void install();
    // Whether event goes on to screen readers.
    static bool isHeard(const QAccessibleEvent& event);

private:
    static void update(QAccessibleEvent* event);
};
