/*
 * Tests the settings store: where its INI file lives, how values keep their types through the
 * file, how hand-edited or out-of-range text falls back, how registered factory values merge leaf
 * by leaf under the user's, the one-time schema migration, colour parsing, change signals and use
 * from several threads. The fixture gives each test its own Lanternwick.conf in a fresh folder.
 * Keys are dotted paths such as Logging.LogFilesToKeep, which the raw INI file stores as groups
 * (Logging/LogFilesToKeep). Many tests open a second UserDefaults on the same path, proving that a
 * setter reached the file and not just memory.
 */
#include "foundation/Log.h"
#include "foundation/MHUserSettingsKeys.h"
#include "foundation/UserDefaults.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimeZone>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString factoryDefaultsPath()
{
    // LW_SOURCE_DIR is pasted in at compile time, so the file is read from the source tree, not an
    // installed copy.
    return QStringLiteral(LW_SOURCE_DIR "/resources/FactoryDefaults.plist");
}

class UserDefaultsTest : public testing::Test {
protected:
    void SetUp() override
    {
        const QString name = QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
        // Each test writes into its own folder, named after the test.
        path = freshTestFolder("defaults-" + name) + "/Lanternwick.conf";
        defaults = std::make_unique<UserDefaults>(path);
    }
    // Writes an INI file as a person or an older version would have left it.
    void writeFile(const QByteArray& contents)
    {
        // The old object is dropped before the file is replaced and a new one is made after, so
        // the object under test reads only the hand-written contents.
        defaults.reset();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        defaults = std::make_unique<UserDefaults>(path);
    }

    QString path;
    std::unique_ptr<UserDefaults> defaults;
};

} // namespace

