/*
 * Keeps the journal as a text file that each step extends with one write of a whole line, and
 * rebuilds its meaning by reading the whole file again. The recording and reading methods lock the
 * mutex, so steps from different threads never interleave. The run after a start keeps one
 * descriptor open from beginLaunchRun to endLaunchRun for its appends; every other write opens and
 * closes the file.
 */
#include "engine/RunJournal.h"

#include "foundation/AtomicFile.h"
#include "foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// Far more than any list of items a login runs; a larger file is not ours.
constexpr qint64 kMaximumSize = 4 * 1024 * 1024;

// Percent-encodes the path's file-system bytes but keeps slashes, so the path holds no space or
// line end and an item line splits into exactly five fields.
QByteArray encodedPath(const QString& path)
{
    return QFile::encodeName(path).toPercentEncoding("/");
}

} // namespace

RunJournal::RunJournal(QString path)
    : m_path(std::move(path))
{
}

RunJournal::~RunJournal()
{
    closeRun();
}

RunJournal::Contents RunJournal::read(qint64 launchingAtMostTicks) const
{
    Contents contents;
    // Of each launch, by its place in contents.launches: when it finished
    // launching, and the end of the first run that began after it.
    QList<qint64> launchedTicks;
    QList<qint64> laterPassEnd;
    // The launches before this index were started before the last pass began.
    qsizetype launchesBeforePass = 0;
    QByteArray bytes;
    // Any failure of the read answers empty contents: no login key, no run and no launches.
    if (AtomicFile::read(m_path, kMaximumSize, &bytes) != 0)
        return contents;
    QList<QByteArray> lines = bytes.split('\n');
    // The part after the last line end is a line cut short, or nothing.
    lines.removeLast();
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(' ');
        const QByteArray& kind = fields.constFirst();
        if (kind == "login" && fields.size() == 2 && contents.loginKey.isNull()) {
            contents.loginKey = QString::fromUtf8(QByteArray::fromPercentEncoding(fields[1]));
        } else if (kind == "run" && !contents.hasUnfinishedRun) {
            contents.hasUnfinishedRun = true;
            contents.lastRun = {};
        } else if (kind == "done") {
            contents.hasUnfinishedRun = false;
        } else if (kind == "item" && fields.size() == 5 && fields[4] == ".") {
            const Launch launch { QFile::decodeName(QByteArray::fromPercentEncoding(fields[3])), fields[1].toLongLong(),
                                  fields[2].toLongLong() };
            if (launch.path.isEmpty())
                continue;
            contents.launches.append(launch);
            launchedTicks.append(-1);
            laterPassEnd.append(-1);
            contents.lastRun.startedPaths.insert(launch.path);
        } else if (kind == "pass") {
            launchesBeforePass = contents.launches.size();
        } else if (kind == "ended" && fields.size() == 3 && fields[2] == ".") {
            const qint64 ticks = fields[1].toLongLong();
            // Each launch from before this pass takes the end of the first pass to end after it.
            // Example: a launch in pass 1, then pass 2 ending at 1200 and pass 3 at 1500, keeps
            // 1200.
            for (qsizetype index = 0; index < launchesBeforePass; ++index) {
                if (laterPassEnd[index] < 0)
                    laterPassEnd[index] = ticks;
            }
        } else if (kind == "launched" && fields.size() == 5 && fields[4] == ".") {
            const qint64 pid = fields[1].toLongLong();
            const qint64 startTicks = fields[2].toLongLong();
            for (qsizetype index = 0; index < contents.launches.size(); ++index) {
                const Launch& launch = contents.launches[index];
                // Matched by pid and start ticks together, since a pid alone can be reused; the
                // first launched line for a launch wins.
                if (launch.pid == pid && launch.startTicks == startTicks && launchedTicks[index] < 0)
                    launchedTicks[index] = fields[3].toLongLong();
            }
        } else if (kind == "delay" && fields.size() == 3 && fields[2] == ".") {
            bool isNumber = false;
            const qint32 sortIndex = fields[1].toInt(&isNumber);
            if (isNumber)
                contents.lastRun.waitedDelays.insert(sortIndex);
        }
    }
    // Example: a launch started at 1000 ticks with a limit of 500 and no launched line counts
    // until 1500, or until 1200 when a later pass ended then. A recorded end replaces both, and
    // unknown start ticks or a negative limit leave -1.
    for (qsizetype index = 0; index < contents.launches.size(); ++index) {
        Launch& launch = contents.launches[index];
        if (launchedTicks[index] >= 0) {
            launch.launchingUntilTicks = launchedTicks[index];
        } else if (launch.startTicks >= 0 && launchingAtMostTicks >= 0) {
            launch.launchingUntilTicks = launch.startTicks + launchingAtMostTicks;
            if (laterPassEnd[index] >= 0)
                launch.launchingUntilTicks = std::min(launch.launchingUntilTicks, laterPassEnd[index]);
        }
    }
    return contents;
}

