#include "service/Service.h"

#include "common/ConnectFailure.h"
#include "platform/FileIO.h"
#include "platform/ScopedFlag.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace korvane {
namespace {

using std::chrono::milliseconds;

// How often a cancel is sent again while the work it should end goes on.
constexpr milliseconds kCancelRepeat{250};

milliseconds untilMoment(TimePoint moment, TimePoint now) {
    return std::max(milliseconds(0), std::chrono::ceil<milliseconds>(moment - now));
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

} // namespace

Service::Service(ServiceEvents& events, std::ostream& log, Options options)
    : m_events(events)
    , m_log(log)
    , m_clock(options.clock ? *options.clock : m_systemClock)
    , m_settingsPath(std::move(options.settingsPath))
    , m_endNow(options.endNow ? std::move(options.endNow) : [] { std::_Exit(0); })
    , m_host(events)
    , m_console(m_view, m_host, m_clock, m_settingsPath, std::move(options.odbc), kProgramName)
    , m_watch(m_settingsPath) {
    m_host.onMessage = [this](const std::string& text) {
        report(text);
    };
    m_host.whileWorking = [this] {
        whileWorking();
    };
    m_host.onPendingMessages = [this] {
        handle(m_events.wait(milliseconds(0)));
        checkMinutes();
    };
}

int Service::run() {
    say("Pornit cu setarile din " + absolutePath(m_settingsPath) + ".");
    if (!startUp())
        return 1;
    while (!m_host.stopping()) {
        if (m_rereadAsked || m_watch.changed())
            reread();
        if (m_pending != Pending::None && m_clock.now() >= m_nextAttempt)
            bringUp();
        if (m_started && !m_console.schedule().queue().empty()) {
            dispatch();
            continue;
        }
        // Bringing the server up reads the events meanwhile, a stop among them.
        if (m_host.stopping())
            break;
        handle(m_events.letTimePass(untilNextStep()));
        checkMinutes();
    }
    say("Oprit.");
    return 0;
}

bool Service::startUp() {
    // A start that fails ends the service, and systemd starts it again a minute later: the
    // journal says why each time, the history never.
    const ScopedFlag logOnly(m_logOnly);
    try {
        if (!m_console.takeScheduleLock())
            return false;
        const bool existed = fileExists(m_settingsPath);
        m_watch.markRead();
        m_console.readSettings();
        if (!existed)
            m_watch.markRead(); // the default file start-up has just written
    } catch (const std::exception& error) {
        report(error.what());
        return false;
    }
    m_nextAttempt = m_clock.now();
    return true;
}

// Connects (when the login is new) and lists the databases; the first time it succeeds, the
// schedule starts as the console's does.
void Service::bringUp() {
    try {
        if (m_pending == Pending::Connect && !m_console.connect()) {
            failedToBringUp(connectFailedMessage(m_console.connection().openFailureReason()));
            return;
        }
        m_pending = Pending::List;
        m_console.fillDatabaseList();
    } catch (const ServiceStopping&) {
        return;
    } catch (const std::exception& error) {
        failedToBringUp(error.what());
        return;
    }
    // Jobs open their own connection: one left open for hours could be found broken by the next.
    m_console.connection().Close();
    m_pending = Pending::None;
    m_failing = false;
    const std::vector<DatabaseItem> items = m_view.databaseItems();
    const auto planned = std::count_if(items.begin(), items.end(),
                                       [](const DatabaseItem& item) { return item.ticked; });
    say("Conectat la " + m_console.login().server + ": " + std::to_string(items.size()) +
        " baze de date, " + std::to_string(planned) + " cu planuri.");
    if (!m_started) {
        m_started = true;
        m_console.schedule().startMinuteChecks();
        m_console.queueAtStartWhenAsked();
    }
}

// A server that boots after the service is normal: one line per failed attempt, and the history
// keeps the first of a run of them.
void Service::failedToBringUp(const std::string& text) {
    say(text + "\nSe reincearca peste un minut.");
    if (!m_failing)
        record(text);
    m_failing = true;
    m_nextAttempt = m_clock.now() + kRetryInterval;
}

// The programs save backup.ini whole by a rename, so it is never read half-written. A file that
// is gone leaves the settings read before.
void Service::reread() {
    m_rereadAsked = false;
    m_watch.markRead();
    if (!fileExists(m_settingsPath)) {
        say("backup.ini lipseste; raman setarile citite inainte.");
        return;
    }
    const Console::Login before = m_console.login();
    try {
        m_console.readSettings();
    } catch (const std::exception& error) {
        report(error.what());
        return;
    }
    say("backup.ini recitit.");
    // New plans may name databases made since the last listing.
    if (m_console.login() != before)
        m_pending = Pending::Connect;
    else if (m_pending == Pending::None)
        m_pending = Pending::List;
    m_nextAttempt = m_clock.now();
}

void Service::dispatch() {
    BackupSchedule& schedule = m_console.schedule();
    say("Backup " + schedule.queue().front() + ": inceput.");
    {
        const ScopedFlag logOnly(m_logOnly);
        schedule.RunNextQueued();
    }
    const HistoryEntry& entry = m_console.job().lastEntry();
    const std::string details = entry.details();
    say(entry.action() + " " + entry.database() + ": " + (entry.failed() ? "EROARE" : "OK") +
        (details.empty() ? "" : "; " + details));
}

void Service::checkMinutes() {
    if (!m_started || m_host.stopping())
        return;
    try {
        m_console.schedule().QueueDueBackups(BackupSchedule::CheckForm::Minute);
    } catch (const std::exception& error) {
        report(error.what());
    }
}

void Service::handle(const ServiceSignals& signals) {
    if (signals.reread)
        m_rereadAsked = true;
    if (signals.stop.empty() || m_host.stopping())
        return;
    say("Oprire ceruta (" + signals.stop + ").");
    m_host.requestStop();
    m_stopDeadline = std::chrono::steady_clock::now() + kStopGrace;
}

void Service::whileWorking() {
    try {
        handle(m_events.wait(m_host.stopping() ? kCancelRepeat : untilNextCheck()));
    } catch (const std::exception& error) {
        report(error.what());
    }
    if (!m_host.stopping()) {
        checkMinutes();
        return;
    }
    // A cancel that came before the command reached the driver did nothing: send it again.
    m_console.connection().Cancel();
    if (std::chrono::steady_clock::now() >= m_stopDeadline) {
        say("Lucrarea in curs nu s-a oprit la timp; serviciul se opreste fara ea.");
        m_endNow();
    }
}

milliseconds Service::untilNextCheck() {
    if (!m_started)
        return kRetryInterval;
    return m_console.schedule().minutes().delayUntilNextTick();
}

milliseconds Service::untilNextStep() {
    const milliseconds check = untilNextCheck();
    if (m_pending == Pending::None)
        return check;
    return std::min(check, untilMoment(m_nextAttempt, m_clock.now()));
}

void Service::say(const std::string& text) {
    m_log << m_console.history().oneLineOf(text) << std::endl;
}

// What the console shows in a box.
void Service::report(const std::string& text) {
    say(text);
    if (!m_logOnly)
        record(text);
}

void Service::record(const std::string& text) {
    HistoryEntry entry(kServiceAction, "");
    entry.fail(text);
    m_console.history().record(entry);
}

} // namespace korvane