TEST_F(UserDefaultsTest, StandardFileFollowsXdgConfigHome)
{
    // The path is built from XDG_CONFIG_HOME; standard() must agree with standardFilePath().
    EXPECT_EQ(UserDefaults::standardFilePath(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/Lanternwick/Lanternwick.conf");
    EXPECT_EQ(UserDefaults::standard().filePath(), UserDefaults::standardFilePath());
}

// A pipe, a folder or a link at the settings' lock, and a pipe at the
// settings file: neither the start nor a write waits on them; each is set
// aside and the setting written. The link's target stays as it was.
TEST_F(UserDefaultsTest, WhatIsInTheWayOfTheFileOrItsLockIsSetAside)
{
    const QString folder = QFileInfo(path).path();
    // A file outside the settings folder with known contents; the last check proves the link
    // placed at the lock was never written through.
    const QString precious = freshTestFolder("defaults-elsewhere") + "/precious";
    QFile file(precious);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious user data");
    file.close();
    // Each entry names where the obstacle goes and how to make it; the POSIX calls return 0 on
    // success, checked at the ASSERT below.
    const QList<std::pair<QString, std::function<int(const QByteArray&)>>> obstacles {
        { "lock", [](const QByteArray& at) { return ::mkfifo(at.constData(), 0600); } },
        { "lock", [](const QByteArray& at) { return ::mkdir(at.constData(), 0700); } },
        { "lock", [&](const QByteArray& at) { return ::symlink(QFile::encodeName(precious).constData(), at.constData()); } },
        { "file", [](const QByteArray& at) { return ::mkfifo(at.constData(), 0600); } },
    };
    // Counts up each round (1 to 4), so every round writes a value the last one did not, and the
    // failure message names the round.
    quint64 written = 0;
    for (const auto& [where, make] : obstacles) {
        defaults.reset();
        // Each round starts from an empty folder, so only one obstacle is present at a time.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // The lock sits next to the file, at path + ".lock".
        const QString at = where == "lock" ? path + ".lock" : path;
        ASSERT_EQ(make(QFile::encodeName(at)), 0) << written;
        // Neither making the object nor the write below may block on a pipe.
        defaults = std::make_unique<UserDefaults>(path);
        defaults->setLoggingNumberOfFilesToKeep(++written);
        // A fresh object reading the number back proves the write reached the file.
        EXPECT_EQ(UserDefaults(path).loggingNumberOfFilesToKeep(), written);
        // Exactly one entry renamed to <name>.in-the-way-*; QDir::System is needed to list pipes
        // and links.
        EXPECT_EQ(QDir(folder).entryList({ QFileInfo(at).fileName() + ".in-the-way-*" }, QDir::AllEntries | QDir::System).size(), 1)
            << written;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "precious user data");
}

// Dotfile managers link the settings file on purpose: it stays a link, and
// the settings are written into its target.
TEST_F(UserDefaultsTest, ALinkAtTheFileIsWrittenThrough)
{
    defaults.reset();
    const QString target = freshTestFolder("defaults-dotfiles") + "/Lanternwick.conf";
    QFile::remove(path);
    // The settings path becomes a link to a file that does not yet exist in another folder.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
    defaults = std::make_unique<UserDefaults>(path);
    defaults->setLoggingNumberOfFilesToKeep(7);
    // Writing must not replace the link with a plain file.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(UserDefaults(target).loggingNumberOfFilesToKeep(), 7u);
}

TEST_F(UserDefaultsTest, ValuesKeepTheirTypeThroughTheFile)
{
    // A leap day, milliseconds and UTC test that the whole date and time survive the file.
    const QDateTime boot(QDate(2024, 2, 29), QTime(23, 59, 58, 125), QTimeZone::utc());
    // Holds INI separators, quotes, shell text, a "%1", a newline, a leading "@" (which QSettings
    // uses to mark encoded values) and a non-ASCII letter.
    const QString awkward = QStringLiteral("a;b=c \"q\" $HOME `x` %1 \n@start é");
    defaults->setIsLanternwickEnabled(true);
    defaults->setIsLaunchAfterRestart(false);
    defaults->setDelayBeforeItemsExecution(0.1f);
    // The largest quint64 shows the value is never narrowed on the way.
    defaults->setLoggingNumberOfFilesToKeep(std::numeric_limits<quint64>::max());
    defaults->setLastBootTime(boot);
    defaults->setSparkleFeedURL(awkward);

    UserDefaults second(path);
    EXPECT_TRUE(second.isLanternwickEnabled());
    EXPECT_FALSE(second.isLaunchAfterRestart());
    // A stored false counts as a user value, not as absence.
    EXPECT_TRUE(second.hasUserValue("IsLaunchAfterRestart"));
    // Exact float equality: 0.1f must come back bit for bit.
    EXPECT_EQ(second.delayBeforeItemsExecution(), 0.1f);
    EXPECT_EQ(second.loggingNumberOfFilesToKeep(), std::numeric_limits<quint64>::max());
    EXPECT_EQ(second.lastBootTime(), boot);
    EXPECT_EQ(second.sparkleFeedURL(), awkward);

    // Nested key paths are groups of the INI file, readable by hand.
    QSettings raw(path, QSettings::IniFormat);
    // Stored as plain decimal text, readable by hand.
    EXPECT_EQ(raw.value("Logging/LogFilesToKeep").toString(), "18446744073709551615");
}

TEST_F(UserDefaultsTest, MissingValuesReadAsNothing)
{
    // With no file value and no factory value, reads give false, zero, an invalid time and an
    // empty string.
    EXPECT_FALSE(defaults->isLanternwickEnabled());
    EXPECT_EQ(defaults->delayBeforeItemsExecution(), 0.0f);
    EXPECT_EQ(defaults->itemsListsSize(), 0u);
    EXPECT_FALSE(defaults->lastLoginTime().isValid());
    EXPECT_TRUE(defaults->sparkleFeedURL().isEmpty());
}

TEST_F(UserDefaultsTest, HandEditedValuesAreReadSafely)
{
    // "TRUE" in capitals still reads true, "0" reads false, -3 for an unsigned size reads 0, and
    // text that does not parse reads as 0 or an invalid time.
    writeFile("[General]\nIsLanternwickEnabled=TRUE\nShowWelcomeWindow=0\nItemsListsSize=-3\n"
              "DelayBeforeItemsExecution=abc\nLastBootTime=yesterday\n");
    EXPECT_TRUE(defaults->isLanternwickEnabled());
    EXPECT_FALSE(defaults->showWelcomeWindow());
    EXPECT_EQ(defaults->itemsListsSize(), 0u);
    EXPECT_EQ(defaults->delayBeforeItemsExecution(), 0.0f);
    EXPECT_FALSE(defaults->lastBootTime().isValid());
}

// A number the setting's type cannot hold would wrap around into another
// value (LogVerbosity 4294967299 into 3, the most verbose level).
TEST_F(UserDefaultsTest, ANumberTooLargeForItsTypeReadsAsTheFactoryValue)
{
    // 4294967299 is 2^32 + 3, and the items size exceeds even quint64.
    writeFile("[General]\nLogVerbosity=4294967299\nItemsListsSize=99999999999999999999999\n");
    defaults->registerDefaults({ { "LogVerbosity", 1 }, { "ItemsListsSize", 2 } });
    EXPECT_EQ(defaults->loggingVerbosityLevel(), 1u);
    EXPECT_EQ(defaults->itemsListsSize(), 2u);
    // After a rejected stored value, an in-range setter still takes effect.
    defaults->setLoggingVerbosityLevel(3);
    EXPECT_EQ(defaults->loggingVerbosityLevel(), 3u);
}

TEST_F(UserDefaultsTest, NumbersNoTimeOrSizeCanBeReadAsTheFactoryValue)
{
    defaults->registerDefaults({ { "Tweaking", QVariantMap { { "DefaultValues", QVariantMap { { "DelayLoginItemDefaultDelayValue", 5.0 } } } } } });
    // Infinities, NaN, 1e39 (past the float maximum), a negative delay and text all fall back to
    // the factory 5.0.
    for (const char* stored : { "inf", "-inf", "nan", "1e39", "-5", "abc" }) {
        writeFile(QByteArray("[Tweaking]\nDefaultValues\\DelayLoginItemDefaultDelayValue=") + stored + "\n");
        // Registered again because writeFile made a new object, which starts with no factory
        // values.
        defaults->registerDefaults({ { "Tweaking", QVariantMap { { "DefaultValues", QVariantMap { { "DelayLoginItemDefaultDelayValue", 5.0 } } } } } });
        EXPECT_EQ(defaults->delayLoginItemDefaultDelay(), 5.0f) << stored;
    }
    writeFile("[Tweaking]\nDefaultValues\\DelayLoginItemDefaultDelayValue=1e38\n");
    // 1e38 fits a float, so it is accepted as stored.
    EXPECT_EQ(defaults->delayLoginItemDefaultDelay(), 1e38f);
}

TEST_F(UserDefaultsTest, FactoryValuesFallBackLeafByLeaf)
{
    defaults->registerDefaults({ { "Logging", QVariantMap { { "LogFilesToKeep", 10 }, { "LogViews", true }, { "LogObservations", true } } },
                                 { "IsLanternwickEnabled", true } });
    defaults->setLoggingNumberOfFilesToKeep(3);
    defaults->setIsLoggingObservationsEnabled(false);

    EXPECT_EQ(defaults->loggingNumberOfFilesToKeep(), 3u);
    // LogViews comes from the factory while its sibling LogFilesToKeep comes from the user, so
    // fallback works per leaf, not per group.
    EXPECT_TRUE(defaults->isLoggingViewsEnabled());
    EXPECT_FALSE(defaults->isLoggingObservationsEnabled());
    EXPECT_TRUE(defaults->isLanternwickEnabled());

    // A later registration merges into the dictionaries instead of replacing them.
    defaults->registerDefaults({ { "Logging", QVariantMap { { "LogViews", false } } } });
    EXPECT_FALSE(defaults->isLoggingViewsEnabled());
    defaults->removeValue("Logging.LogFilesToKeep");
    // Removing the user value uncovers the factory value beneath it.
    EXPECT_EQ(defaults->loggingNumberOfFilesToKeep(), 10u);

    // Factory values are never written to the user's file.
    EXPECT_FALSE(QSettings(path, QSettings::IniFormat).contains("IsLanternwickEnabled"));

    // The whole picture: every leaf, the user's values over the factory's.
    const QVariantMap all = defaults->dictionaryRepresentation();
    EXPECT_EQ(all.value("IsLanternwickEnabled").toBool(), true);
    EXPECT_EQ(all.value("Logging.LogViews").toBool(), false);
    EXPECT_EQ(all.value("Logging.LogObservations").toString(), "false");
    EXPECT_EQ(all.value("Logging.LogFilesToKeep").toInt(), 10);
    EXPECT_FALSE(all.contains("Logging"));
}

TEST_F(UserDefaultsTest, FactoryDefaultsFileGivesEveryTuningValue)
{
    Error error;
    // On failure the Error out-parameter carries the reason, shown in the message.
    ASSERT_TRUE(defaults->registerDefaultsFromFile(factoryDefaultsPath(), &error)) << error.description().toStdString();
    EXPECT_GT(defaults->numberOfExecutionNotificationsPerSecond(), 0.0f);
    EXPECT_GT(defaults->networkScanInterval(), 0.0f);
    EXPECT_GT(defaults->itemInspectorViewHeight(), 350.0f);
    EXPECT_FALSE(defaults->mainWindowHorizontalConstraints().isEmpty());
    EXPECT_EQ(defaults->loggingNumberOfFilesToKeep(), 10u);
    EXPECT_TRUE(defaults->isLanternwickEnabled());
    // No factory value may pretend the settings are already migrated.
    EXPECT_FALSE(defaults->value("DefaultsSchemaVersion").isValid());

    // Every colour in the file parses: a failure would be logged and read as transparent.
    const QList<RgbaColor> colors {
        defaults->loginItemViewCellDelimiterColor(), defaults->itemTableRowViewExecutingBackgroundColor(),
        defaults->itemTableRowViewExecutionPreventedBackgroundColor(), defaults->itemTableRowViewAlternateBackgroundColor(),
        defaults->itemDisabledActionIconColor(), defaults->utilityRowViewInsideColor(),
        defaults->startupConditionsListViewTextColor(), defaults->startupConditionsListViewBorderColor(),
        defaults->startupConditionsListViewBackgroundColor(), defaults->startupConditionsListViewSimulationAllowTextColor(),
        defaults->startupConditionsListViewSimulationAllowBorderColor(), defaults->startupConditionsListViewSimulationAllowBackgroundColor(),
        defaults->startupConditionsListViewSimulationPreventTextColor(), defaults->startupConditionsListViewSimulationPreventBorderColor(),
        defaults->startupConditionsListViewSimulationPreventBackgroundColor(), defaults->itemInspectorItemsTableAlternateBackgroundColor(),
        defaults->itemInspectorItemsTableDelimiterColor(), defaults->itemInspectorItemsRowDelimiterColor(),
        defaults->aboutViewCreditsFadeColor1(),
    };
    // A colour that fails to parse reads as genericTransparent, so none may equal it.
    for (const RgbaColor& color : colors)
        EXPECT_NE(color, RgbaColor::genericTransparent()) << color.logDescription().toStdString();
}

TEST_F(UserDefaultsTest, ListHeightFollowsListSize)
{
    defaults->registerDefaults({ { "Layout", QVariantMap { { "SimpleItemView", QVariantMap { { "CellHeight", 20.0 } } },
                                                         { "LoginItemView", QVariantMap { { "CellHeight", 50.0 } } } } } });
    // Size 0 (the unset default) uses the LoginItemView cell height of 50; sizes 1 and 2 both use
    // the SimpleItemView height of 20.
    EXPECT_EQ(defaults->itemsListsHeightBasedOnCurrentSizeSetting(), 50.0f);
    defaults->setItemsListsSize(1);
    EXPECT_EQ(defaults->itemsListsHeightBasedOnCurrentSizeSetting(), 20.0f);
    defaults->setItemsListsSize(2);
    EXPECT_EQ(defaults->itemsListsHeightBasedOnCurrentSizeSetting(), 20.0f);
}

TEST_F(UserDefaultsTest, ChangedIsEmittedAfterEverySet)
{
    QStringList seen;
    // The signal carries the dotted key, once per set or removal.
    QObject::connect(defaults.get(), &UserDefaults::changed, [&](const QString& key) {
        seen << key;
        // The new value is already readable from the handler.
        if (key == "IsLanternwickEnabled") {
            EXPECT_TRUE(defaults->isLanternwickEnabled());
        }
    });
    defaults->setIsLanternwickEnabled(true);
    defaults->setLoggingNumberOfFilesToKeep(4);
    defaults->removeValue("Logging.LogFilesToKeep");
    // Removing a value emits changed too, just like setting it.
    EXPECT_EQ(seen, (QStringList { MHUserSettingsKeys.isLanternwickEnabled, "Logging.LogFilesToKeep", "Logging.LogFilesToKeep" }));
}

TEST(UserSettingsKeys, TwentySixKeysInOrder)
{
    // Checks the 26 keys at fixed places, so a reordering or renaming shows here.
    const auto keys = MHUserSettingsKeys.inOrder();
    EXPECT_STREQ(keys.front(), "IsNotificationCenterEnabled");
    EXPECT_STREQ(keys[1], "IsLanternwickEnabled");
    EXPECT_STREQ(keys[16], "LastBootTime");
    EXPECT_STREQ(keys[20], "LogVerbosity");
    EXPECT_STREQ(keys[22], "Logging.LogFilesToKeep");
    EXPECT_STREQ(keys.back(), "SUFeed");
}

TEST_F(UserDefaultsTest, MigrationMovesOldKeysOnce)
{
    // Keys under their old names, from before the schema version was stored.
    writeFile("[General]\nStartupAutoCloseDelay=7.5\nEnableLanternwick=false\nUseDelayBeforeExecuting=true\n");
    defaults->registerDefaults({ { "IsLanternwickEnabled", true }, { "IsItemsExecutionAfterLaunchEnabled", true } });
    defaults->migrateUserDefaults();

    // Each old value is moved to its new key, carrying its type with it.
    EXPECT_EQ(defaults->delayBeforeAutoClosingAfterItemsExecution(), 7.5f);
    EXPECT_FALSE(defaults->isLanternwickEnabled());
    EXPECT_TRUE(defaults->isDelayBeforeItemsExecutionEnabled());
    EXPECT_FALSE(defaults->hasUserValue("StartupAutoCloseDelay"));
    EXPECT_FALSE(defaults->hasUserValue("EnableLanternwick"));
    // An absent old key leaves the factory value in force.
    EXPECT_FALSE(defaults->hasUserValue("IsItemsExecutionAfterLaunchEnabled"));
    EXPECT_TRUE(defaults->isItemsExecutionAfterLaunchEnabled());
    // Migration records schema version 2, so later runs skip it.
    EXPECT_EQ(defaults->versionOfUserDefaultsSchema(), 2.0f);
}

TEST_F(UserDefaultsTest, MigrationOfAnEmptyDomainOnlyStoresTheVersion)
{
    defaults->migrateUserDefaults();
    // With nothing to move, the version is the only key written.
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).allKeys(), QStringList { "DefaultsSchemaVersion" });
    EXPECT_EQ(defaults->versionOfUserDefaultsSchema(), 2.0f);
}

