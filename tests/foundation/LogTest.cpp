/*
 * Exercises the logging layer through its public calls: the table that turns a verbosity into a
 * level mask, the level names, macros that skip building their arguments when a level is masked
 * off, and the file sink that log_initialize sets up. The fixture points XDG_STATE_HOME at a fresh
 * folder for each test, so the logs land in state/Lanternwick/log. Afterwards it restores gLogMask
 * and turns file logging off, so one test's open file never reaches the next. File tests compare
 * captured standard output with the file's bytes, rotate against hand-made names, and put files or
 * links where the folder should be.
 */
#include "foundation/Log.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Returns the whole file decoded as UTF-8, for tests that only search the log text.
QString readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Creates an empty file or empties an existing one; a gtest fatal assertion returns only from this
// helper, not from the calling test.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class LogFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Saved because several tests lower or raise the global mask.
        savedMask = gLogMask;
        // The folder is named after the test, so no two tests share log files.
        state = freshTestFolder(QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The log code is expected to place its folder under this variable, at state +
        // "/Lanternwick/log".
        qputenv("XDG_STATE_HOME", state.toUtf8());
        logs = state + "/Lanternwick/log";
    }
    void TearDown() override
    {
        gLogMask = savedMask;
        // Passing false closes the file sink (see NoFileWhenFileLoggingIsOff), so the next test
        // starts with no open log.
        log_initialize(false);
    }
    // Lists files and folders sorted by name, without "." and "..", for the rotation checks.
    QStringList entries() const { return QDir(logs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name); }

    int32_t savedMask = 0;
    QString state;
    QString logs;
};

} // namespace

TEST(LogLevels, VerbosityTableAndNames)
{
    // Verbosities 1, 2 and 3 each set one more low bit than the last (31, 63, 127); every other
    // input, including 0, negatives and INT32_MIN, falls back to 7.
    EXPECT_EQ(log_mask_for_verbosity(1), 31);
    EXPECT_EQ(log_mask_for_verbosity(2), 63);
    EXPECT_EQ(log_mask_for_verbosity(3), 127);
    for (int other : { 0, 4, -1, 100, INT32_MIN })
        EXPECT_EQ(log_mask_for_verbosity(other), 7) << other;

    EXPECT_EQ(log_level_name(LOG_LEVEL_FATAL), "FATAL");
    EXPECT_EQ(log_level_name(LOG_LEVEL_WARN), "WARN");
    EXPECT_EQ(log_level_name(LOG_LEVEL_NORMAL), "NORMAL");
    EXPECT_EQ(log_level_name(LOG_LEVEL_VERBOSE), "VERBOSE");
    EXPECT_EQ(log_level_name(LOG_LEVEL_DEBUG), "DEBUG");
    // A value the name table does not cover reads as UNKNOWN; 3 serves as such a value here.
    EXPECT_EQ(log_level_name(3), "UNKNOWN");
}

TEST(LogLevels, DisabledLevelFormatsNothing)
{
    const int32_t saved = gLogMask;
    gLogMask = log_mask_for_verbosity(0);
    int evaluated = 0;
    // Counts calls, proving that a masked-off macro checks the mask before it evaluates its
    // arguments.
    auto expensive = [&] { ++evaluated; return QStringLiteral("x"); };
    LOG_DEBUG("never %1", expensive());
    LOG_INFO("never %1", expensive());
    EXPECT_EQ(evaluated, 0);
    // Views have a second gate: even with every level on (127), the view macro evaluates nothing
    // while this flag is false.
    gLogViewsEnabled = false;
    gLogMask = 127;
    LOG_VIEW_DEBUG("gated %1", expensive());
    EXPECT_EQ(evaluated, 0);
    // Restored by hand because this plain TEST has no fixture to do it.
    gLogMask = saved;
}

