#pragma once

#include "console/engine/TpDataBase.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace korvane {

// The console's ordered list of plan records, in the order of the plan area; it owns them.
// Records are replaced or appended, never removed during a run.
class Plans {
public:
    using const_iterator = std::vector<TpDataBase>::const_iterator;

    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const_iterator begin() const { return m_records.begin(); }
    const_iterator end() const { return m_records.end(); }
    // position counts from 1.
    const TpDataBase& at(std::size_t position) const { return m_records.at(position - 1); }

    void append(TpDataBase record) { m_records.push_back(std::move(record)); }
    // Replaces the record at position (from 1), destroying the old one.
    void replace(std::size_t position, TpDataBase record);

    // The position (from 1) of the last record of that database and plan number; 0 when none.
    std::size_t FindPlan(std::string_view dbName, int planNo) const;
    // Some record of that database plans a backup.
    bool hasPlanFor(std::string_view dbName) const;

private:
    std::vector<TpDataBase> m_records;
};

} // namespace korvane
