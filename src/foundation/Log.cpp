/*
 * Sends each log line to standard output and, once log_initialize has opened one, to a file made
 * for this start in the state folder, after pruning older files so that a bounded number stay.
 * Lines logged between log_hold_until_initialized and log_initialize are kept in memory, up to a
 * cap. They are written when log_initialize runs, or at exit, filtered by the mask in effect at
 * that time. gWriteMutex guards the descriptor, its path, the holding flag and the held lines, and
 * keeps each line whole on both outputs.
 */
#include "foundation/Log.h"

#include "foundation/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Starts at the same mask that log_mask_for_verbosity gives for verbosity 3; held lines are
// filtered against it when they are released.
std::atomic<int32_t> gLogMask { 127 };
std::atomic<bool> gLogViewsEnabled { false };
std::atomic<bool> gLogObservationsEnabled { false };

namespace {

// Used when the setting is 0, or so large (INT64_MAX or more) that it cannot be meant as a count.
constexpr uint64_t kDefaultFilesToKeep = 10;

// Serialises writers so that a line and its newline stay together.
std::mutex gWriteMutex;
// -1: no file. Descriptor 0 is standard input, never a log file.
int gLogFile = -1;
// Read under gWriteMutex by log_file_path; empty while no file is open.
QString gLogFilePath;
// Lines held until the set-up, with their levels; bounded, in case it never comes.
constexpr size_t kMaximumHeldLines = 10000;
bool gHolding = false;
// Each held line keeps its level, so the mask in force at release, not the one at logging time,
// decides whether it is written.
std::vector<std::pair<int32_t, QByteArray>> gHeldLines;
// Loops because write may take only part of the bytes. EINTR retries; any other failure drops the
// rest of the line without a report.
void write_all(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        left -= written;
    }
}

// Fallback for failures of the log itself: the message and its errno text go to the system log as
// two entries.
void system_log(const QString& message, const QString& detail)
{
    syslog(LOG_ERR, "%s", message.toUtf8().constData());
    syslog(LOG_ERR, "%s", detail.toUtf8().constData());
}

// Our own log files, "Lanternwick-<yyyy-MM-dd-HHmmss>[-<n>].log", oldest first.
QStringList own_log_files(const QDir& folder)
{
    // The optional 1 to 9 digit suffix is the sequence open_new_file adds for a second start in
    // the same second. Links are left out by the listing below.
    static const QRegularExpression pattern(
        QStringLiteral("^Lanternwick-(\\d{4}-\\d{2}-\\d{2}-\\d{6})(?:-(\\d{1,9}))?\\.log$"));
    struct Entry {
        QString name;
        QString stamp;
        int sequence;
    };
    std::vector<Entry> entries;
    for (const QFileInfo& info : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const auto match = pattern.match(info.fileName());
        if (match.hasMatch())
            entries.push_back({ info.fileName(), match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt() });
    }
    // Sorted by stamp, then by sequence as a number, with an unnumbered name counting as 1. So a
    // name ending -2 follows the unnumbered one of the same second, and -10 follows -9 rather than
    // -1.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.sequence < b.sequence;
    });
    QStringList names;
    for (const Entry& entry : entries)
        names << entry.name;
    return names;
}

void remove_old_files(const QDir& folder, uint64_t filesToKeep)
{
    QStringList names = own_log_files(folder);
    // Deletes oldest first until fewer than filesToKeep remain, leaving room for the file about to
    // be opened. With 10 to keep and 12 present, 3 go and 9 stay, and the new file makes 10.
    while (!names.isEmpty() && static_cast<uint64_t>(names.size()) >= filesToKeep) {
        const QString path = folder.filePath(names.takeFirst());
        if (::unlink(QFile::encodeName(path).constData()) != 0)
            system_log(QStringLiteral("Failed deleting old log at %1!").arg(path), QString::fromLocal8Bit(std::strerror(errno)));
    }
}

// Opens a new file named after the start time; a second start within the same
// second gets a numbered name instead of truncating the first one's log.
void open_new_file(const QDir& folder)
{
    // Tries up to 999 names. O_EXCL never reuses an existing file; any error but EEXIST gives up
    // with no file, and logging then goes to standard output only.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    for (int sequence = 1; sequence < 1000; ++sequence) {
        const QString name = sequence == 1 ? QStringLiteral("Lanternwick-%1.log").arg(stamp)
                                           : QStringLiteral("Lanternwick-%1-%2.log").arg(stamp).arg(sequence);
        const QString path = folder.filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            std::lock_guard lock(gWriteMutex);
            gLogFile = fd;
            gLogFilePath = path;
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

} // namespace

// Verbosity 1, 2 and 3 widen the mask step by step; 0 and every other value, negatives included,
// get the narrowest.
int32_t log_mask_for_verbosity(int32_t verbosity)
{
    switch (verbosity) {
    case 1:
        return 31;
    case 2:
        return 63;
    case 3:
        return 127;
    default:
        return 7;
    }
}

