#include "tools/sqlstandin/Tokens.h"

#include "tools/sqlstandin/Text.h"

#include <ctime>
#include <stdexcept>

namespace korvane::sqlstandin {
namespace {

constexpr std::uint8_t kLoginAck = 0xAD;
constexpr std::uint8_t kEnvChange = 0xE3;
constexpr std::uint8_t kInfo = 0xAB;
constexpr std::uint8_t kError = 0xAA;
constexpr std::uint8_t kReturnStatus = 0x79;
constexpr std::uint8_t kReturnValue = 0xAC;
constexpr std::uint8_t kColumnMetadata = 0x81;
constexpr std::uint8_t kRow = 0xD1;
constexpr std::uint8_t kCollationChange = 7;

// SQL_Latin1_General_CP1_CI_AS, the default of a new server.
constexpr char kCollation[] = {0x09, 0x04, static_cast<char>(0xD0), 0x00, 0x34};

constexpr std::uint8_t kIntN = 0x26;
constexpr std::uint8_t kBitN = 0x68;
constexpr std::uint8_t kNumericN = 0x6C;
constexpr std::uint8_t kGuid = 0x24;
constexpr std::uint8_t kDateTimeN = 0x6F;
constexpr std::uint8_t kNVarChar = 0xE7;
constexpr std::uint8_t kVarBinary = 0xA5;
constexpr std::uint16_t kNullLength = 0xFFFF;

std::uint8_t integerSize(ColumnType type) {
    switch (type) {
    case ColumnType::TinyInt:
        return 1;
    case ColumnType::SmallInt:
        return 2;
    case ColumnType::Int:
        return 4;
    default:
        return 8;
    }
}

std::uint8_t numericSize(std::uint8_t precision) {
    if (precision <= 9)
        return 5;
    if (precision <= 19)
        return 9;
    if (precision <= 28)
        return 13;
    return 17;
}

// Days since 1900-01-01 and 1/300 seconds since midnight, of the server's local time.
std::pair<std::int32_t, std::uint32_t> dateTimeParts(std::chrono::system_clock::time_point at) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // Days from the civil date (Howard Hinnant's algorithm), shifted from 1970 to 1900.
    const int year = local.tm_year + 1900 - (local.tm_mon < 2 ? 1 : 0);
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int month = local.tm_mon + 1;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + local.tm_mday - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const int daysSince1970 = era * 146097 + dayOfEra - 719468;
    const int secondOfDay = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return {daysSince1970 + 25567, static_cast<std::uint32_t>(secondOfDay) * 300};
}

} // namespace

TokenWriter::TokenWriter(std::uint32_t tdsVersion, std::string serverName)
    : m_tdsVersion(tdsVersion)
    , m_tds72(hasAllHeaders(tdsVersion))
    , m_serverName(std::move(serverName)) {}

void TokenWriter::loginAck(Release release) {
    static const std::string kProgram = "Microsoft SQL Server";
    const ProductVersion version = productVersion(release);
    m_out.u8(kLoginAck);
    m_out.u16(static_cast<std::uint16_t>(1 + 4 + 1 + kProgram.size() * 2 + 4));
    m_out.u8(1); // SQL interface
    m_out.u32be(m_tdsVersion);
    m_out.bVarChar(kProgram);
    m_out.u8(version.major);
    m_out.u8(version.minor);
    m_out.u16be(version.build);
}

void TokenWriter::envChange(EnvChange type, const std::string& newValue,
                            const std::string& oldValue) {
    ByteWriter body;
    body.u8(static_cast<std::uint8_t>(type));
    body.bVarChar(newValue);
    body.bVarChar(oldValue);
    m_out.u8(kEnvChange);
    m_out.u16(static_cast<std::uint16_t>(body.size()));
    m_out.bytes(body.data());
}

void TokenWriter::collationChange() {
    ByteWriter body;
    body.u8(kCollationChange);
    body.bVarByte(std::string_view(kCollation, sizeof kCollation));
    body.bVarByte({});
    m_out.u8(kEnvChange);
    m_out.u16(static_cast<std::uint16_t>(body.size()));
    m_out.bytes(body.data());
}

void TokenWriter::message(const ServerMessage& message, int line, const std::string& procedure) {
    ByteWriter body;
    body.u32(static_cast<std::uint32_t>(message.number));
    body.u8(message.state);
    // Informational messages of class 10 go out with class 0, as the real server sends them.
    body.u8(message.isError() ? message.severity : 0);
    body.usVarChar(message.text);
    body.bVarChar(m_serverName);
    body.bVarChar(procedure);
    if (m_tds72)
        body.u32(static_cast<std::uint32_t>(line));
    else
        body.u16(static_cast<std::uint16_t>(line));
    m_out.u8(message.isError() ? kError : kInfo);
    m_out.u16(static_cast<std::uint16_t>(body.size()));
    m_out.bytes(body.data());
}

void TokenWriter::done(DoneKind kind, std::uint16_t status, std::uint16_t command,
                       std::uint64_t rows) {
    m_out.u8(static_cast<std::uint8_t>(kind));
    m_out.u16(status);
    m_out.u16(command);
    if (m_tds72)
        m_out.u64(rows);
    else
        m_out.u32(static_cast<std::uint32_t>(rows));
}

