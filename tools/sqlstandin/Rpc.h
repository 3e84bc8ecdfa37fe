#pragma once

#include "tools/sqlstandin/Bytes.h"
#include "tools/sqlstandin/ResultSet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::sqlstandin {

namespace procedure {
constexpr std::uint16_t kExecuteSql = 10;
constexpr std::uint16_t kPrepare = 11;
constexpr std::uint16_t kExecute = 12;
constexpr std::uint16_t kPrepareExecute = 13;
constexpr std::uint16_t kUnprepare = 15;
} // namespace procedure

struct RpcParameter {
    std::string name; // with its "@", or empty
    bool output = false;
    Value value; // Null, a whole number, text or Binary
};

struct RpcCall {
    std::optional<std::uint16_t> procedureId; // the well-known procedures go by number
    std::string procedureName;
    std::vector<RpcParameter> parameters;
};

// The calls of one RPC request. allHeaders: TDS 7.2 and later put ALL_HEADERS first. Throws
// ProtocolError for a malformed request or a parameter type the stand-in does not read.
std::vector<RpcCall> parseRpc(std::string_view payload, bool allHeaders);

// Skips the ALL_HEADERS block at the start of a request.
void skipAllHeaders(ByteReader& reader);

} // namespace korvane::sqlstandin
