#include "keelhouse/KeelhouseServiceFile.h"

#include "foundation/AtomicFile.h"
#include "foundation/Log.h"
#include "keelhouse/KeelhouseBus.h"
#include "platform/linux/GioPtr.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

QString KeelhouseServiceFile::filePath()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QStringLiteral("%1/dbus-1/services/%2.service").arg(dataHome, KeelhouseBus::serviceName());
}

std::optional<QByteArray> KeelhouseServiceFile::contentsFor(const QString& programPath)
{
    // The bus reads the file line by line and splits Exec like a shell: a line
    // break cannot be quoted there.
    if (programPath.isEmpty() || programPath.contains(QLatin1Char('\n')) || programPath.contains(QLatin1Char('\r')))
        return std::nullopt;
    const QString exec = takeGString(g_shell_quote(QFileInfo(programPath).absoluteFilePath().toUtf8().constData()));
    return QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2\n").arg(KeelhouseBus::serviceName(), exec).toUtf8();
}

bool KeelhouseServiceFile::install(const QString& programPath, QDBusConnection bus)
{
    const std::optional<QByteArray> contents = contentsFor(programPath);
    if (!contents) {
        LOG_ERROR("Failed writing the service file: the program path %1 cannot be named in it", programPath);
        return false;
    }
    const QString path = filePath();
    // Ours to write: a link there (to a file of the user's) is not followed,
    // a pipe not waited on; either is set aside for the file.
    AtomicFile::makeWay(path, AtomicFile::Links::Refuse);
    QByteArray existing;
    if (AtomicFile::read(path, contents->size(), &existing) == 0 && existing == *contents)
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const int failure = AtomicFile::write(path, *contents, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH)) {
        LOG_ERROR("Failed writing the service file %1: %2", path, AtomicFile::describe(failure));
        return false;
    }
    LOG_INFO("Wrote the service file %1", path);
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig")));
    if (reply.type() == QDBusMessage::ErrorMessage)
        LOG_WARN("The bus did not reload its configuration: %1", reply.errorMessage());
    return true;
}
