#pragma once
// Keeps GTK's own accessibility bridge out of this process. Qt's GTK platform
// theme (on GNOME, or wherever it is chosen) initialises GTK here, and GTK's
// bridge would then put the program on the accessibility bus a second time:
// an empty application beside Qt's, which screen readers list and which may
// never answer a call. GTK reads NO_AT_BRIDGE only while it initialises, so
// the variable is set while the application is constructed and then given back
// the session's value: what we launch gets the environment the session gave us.
#include <QByteArray>
#include <optional>

class GtkAccessibilityBridgeBlocker {
public:
    // Before any thread starts, as it sets a variable of the environment.
    GtkAccessibilityBridgeBlocker();
    // Once the application (and with it the platform theme) is constructed.
    void restoreSessionValue();

private:
    std::optional<QByteArray> m_sessionValue;
};
