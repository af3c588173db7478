/*
 * Wraps AtomicFile and PrivateFolder so that every failure reaches the caller as an Error in the
 * PropertyList domain, not as an errno code or a message string. One size limit is fixed at
 * construction. Reads, writes and serialisation in writePropertyList all check against it.
 * writePropertyList and copyFile chain a first step (serialise or read) with writeFile and stop at
 * the first failure, so error holds that step's cause and the destination is left alone.
 */
#include "model/DatabaseFiles.h"

#include "foundation/AtomicFile.h"
#include "foundation/PrivateFolder.h"

#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

DatabaseFiles::DatabaseFiles(qint64 maximumFileSize)
    : m_maximumFileSize(maximumFileSize)
{
}

bool DatabaseFiles::exists(const QString& path) const
{
    return QFileInfo::exists(path);
}

bool DatabaseFiles::holdsFile(const QString& path) const
{
    return AtomicFile::isRegularFile(path);
}

std::optional<QByteArray> DatabaseFiles::readFile(const QString& path, Error* error) const
{
    QByteArray bytes;
    // AtomicFile::read answers an errno-style code, 0 on success. EFBIG is split off as TooLarge
    // so callers can tell an oversized file from an unreadable one. error is dereferenced without
    // a check, so it must not be null.
    const int failure = AtomicFile::read(path, m_maximumFileSize, &bytes);
    if (failure == EFBIG) {
        *error = Error(PropertyList::errorDomain(), PropertyList::TooLarge,
                       QStringLiteral("The file %1 is larger than %2 bytes.").arg(path).arg(m_maximumFileSize));
        return std::nullopt;
    }
    if (failure != 0) {
        *error = Error(PropertyList::errorDomain(), PropertyList::ReadFailed, QStringLiteral("Cannot read %1: %2").arg(path, AtomicFile::describe(failure)));
        return std::nullopt;
    }
    return bytes;
}

bool DatabaseFiles::writeFile(const QByteArray& bytes, const QString& path, Error* error, const std::function<void()>& beforeReplacing)
{
    // The size check comes before any disk access, so an oversized buffer leaves path alone: with
    // a limit of 1000, a 1001-byte buffer fails here with TooLarge.
    if (bytes.size() > m_maximumFileSize) {
        *error = Error(PropertyList::errorDomain(), PropertyList::TooLarge,
                       QStringLiteral("%1 would take %2 bytes, more than the %3 it may.").arg(path).arg(bytes.size()).arg(m_maximumFileSize));
        return false;
    }
    // Owner-only, like the folder: the database says what the user runs at login.
    if (const int failure = AtomicFile::write(path, bytes, S_IRUSR | S_IWUSR, AtomicFile::Existing::Replace, beforeReplacing)) {
        *error = Error(PropertyList::errorDomain(), PropertyList::WriteFailed, QStringLiteral("Cannot write %1: %2").arg(path, AtomicFile::describe(failure)));
        return false;
    }
    return true;
}

bool DatabaseFiles::writePropertyList(const QVariant& value, const QString& path, Error* error, const std::function<void()>& beforeReplacing)
{
    const std::optional<QByteArray> bytes = PropertyList::toData(value, error, m_maximumFileSize);
    // The && short-circuits: when serialisation fails, error already holds its cause and writeFile
    // is not called.
    return bytes && writeFile(*bytes, path, error, beforeReplacing);
}

bool DatabaseFiles::copyFile(const QString& source, const QString& destination, Error* error)
{
    const std::optional<QByteArray> bytes = readFile(source, error);
    // The copy goes through the same size limit, so a source above it fails in readFile and the
    // destination is not replaced.
    return bytes && writeFile(*bytes, destination, error);
}

bool DatabaseFiles::makeFolder(const QString& path, Error* error)
{
    const QString failure = PrivateFolder::make(path);
    // PrivateFolder::make reports success as an empty message; error is written only on failure
    // and is otherwise left as the caller passed it.
    if (!failure.isEmpty())
        *error = Error(PropertyList::errorDomain(), PropertyList::WriteFailed, failure);
    return failure.isEmpty();
}
