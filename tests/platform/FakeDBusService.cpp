/*
 * Answers D-Bus calls on a private session-bus connection of its own, registered as a virtual
 * object for "/" and every path below it. Tests fill two tables, property values and method
 * handlers, both keyed by object path, interface and member. handleMessage counts each incoming
 * call under that key, then replies with the stored property for a Properties.Get, with the
 * handler's result for any other call, or with an UnknownMethod error. One mutex guards the
 * tables, the counts and the silent flag, because the test's thread sets and reads them while
 * calls are being handled.
 */
#include "FakeDBusService.h"

#include <QDBusVariant>
#include <atomic>

namespace {
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Each instance needs a distinct connection name, because connectToBus with a name already in use
// hands back the existing connection instead of a new one; the atomic counter keeps names distinct
// even when services are made on several threads.
QString nextConnectionName()
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("fake-service-%1").arg(++counter);
}
} // namespace

FakeDBusService::FakeDBusService()
    : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, nextConnectionName()))
{
    // Registering makes helper children, which must be made before the move.
    m_connection.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath);
    // The thread runs before the object moves to it, so the object's events are handled there from
    // the start.
    m_thread.start();
    moveToThread(&m_thread);
}

FakeDBusService::~FakeDBusService()
{
    // Unregistering comes first so no message is dispatched to the object while the connection and
    // the thread are being taken down.
    m_connection.unregisterObject(QStringLiteral("/"));
    QDBusConnection::disconnectFromBus(m_connection.name());
    m_thread.quit();
    m_thread.wait();
}

QString FakeDBusService::serviceName() const
{
    return m_connection.baseService();
}

bool FakeDBusService::registerName(const QString& name)
{
    return m_connection.registerService(name);
}

// Example: ("/a", "org.x.I", "Ping") gives "/a org.x.I.Ping". A property's Get is keyed the same
// way from its two arguments, so a property and a method with the same name on one interface share
// a key.
QString FakeDBusService::key(const QString& path, const QString& interface, const QString& name)
{
    return path + QLatin1Char(' ') + interface + QLatin1Char('.') + name;
}

void FakeDBusService::setProperty(const QString& path, const QString& interface, const QString& name, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    m_properties.insert(key(path, interface, name), value);
}

void FakeDBusService::setMethod(const QString& path, const QString& interface, const QString& name, Method method)
{
    std::lock_guard lock(m_mutex);
    m_methods.insert(key(path, interface, name), std::move(method));
}

void FakeDBusService::setSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

int FakeDBusService::callCount(const QString& path, const QString& interface, const QString& name) const
{
    std::lock_guard lock(m_mutex);
    return m_calls.value(key(path, interface, name));
}

bool FakeDBusService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    // Only a Get with exactly two arguments (interface, property) is read as a property request;
    // Set, GetAll or a malformed Get is looked up as an ordinary method on the Properties
    // interface.
    const bool isGet = message.interface() == kProperties && message.member() == QLatin1String("Get")
        && message.arguments().size() == 2;
    const QString called = isGet
        ? key(message.path(), message.arguments().at(0).toString(), message.arguments().at(1).toString())
        : key(message.path(), message.interface(), message.member());
    Method method;
    QVariant property;
    {
        std::lock_guard lock(m_mutex);
        // The count goes up before the silent check, so callCount also reports calls that were
        // never answered.
        ++m_calls[called];
        if (m_silent)
            return true;
        // Copies are taken under the lock and the handler runs after it is released, so a handler
        // may call the setters without deadlocking on the non-recursive mutex.
        method = m_methods.value(called);
        property = m_properties.value(called);
    }
    // A Get for a property that was never set falls through to the UnknownMethod error, carrying
    // the key as its message.
    if (isGet && property.isValid())
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(property))));
    else if (!isGet && method)
        connection.send(message.createReply(method(message)));
    else
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), called));
    return true;
}
