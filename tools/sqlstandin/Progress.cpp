#include "tools/sqlstandin/Progress.h"

#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/SqlError.h"

namespace korvane::sqlstandin {

Progress::Progress(Execution& execution, std::optional<int> stats)
    : m_execution(execution)
    , m_stats(stats) {
    passPercent(0);
}

void Progress::reached(std::uint64_t done, std::uint64_t total) {
    m_execution.reply.checkpoint();
    const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
    while (m_percent < percent)
        passPercent(++m_percent);
}

void Progress::passPercent(int percent) {
    if (m_stats && *m_stats > 0 && percent > 0 && percent % *m_stats == 0)
        m_execution.reply.progress(messages::percentProcessed(percent));
    // The switches set for this percent act once it is reported.
    const StatementFaults& faults = m_execution.faults;
    for (const TimedDelay& delay : faults.delaysAt)
        if (delay.atPercent == percent)
            m_execution.reply.pause(delay.duration);
    if (faults.drop && faults.drop->value_or(0) == percent)
        throw DropConnection();
    if (faults.failure && faults.failure->atPercent.value_or(0) == percent)
        throw SqlError(ServerMessage{faults.failure->number, 1, 16, faults.failure->text});
}

} // namespace korvane::sqlstandin
