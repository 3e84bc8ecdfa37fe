#include "restore/KnownDatabases.h"

#include <algorithm>

namespace korvane {

KnownDatabases KnownDatabases::fromStored(const std::string& value) {
    KnownDatabases known;
    if (value.empty())
        return known;
    std::size_t start = 0;
    for (std::size_t comma; (comma = value.find(',', start)) != std::string::npos;
         start = comma + 1)
        known.m_parts.push_back(value.substr(start, comma - start));
    known.m_parts.push_back(value.substr(start));
    return known;
}

std::string KnownDatabases::stored() const {
    std::string value;
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        value += (i == 0 ? "" : ",") + m_parts[i];
    return value;
}

StringList KnownDatabases::names() const {
    StringList names;
    std::copy_if(m_parts.begin(), m_parts.end(), std::back_inserter(names),
                 [](const std::string& part) { return !part.empty(); });
    return names;
}

void KnownDatabases::remember(const std::string& name) {
    if (name.empty() || std::find(m_parts.begin(), m_parts.end(), name) != m_parts.end())
        return;
    // A value that ended with a comma gets the name in the empty place, not after it.
    if (!m_parts.empty() && m_parts.back().empty())
        m_parts.back() = name;
    else
        m_parts.push_back(name);
}

} // namespace korvane