bool RunJournal::hasUnfinishedLaunchRun(const QString& loginKey) const
{
    const std::lock_guard lock(m_mutex);
    const Contents contents = read();
    return contents.loginKey == loginKey && contents.hasUnfinishedRun;
}

QList<RunJournal::Launch> RunJournal::openForLogin(const QString& loginKey, qint64 launchingAtMostTicks)
{
    const std::lock_guard lock(m_mutex);
    Contents contents = read(launchingAtMostTicks);
    // The same login keeps the file and answers its launches; any other truncates it to the new
    // login line.
    if (contents.loginKey == loginKey)
        return contents.launches;
    startAfresh(loginKey);
    return {};
}

RunJournal::LaunchRun RunJournal::beginLaunchRun(const QString& loginKey)
{
    const std::lock_guard lock(m_mutex);
    Contents contents = read();
    LaunchRun run;
    // The same login with a run cut short hands back what that run did; after a finished run, the
    // new one starts with nothing done.
    if (contents.loginKey != loginKey)
        startAfresh(loginKey);
    else if (contents.hasUnfinishedRun)
        run = contents.lastRun;
    closeRun();
    // A failure is told by the write below.
    AtomicFile::open(m_path, O_WRONLY | O_CREAT | O_APPEND, 0600, &m_runDescriptor);
    // Written also when the run goes on: the write tells whether the journal keeps it.
    run.isKept = append("run");
    return run;
}

void RunJournal::recordStartedItem(const Launch& launch)
{
    const std::lock_guard lock(m_mutex);
    append("item " + QByteArray::number(launch.pid) + ' ' + QByteArray::number(launch.startTicks) + ' '
           + encodedPath(launch.path) + " .");
}

void RunJournal::recordWaitedDelay(qint32 sortIndex)
{
    const std::lock_guard lock(m_mutex);
    append("delay " + QByteArray::number(sortIndex) + " .");
}

void RunJournal::endLaunchRun()
{
    const std::lock_guard lock(m_mutex);
    append("done");
    closeRun();
}

void RunJournal::recordPass()
{
    const std::lock_guard lock(m_mutex);
    append("pass");
}

void RunJournal::recordPassEnd(qint64 endTicks)
{
    const std::lock_guard lock(m_mutex);
    if (endTicks >= 0)
        append("ended " + QByteArray::number(endTicks) + " .");
}

void RunJournal::recordLaunchEnd(qint64 pid, qint64 startTicks, qint64 endTicks)
{
    const std::lock_guard lock(m_mutex);
    append("launched " + QByteArray::number(pid) + ' ' + QByteArray::number(startTicks) + ' ' + QByteArray::number(endTicks) + " .");
}

void RunJournal::closeRun() const
{
    if (m_runDescriptor >= 0)
        ::close(std::exchange(m_runDescriptor, -1));
}

void RunJournal::startAfresh(const QString& loginKey) const
{
    // Another file may take the place of the one a run keeps open.
    closeRun();
    QDir().mkpath(QFileInfo(m_path).path());
    // The key is percent-encoded so the line splits into the two fields read expects.
    write(O_TRUNC, "login " + loginKey.toUtf8().toPercentEncoding() + '\n');
}

bool RunJournal::append(const QByteArray& line) const
{
    // The leading line end ends any line a cut-short write left open, so this one is never joined
    // to it; read skips the empty lines this makes.
    return write(O_APPEND, '\n' + line + '\n');
}

bool RunJournal::write(int flags, const QByteArray& bytes) const
{
    // The appends of a run go where its first one went.
    const bool isRunDescriptor = flags == O_APPEND && m_runDescriptor >= 0;
    int descriptor = isRunDescriptor ? m_runDescriptor : -1;
    // A run's descriptor is reused without a new open; any other write opens the file with the
    // given flags and closes it afterwards.
    int error = isRunDescriptor ? 0 : AtomicFile::open(m_path, O_WRONLY | O_CREAT | flags, 0600, &descriptor);
    if (error == 0) {
        const ssize_t written = ::write(descriptor, bytes.constData(), size_t(bytes.size()));
        if (written != bytes.size())
            error = written < 0 ? errno : EIO;
    }
    if (error != 0)
        LOG_WARN("Cannot write to the run journal %1: %2", m_path, AtomicFile::describe(error));
    if (descriptor >= 0 && !isRunDescriptor)
        ::close(descriptor);
    return error == 0;
}
