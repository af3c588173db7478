#include "ui/views/WindowTitleAnnouncer.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QWidget>

namespace {

// The connection Qt's own AT-SPI bridge speaks on, by the name it gives it:
// an event sent on another would come from another application.
const QString kBridgeConnection = QStringLiteral("a11y");
const QString kObjectPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");

// The change of name as AT-SPI's readers take it: the new name as text.
// Qt's bridge sends a reference to the window instead, which a reader
// cannot speak. Whether it was sent.
bool sendNameAsText(QWidget& window)
{
    QDBusConnection bridge(kBridgeConnection);
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&window);
    if (!bridge.isConnected() || !interface)
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPathPrefix + QString::number(QAccessible::uniqueId(interface)),
                                                     QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    signal << QStringLiteral("accessible-name") << 0 << 0 << QVariant::fromValue(QDBusVariant(interface->text(QAccessible::Name)))
           << QVariantMap();
    return bridge.send(signal);
}

} // namespace

void WindowTitleAnnouncer::install()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application && !application->findChild<WindowTitleAnnouncer*>(QString(), Qt::FindDirectChildrenOnly))
        application->installEventFilter(new WindowTitleAnnouncer(application));
}

bool WindowTitleAnnouncer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->accessibleName().isEmpty() && QAccessible::isActive() && !sendNameAsText(*window)) {
            QAccessibleEvent nameChange(window, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&nameChange);
        }
    }
    return QObject::eventFilter(watched, event);
}
