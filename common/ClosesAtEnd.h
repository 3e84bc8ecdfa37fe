#pragma once

#include "common/SqlConnection.h"

namespace korvane {

// Closes the connection when a job ends, however it ends.
class ClosesAtEnd {
public:
    explicit ClosesAtEnd(SqlConnection& connection)
        : m_connection(connection) {}
    ~ClosesAtEnd() { m_connection.Close(); }
    ClosesAtEnd(const ClosesAtEnd&) = delete;
    ClosesAtEnd& operator=(const ClosesAtEnd&) = delete;

private:
    SqlConnection& m_connection;
};

} // namespace korvane
