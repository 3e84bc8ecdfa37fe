#include "service/Service.h"

#include "common/SqlConnection.h"
#include "platform/FileIO.h"
#include "platform/InlineHost.h"
#include "tests/support/HistoryFile.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::HistoryLines;
using testing::readHistory;
using testing::StandinOptions;
using testing::StandinServer;
using testing::TemporaryFolder;
using testing::writeBytes;
using Names = std::vector<std::string>;

// 2 March 2026 is a Monday.
const LocalTime kMonday0729{2026, 3, 2, 7, 29, 40};

TimePoint at(int hour, int minute) {
    return fromLocalTime(LocalTime{2026, 3, 2, hour, minute, 0});
}

// The service's events with the test's clock: the time between two checks passes at once, and
// after each pass the test takes its next step.
class PassingTime : public ServiceEvents {
public:
    explicit PassingTime(ManualClock& clock)
        : ServiceEvents({})
        , m_clock(clock) {}

    std::function<void()> afterEachPass;

    ServiceSignals letTimePass(std::chrono::milliseconds timeout) override {
        m_clock.advance(timeout);
        if (afterEachPass)
            afterEachPass();
        // A test whose service never gets to its stop still ends.
        if (m_clock.now() > at(9, 0))
            post({"SIGTERM"});
        return wait(0ms);
    }

private:
    ManualClock& m_clock;
};

