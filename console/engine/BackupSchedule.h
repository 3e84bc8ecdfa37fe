#pragma once

#include "console/engine/BackupRunner.h"
#include "console/engine/ConsoleView.h"
#include "console/engine/MinuteSchedule.h"
#include "console/engine/Plans.h"
#include "platform/Clock.h"
#include "platform/Host.h"

#include <deque>
#include <string>

namespace korvane {

// The databases waiting for a backup, first in first out, duplicates allowed.
using BackupQueue = std::deque<std::string>;

// The console's schedule: which planned databases are due, the queue, and the dispatcher that
// works the queue off one job at a time.
class BackupSchedule {
public:
    enum class CheckForm {
        Minute, // the minute timer: every minute since the last tick
        Start,  // the menu's "Start": the current minute only, which still counts as unexamined
    };

    BackupSchedule(const Plans& plans, ConsoleView& view, BackupRunner& runner, Host& host,
                   const Clock& clock);

    // Queues every ticked database with a plan due in the minutes this check examines. The time
    // of day is the local clock's hour and minute, read directly with the weekday.
    void QueueDueBackups(CheckForm form);
    // One tick of the dispatcher: starts the first queued job when none runs.
    void RunNextQueued();
    // Queues the database of every plan that names a ticked database, without a time test.
    void QueueAtStart();

    // The minute checks begin (the window's first showing); starting again changes nothing.
    void startMinuteChecks() { m_minutes.start(); }
    const MinuteSchedule& minutes() const { return m_minutes; }

    const BackupQueue& queue() const { return m_queue; }
    bool DispatcherIdle() const { return m_dispatcherIdle; }

private:
    void queueDueAt(const LocalTime& minute);
    void enqueue(const std::string& dbName);

    const Plans& m_plans;
    ConsoleView& m_view;
    BackupRunner& m_runner;
    Host& m_host;
    const Clock& m_clock;
    MinuteSchedule m_minutes;
    BackupQueue m_queue;
    bool m_dispatcherIdle = true;
};

} // namespace korvane