TEST_F(UserDefaultsTest, CurrentSchemaLeavesOldKeysAlone)
{
    // At version 2 nothing is moved, and the old key stays as written.
    writeFile("[General]\nDefaultsSchemaVersion=2\nStartupAutoCloseDelay=7.5\n");
    defaults->migrateUserDefaults();
    EXPECT_TRUE(defaults->hasUserValue("StartupAutoCloseDelay"));
    EXPECT_FALSE(defaults->hasUserValue("DelayBeforeAutoClosingAfterItemsExecution"));

    // At version 1 the steps after it still run, so migration goes step by step from the stored
    // version.
    writeFile("[General]\nDefaultsSchemaVersion=1\nExecuteItemsAfterSleep=true\n");
    defaults->migrateUserDefaults();
    EXPECT_TRUE(defaults->isItemsExecutionAfterAwakingFromSleepEnabled());
}

TEST(RgbaColor, ParsesLabelledComponents)
{
    QString problem;
    // Labels ignore case, spaces are optional, a leading-dot number like ".5" is accepted and
    // trailing words are ignored.
    EXPECT_EQ(RgbaColor::fromString("r0.5 g0.25 b0 a1", "k", &problem), (RgbaColor { 0.5, 0.25, 0, 1 }));
    EXPECT_EQ(RgbaColor::fromString("R0.5 G0.25 B0 A1", "k", &problem), (RgbaColor { 0.5, 0.25, 0, 1 }));
    EXPECT_EQ(RgbaColor::fromString("  r1g.5  b 0.75 a0 trailing words", "k", &problem), (RgbaColor { 1, 0.5, 0.75, 0 }));
    // Without a key name, a parsed colour with zero alpha compares equal to genericTransparent.
    EXPECT_EQ(UserDefaults::newColorRefFromString("r1 g1 b1 a0"), RgbaColor::genericTransparent());
}

