#pragma once

#include "tools/sqlstandin/ServerMessage.h"

#include <stdexcept>
#include <vector>

namespace korvane::sqlstandin {

// A statement that ends with the server's error messages, sent in this order.
class SqlError : public std::runtime_error {
public:
    explicit SqlError(ServerMessage message, int line = 0)
        : SqlError(std::vector<ServerMessage>{std::move(message)}, line) {}
    explicit SqlError(std::vector<ServerMessage> messages, int line = 0)
        : std::runtime_error(messages.empty() ? std::string() : messages.front().text)
        , m_messages(std::move(messages))
        , m_line(line) {}

    const std::vector<ServerMessage>& messages() const { return m_messages; }
    // The line of the batch the messages name; 0 for the line of the running statement.
    int line() const { return m_line; }

private:
    std::vector<ServerMessage> m_messages;
    int m_line;
};

} // namespace korvane::sqlstandin