TEST_F(LogFileTest, LineFormatInFileAndOnStandardOutput)
{
    // File logging on, keeping ten files.
    log_initialize(true, 10);
    ASSERT_FALSE(log_file_path().isEmpty());
    testing::internal::CaptureStdout();
    // The arguments hold "%1" and "$HOME"; the expected line shows they are printed literally,
    // never substituted a second time.
    LOG_NORMAL("Grüße %1 at %2 (%3)", QStringLiteral("naïve 日本"), 42, QStringLiteral("100%1 $HOME `x`"));
    const QByteArray printed = QByteArray::fromStdString(testing::internal::GetCapturedStdout());

    QFile file(log_file_path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // File and standard output must carry the very same bytes.
    EXPECT_EQ(written, printed);
    // Shape: HH:MM:SS.mmm, then [source file:line], " - ", the level name, the message, and one
    // newline.
    static const QRegularExpression line(
        "^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[LogTest\\.cpp:\\d+\\] - NORMAL Grüße naïve 日本 at 42 \\(100%1 \\$HOME `x`\\)\n$");
    EXPECT_TRUE(line.match(QString::fromUtf8(written)).hasMatch()) << written.toStdString();
    // The log file must not be writable by the group or by others.
    EXPECT_EQ(QFile(log_file_path()).permissions() & (QFile::WriteGroup | QFile::WriteOther), 0);
}

// A path from a request is one piece of one line, whatever characters it holds.
TEST_F(LogFileTest, TextFromOutsideCannotForgeLines)
{
    log_initialize(false);
    testing::internal::CaptureStdout();
    // The path holds a newline, a carriage return, an escape sequence, a literal backslash text
    // and U+2028, each able to break or fake a line.
    const QString path = QStringLiteral("/tmp/a\n12:00:00.000 [x.cpp:1] - ERROR forged\r\x1b[2J\\x0a") + QChar(0x2028) + QStringLiteral("end");
    LOG_NORMAL("Creating %1", log_escaped(path));
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    // A single newline proves the whole message stayed on one line.
    EXPECT_EQ(printed.count(QLatin1Char('\n')), 1) << printed.toStdString();
    // Control characters become \xNN, U+2028 becomes \x2028, and the backslash itself becomes
    // \x5c, so the literal text "\x0a" cannot pass for an escaped newline.
    EXPECT_TRUE(printed.endsWith(QStringLiteral(
        "Creating /tmp/a\\x0a12:00:00.000 [x.cpp:1] - ERROR forged\\x0d\\x1b[2J\\x5cx0a\\x2028end\n")))
        << printed.toStdString();
}

// The steps before the set-up (the container migration) log into the file,
// at the verbosity the set-up brings.
TEST_F(LogFileTest, LinesHeldBeforeTheSetUpReachTheFileAtItsVerbosity)
{
    // At log time every level passes, so any filtering seen later must happen when the held lines
    // are released.
    gLogMask = 127;
    log_hold_until_initialized();
    testing::internal::CaptureStdout();
    LOG_DEBUG("Moving %1 out of the container...", 1);
    LOG_WARN("Failed moving %1 out of the container!", 2);
    // While held, nothing reaches standard output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Lowered to the verbosity-0 mask before the set-up: DEBUG is dropped and WARN kept, so held
    // lines are judged by the mask in force at log_initialize.
    gLogMask = log_mask_for_verbosity(0);
    testing::internal::CaptureStdout();
    log_initialize(true, 10);
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    const QString written = readFile(log_file_path());
    EXPECT_TRUE(written.contains("WARN Failed moving 2 out of the container!")) << written.toStdString();
    EXPECT_FALSE(written.contains("Moving 1")) << written.toStdString();
    // Held lines are released to both outputs, byte for byte the same.
    EXPECT_EQ(printed, written);

    // Once set up, lines go out at once.
    testing::internal::CaptureStdout();
    LOG_ERROR("Later");
    EXPECT_TRUE(QString::fromStdString(testing::internal::GetCapturedStdout()).contains("ERROR Later"));
}

TEST_F(LogFileTest, NoFileWhenFileLoggingIsOff)
{
    log_initialize(false);
    EXPECT_TRUE(log_file_path().isEmpty());
    // Turning file logging off creates no folder at all.
    EXPECT_FALSE(QDir(logs).exists());
    LOG_NORMAL("standard output only");
}

TEST_F(LogFileTest, RotationRemovesOnlyOurOldestFiles)
{
    // Twelve files of ours, made in scrambled order, so that only sorting by name decides which
    // are oldest.
    QDir().mkpath(logs);
    // 12 of our own files, created in a scrambled order, and foreign entries.
    for (int day : { 7, 1, 12, 3, 9, 2, 11, 4, 10, 5, 8, 6 })
        touch(logs + QStringLiteral("/Lanternwick-2016-03-%1-081502.log").arg(day, 2, 10, QChar('0')));
    touch(logs + "/notes.txt");
    touch(logs + "/Lanternwick-backup.log");
    // A folder whose name matches our pattern, which rotation must leave alone.
    QDir().mkpath(logs + "/Lanternwick-2000-01-01-000000.log");

    // Twelve old files plus the new one make 13; keeping 10 removes the three oldest by name, days
    // 01 to 03.
    log_initialize(true, 10);

    const QStringList left = entries();
    EXPECT_FALSE(left.contains("Lanternwick-2016-03-01-081502.log"));
    EXPECT_FALSE(left.contains("Lanternwick-2016-03-02-081502.log"));
    EXPECT_FALSE(left.contains("Lanternwick-2016-03-03-081502.log"));
    EXPECT_TRUE(left.contains("Lanternwick-2016-03-04-081502.log"));
    EXPECT_TRUE(left.contains("notes.txt"));
    EXPECT_TRUE(left.contains("Lanternwick-backup.log"));
    EXPECT_TRUE(QFileInfo(logs + "/Lanternwick-2000-01-01-000000.log").isDir());
    // Nine surviving old files plus the new one give ten; the folder matches the pattern too,
    // giving 11.
    EXPECT_EQ(left.filter(QRegularExpression("^Lanternwick-\\d{4}-\\d\\d-\\d\\d-\\d{6}(-\\d+)?\\.log$")).size(), 10 + 1)
        << "ten files of ours plus the foreign folder that merely looks like one";
}

TEST_F(LogFileTest, FilesToKeepZeroMeansTenAndOneKeepsOnlyTheNewFile)
{
    QDir().mkpath(logs);
    for (int day = 1; day <= 12; ++day)
        touch(logs + QStringLiteral("/Lanternwick-2016-03-%1-081502.log").arg(day, 2, 10, QChar('0')));
    // Zero acts as ten: 12 old files plus the new one are cut back to 10.
    log_initialize(true, 0);
    EXPECT_EQ(entries().size(), 10);

    // One keeps only the file just created, removing even the previous start's file.
    log_initialize(true, 1);
    EXPECT_EQ(entries(), QStringList { QFileInfo(log_file_path()).fileName() });
}

TEST_F(LogFileTest, SameSecondStartsKeepTheEarlierLog)
{
    // Three starts in quick succession; names differing only by second are told apart by the
    // optional "-N" suffix that the rotation pattern allows.
    log_initialize(true, 10);
    const QString first = log_file_path();
    LOG_NORMAL("first start");
    log_initialize(true, 10);
    const QString second = log_file_path();
    LOG_NORMAL("second start");
    log_initialize(true, 10);
    const QString third = log_file_path();

    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_TRUE(readFile(first).contains("first start"));
    // A new start opens its own file and never appends to the earlier one.
    EXPECT_FALSE(readFile(first).contains("second start"));
    EXPECT_TRUE(readFile(second).contains("second start"));
    EXPECT_EQ(entries().size(), 3);
}

TEST_F(LogFileTest, UncreatableFolderLeavesStandardOutputOnly)
{
    // With a file in the way, the folder cannot be made; logging must fall back to standard output
    // and yield an empty path.
    touch(state + "/Lanternwick");  // a file where the folder should be
    log_initialize(true, 10);
    EXPECT_TRUE(log_file_path().isEmpty());
    LOG_NORMAL("still written to standard output");
}

// A link at the log folder is set aside, not written through: the logs stay
// in the program's own folder and the link's target stays empty.
TEST_F(LogFileTest, ALinkAtTheFolderIsSetAsideNotFollowed)
{
    const QString elsewhere = freshTestFolder("log-link-target");
    QDir().mkpath(state + "/Lanternwick");
    // The log folder is a link to a folder outside the program's own.
    ASSERT_TRUE(QFile::link(elsewhere, logs));
    log_initialize(true, 10);
    LOG_NORMAL("kept at home");
    // The link is replaced by a real folder, and the new file is written there.
    EXPECT_FALSE(QFileInfo(logs).isSymLink());
    EXPECT_TRUE(log_file_path().startsWith(logs + "/")) << log_file_path().toStdString();
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    // The link is renamed to log.in-the-way-*; QDir::System widens the listing so the entry is
    // counted whatever kind it is.
    EXPECT_EQ(QDir(state + "/Lanternwick").entryList({ "log.in-the-way-*" }, QDir::AllEntries | QDir::System).size(), 1);
}
