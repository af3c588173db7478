/*
 * Keeps copies of desktop entries in one folder, each a desktop file whose X-Lanternwick- keys
 * record the entry's origin, mode, exact bytes, link target and bound item. readCopies scans the
 * folder once into two maps: m_copies from origin to the copy holding each byte content, and
 * m_boundCopies from item to the copies bound to it. keep writes a new copy and checks it on disk;
 * bindToItem, moveOrigin and release rewrite one key through rewriteCopy and update the maps only
 * after the write succeeds; settleCopiesExcept deletes copies nothing uses. Paths pass through
 * writtenPath before they serve as map keys.
 */
#include "keelhouse/KeptDesktopEntries.h"

#include "foundation/Log.h"
#include "platform/CanonicalPath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gio/gdesktopappinfo.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace {

const QString DesktopSuffix = QStringLiteral(".desktop");
// entryData strips every key with this prefix, so all of our own keys below share it and none of
// them reaches a kept entry's data.
const QString OwnKeyPrefix = QStringLiteral("X-Lanternwick-");
// Where the entry was, and its file's mode.
const QString OriginKey = QStringLiteral("X-Lanternwick-Origin");
const QString ModeKey = QStringLiteral("X-Lanternwick-Mode");
// The entry's file as it was, byte for byte (Base64: it may be in any
// encoding), and as earlier versions kept it, as UTF-8 text.
const QString EntryBytesKey = QStringLiteral("X-Lanternwick-EntryBytes");
const QString EntryKey = QStringLiteral("X-Lanternwick-Entry");
// The target of the link the entry's file was, as the link names it.
const QString LinkKey = QStringLiteral("X-Lanternwick-LinkTarget");
// The item that starts the entry's program since a read removed the entry.
const QString ItemKey = QStringLiteral("X-Lanternwick-Item");
// What a copy shows, readable whatever the entry's encoding; an application
// of the same command lends only a name and an icon.
const QStringList kShownKeys = { QStringLiteral(G_KEY_FILE_DESKTOP_KEY_NAME), QStringLiteral(G_KEY_FILE_DESKTOP_KEY_COMMENT),
                                 QStringLiteral(G_KEY_FILE_DESKTOP_KEY_ICON) };
const QStringList kLentKeys = { QStringLiteral(G_KEY_FILE_DESKTOP_KEY_NAME), QStringLiteral(G_KEY_FILE_DESKTOP_KEY_ICON) };
const QString ExecKey = QStringLiteral(G_KEY_FILE_DESKTOP_KEY_EXEC);
// Longer names are hashed: an encoded name can be three times its source.
constexpr qsizetype kMaxEncodedLength = 200;
// freeCopyPath tries the plain name, then the numbers 2 up to 1000, before it gives up.
constexpr int kMaxNamesakes = 1000;
// Used when a copy records no readable mode and when the origin's mode cannot be read.
constexpr int kDefaultEntryMode = 0644;
// 0700: the folders holding copies are for the owner alone.
constexpr QFile::Permissions kOwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool makeOwnerOnlyFolder(const QString& path)
{
    // Holds for a folder already there, whose permissions are left as they are, for one made now,
    // or for one that a failed mkdir finds in place afterwards.
    return QFileInfo(path).isDir() || QDir().mkdir(path, kOwnerOnlyFolder) || QFileInfo(path).isDir();
}

bool isTaken(const QString& path)
{
    // A dangling link counts as taken too: exists follows links and reports false for it.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// What a link at path names, as written in it; empty for anything else.
QString linkTarget(const QString& path)
{
    // readlink writes no terminating null; a result filling the whole buffer may be cut off, so it
    // is rejected, as are -1 for a path that is no link or cannot be read and an empty result.
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target.data(), size_t(target.size()));
    return length > 0 && length < target.size() ? QFile::decodeName(target.left(length)) : QString();
}

// The entry of data without our own keys.
std::optional<QByteArray> entryData(const QByteArray& data)
{
    // Returns nullopt when data does not parse as a desktop entry.
    std::optional<DesktopEntryFile> entry = DesktopEntryFile::fromData(data);
    if (!entry)
        return std::nullopt;
    for (const QString& key : entry->keys()) {
        if (key.startsWith(OwnKeyPrefix))
            entry->removeKey(key);
    }
    return entry->data();
}

} // namespace