TEST(RgbaColor, ReportsEachMalformedPart)
{
    // Parts are checked r, g, b, a in turn; the message names the first missing label, missing
    // number or value outside 0 to 1 ("a1e9" reads as 1e9).
    const QList<std::pair<QString, QString>> cases {
        { "", "Prefix 'r' missing in  for key K!" },
        { "x1 g1 b1 a1", "Prefix 'r' missing in x1 g1 b1 a1 for key K!" },
        { "r g1 b1 a1", "Red value missing in r g1 b1 a1 for key K!" },
        { "r1 b1 a1", "Prefix 'g' missing in r1 b1 a1 for key K!" },
        { "r1 g- b1 a1", "Green value missing in r1 g- b1 a1 for key K!" },
        { "r1 g1 b1", "Prefix 'a' missing in r1 g1 b1 for key K!" },
        { "r1 g1 b1 a", "Alpha value missing in r1 g1 b1 a for key K!" },
        { "r1.5 g1 b1 a1", "Red value out of range in r1.5 g1 b1 a1 for key K!" },
        { "r1 g1 b-0.1 a1", "Blue value out of range in r1 g1 b-0.1 a1 for key K!" },
        { "r1 g1 b1 a1e9", "Alpha value out of range in r1 g1 b1 a1e9 for key K!" },
    };
    for (const auto& [text, message] : cases) {
        QString problem;
        EXPECT_FALSE(RgbaColor::fromString(text, "K", &problem).has_value()) << text.toStdString();
        EXPECT_EQ(problem, message);
        // The convenience form reports nothing back and gives transparent on any failure.
        EXPECT_EQ(UserDefaults::newColorRefFromString(text, "K"), RgbaColor::genericTransparent());
    }
}

