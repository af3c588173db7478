// The service for real over a bus: per-client callbacks, clients leaving, and
// the program activated by the bus from its service file.
#include "FakeLoginItemsList.h"
#include "PrivateBus.h"
#include "TestClient.h"
#include "support/TestHome.h"

#include "foundation/MHItemDataKeys.h"
#include "foundation/UserDefaults.h"
#include "keelhouse/KeelhouseBus.h"
#include "keelhouse/KeelhouseClient.h"
#include "keelhouse/KeelhouseService.h"
#include "keelhouse/KeelhouseServiceFile.h"
#include "keelhouse/SystemItemsServerExporter.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets a private bus of its own in a fresh folder, and a service run in this process
// whose login items come from FakeLoginItemsList objects that all read and write one shared state.
class KeelhouseBusTest : public testing::Test {
protected:
    void SetUp() override
    {
        bus = std::make_unique<PrivateBus>(freshTestFolder("bus"));
        // ASSERT ends the test at once if the bus process did not come up, so no test talks to a
        // missing bus.
        ASSERT_TRUE(bus->isRunning());
    }
    void TearDown() override
    {
        // Destroys the service before dropping the connection named "service" that the
        // one-argument start opens. A test that starts the service on a connection of another name
        // resets the service and disconnects that connection itself.
        service.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    }

    void startServiceInProcess(int idleMs, const QDBusConnection& connection)
    {
        // The lambda ignores its optional argument, and each handler it builds wraps a new fake
        // list over the same state. Entries a test adds to state are what the service then reads.
        KeelhouseDelegate delegate([this](const std::optional<QString>&) { return std::make_unique<LoginItemsHandler>(std::make_unique<FakeLoginItemsList>(state)); });
        // idleMs is how long the service waits without clients before going idle. 60000 keeps it
        // busy through a test, while 50 lets the leaving test see idle quickly.
        service = std::make_unique<KeelhouseService>(connection, delegate, idleMs);
        ASSERT_TRUE(service->start());
    }
    // Connects under the name "service", the one TearDown disconnects.
    void startServiceInProcess(int idleMs) { startServiceInProcess(idleMs, QDBusConnection::connectToBus(bus->address(), QStringLiteral("service"))); }

    std::unique_ptr<PrivateBus> bus;
    // Shared between the fixture and every fake list the delegate makes, so the test and the
    // service see one list.
    std::shared_ptr<FakeListState> state = std::make_shared<FakeListState>();
    std::unique_ptr<KeelhouseService> service;
};

TEST_F(KeelhouseBusTest, TwoClientsReceiveOnlyTheirOwnCallbacks)
{
    startServiceInProcess(60000);
    // Not among the reader's ignored items, so it should come back to the reader as an unknown
    // item.
    state->add("Stranger", "/apps/stranger");
    TestClient reader(bus->address(), "reader");
    TestClient creator(bus->address(), "creator");

    // Both requests are sent before either reply is awaited, so the service handles two clients at
    // once.
    reader.client.readSystemItemsWithIgnoredItems({}, { QVariantMap { { MHItemDataKeys::type, "file" }, { MHItemDataKeys::path, "/apps/x" } } }, "/opt/lw/lanternwick");
    creator.client.createSystemItemsWithItems({ QVariantMap { { "path", "/apps/new" }, { "name", "New \"one\"" } } });

    ASSERT_TRUE(waitFor([&] { return reader.server.calls.contains("KeelhouseDidEndReading") && creator.server.calls.contains("KeelhouseDidEndCreating"); }));
    EXPECT_TRUE(reader.server.calls.contains("KeelhouseDidFindUnknownItem /apps/stranger"));
    // Callbacks of the creator's request must not reach the reader: each client hears only its
    // own.
    EXPECT_FALSE(reader.server.calls.contains("KeelhouseDidBeginCreating"));
    EXPECT_EQ(creator.server.calls, QStringList({ "KeelhouseDidBeginCreating", "KeelhouseDidBeginCreatingItem /apps/new",
                                                 "KeelhouseDidEndCreatingItem /apps/new", "KeelhouseDidEndCreating" }));
    // Quotes in the name arrive unchanged in the item record of the callback.
    EXPECT_EQ(creator.server.items.first().value("name"), "New \"one\"");
    // Both clients are still on the bus and still counted.
    EXPECT_EQ(service->clientCount(), 2);
}

