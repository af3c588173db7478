/*
 * Sets NO_AT_BRIDGE to 1 on construction after saving any session value, and restoreSessionValue
 * puts that value back or unsets the variable.
 */
#include "GtkAccessibilityBridgeBlocker.h"

#include <QtGlobal>

namespace {
constexpr const char* kVariable = "NO_AT_BRIDGE";
}

GtkAccessibilityBridgeBlocker::GtkAccessibilityBridgeBlocker()
{
    if (qEnvironmentVariableIsSet(kVariable))
        m_sessionValue = qgetenv(kVariable);
    qputenv(kVariable, "1");
}

void GtkAccessibilityBridgeBlocker::restoreSessionValue()
{
    // A variable the session set to an empty value comes back empty rather than unset, since the
    // optional tells set from unset.
    if (m_sessionValue)
        qputenv(kVariable, *m_sessionValue);
    else
        qunsetenv(kVariable);
}
