// Replacing a file: all or nothing, synced before the rename, the cause of a
// failure in the system's words.
#include "foundation/AtomicFile.h"
#include "support/EndToEnd.h"
#include "support/SmallTmpfs.h"
#include "support/TestHome.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList entries(const QString& folder)
{
    // Hidden files are included so leftover temporary files such as .traced.x would show up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

mode_t modeOf(const QString& path)
{
    // The stat result is not checked; a missing file leaves the zeroed struct, so the mode reads
    // as 0.
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    // Masks off the file-type bits and keeps the permission, setuid, setgid and sticky bits.
    return status.st_mode & 07777;
}

} // namespace

TEST(AtomicFile, ReplacesOrKeepsTheFileWithExactlyItsMode)
{
    const QString folder = freshTestFolder("atomic-modes");
    const QString path = folder + "/file";
    // A umask of 077 would strip 0044 from a plain create, so getting 0644 shows the mode is set
    // exactly. The old mask is restored at once so later tests are not affected.
    const mode_t oldMask = ::umask(077);
    EXPECT_EQ(AtomicFile::write(path, "one", 0644), 0);
    ::umask(oldMask);
    EXPECT_EQ(readFile(path), "one");
    EXPECT_EQ(modeOf(path), mode_t(0644)) << "the umask does not apply";

    // Replacing also replaces the mode: 0644 becomes 0600.
    EXPECT_EQ(AtomicFile::write(path, "two", 0600), 0);
    EXPECT_EQ(readFile(path), "two");
    EXPECT_EQ(modeOf(path), mode_t(0600));

    // Keep refuses an existing file with EEXIST and leaves its contents unchanged.
    EXPECT_EQ(AtomicFile::write(path, "three", 0600, AtomicFile::Existing::Keep), EEXIST);
    EXPECT_EQ(readFile(path), "two");
    EXPECT_EQ(AtomicFile::write(folder + "/new", "four", 0600, AtomicFile::Existing::Keep), 0);
    EXPECT_EQ(readFile(folder + "/new"), "four");
    EXPECT_EQ(entries(folder), (QStringList { "file", "new" })) << "no temporary file is left";

    // A missing parent folder is reported as ENOENT rather than created.
    EXPECT_EQ(AtomicFile::write(folder + "/missing/file", "five", 0600), ENOENT);
    EXPECT_EQ(AtomicFile::describe(ENOSPC), "No space left on device");
}

TEST(AtomicFile, AFullDiskLeavesTheOldFileAndNoTrace)
{
    const QString folder = freshTestFolder("atomic-full") + "/disk";
    // A small tmpfs; the test is skipped wherever it cannot be mounted.
    const SmallTmpfs disk(folder, 64);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString path = folder + "/file";
    ASSERT_EQ(AtomicFile::write(path, "old", 0600), 0);
    disk.fill();
    bool replacing = false;
    // 16 KiB cannot fit on the filled disk. The callback passed to write never runs, so the write
    // failed before the replacing step.
    EXPECT_EQ(AtomicFile::write(path, QByteArray(16 * 1024, 'n'), 0600, AtomicFile::Existing::Replace, [&] { replacing = true; }), ENOSPC);
    EXPECT_FALSE(replacing);
    EXPECT_EQ(readFile(path), "old");
    // Only the filler and the old file remain; the partly written temporary file is gone.
    EXPECT_EQ(entries(folder), (QStringList { ".filler", "file" }));
}