QString log_level_name(int32_t level)
{
    switch (level) {
    case LOG_LEVEL_FATAL:
        return QStringLiteral("FATAL");
    case LOG_LEVEL_ERROR:
        return QStringLiteral("ERROR");
    case LOG_LEVEL_WARN:
        return QStringLiteral("WARN");
    case LOG_LEVEL_NORMAL:
        return QStringLiteral("NORMAL");
    case LOG_LEVEL_INFO:
        return QStringLiteral("INFO");
    case LOG_LEVEL_VERBOSE:
        return QStringLiteral("VERBOSE");
    case LOG_LEVEL_DEBUG:
        return QStringLiteral("DEBUG");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString state_directory()
{
    // An empty or relative XDG_STATE_HOME is ignored in favour of .local/state under the home
    // folder.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Lanternwick");
}

QString log_directory()
{
    return state_directory() + QStringLiteral("/log");
}

QString log_file_path()
{
    std::lock_guard lock(gWriteMutex);
    return gLogFilePath;
}

namespace {

void open_log_file(uint64_t filesToKeep)
{
    const QString path = log_directory();
    // Ours to write into: a link there would put the logs wherever it leads.
    struct stat status {};
    // lstat, not stat, so a link at the log folder is set aside rather than followed; mkpath then
    // creates a real folder in its place.
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISDIR(status.st_mode))
        AtomicFile::setAside(path);
    if (!QDir().mkpath(path)) {
        system_log(QStringLiteral("Failed creating logs directory at %1!").arg(path), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const QDir folder(path);
    // Pruning is skipped when the folder cannot be listed, but a new file is still tried.
    if (!folder.isReadable())
        system_log(QStringLiteral("Failed enumerating logs directory at %1!").arg(path), QString::fromLocal8Bit(std::strerror(errno)));
    else
        remove_old_files(folder, filesToKeep == 0 || filesToKeep >= uint64_t(INT64_MAX) ? kDefaultFilesToKeep : filesToKeep);
    open_new_file(folder);
}

void write_line(const QByteArray& bytes)
{
    std::lock_guard lock(gWriteMutex);
    // Standard output is flushed on every line, so a crash loses nothing already logged there.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
    if (gLogFile >= 0)
        write_all(gLogFile, bytes);
}

// Ends holding; the held lines go out at the mask now in effect.
void write_held_lines()
{
    std::vector<std::pair<int32_t, QByteArray>> held;
    {
        // The swap empties gHeldLines under the lock, so a second call (log_initialize, then the
        // atexit handler) writes nothing twice. Lines are written after the lock is released
        // because write_line takes it again.
        std::lock_guard lock(gWriteMutex);
        gHolding = false;
        held.swap(gHeldLines);
    }
    for (const auto& [level, bytes] : held) {
        if (gLogMask & level)
            write_line(bytes);
    }
}

} // namespace

void log_initialize(bool logToFile, uint64_t filesToKeep)
{
    {
        // A second set-up (tests, a changed setting) starts from no file.
        std::lock_guard lock(gWriteMutex);
        if (gLogFile >= 0)
            ::close(gLogFile);
        gLogFile = -1;
        gLogFilePath.clear();
    }
    if (logToFile)
        open_log_file(filesToKeep);
    // Held lines are released even when no file could be opened.
    write_held_lines();
}

void log_hold_until_initialized()
{
    // A program that ends before the set-up still prints what it held.
    static std::once_flag atExit;
    // Registered once, however often holding starts; the handler writes nothing if log_initialize
    // has already released the lines.
    std::call_once(atExit, [] { std::atexit(write_held_lines); });
    std::lock_guard lock(gWriteMutex);
    gHolding = true;
}

QString log_escaped(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        // Control characters, line and paragraph separators and the backslash itself become \xNN,
        // so one message cannot break into several log lines: a tab becomes \x09 and a backslash
        // \x5c.
        if (category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph
            || c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

void log_message(int32_t level, const char* file, int line, const QString& message)
{
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    const QString fileName = QFileInfo(QString::fromUtf8(file)).fileName();
    // Time, source file name without its folders, line, level name, then the message.
    QByteArray bytes = QStringLiteral("%1 [%2:%3] - %4 %5")
                           .arg(time, fileName, QString::number(line), log_level_name(level), message)
                           .toUtf8();
    bytes.append('\n');
    {
        std::lock_guard lock(gWriteMutex);
        // The holding check and the append happen under the same lock that write_held_lines uses
        // to clear the flag. A line logged during log_initialize is therefore either held and
        // released or written directly. Lines past the cap are dropped.
        if (gHolding) {
            if (gHeldLines.size() < kMaximumHeldLines)
                gHeldLines.emplace_back(level, std::move(bytes));
            return;
        }
    }
    write_line(bytes);
}