// The folder is normalized once, so every path built on m_folder and every comparison with it uses
// one spelling.
KeptDesktopEntries::KeptDesktopEntries(QString folder)
    : m_folder(writtenPath(folder))
{
}

QString KeptDesktopEntries::folderInDataFolder(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/AutostartEntries");
}

QString KeptDesktopEntries::defaultFolder()
{
    // Resolves to the generic data location followed by /Lanternwick/AutostartEntries.
    return folderInDataFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Lanternwick"));
}

QString KeptDesktopEntries::pathForEntryFile(const QString& entryFileName) const
{
    // Letters, digits, '-' and inner dots stay; every other byte becomes "_XX".
    const QByteArray bytes = entryFileName.toUtf8();
    QString name;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Example: "my app.desktop" becomes "my_20app.desktop", ".hidden.desktop" becomes
        // "_2Ehidden.desktop", and '_' itself becomes "_5F", so every '_' in a result starts a
        // code.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || (c == '.' && i > 0);
        if (plain)
            name += QLatin1Char(c);
        else
            name += QStringLiteral("_%1").arg(uchar(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    // "_h" never comes out of the encoding above.
    if (name.size() > kMaxEncodedLength || !name.endsWith(DesktopSuffix))
        name = QStringLiteral("_h") + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) + DesktopSuffix;
    // A name over 200 characters or without ".desktop", such as "foo", becomes "_h", 64 hex digits
    // of its SHA-256 and ".desktop"; the same name always gives the same path, but it cannot be
    // turned back.
    return m_folder + QLatin1Char('/') + name;
}

bool KeptDesktopEntries::isKeptCopy(const QString& path) const
{
    const QFileInfo info(path);
    // The file need not exist: only the name's suffix and its parent folder are checked, the
    // folder through isSamePath.
    return info.fileName().endsWith(DesktopSuffix) && isSamePath(info.absolutePath(), m_folder);
}

QString KeptDesktopEntries::entryFileNameOfCopy(const QString& path) const
{
    const QString name = QFileInfo(path).fileName();
    // Hashed names cannot be decoded, so they give an empty result like any name outside the
    // folder.
    if (!isKeptCopy(path) || name.startsWith(QLatin1String("_h")))
        return {};
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] != QLatin1Char('_')) {
            bytes += char(name[i].toLatin1());
            continue;
        }
        // "_20" turns back into a space; a code whose two characters are not hex ends the decoding
        // with an empty result, and a lowercase "_2e" decodes but fails the round trip below
        // because the encoding writes uppercase.
        bool isHex = false;
        bytes += char(name.mid(i + 1, 2).toUInt(&isHex, 16));
        if (!isHex)
            return {};
        i += 2;
    }
    const QString entryFileName = QString::fromUtf8(bytes);
    // Only a name the encoding gives back as this very copy.
    return pathForEntryFile(entryFileName) == m_folder + QLatin1Char('/') + name ? entryFileName : QString();
}

bool KeptDesktopEntries::makeFolder() const
{
    const QString dataFolder = QFileInfo(m_folder).path();
    // Creates everything above the data folder as needed, then the data folder and m_folder with
    // owner-only permissions when they are missing.
    return QDir().mkpath(QFileInfo(dataFolder).path()) && makeOwnerOnlyFolder(dataFolder) && makeOwnerOnlyFolder(m_folder);
}

void KeptDesktopEntries::readCopies()
{
    // The folder is scanned once per object; copies written later by keep enter m_copies directly.
    if (m_copiesRead)
        return;
    m_copiesRead = true;
    // Names are sorted, so when two copies hold the same bytes for one origin the first by name is
    // the one recorded.
    const QStringList names = QDir(m_folder).entryList({ QStringLiteral("*") + DesktopSuffix }, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString path = m_folder + QLatin1Char('/') + name;
        const std::optional<KeptEntry> kept = keptEntry(path);
        // Folders as earlier versions wrote them may hold a '/' too many.
        const QString origin = writtenPath(kept ? kept->originPath : QString());
        if (!origin.isEmpty() && !m_copies.value(origin).contains(kept->data))
            m_copies[origin].insert(kept->data, path);
        // An unreadable copy is left out of both maps; a readable one with no origin is still
        // listed as bound when it names an item.
        if (kept && !kept->itemPath.isEmpty())
            m_boundCopies[writtenPath(kept->itemPath)].append(path);
    }
}

