#include "console/engine/BackupSchedule.h"

#include <exception>

namespace korvane {

BackupSchedule::BackupSchedule(const Plans& plans, ConsoleView& view, BackupRunner& runner,
                               Host& host, const Clock& clock)
    : m_plans(plans)
    , m_view(view)
    , m_runner(runner)
    , m_host(host)
    , m_clock(clock)
    , m_minutes(clock) {}

void BackupSchedule::QueueDueBackups(CheckForm form) {
    if (form == CheckForm::Start) {
        queueDueAt(m_clock.localNow());
        return;
    }
    for (const LocalTime& minute : m_minutes.takeMinutesToExamine())
        queueDueAt(minute);
}

void BackupSchedule::queueDueAt(const LocalTime& minute) {
    if (m_plans.empty())
        return;
    const std::vector<DatabaseItem> items = m_view.databaseItems();
    for (const TpDataBase& record : m_plans)
        for (const DatabaseItem& item : items)
            if (record.DbName == item.name && item.ticked &&
                record.isDueAt(minute.weekday, minute.hour, minute.minute))
                enqueue(record.DbName);
}

void BackupSchedule::enqueue(const std::string& dbName) {
    m_queue.push_back(dbName);
    m_view.setDispatcherTimerEnabled(true);
}

void BackupSchedule::RunNextQueued() {
    if (!m_dispatcherIdle || m_runner.jobRunning())
        return;
    if (m_queue.empty()) {
        m_view.setDispatcherTimerEnabled(false);
        return;
    }
    m_dispatcherIdle = false;
    const std::string dbName = m_queue.front();
    try {
        m_runner.RunBackup(dbName, m_view.backupFolder());
    } catch (const std::exception& error) {
        // The dispatcher must never stay blocked: report, drop the entry, go on.
        m_host.showMessage(error.what());
    }
    m_queue.pop_front();
    m_dispatcherIdle = true;
}

void BackupSchedule::QueueAtStart() {
    const std::vector<DatabaseItem> items = m_view.databaseItems();
    for (const TpDataBase& record : m_plans)
        for (const DatabaseItem& item : items) {
            if (record.DbName == item.name && item.ticked)
                m_queue.push_back(record.DbName);
            // Outside the test on purpose: the start enables the dispatcher whatever matched, and
            // the dispatcher disables itself at its first tick on an empty queue.
            m_view.setDispatcherTimerEnabled(true);
        }
}

} // namespace korvane
