#include "ui/views/WindowShowingEvents.h"

#include <QWidget>
#include <QWindow>

namespace {

// What a reader cannot have met: the controls of a window never put on
// screen, which is not on the bus yet (an inspector names and fills its
// controls before it first shows), and the showing or hiding of controls
// along with their window, which Qt does while the window itself is off
// screen, before mapping it or after unmapping it.
bool unheard(const QAccessibleEvent& event)
{
    QObject* object = event.object();
    if (!object || !object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    if (widget->isWindow())
        return false;
    const QWindow* window = widget->window()->windowHandle();
    if (!window)
        return true;
    return (event.type() == QAccessible::ObjectShow || event.type() == QAccessible::ObjectHide) && !window->isVisible();
}

} // namespace

bool WindowShowingEvents::isHeard(const QAccessibleEvent& event)
{
    // Qt has brought a table's rows up to date before a handler is asked,
    // and its AT-SPI bridge sends nothing for that change; dispatched
    // again, the rows would move twice.
    return event.type() != QAccessible::TableModelChanged && !unheard(event);
}

void WindowShowingEvents::install()
{
    QAccessible::installUpdateHandler(&WindowShowingEvents::update);
}

void WindowShowingEvents::update(QAccessibleEvent* event)
{
    if (!isHeard(*event))
        return;
    // Qt hands an event to its bridge only while no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&WindowShowingEvents::update);
}