std::optional<KeptDesktopEntries::KeptEntry> KeptDesktopEntries::keptEntry(const QString& copyPath, QString* errorMessage)
{
    const auto fail = [&](const QString& message) -> std::optional<KeptEntry> {
        if (errorMessage)
            *errorMessage = message;
        return std::nullopt;
    };
    // A link is refused before anything is read, so a copy is never read through one.
    if (QFileInfo(copyPath).isSymLink())
        return fail(QStringLiteral("The kept entry %1 is a link").arg(copyPath));
    QString error;
    const std::optional<QByteArray> data = DesktopEntryFile::readRegularFile(copyPath, &error, DesktopEntryFile::maxOwnFileSize);
    const std::optional<DesktopEntryFile> copy = data ? DesktopEntryFile::fromData(*data, &error) : std::nullopt;
    if (!copy)
        return fail(QStringLiteral("The kept entry %1 cannot be read: %2").arg(copyPath, error));
    std::optional<QByteArray> entry;
    // The entry comes from the first of three sources present: the strictly decoded Base64 bytes,
    // the UTF-8 text of EntryKey, or the copy itself with our keys stripped.
    if (copy->hasKey(EntryBytesKey)) {
        const auto decoded = QByteArray::fromBase64Encoding(copy->string(EntryBytesKey).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail(QStringLiteral("The kept entry %1 holds bytes that are not valid Base64").arg(copyPath));
        entry = *decoded;
    } else if (copy->hasKey(EntryKey)) {
        entry = copy->string(EntryKey).toUtf8();
    } else {
        // Copies of earlier versions kept the entry's main keys only.
        entry = entryData(*data);
    }
    if (!entry)
        return fail(QStringLiteral("The kept entry %1 holds no desktop entry").arg(copyPath));
    bool isMode = false;
    // The mode is octal text masked to its permission bits: "100644" gives 0644; a missing or
    // malformed value gives kDefaultEntryMode.
    const int mode = copy->string(ModeKey).toInt(&isMode, 8);
    return KeptEntry { copy->string(OriginKey), std::move(*entry), isMode ? (mode & 0777) : kDefaultEntryMode, copy->string(LinkKey),
                       copy->string(ItemKey) };
}

int KeptDesktopEntries::bindToItem(const QString& copyPath, const QString& itemPath)
{
    readCopies();
    bool changed = false;
    // The copy is written only when it names another item; the maps change only after that write
    // succeeds, and unbind first takes the copy from any earlier item so it is listed under one
    // item at most. The status is 0 when nothing needed writing or the write succeeded.
    const int status = rewriteCopy(copyPath, [&](DesktopEntryFile& copy) {
        changed = !isSamePath(copy.string(ItemKey), itemPath);
        if (changed)
            copy.setString(ItemKey, writtenPath(itemPath));
        return changed;
    });
    if (status == 0 && changed) {
        unbind(copyPath);
        m_boundCopies[writtenPath(itemPath)].append(copyPath);
    }
    return status;
}

QStringList KeptDesktopEntries::copiesBoundTo(const QString& itemPath)
{
    readCopies();
    return m_boundCopies.value(writtenPath(itemPath));
}

void KeptDesktopEntries::moveOrigin(const QString& copyPath, const QString& originPath)
{
    readCopies();
    // The copy is read first to know the origin and bytes it is filed under in m_copies.
    const std::optional<KeptEntry> kept = keptEntry(copyPath);
    if (!kept)
        return;
    const int status = rewriteCopy(copyPath, [&](DesktopEntryFile& copy) {
        copy.setString(OriginKey, writtenPath(originPath));
        return true;
    });
    if (status != 0) {
        LOG_WARN("Failed binding the kept entry %1 to %2: %3", log_escaped(copyPath), log_escaped(originPath),
                 log_escaped(QString::fromLocal8Bit(std::strerror(status))));
        return;
    }
    // The maps move the copy only after the rewrite succeeded.
    m_copies[writtenPath(kept->originPath)].remove(kept->data);
    m_copies[writtenPath(originPath)].insert(kept->data, copyPath);
}

void KeptDesktopEntries::release(const QString& copyPath)
{
    readCopies();
    bool bound = false;
    // An unbound copy is not rewritten; a copy that cannot be loaded leaves bound false, so that
    // case returns quietly too.
    const int status = rewriteCopy(copyPath, [&](DesktopEntryFile& copy) {
        bound = copy.hasKey(ItemKey);
        copy.removeKey(ItemKey);
        return bound;
    });
    if (!bound)
        return;
    if (status != 0) {
        LOG_WARN("Failed releasing the kept entry %1: %2", log_escaped(copyPath), log_escaped(QString::fromLocal8Bit(std::strerror(status))));
        return;
    }
    unbind(copyPath);
}

int KeptDesktopEntries::rewriteCopy(const QString& copyPath, const std::function<bool(DesktopEntryFile&)>& edit)
{
    // Any load failure is reported as ENOENT; otherwise the result is writeFile's status, or 0
    // when edit asks for no write, and the file is written with mode 0600.
    std::optional<DesktopEntryFile> copy = DesktopEntryFile::load(copyPath, nullptr, DesktopEntryFile::maxOwnFileSize);
    if (!copy)
        return ENOENT;
    return edit(*copy) ? DesktopEntryFile::writeFile(copyPath, copy->data(), 0600, true) : 0;
}

void KeptDesktopEntries::unbind(const QString& copyPath)
{
    // Removes the copy from every item's list; lists left empty stay in the map.
    for (QStringList& bound : m_boundCopies)
        bound.removeAll(copyPath);
}

void KeptDesktopEntries::releaseDeletedItem(const QString& itemPath)
{
    // Releases a copy only when it is itself the deleted item and is bound to its own path.
    if (isKeptCopy(itemPath) && copiesBoundTo(itemPath).contains(writtenPath(itemPath)))
        release(writtenPath(itemPath));
}

QString KeptDesktopEntries::freeCopyPath(const QString& entryFileName) const
{
    QString base = entryFileName;
    if (base.endsWith(DesktopSuffix))
        base.chop(DesktopSuffix.size());
    for (int number = 1; number <= kMaxNamesakes; ++number) {
        // For "foo.desktop" the tries are foo.desktop, foo-2.desktop, foo-3.desktop and on; each
        // goes through pathForEntryFile, so a long name is hashed on each try.
        const QString path = pathForEntryFile(number == 1 ? entryFileName : QStringLiteral("%1-%2%3").arg(base).arg(number).arg(DesktopSuffix));
        if (!isTaken(path))
            return path;
    }
    // Empty when all 1000 names are taken, and keep then fails.
    return {};
}

bool KeptDesktopEntries::isChangedSinceKept(const QString& originPath, const QByteArray& data)
{
    readCopies();
    const auto copies = m_copies.constFind(writtenPath(originPath));
    // False for an origin with no copy at all; true only when copies exist and none holds exactly
    // these bytes.
    return copies != m_copies.constEnd() && !copies->contains(data);
}

std::optional<QString> KeptDesktopEntries::keep(const QString& originPath, const QByteArray& data, QString* errorMessage, const QString& lenderPath)
{
    const auto fail = [&](const QString& message) -> std::optional<QString> {
        if (errorMessage)
            *errorMessage = message;
        return std::nullopt;
    };
    readCopies();
    // A copy of these exact bytes for this origin is reused without writing.
    if (const QString bound = m_copies.value(writtenPath(originPath)).value(data); !bound.isEmpty())
        return bound;
    const std::optional<QByteArray> entry = entryData(data);
    std::optional<DesktopEntryFile> copy = entry ? DesktopEntryFile::fromData(*entry) : std::nullopt;
    if (!copy)
        return fail(QStringLiteral("%1 is no desktop entry").arg(originPath));
    const QString exec = copy->string(ExecKey);
    // A copy an earlier version made, named after the entry's file: still
    // the item of the entry that runs its command.
    const QString fileName = QFileInfo(originPath).fileName();
    const std::optional<KeptEntry> earlier = keptEntry(pathForEntryFile(fileName));
    // Such an earlier copy carries no origin, and it counts only when its Exec equals this
    // entry's.
    if (earlier && earlier->originPath.isEmpty() && DesktopEntryFile::fromData(earlier->data)->string(ExecKey) == exec)
        return pathForEntryFile(fileName);

    // GIO, and so the launcher, looks the program up before it turns "%%"
    // into '%': env looks it up after, but takes a word with '=' for a variable.
    if (!copy->commandLine() && !exec.isEmpty()) {
        const std::optional<QStringList> words = DesktopEntryFile::commandArguments(exec);
        if (!words || words->first().contains(QLatin1Char('=')))
            return fail(QStringLiteral("%1 cannot be run through env").arg(originPath));
        // Reached only when commandLine cannot read Exec, Exec splits into words and its first
        // word holds no '='.
        copy->setString(ExecKey, QStringLiteral("env ") + exec);
    }
    const std::optional<DesktopEntryFile> lender = lenderPath.isEmpty() ? std::nullopt : DesktopEntryFile::load(lenderPath);
    for (const QString& key : kShownKeys) {
        // The launcher and the views leave out a value that is not UTF-8.
        QString shown = copy->localeString(key);
        if (shown.isEmpty() && lender && kLentKeys.contains(key))
            shown = lender->localeString(key);
        // A key is filled only where the copy holds no raw value, from its locale value or, for
        // Name and Icon, from the lender's.
        if (copy->string(key).isEmpty() && !shown.isEmpty())
            copy->setString(key, shown);
    }
    copy->setString(OriginKey, originPath);
    const int mode = DesktopEntryFile::fileMode(originPath);
    // Written as octal text: 0644 becomes "644".
    copy->setString(ModeKey, QString::number(mode >= 0 ? mode : kDefaultEntryMode, 8));
    // The exact bytes are kept even though the copy's own keys were edited above.
    copy->setString(EntryBytesKey, QString::fromLatin1(data.toBase64()));
    if (const QString target = linkTarget(originPath); !target.isEmpty())
        copy->setString(LinkKey, target);
    // The copy takes the entry's own file name, numbered when that name is taken.
    const QString path = freeCopyPath(fileName);
    if (!makeFolder() || path.isEmpty())
        return fail(QStringLiteral("Could not create the folder %1").arg(m_folder));
    // Mode 0600: a copy is readable by its owner only.
    if (DesktopEntryFile::writeFile(path, copy->data(), 0600, false) != 0)
        return fail(QStringLiteral("Could not write %1").arg(path));

    // Only a copy that the launcher reads as the command written stands for the entry.
    const std::optional<DesktopEntryFile> written = DesktopEntryFile::load(path, nullptr, DesktopEntryFile::maxOwnFileSize);
    const std::optional<QString> command = written ? written->commandLine() : std::nullopt;
    const std::optional<KeptEntry> kept = keptEntry(path);
    // The copy is checked on disk: its command must equal the Exec written, with env if it was
    // added, and its kept bytes must equal data; otherwise it is deleted and keep fails.
    if (!command || *command != copy->string(ExecKey) || !kept || kept->data != data) {
        QFile::remove(path);
        return fail(QStringLiteral("%1 does not read back as the command of %2").arg(path, originPath));
    }
    // Filed directly, since readCopies has already run and will not scan again.
    m_copies[writtenPath(originPath)].insert(data, path);
    return path;
}

void KeptDesktopEntries::settleCopiesExcept(const QSet<QString>& usedPaths, const std::function<int(const QString& copyPath)>& giveBack)
{
    // Used paths are matched two ways: copies in the folder by file name, and any path as an item
    // a copy may be bound to.
    QSet<QString> usedNames;
    QSet<QString> usedItems;
    for (const QString& path : usedPaths) {
        if (isKeptCopy(path))
            usedNames.insert(QFileInfo(path).fileName());
        usedItems.insert(writtenPath(path));
    }
    // Hidden and system files are listed too, so no .desktop file in the folder is missed.
    const QStringList names = QDir(m_folder).entryList({ QStringLiteral("*") + DesktopSuffix }, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (usedNames.contains(name))
            continue;
        const QString path = m_folder + QLatin1Char('/') + name;
        const std::optional<KeptEntry> kept = keptEntry(path);
        // A copy bound to an item still in use stays; one bound to an item out of use is given
        // back first and kept when that fails.
        if (kept && !kept->itemPath.isEmpty()) {
            if (usedItems.contains(writtenPath(kept->itemPath)))
                continue;
            // Taken from the session for an item that no longer holds it.
            LOG_INFO("Giving back autostart entry %1: no item holds it any more", log_escaped(kept->originPath));
            if (const int status = giveBack(path); status != 0) {
                LOG_WARN("Keeping autostart entry %1 until it can be given back: %2", log_escaped(path),
                         log_escaped(QString::fromLocal8Bit(std::strerror(status))));
                continue;
            }
        }
        // Reached by unused copies that are unbound, unreadable or given back successfully; all of
        // them are deleted.
        QFile::remove(path);
    }
}
