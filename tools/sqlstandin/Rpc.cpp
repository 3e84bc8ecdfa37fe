#include "tools/sqlstandin/Rpc.h"

#include "tools/sqlstandin/Bytes.h"
#include "tools/sqlstandin/Text.h"

namespace korvane::sqlstandin {
namespace {

constexpr std::uint8_t kOutputParameter = 0x01;
constexpr std::uint16_t kNullLength = 0xFFFF;
constexpr std::uint64_t kPlpNull = 0xFFFFFFFFFFFFFFFFull;

enum class Shape { Fixed, ByteLength, Precise, ShortLength, LongLength };

struct TypeInfo {
    std::uint8_t type = 0;
    Shape shape = Shape::Fixed;
    std::size_t size = 0; // of a fixed type, or the declared maximum
    bool text = false;
    bool unicode = false;
    bool integer = false;
    std::uint8_t scale = 0;
};

TypeInfo readTypeInfo(ByteReader& reader) {
    TypeInfo info;
    info.type = reader.u8();
    switch (info.type) {
    case 0x1F: // NULL
        return info;
    case 0x30: // TINYINT
    case 0x32: // BIT
        info.size = 1;
        info.integer = true;
        return info;
    case 0x34: // SMALLINT
        info.size = 2;
        info.integer = true;
        return info;
    case 0x38: // INT
        info.size = 4;
        info.integer = true;
        return info;
    case 0x7F: // BIGINT
        info.size = 8;
        info.integer = true;
        return info;
    case 0x3A: // SMALLDATETIME
    case 0x3B: // REAL
    case 0x7A: // SMALLMONEY
        info.size = 4;
        return info;
    case 0x3C: // MONEY
    case 0x3D: // DATETIME
    case 0x3E: // FLOAT
        info.size = 8;
        return info;
    case 0x26: // INTN
    case 0x68: // BITN
        info.shape = Shape::ByteLength;
        info.size = reader.u8();
        info.integer = true;
        return info;
    case 0x24: // UNIQUEIDENTIFIER
    case 0x6D: // FLTN
    case 0x6E: // MONEYN
    case 0x6F: // DATETIMN
        info.shape = Shape::ByteLength;
        info.size = reader.u8();
        return info;
    case 0x28: // DATE
        info.shape = Shape::ByteLength;
        return info;
    case 0x29: // TIME
    case 0x2A: // DATETIME2
    case 0x2B: // DATETIMEOFFSET
        info.shape = Shape::ByteLength;
        reader.u8();
        return info;
    case 0x37: // DECIMAL
    case 0x3F: // NUMERIC
    case 0x6A: // DECIMALN
    case 0x6C: // NUMERICN
        info.shape = Shape::Precise;
        info.size = reader.u8();
        reader.u8(); // precision
        info.scale = reader.u8();
        return info;
    case 0xE7: // NVARCHAR
    case 0xEF: // NCHAR
        info.unicode = true;
        [[fallthrough]];
    case 0xA7: // VARCHAR
    case 0xAF: // CHAR
        info.text = true;
        info.shape = Shape::ShortLength;
        info.size = reader.u16();
        reader.bytes(5); // collation
        return info;
    case 0xA5: // VARBINARY
    case 0xAD: // BINARY
        info.shape = Shape::ShortLength;
        info.size = reader.u16();
        return info;
    case 0x63: // NTEXT
        info.unicode = true;
        [[fallthrough]];
    case 0x23: // TEXT
        info.text = true;
        info.shape = Shape::LongLength;
        info.size = reader.u32();
        reader.bytes(5);
        return info;
    case 0x22: // IMAGE
        info.shape = Shape::LongLength;
        info.size = reader.u32();
        return info;
    default:
        throw ProtocolError("a parameter of a type the stand-in does not read: " +
                            std::to_string(info.type));
    }
}

// Text of the client's 8-bit code page, taken as Latin-1.
std::string latin1ToUtf8(std::string_view bytes) {
    std::string wide;
    for (const char c : bytes) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    return utf16ToUtf8(wide);
}

std::uint64_t littleEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

std::int64_t signedLittleEndian(std::string_view bytes) {
    std::uint64_t value = littleEndian(bytes);
    if (!bytes.empty() && bytes.size() < 8 && (static_cast<unsigned char>(bytes.back()) & 0x80))
        value |= ~std::uint64_t{0} << (8 * bytes.size());
    return static_cast<std::int64_t>(value);
}

Value valueOf(const TypeInfo& info, std::string_view bytes) {
    if (info.text)
        return info.unicode ? utf16ToUtf8(bytes) : latin1ToUtf8(bytes);
    if (info.integer && bytes.size() <= 8)
        return signedLittleEndian(bytes);
    // A whole NUMERIC: a sign byte (1 for positive), then the magnitude.
    if (info.shape == Shape::Precise && info.scale == 0 && !bytes.empty() && bytes.size() <= 8) {
        const auto magnitude = static_cast<std::int64_t>(littleEndian(bytes.substr(1)));
        return bytes[0] == 1 ? magnitude : -magnitude;
    }
    return Binary{std::string(bytes)};
}

std::string readPlp(ByteReader& reader, bool& isNull) {
    const std::uint64_t total = reader.u64();
    isNull = total == kPlpNull;
    std::string data;
    if (isNull)
        return data;
    for (;;) {
        const std::uint32_t chunk = reader.u32();
        if (chunk == 0)
            return data;
        data.append(reader.bytes(chunk));
    }
}

Value readValue(ByteReader& reader, const TypeInfo& info) {
    switch (info.shape) {
    case Shape::Fixed:
        return info.type == 0x1F ? Value{Null{}} : valueOf(info, reader.bytes(info.size));
    case Shape::ByteLength:
    case Shape::Precise: {
        const std::uint8_t length = reader.u8();
        if (length == 0)
            return Null{};
        return valueOf(info, reader.bytes(length));
    }
    case Shape::ShortLength: {
        if (info.size == 0xFFFF) {
            bool isNull = false;
            const std::string data = readPlp(reader, isNull);
            return isNull ? Value{Null{}} : valueOf(info, data);
        }
        const std::uint16_t length = reader.u16();
        if (length == kNullLength)
            return Null{};
        return valueOf(info, reader.bytes(length));
    }
    case Shape::LongLength: {
        const std::uint32_t length = reader.u32();
        if (length == 0xFFFFFFFF)
            return Null{};
        return valueOf(info, reader.bytes(length));
    }
    }
    return Null{};
}

bool atBatchSeparator(const ByteReader& reader, std::string_view payload) {
    if (reader.atEnd())
        return false;
    const auto next = static_cast<unsigned char>(payload[reader.position()]);
    return next == 0x80 || next == 0xFE || next == 0xFF;
}

} // namespace

void skipAllHeaders(ByteReader& reader) {
    const std::uint32_t total = reader.u32();
    if (total < 4)
        throw ProtocolError("an ALL_HEADERS block shorter than its length");
    reader.bytes(total - 4);
}

std::vector<RpcCall> parseRpc(std::string_view payload, bool allHeaders) {
    ByteReader reader(payload);
    if (allHeaders)
        skipAllHeaders(reader);
    std::vector<RpcCall> calls;
    do {
        if (!calls.empty())
            reader.u8(); // the separator between calls
        RpcCall call;
        const std::uint16_t nameLength = reader.u16();
        if (nameLength == 0xFFFF)
            call.procedureId = reader.u16();
        else
            call.procedureName = reader.utf16(nameLength);
        reader.u16(); // option flags
        while (!reader.atEnd() && !atBatchSeparator(reader, payload)) {
            RpcParameter parameter;
            parameter.name = reader.bVarChar();
            parameter.output = (reader.u8() & kOutputParameter) != 0;
            const TypeInfo info = readTypeInfo(reader);
            parameter.value = readValue(reader, info);
            call.parameters.push_back(std::move(parameter));
        }
        calls.push_back(std::move(call));
    } while (atBatchSeparator(reader, payload));
    return calls;
}

} // namespace korvane::sqlstandin