TEST_F(UserDefaultsTest, ColoursAreReadOncePerProcess)
{
    // The second colour does not parse and so reads as transparent.
    writeFile("[Layout]\nAboutView\\CreditsFadeColor1=r0.5 g0.25 b0 a1\nAboutView\\CreditsFadeColor2=not a colour\n");
    EXPECT_EQ(defaults->aboutViewCreditsFadeColor1(), (RgbaColor { 0.5, 0.25, 0, 1 }));
    EXPECT_EQ(defaults->aboutViewCreditsFadeColor2(), RgbaColor::genericTransparent());

    defaults->setString("Layout.AboutView.CreditsFadeColor1", "r1 g1 b1 a1");
    // This object keeps returning the colour it first read, although the file now holds white.
    EXPECT_EQ(defaults->aboutViewCreditsFadeColor1(), (RgbaColor { 0.5, 0.25, 0, 1 }));
    // A new object on the same path reads the new value.
    EXPECT_EQ(UserDefaults(path).aboutViewCreditsFadeColor1(), (RgbaColor { 1, 1, 1, 1 }));
}

TEST_F(UserDefaultsTest, AColourTellsWhetherTheUserChoseIt)
{
    writeFile("[Layout]\nAboutView\\CreditsFadeColor1=r0.5 g0.25 b0 a1\n");
    defaults->registerDefaults({ { "Layout", QVariantMap { { "AboutView", QVariantMap { { "CreditsFadeColor2", "r0 g0 b0 a1" } } } } } });
    // A value from the user's file is marked as chosen; one from the factory values is not.
    EXPECT_TRUE(defaults->aboutViewCreditsFadeColor1().isChosenByUser);
    EXPECT_FALSE(defaults->aboutViewCreditsFadeColor2().isChosenByUser);
    EXPECT_EQ(defaults->aboutViewCreditsFadeColor2(), (RgbaColor { 0, 0, 0, 1 }));
}

TEST_F(UserDefaultsTest, ConcurrentReadsAndWrites)
{
    // Four readers race against one writer that switches the interval between 10 and 20; any other
    // value read counts as a bad read.
    defaults->registerDefaults({ { "Tweaking", QVariantMap { { "Timings", QVariantMap { { "NetworkScanInterval", 10.0 } } } } } });
    std::atomic<bool> stop { false };
    std::atomic<int> badReads { 0 };
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                const float interval = defaults->networkScanInterval();
                if (interval != 10.0f && interval != 20.0f)
                    ++badReads;
                defaults->startupConditionsListViewTextColor();
                defaults->isLanternwickEnabled();
            }
        });
    }
    // 200 alternating writes, with the readers also reading a colour and a flag in the meantime.
    for (int i = 0; i < 200; ++i) {
        defaults->setFloat("Tweaking.Timings.NetworkScanInterval", i % 2 ? 20.0f : 10.0f);
        defaults->setIsLanternwickEnabled(i % 2);
    }
    // The readers are stopped and joined before the counter is checked.
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(badReads, 0);
}