TEST(AtomicFile, SyncsTheDataBeforeTheRename)
{
    const QString trace = freshTestFolder("atomic-trace") + "/trace";
    QProcess strace;
    // LeakSanitizer cannot run under a tracer.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString sanitizer = environment.value("ASAN_OPTIONS");
    // Appends to any existing sanitizer options with the ':' separator instead of overwriting
    // them.
    environment.insert("ASAN_OPTIONS", sanitizer.isEmpty() ? QStringLiteral("detect_leaks=0") : sanitizer + ":detect_leaks=0");
    strace.setProcessEnvironment(environment);
    // -f follows child processes; only opens, syncs and renames are traced. The helper program
    // writes the file named traced.
    strace.start("strace", { "-f", "-e", "trace=openat,fsync,fdatasync,rename,renameat,renameat2", "-o", trace,
                             LW_TEST_ATOMIC_WRITE, freshTestFolder("atomic-traced") + "/traced" });
    if (!strace.waitForStarted(5000))
        GTEST_SKIP() << "strace is not installed";
    ASSERT_TRUE(strace.waitForFinished(60000));
    // A non-zero exit with PTRACE in the trace means tracing is not permitted here, so the test is
    // skipped rather than failed.
    if (strace.exitCode() != 0 && readFile(trace).contains("PTRACE"))
        GTEST_SKIP() << "this test may not trace: " << readFile(trace).left(200).toStdString();
    ASSERT_EQ(strace.exitCode(), 0) << strace.readAll().toStdString();
    const QString calls = QString::fromUtf8(readFile(trace));
    // The temporary file's descriptor, its sync, then the rename onto "traced".
    const QRegularExpressionMatch opened = QRegularExpression(R"(openat\([^"]*"[^"]*/\.traced\.[\w.-]+", [^)]*\) = (\d+))").match(calls);
    ASSERT_TRUE(opened.hasMatch()) << calls.toStdString();
    // The first successful fsync or fdatasync of that descriptor after the open. For descriptor 3
    // this matches "fsync(3) = 0" or "fdatasync(3) = 0".
    const qsizetype synced = calls.indexOf(QRegularExpression(QStringLiteral(R"(\bf(data)?sync\(%1\)\s+= 0)").arg(opened.captured(1))), opened.capturedEnd());
    // The rename from the temporary name onto traced, searched from the same starting point.
    const qsizetype renamed = calls.indexOf(QRegularExpression(R"(rename(at2?)?\(.*/\.traced\.[\w.-]+".*/traced")"), opened.capturedEnd());
    ASSERT_GT(synced, 0) << calls.toStdString();
    ASSERT_GT(renamed, 0) << calls.toStdString();
    // Positions in the trace stand for order in time: the sync must come before the rename.
    EXPECT_LT(synced, renamed) << calls.toStdString();
}

// A link, a pipe or a folder where our file belongs: never followed, never
// waited on; refused for reading, set aside when a file is to be made there.
TEST(AtomicFile, OpensOnlyRegularFilesAndSetsAsideWhatIsInTheWay)
{
    const QString folder = freshTestFolder("atomic-in-the-way");
    const QString target = folder + "/precious";
    ASSERT_EQ(AtomicFile::write(target, "precious user data", 0600), 0);
    ASSERT_EQ(::symlink("precious", QFile::encodeName(folder + "/link").constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600), 0);
    ASSERT_TRUE(QDir(folder).mkdir("folder"));

    // Each of the three is refused as not a regular file, both for reading and for appending.
    for (const QString name : { "link", "pipe", "folder" }) {
        const QString path = folder + "/" + name;
        QByteArray data;
        EXPECT_EQ(AtomicFile::read(path, 1024, &data), AtomicFile::kNotARegularFile) << name.toStdString();
        int descriptor = -1;
        EXPECT_EQ(AtomicFile::open(path, O_WRONLY | O_APPEND, 0600, &descriptor), AtomicFile::kNotARegularFile) << name.toStdString();
        // A refused open leaves the descriptor at -1.
        EXPECT_EQ(descriptor, -1);

        // Opening with create and truncate moves whatever is in the way aside and makes a new
        // regular file in its place.
        ASSERT_EQ(AtomicFile::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600, &descriptor), 0) << name.toStdString();
        EXPECT_EQ(::write(descriptor, "new", 3), 3);
        ::close(descriptor);
        EXPECT_EQ(readFile(path), "new");
        // Exactly one name.in-the-way-* sidecar per name. System is needed for the listing to
        // include the pipe and the link.
        EXPECT_EQ(QDir(folder).entryList({ name + ".in-the-way-*" }, QDir::AllEntries | QDir::System).size(), 1)
            << name.toStdString() << " is set aside";
    }
    // The link was moved aside, not followed, so the file it pointed to is untouched.
    EXPECT_EQ(readFile(target), "precious user data");
    EXPECT_EQ(AtomicFile::describe(AtomicFile::kNotARegularFile), "Not a regular file");

    QByteArray data;
    // The 18-byte file is larger than the 8-byte limit, so the read fails with EFBIG.
    EXPECT_EQ(AtomicFile::read(target, 8, &data), EFBIG);
    // The * is not expanded; the literal path does not exist.
    EXPECT_EQ(AtomicFile::read(folder + "/link.in-the-way-*", 8, &data), ENOENT);
    // The desktop's own files may be links; a pipe is still refused.
    ASSERT_EQ(::symlink("precious", QFile::encodeName(folder + "/entry").constData()), 0);
    EXPECT_EQ(AtomicFile::read(folder + "/entry", 1024, &data, AtomicFile::Links::Follow), 0);
    EXPECT_EQ(data, "precious user data");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe2").constData(), 0600), 0);
    // Following links does not lift the refusal of a pipe.
    EXPECT_EQ(AtomicFile::read(folder + "/pipe2", 1024, &data, AtomicFile::Links::Follow), AtomicFile::kNotARegularFile);
}