// The program takes its name before its event loop runs, so a client's first
// requests can arrive before it: its connection must hand each over as it
// comes, or a request could overtake the set-up of its endpoint.
TEST_F(KeelhouseBusTest, TheProgramsConnectionHandsOverRequestsThatCameBeforeTheEventLoop)
{
    const QByteArray sessionBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Points the session bus variable at the private bus just long enough for connectToSessionBus
    // to connect there, then restores it for the rest of the process.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
    QDBusConnection connection = KeelhouseService::connectToSessionBus();
    qputenv("DBUS_SESSION_BUS_ADDRESS", sessionBus);
    startServiceInProcess(60000, connection);
    TestClient client(bus->address(), "early");
    // Sent straight away, while the service's events are not yet being processed by any event
    // loop.
    client.client.createSystemItemsWithItems({ QVariantMap { { "path", "/apps/new" } } });

    // Round trips behind the requests, through the bus and then through the
    // service's connection, so that the requests have reached it.
    ASSERT_TRUE(client.connection.interface()->isServiceRegistered(KeelhouseBus::serviceName()).value());
    // Asks, over the service's own connection, whether the client's unique name is known. The
    // reply comes after anything the bus had already queued for that connection.
    ASSERT_TRUE(connection.interface()->isServiceRegistered(client.connection.baseService()).value());
    // Delivers what the connection has handed over, without an event loop.
    QCoreApplication::sendPostedEvents(service.get());
    // The client is already counted after only the posted events were delivered, so its
    // registration was handed over without a running loop.
    EXPECT_EQ(service->clientCount(), 1);
    ASSERT_TRUE(waitFor([&] { return client.server.calls.contains("KeelhouseDidEndCreating"); }));
    EXPECT_EQ(client.server.calls, QStringList({ "KeelhouseDidBeginCreating", "KeelhouseDidBeginCreatingItem /apps/new",
                                                "KeelhouseDidEndCreatingItem /apps/new", "KeelhouseDidEndCreating" }));
    // The connection here is not named "service", so TearDown would not drop it; it is dropped
    // after the service is gone.
    service.reset();
    QDBusConnection::disconnectFromBus(connection.name());
}

TEST_F(KeelhouseBusTest, ClientThatLeavesIsDroppedAndTheServiceGoesIdle)
{
    startServiceInProcess(50);
    // Records each emission of idle, so the test can check it fired exactly once.
    QSignalSpy idle(service.get(), &KeelhouseService::idle);
    {
        // The client lives only in this block; leaving the block takes it off the bus.
        TestClient client(bus->address(), "leaving");
        ASSERT_TRUE(waitFor([&] { return service->clientCount() == 1; }));
        EXPECT_TRUE(idle.isEmpty());
    }
    // Once the client leaves, the count falls to zero and idle fires once, after the 50 ms wait.
    ASSERT_TRUE(waitFor([&] { return service->clientCount() == 0 && idle.count() == 1; }));
}

// The service writes into the user's journal: only what the application's
// verbosity lets through, never its DEBUG lines at the factory verbosity.
TEST_F(KeelhouseBusTest, TheProgramLogsAtTheApplicationsVerbosity)
{
    // 0 is the level at which no DEBUG or INFO line may show; 3 is the level at which the exit
    // INFO line must show.
    for (const int verbosity : { 0, 3 }) {
        const QString config = freshTestFolder(QStringLiteral("verbosity-%1").arg(verbosity));
        // The program reads this file through the XDG_CONFIG_HOME set below, so each run sees only
        // its own verbosity.
        UserDefaults(config + "/Lanternwick/Lanternwick.conf").setLoggingVerbosityLevel(quint64(verbosity));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus->address());
        environment.insert("XDG_CONFIG_HOME", config);
        // With no client ever connecting, the program exits on its own 100 ms after starting.
        environment.insert(KeelhouseBus::idleTimeEnvironmentVariable, "100");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(KEELHOUSE_PROGRAM, QStringList());
        // waitForFinished returns false on the 30 s timeout, and the ASSERT then stops the loop.
        ASSERT_TRUE(program.waitForFinished(30000)) << verbosity;
        const QString output = QString::fromUtf8(program.readAll());
        EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
        // Its INFO line as it leaves.
        EXPECT_EQ(output.contains("No client left, exiting"), verbosity == 3) << output.toStdString();
        // At level 0, neither marker may appear anywhere in the merged output.
        if (verbosity == 0) {
            EXPECT_FALSE(output.contains(" - DEBUG ") || output.contains(" - INFO ")) << output.toStdString();
        }
    }
}

