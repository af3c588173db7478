/*
 * Serves the application's accessible object under the application's display name; installing it
 * also installs the window title announcer and the window showing events.
 */
#include "ui/views/ApplicationAccessible.h"

#include "ui/views/AccessibleInterfaceFactory.h"
#include "ui/views/WindowShowingEvents.h"
#include "ui/views/WindowTitleAnnouncer.h"

#include <QApplication>

LW_INSTALL_ACCESSIBLE_AT_START(ApplicationAccessible)

ApplicationAccessible::ApplicationAccessible(QApplication*)
{
}

void ApplicationAccessible::install()
{
    installAccessibleInterface<ApplicationAccessible, QApplication>();
    // Only once there is an application to watch.
    WindowTitleAnnouncer::install();
    WindowShowingEvents::install();
}

QString ApplicationAccessible::text(QAccessible::Text kind) const
{
    // Only the name is replaced; every other kind of text comes from QAccessibleApplication.
    return kind == QAccessible::Name ? QGuiApplication::applicationDisplayName() : QAccessibleApplication::text(kind);
}