class ServiceTest : public ::testing::Test {
protected:
    // A backup.ini that points at the server on port, followed by the given lines.
    void writeSettings(int port, const Names& lines) const {
        std::string content = "Server=127.0.0.1," + std::to_string(port) +
                              "\r\nUser=sa\r\nParola=\r\nCaleBAK=" + folder.file("bak") + "/\r\n";
        for (const std::string& line : lines)
            content += line + "\r\n";
        writeWholeFile(settingsPath, content, NewFilePermissions::OwnerOnly);
    }
    // Stops the service once the clock has passed the moment.
    void stopAfter(TimePoint moment) {
        events.afterEachPass = [this, moment] {
            if (clock.now() > moment)
                events.post({"SIGTERM"});
        };
    }
    int run() {
        Service::Options options;
        options.settingsPath = settingsPath;
        options.clock = &clock;
        Service service(events, log, std::move(options));
        return service.run();
    }
    // Action, database and outcome of each line of the history.
    Names historyLines() const {
        Names lines;
        for (const auto& fields : readHistory(folder.file("istoric.log"))) {
            EXPECT_EQ(fields.at(1), "KorvaneService");
            lines.push_back(fields.at(2) + " " + fields.at(3) + " " + fields.at(4));
        }
        return lines;
    }
    Names archives(const std::string& dbName) const {
        Names names;
        for (const auto& entry : fs::directory_iterator(folder.file("bak/" + dbName)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::size_t linesHolding(const std::string& text) const {
        std::size_t count = 0;
        std::istringstream lines(log.str());
        for (std::string line; std::getline(lines, line);)
            count += line.find(text) != std::string::npos;
        return count;
    }

    TemporaryFolder folder;
    const std::string settingsPath = folder.file("backup.ini");
    ManualClock clock{kMonday0729};
    PassingTime events{clock};
    std::ostringstream log;
};

TEST_F(ServiceTest, BacksUpAtStartAndWhenEachPlanFallsDue) {
    StandinServer server({.databases = {"SALES", "STOCK"}});
    writeSettings(server.port(), {"BAKLASTART=1", "[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,07,30",
                                  "1#STOCK,1,0,0,0,0,0,0,0,07,31"});
    stopAfter(at(7, 32));
    EXPECT_EQ(run(), 0);

    EXPECT_EQ(historyLines(),
              (Names{"Backup SALES OK", "Backup STOCK OK", "Backup SALES OK", "Backup STOCK OK"}));
    EXPECT_EQ(archives("SALES"), (Names{"SALES_20260302_072940.zip", "SALES_20260302_073000.zip"}));
    EXPECT_EQ(archives("STOCK"), (Names{"STOCK_20260302_072940.zip", "STOCK_20260302_073100.zip"}));
    EXPECT_EQ(linesHolding("Conectat la 127.0.0.1," + std::to_string(server.port()) +
                           ": 2 baze de date, 2 cu planuri."),
              1u)
        << log.str();
    EXPECT_EQ(linesHolding("Backup SALES: OK; shrink="), 2u) << log.str();
    EXPECT_EQ(linesHolding("Oprire ceruta (SIGTERM)."), 1u);
}

// A stop that comes while the service connects and lists the databases ends it there, without
// waiting for the next minute.
TEST_F(ServiceTest, AStopWhileTheServerIsBroughtUpEndsTheServiceAtOnce) {
    StandinServer server({.databases = {"SALES"}});
    writeSettings(server.port(), {"[BAZE]"});
    int passes = 0;
    events.afterEachPass = [&] {
        ++passes;
    };
    events.post({"SIGTERM"}); // read by the first pump of the connection's work
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(linesHolding("Oprire ceruta (SIGTERM)."), 1u) << log.str();
    EXPECT_EQ(linesHolding("Oprit."), 1u) << log.str();
    EXPECT_EQ(passes, 0) << log.str();
}

// A server that boots after the service is normal: the service tries every minute, says so each
// time and once in the history, and starts its schedule when the server answers.
TEST_F(ServiceTest, AServerDownAtStartIsTriedEveryMinuteUntilItComesUp) {
    TemporaryFolder state;
    StandinOptions options{.databases = {"SALES"}, .stateFolder = state.path()};
    std::optional<StandinServer> server(options);
    options.port = server->port();
    server.reset();
    writeSettings(options.port, {"BAKLASTART=1", "[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,12,00"});

    events.afterEachPass = [&] {
        if (!server && clock.now() >= fromLocalTime(kMonday0729) + 3min)
            server.emplace(options);
        if (!historyLines().empty() && historyLines().back() == "Backup SALES OK")
            events.post({"SIGTERM"});
    };
    EXPECT_EQ(run(), 0);

    const std::string failure = "Parametrii de conectare sunt incorecti. | server not reachable "
                                "at 127.0.0.1," +
                                std::to_string(options.port) + " | Se reincearca peste un minut.";
    EXPECT_EQ(linesHolding(failure), 3u) << log.str();
    EXPECT_EQ(historyLines(), (Names{"Serviciu  EROARE", "Backup SALES OK"}));
    EXPECT_EQ(archives("SALES"), Names{"SALES_20260302_073240.zip"})
        << "the backup at start came with the server";
}

// The console or the restore tool saves backup.ini while the service runs; the service reads it
// before its next check, and lists the server's databases again for plans that name new ones.
TEST_F(ServiceTest, AChangedBackupIniIsReadBeforeTheNextCheck) {
    StandinServer server({.databases = {"SALES", "STOCK"}});
    writeSettings(server.port(), {"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,07,31"});
    events.afterEachPass = [&] {
        if (clock.now() < at(7, 31)) {
            InlineHost host;
            SqlConnection connection(host, SqlTimeouts::console());
            ASSERT_EQ(connection.OpenSqlLogin("sa", "", server.serverName()), 0);
            connection.ExecuteCommand("CREATE DATABASE [NOU]");
            writeSettings(server.port(), {"[BAZE]", "1#STOCK,1,0,0,0,0,0,0,0,07,31",
                                          "1#NOU,1,0,0,0,0,0,0,0,07,31"});
        } else if (clock.now() > at(7, 32)) {
            events.post({"SIGTERM"});
        }
    };
    EXPECT_EQ(run(), 0);

    EXPECT_EQ(historyLines(), (Names{"Backup STOCK OK", "Backup NOU OK"}));
    EXPECT_EQ(linesHolding("backup.ini recitit."), 1u) << log.str();
    EXPECT_FALSE(fs::exists(folder.file("bak/SALES")));
}

} // namespace
} // namespace korvane