TEST_F(KeelhouseBusTest, BusActivatesTheProgramThatServesEveryOperationAndExitsWhenIdle)
{
    // A bus of its own whose activated services exit soon after their last client.
    QProcessEnvironment extra;
    extra.insert(KeelhouseBus::idleTimeEnvironmentVariable, "300");
    // Replaces the fixture's bus. The extra environment reaches the programs the bus activates,
    // giving them a 300 ms idle time.
    bus = std::make_unique<PrivateBus>(freshTestFolder("activation"), extra);
    ASSERT_TRUE(bus->isRunning());
    // contentsFor returns an optional; it holds a value for this path, and the bus starts the
    // program from that file on the first call.
    ASSERT_TRUE(bus->installService(KeelhouseBus::serviceName(), *KeelhouseServiceFile::contentsFor(KEELHOUSE_PROGRAM)));

    // Where the activated program writes entries, under the test process's own config folder.
    const QString autostart = qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart";
    const QString apps = freshTestFolder("apps");
    const QString lanternwick = apps + "/lanternwick";
    // The space, dollar sign and quotes test how the item's path is quoted and turned into a file
    // name; the uninstall below expects item-1-x.desktop.
    const QString item = apps + "/item $1 'x'";
    for (const QString& path : { lanternwick, item }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Empty files, but executable by their owner.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Kept in an optional so the client can be destroyed further down while the test goes on.
    std::optional<TestClient> client;
    client.emplace(bus->address(), "application");
    // The first call to the service name makes the bus activate the program.
    client->client.readSystemItemsWithIgnoredItems({}, {}, lanternwick);
    ASSERT_TRUE(waitFor([&] { return client->server.calls.contains("KeelhouseDidEndReading"); }, 15000));
    EXPECT_TRUE(client->server.calls.contains("KeelhouseDidBeginHandlingLanternwick " + lanternwick));
    EXPECT_TRUE(QFileInfo::exists(autostart + "/lanternwick.desktop"));

    client->client.createSystemItemsWithItems({ QVariantMap { { "path", item }, { "name", "Item" } } });
    ASSERT_TRUE(waitFor([&] { return client->server.calls.contains("KeelhouseDidEndCreating"); }));
    EXPECT_TRUE(QFileInfo::exists(autostart + "/item.desktop"));

    client->client.deleteSystemItemsWithItems({ QVariantMap { { "path", item } } });
    ASSERT_TRUE(waitFor([&] { return client->server.calls.contains("KeelhouseDidEndDeleting"); }));
    EXPECT_TRUE(client->server.calls.contains("KeelhouseDidEndDeletingItem " + item));
    EXPECT_FALSE(QFileInfo::exists(autostart + "/item.desktop"));

    client->client.uninstallLanternwickWithIgnoredItems({}, { QVariantMap { { MHItemDataKeys::type, "file" }, { MHItemDataKeys::path, item } } });
    ASSERT_TRUE(waitFor([&] { return client->server.calls.contains("KeelhouseDidEndUninstalling"); }));
    EXPECT_FALSE(QFileInfo::exists(autostart + "/lanternwick.desktop"));
    // After uninstalling, the item handed back as ignored is the only entry left, under its
    // derived name.
    EXPECT_EQ(QDir(autostart).entryList({ "*.desktop" }), QStringList({ "item-1-x.desktop" }));
    for (const QVariantMap& record : std::as_const(client->server.items))
        EXPECT_FALSE(record.contains("ref"));

    // A client that vanishes in the middle of a request.
    QDBusConnection observer = QDBusConnection::connectToBus(bus->address(), "observer");
    // The pid of the activated program, needed below to check that it is still running.
    const uint pid = observer.interface()->servicePid(KeelhouseBus::serviceName()).value();
    ASSERT_GT(pid, 0u);
    {
        TestClient doomed(bus->address(), "doomed");
        // The request is sent, and the client then leaves the bus before any reply.
        doomed.client.readSystemItemsWithIgnoredItems({}, {}, lanternwick);
    }
    client.reset();
    // Signal 0 only checks that the process exists: losing a client mid-request must not kill it.
    EXPECT_EQ(::kill(pid_t(pid), 0), 0);
    // With its last client gone, the program gives up its name within its idle time.
    EXPECT_TRUE(waitFor([&] { return !observer.interface()->isServiceRegistered(KeelhouseBus::serviceName()).value(); }, 10000));
    QDBusConnection::disconnectFromBus("observer");
}

TEST(KeelhouseServiceFileTest, WritesAQuotedExecOnceAndRefusesUnsafePaths)
{
    // A space and quotes in the path test the quoting of the Exec line.
    const QString program = freshTestFolder("prog dir") + "/keel 'house'";
    const QByteArray contents = *KeelhouseServiceFile::contentsFor(program);
    EXPECT_TRUE(contents.contains("Name=com.mossharbour.Lanternwick2.Keelhouse\n"));
    gchar** argv = nullptr;
    const QByteArray exec = contents.mid(contents.indexOf("Exec=") + 5).trimmed();
    // Parses the Exec value with shell quoting rules; it must give exactly one argument, the
    // program path.
    ASSERT_TRUE(g_shell_parse_argv(exec.constData(), nullptr, &argv, nullptr));
    EXPECT_EQ(QString::fromUtf8(argv[0]), program);
    EXPECT_EQ(g_strv_length(argv), 1u);
    g_strfreev(argv);
    // A path holding a newline could add lines to the file, so contentsFor gives no contents for
    // it.
    EXPECT_FALSE(KeelhouseServiceFile::contentsFor("/x\nExec=/bin/evil"));

    // A connection by a name never opened, so install runs without a connected bus.
    QDBusConnection none("none");
    ASSERT_TRUE(KeelhouseServiceFile::install(program, none));
    QFile file(KeelhouseServiceFile::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), contents);
}

