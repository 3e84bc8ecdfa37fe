#pragma once

#include "common/Odbc.h"
#include "console/engine/Console.h"
#include "platform/Clock.h"
#include "service/ServiceEvents.h"
#include "service/ServiceHost.h"
#include "service/ServiceView.h"
#include "service/SettingsWatch.h"

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace korvane {

// KorvaneService: the console's schedule on a machine without a desktop. It starts as the console
// does, but retries every minute a connection that cannot be opened instead of ending; it checks
// the plans every minute and works the queue off one job at a time, at once; between jobs it reads
// backup.ini again when the file has changed or a SIGHUP asks; on SIGTERM or SIGINT it starts
// nothing more, cancels the server command under way, breaks packing off with the .bak kept, and
// ends. What the console would show in a box is a line in its log (standard error, the journal
// under systemd) and, outside a job, whose own line holds it, one in the history.
class Service {
public:
    static constexpr const char* kProgramName = "KorvaneService";
    // The history's action for what the service says outside a job.
    static constexpr const char* kServiceAction = "Serviciu";
    static constexpr std::chrono::minutes kRetryInterval{1};
    // How long work may go on after a stop before the service ends without it.
    static constexpr std::chrono::seconds kStopGrace{8};

    struct Options {
        std::string settingsPath = Console::kSettingsFile;
        const Clock* clock = nullptr; // the system's when none is given
        std::unique_ptr<Odbc> odbc;   // the system's driver manager when none is given
        // Ends the process when work goes on kStopGrace after a stop; _Exit(0) when none is given.
        std::function<void()> endNow;
    };

    Service(ServiceEvents& events, std::ostream& log, Options options);

    // Runs until a stop; the exit status: 0 after a stop, 1 when another program runs this
    // schedule or the settings cannot be read at start.
    int run();

    Console& console() { return m_console; }

private:
    // What start-up still has to do before the schedule runs on what the settings say.
    enum class Pending { None, Connect, List };

    bool startUp();
    void bringUp();
    void failedToBringUp(const std::string& text);
    void reread();
    void dispatch();
    void checkMinutes();
    void handle(const ServiceSignals& signals);
    void whileWorking();
    std::chrono::milliseconds untilNextCheck();
    std::chrono::milliseconds untilNextStep();

    void say(const std::string& text);
    void report(const std::string& text);
    void record(const std::string& text);

    ServiceEvents& m_events;
    std::ostream& m_log;
    const SystemClock m_systemClock;
    const Clock& m_clock;
    const std::string m_settingsPath;
    const std::function<void()> m_endNow;
    ServiceView m_view;
    ServiceHost m_host;
    Console m_console;
    SettingsWatch m_watch;

    Pending m_pending = Pending::Connect;
    TimePoint m_nextAttempt;
    bool m_failing = false; // the last attempt to bring the schedule up failed
    bool m_started = false; // the minute checks run
    bool m_rereadAsked = false;
    // Boxes that get no line of their own in the history: those of a job, whose line holds them,
    // and those of a start that fails.
    bool m_logOnly = false;
    std::chrono::steady_clock::time_point m_stopDeadline;
};

} // namespace korvane
