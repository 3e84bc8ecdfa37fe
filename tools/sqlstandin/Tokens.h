#pragma once

#include "tools/sqlstandin/Bytes.h"
#include "tools/sqlstandin/ResultSet.h"
#include "tools/sqlstandin/ServerMessage.h"
#include "tools/sqlstandin/ServerVersion.h"

#include <cstdint>
#include <string>

namespace korvane::sqlstandin {

enum class DoneKind : std::uint8_t { Done = 0xFD, DoneProc = 0xFE, DoneInProc = 0xFF };

namespace done {
constexpr std::uint16_t kMore = 0x0001;
constexpr std::uint16_t kError = 0x0002;
constexpr std::uint16_t kCount = 0x0010;
constexpr std::uint16_t kAttention = 0x0020;
} // namespace done

// Values of a DONE token's current-command field.
namespace command {
constexpr std::uint16_t kNone = 0x0000;
constexpr std::uint16_t kSelect = 0x00C1;
constexpr std::uint16_t kExecute = 0x00E0;
} // namespace command

enum class EnvChange : std::uint8_t { Database = 1, Language = 2, PacketSize = 4 };

// Builds the token stream of a reply for the TDS version agreed at login.
class TokenWriter {
public:
    TokenWriter(std::uint32_t tdsVersion, std::string serverName);

    void loginAck(Release release);
    void envChange(EnvChange type, const std::string& newValue, const std::string& oldValue);
    void collationChange();
    void message(const ServerMessage& message, int line, const std::string& procedure = {});
    void done(DoneKind kind, std::uint16_t status, std::uint16_t command, std::uint64_t rows = 0);
    void returnStatus(std::int32_t status);
    // The value of an INT OUTPUT parameter of an RPC.
    void returnValue(std::uint16_t ordinal, const std::string& name, std::int32_t value);
    void resultSet(const ResultSet& results);

    bool empty() const { return m_out.size() == 0; }
    std::string take() { return m_out.take(); }

private:
    void userType();
    void typeInfo(const Column& column);
    void value(const Column& column, const Value& value);

    std::uint32_t m_tdsVersion;
    bool m_tds72;
    std::string m_serverName;
    ByteWriter m_out;
};

} // namespace korvane::sqlstandin
