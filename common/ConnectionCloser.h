#pragma once

#include "common/SqlConnection.h"

namespace korvane {

// Closes the connection when a job ends, however it ends. A job refused because another
// operation runs leaves the connection to that operation, which closes it in its own time:
// closing it here would throw from a destructor.
class ConnectionCloser {
public:
    explicit ConnectionCloser(SqlConnection& connection)
        : m_connection(connection) {}
    ~ConnectionCloser() {
        if (!m_connection.isBusy())
            m_connection.Close();
    }
    ConnectionCloser(const ConnectionCloser&) = delete;
    ConnectionCloser& operator=(const ConnectionCloser&) = delete;

private:
    SqlConnection& m_connection;
};

} // namespace korvane