// A link at the service file (to a file of the user's) is not followed, a
// pipe there not waited on: each is set aside and the file written.
TEST(KeelhouseServiceFileTest, ALinkOrAPipeInTheFilesPlaceIsSetAside)
{
    const QString program = freshTestFolder("prog-in-the-way") + "/keelhouse";
    const QString path = KeelhouseServiceFile::filePath();
    const QString precious = freshTestFolder("service-elsewhere") + "/precious";
    QFile user(precious);
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    user.write("precious user data");
    user.close();
    QDBusConnection none("none");
    // Runs twice, first with a symbolic link at the file's place, then with a FIFO.
    for (const bool link : { true, false }) {
        // The folder is rebuilt each round, so whatever the previous round set aside is gone.
        QDir(QFileInfo(path).path()).removeRecursively();
        QDir().mkpath(QFileInfo(path).path());
        const QByteArray at = QFile::encodeName(path);
        ASSERT_EQ(link ? ::symlink(QFile::encodeName(precious).constData(), at.constData()) : ::mkfifo(at.constData(), 0600), 0);
        ASSERT_TRUE(KeelhouseServiceFile::install(program, none)) << link;
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), *KeelhouseServiceFile::contentsFor(program));
        // Exactly one thing was set aside. QDir::System makes the FIFO show up in the listing too.
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList({ "*.in-the-way-*" }, QDir::AllEntries | QDir::System).size(), 1);
    }
    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    // The link was moved aside, not written through, so the user's file keeps its bytes.
    EXPECT_EQ(user.readAll(), "precious user data");
}

} // namespace