// A folder where a file is to be replaced is set aside for it (a backup
// would otherwise never be written again).
TEST(AtomicFile, AWriteSetsAsideAFolderInTheFilesPlace)
{
    const QString folder = freshTestFolder("atomic-folder-in-the-way");
    // A non-empty folder sits where the backup file belongs.
    ASSERT_TRUE(QDir().mkpath(folder + "/store.plist.backup~/inside"));
    EXPECT_EQ(AtomicFile::write(folder + "/store.plist.backup~", "backup", 0600), 0);
    EXPECT_EQ(readFile(folder + "/store.plist.backup~"), "backup");
    const QStringList aside = QDir(folder).entryList({ "store.plist.backup~.in-the-way-*" }, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1);
    // The folder is moved aside whole, with its contents.
    EXPECT_TRUE(QFileInfo::exists(folder + "/" + aside.first() + "/inside"));
}

// Before a library opens a path itself: only a regular file (or, where
// links are followed, a link to one) stays; the rest is set aside.
TEST(AtomicFile, MakesWayForALibraryThatOpensThePathItself)
{
    const QString folder = freshTestFolder("atomic-make-way");
    ASSERT_EQ(AtomicFile::write(folder + "/file", "data", 0600), 0);
    ASSERT_EQ(::symlink("file", QFile::encodeName(folder + "/link").constData()), 0);
    ASSERT_EQ(::symlink("missing", QFile::encodeName(folder + "/dangling").constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/piped").constData(), 0600), 0);
    ASSERT_EQ(::symlink("piped", QFile::encodeName(folder + "/link-to-pipe").constData()), 0);
    ASSERT_TRUE(QDir(folder).mkdir("folder"));

    // These stay in place when links are followed: a regular file, a link to one, a dangling link
    // and a path that does not exist.
    for (const QString name : { "file", "link", "dangling", "missing" })
        EXPECT_EQ(AtomicFile::makeWay(folder + "/" + name, AtomicFile::Links::Follow), 0) << name.toStdString();
    // These are set aside, and setting them aside still counts as success.
    for (const QString name : { "pipe", "folder", "link-to-pipe" })
        EXPECT_EQ(AtomicFile::makeWay(folder + "/" + name, AtomicFile::Links::Follow), 0) << name.toStdString();
    // With links refused, even a link to a regular file is set aside.
    EXPECT_EQ(AtomicFile::makeWay(folder + "/link", AtomicFile::Links::Refuse), 0);
    EXPECT_EQ(AtomicFile::makeWay(folder + "/file", AtomicFile::Links::Refuse), 0);

    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (QString& name : left)
        name.remove(QRegularExpression("-\\d+$"));
    left.sort();
    // piped stays, because only the link to it was set aside.
    EXPECT_EQ(left, QStringList({ "dangling", "file", "folder.in-the-way", "link-to-pipe.in-the-way", "link.in-the-way",
                                  "pipe.in-the-way", "piped" }));
    EXPECT_EQ(readFile(folder + "/file"), "data");
}

// A link takes a file's place in one step, as a write does; Keep leaves
// what is there.
TEST(AtomicFile, MakesALinkInPlaceOfAFileOrBesideIt)
{
    const QString folder = freshTestFolder("atomic-link");
    ASSERT_EQ(AtomicFile::write(folder + "/entry", "override", 0644), 0);
    // Keep leaves the existing file in place, and it is still not a link.
    EXPECT_EQ(AtomicFile::makeLink(folder + "/entry", "../dotfiles/entry", AtomicFile::Existing::Keep), EEXIST);
    EXPECT_FALSE(QFileInfo(folder + "/entry").isSymLink());
    EXPECT_EQ(AtomicFile::makeLink(folder + "/entry", "../dotfiles/entry", AtomicFile::Existing::Replace), 0);
    // With nothing at the path, Keep simply makes the link.
    EXPECT_EQ(AtomicFile::makeLink(folder + "/other", "dotfiles/other", AtomicFile::Existing::Keep), 0);
    for (const auto& [name, target] : { std::pair { "entry", "../dotfiles/entry" }, std::pair { "other", "dotfiles/other" } }) {
        char written[256] = {};
        // readlink does not add a terminating NUL; the zeroed buffer and the size minus one leave
        // one in place.
        ASSERT_GT(::readlink(QFile::encodeName(folder + "/" + name).constData(), written, sizeof written - 1), 0);
        EXPECT_STREQ(written, target);
    }
    // No temporary link is left beside the two results.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({ "entry", "other" }));
}

// Only temporary files a writer of ours that still runs may be at are kept:
// its pid runs one of our programs (here the test's own), started before the
// file. Pid 1 and a pid another program has now are no writer of ours.
TEST(AtomicFile, RemovesTheLeftoversOfWritersThatNoLongerRun)
{
    const QString folder = freshTestFolder("atomic-leftovers");
    QProcess other;
    // The sleep's pid runs another program, which is the case named reused below.
    other.start("sleep", { "60" });
    ASSERT_TRUE(other.waitForStarted(5000));
    // Above the highest process ID the kernel gives out.
    const QString dead = QStringLiteral(".store.plist.lanternwick-999999999-aB3dE9");
    // Removed: pid 1 is no writer of ours.
    const QString init = QStringLiteral(".store.plist.lanternwick-1-aB3dE9");
    const QString reused = QStringLiteral(".store.plist.lanternwick-%1-aB3dE9").arg(other.processId());
    // Kept: this pid is the test's own and it started before the file was written.
    const QString running = QStringLiteral(".store.plist.lanternwick-%1-Zz09aq").arg(::getpid());
    // None of these follow the .<name>.lanternwick-<pid>-<suffix> form, so all stay.
    const QStringList others { ".store.plist.XXXXXX", "store.plist", ".other.lanternwick-notapid-aB3dE9" };
    for (const QString& name : QStringList { dead, init, reused, running } + others)
        ASSERT_EQ(AtomicFile::write(folder + "/" + name, "bytes", 0600), 0);
    // The link a killed writer was about to put in place, dangling or not.
    const QString deadLink = QStringLiteral(".entry.desktop.lanternwick-999999999-Qw12Er");
    // A leftover link is removed too, whether or not its target exists.
    ASSERT_EQ(::symlink("../dotfiles/entry.desktop", QFile::encodeName(folder + "/" + deadLink).constData()), 0);

    AtomicFile::removeLeftovers(folder);
    // The sleep is killed only after the sweep, so its pid was live and in use by another program
    // while the sweep ran.
    other.kill();
    other.waitForFinished(5000);
    EXPECT_FALSE(QFileInfo(folder + "/" + deadLink).isSymLink());
    const QStringList kept = others + QStringList { running };
    const QStringList left = entries(folder);
    // Compared as sets, because the order of the listing does not matter.
    EXPECT_EQ(QSet<QString>(left.cbegin(), left.cend()), QSet<QString>(kept.cbegin(), kept.cend()));
}
