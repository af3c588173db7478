/*
 * Turns a desktop entry into a GAppInfo from its command line alone, as commandLine() reads it,
 * instead of through GDesktopAppInfo. The entry-only field codes %i, %c and %k are filled in here
 * from the entry and its path. The other field codes are left for GIO at launch, and Terminal and
 * StartupNotify become creation flags. The working folder and the bus name ride on the object as
 * data, which workingFolder and busName read back.
 */
#include "platform/linux/EntryApplication.h"

#include "platform/linux/DesktopEntryFile.h"

#include <QFile>
#include <QFileInfo>
#include <gio/gdesktopappinfo.h>

namespace {

// The object data the launch reads.
constexpr char kWorkingFolderKey[] = "lanternwick-working-folder";
// Object data keys; each stored value is a QString that the object owns.
constexpr char kBusNameKey[] = "lanternwick-bus-name";

// Quoted for the shell as GIO quotes it, with '%' doubled for GIO's own pass.
QString quotedValue(const QString& value)
{
    // Shell-quoted by GLib; a Name of 100% Fun gives '100%% Fun', which GIO's own pass turns back
    // into a single %.
    return takeGString(g_shell_quote(value.toUtf8().constData())).replace(QLatin1Char('%'), QLatin1String("%%"));
}

QString objectData(GAppInfo* application, const char* key)
{
    const auto* value = static_cast<const QString*>(g_object_get_data(G_OBJECT(application), key));
    return value ? *value : QString();
}

void setObjectData(GAppInfo* application, const char* key, const QString& value)
{
    // An empty value is not stored and reads back as empty all the same. The object deletes the
    // QString when the key is replaced or the object is finalized.
    if (!value.isEmpty())
        g_object_set_data_full(G_OBJECT(application), key, new QString(value), [](gpointer data) { delete static_cast<QString*>(data); });
}

} // namespace

GioPtr<GAppInfo> EntryApplication::fromEntry(const QString& path, const DesktopEntryFile& entry)
{
    const std::optional<QString> exec = entry.commandLine();
    if (!exec)
        return nullptr;
    int flags = G_APP_INFO_CREATE_NONE;
    if (entry.boolean(QStringLiteral(G_KEY_FILE_DESKTOP_KEY_TERMINAL)))
        flags |= G_APP_INFO_CREATE_NEEDS_TERMINAL;
    if (entry.boolean(QStringLiteral(G_KEY_FILE_DESKTOP_KEY_STARTUP_NOTIFY)))
        flags |= G_APP_INFO_CREATE_SUPPORTS_STARTUP_NOTIFICATION;
    GioPtr<GAppInfo> application(g_app_info_create_from_commandline(commandLineWithEntryCodes(*exec, path, entry).toUtf8().constData(),
        entry.localeString(QStringLiteral(G_KEY_FILE_DESKTOP_KEY_NAME)).toUtf8().constData(), GAppInfoCreateFlags(flags), nullptr));
    if (!application)
        return nullptr;
    setObjectData(application.get(), kWorkingFolderKey, entry.string(QStringLiteral(G_KEY_FILE_DESKTOP_KEY_PATH)));
    setObjectData(application.get(), kBusNameKey, busNameOfFile(path, entry));
    return application;
}

QString EntryApplication::workingFolder(GAppInfo* application)
{
    return objectData(application, kWorkingFolderKey);
}

QString EntryApplication::busName(GAppInfo* application)
{
    return objectData(application, kBusNameKey);
}

QString EntryApplication::commandLineWithEntryCodes(const QString& exec, const QString& path, const DesktopEntryFile& entry)
{
    QString command;
    for (qsizetype at = 0; at < exec.size(); ++at) {
        // A lone % at the end is copied as it is.
        if (exec[at] != QLatin1Char('%') || at + 1 == exec.size()) {
            command += exec[at];
            continue;
        }
        const QChar code = exec[++at];
        if (code == QLatin1Char('i')) {
            if (const QString icon = entry.localeString(QStringLiteral(G_KEY_FILE_DESKTOP_KEY_ICON)); !icon.isEmpty())
                command += QStringLiteral("--icon ") + quotedValue(icon);
        } else if (code == QLatin1Char('c')) {
            if (const QString name = entry.localeString(QStringLiteral(G_KEY_FILE_DESKTOP_KEY_NAME)); !name.isEmpty())
                command += quotedValue(name);
        } else if (code == QLatin1Char('k')) {
            command += quotedValue(QFile::decodeName(QFile::encodeName(path)));
        } else {
            // Other codes, such as %f, %u or %%, pass through for GIO. Since at has moved past the
            // code, the second % of %% is not read again. With Icon=foo, run %i %f gives run
            // --icon 'foo' %f.
            command += QLatin1Char('%') + code;
        }
    }
    return command;
}

QString EntryApplication::busNameOfFile(const QString& path, const DesktopEntryFile& entry)
{
    if (!entry.boolean(QStringLiteral(G_KEY_FILE_DESKTOP_KEY_DBUS_ACTIVATABLE)))
        return {};
    QString name = QFileInfo(path).fileName();
    if (!name.endsWith(QLatin1String(".desktop")))
        return {};
    // Drops the 8 characters of .desktop: org.example.App.desktop gives org.example.App.
    name.chop(8);
    const QByteArray bytes = name.toUtf8();
    // g_dbus_is_name also accepts unique names, which start with ':'; those are refused here.
    return g_dbus_is_name(bytes.constData()) && !name.startsWith(QLatin1Char(':')) ? name : QString();
}