void TokenWriter::returnStatus(std::int32_t status) {
    m_out.u8(kReturnStatus);
    m_out.u32(static_cast<std::uint32_t>(status));
}

void TokenWriter::returnValue(std::uint16_t ordinal, const std::string& name, std::int32_t value) {
    const Column column = numberColumn(name, ColumnType::Int, true);
    m_out.u8(kReturnValue);
    m_out.u16(ordinal);
    m_out.bVarChar(name);
    m_out.u8(0x01); // an output parameter
    userType();
    m_out.u16(0x0001); // nullable
    typeInfo(column);
    this->value(column, Value{std::int64_t{value}});
}

void TokenWriter::resultSet(const ResultSet& results) {
    m_out.u8(kColumnMetadata);
    m_out.u16(static_cast<std::uint16_t>(results.columns.size()));
    for (const Column& column : results.columns) {
        userType();
        m_out.u16(column.nullable ? 0x0001 : 0x0000);
        typeInfo(column);
        m_out.bVarChar(column.name);
    }
    for (const Row& row : results.rows) {
        if (row.size() != results.columns.size())
            throw std::logic_error("a row with the wrong number of values");
        m_out.u8(kRow);
        for (std::size_t i = 0; i < row.size(); ++i)
            value(results.columns[i], row[i]);
    }
}

void TokenWriter::userType() {
    if (m_tds72)
        m_out.u32(0);
    else
        m_out.u16(0);
}

void TokenWriter::typeInfo(const Column& column) {
    switch (column.type) {
    case ColumnType::NVarChar:
        m_out.u8(kNVarChar);
        m_out.u16(static_cast<std::uint16_t>(column.length * 2));
        m_out.bytes(std::string_view(kCollation, sizeof kCollation));
        return;
    case ColumnType::VarBinary:
        m_out.u8(kVarBinary);
        m_out.u16(column.length);
        return;
    case ColumnType::Bit:
        m_out.u8(kBitN);
        m_out.u8(1);
        return;
    case ColumnType::Numeric:
        m_out.u8(kNumericN);
        m_out.u8(numericSize(column.precision));
        m_out.u8(column.precision);
        m_out.u8(0);
        return;
    case ColumnType::Guid:
        m_out.u8(kGuid);
        m_out.u8(16);
        return;
    case ColumnType::DateTime:
        m_out.u8(kDateTimeN);
        m_out.u8(8);
        return;
    default:
        m_out.u8(kIntN);
        m_out.u8(integerSize(column.type));
    }
}

void TokenWriter::value(const Column& column, const Value& value) {
    const bool isNull = std::holds_alternative<Null>(value);
    switch (column.type) {
    case ColumnType::NVarChar: {
        if (isNull) {
            m_out.u16(kNullLength);
            return;
        }
        const std::string text = utf8ToUtf16(std::get<std::string>(value));
        m_out.u16(static_cast<std::uint16_t>(text.size()));
        m_out.bytes(text);
        return;
    }
    case ColumnType::VarBinary: {
        if (isNull) {
            m_out.u16(kNullLength);
            return;
        }
        const std::string& bytes = std::get<Binary>(value).bytes;
        m_out.u16(static_cast<std::uint16_t>(bytes.size()));
        m_out.bytes(bytes);
        return;
    }
    case ColumnType::Guid:
        if (isNull)
            m_out.u8(0);
        else
            m_out.bVarByte(std::get<Binary>(value).bytes);
        return;
    case ColumnType::DateTime: {
        if (isNull) {
            m_out.u8(0);
            return;
        }
        const auto [days, ticks] =
            dateTimeParts(std::get<std::chrono::system_clock::time_point>(value));
        m_out.u8(8);
        m_out.u32(static_cast<std::uint32_t>(days));
        m_out.u32(ticks);
        return;
    }
    case ColumnType::Numeric: {
        if (isNull) {
            m_out.u8(0);
            return;
        }
        const std::int64_t number = std::get<std::int64_t>(value);
        const std::uint8_t size = numericSize(column.precision);
        m_out.u8(size);
        m_out.u8(number < 0 ? 0 : 1);
        std::uint64_t magnitude = number < 0 ? 0 - static_cast<std::uint64_t>(number)
                                             : static_cast<std::uint64_t>(number);
        for (std::uint8_t i = 1; i < size; ++i) {
            m_out.u8(static_cast<std::uint8_t>(magnitude & 0xFF));
            magnitude >>= 8;
        }
        return;
    }
    default: {
        const std::uint8_t size =
            column.type == ColumnType::Bit ? std::uint8_t{1} : integerSize(column.type);
        if (isNull) {
            m_out.u8(0);
            return;
        }
        auto number = static_cast<std::uint64_t>(std::get<std::int64_t>(value));
        m_out.u8(size);
        for (std::uint8_t i = 0; i < size; ++i) {
            m_out.u8(static_cast<std::uint8_t>(number & 0xFF));
            number >>= 8;
        }
    }
    }
}

} // namespace korvane::sqlstandin
