#include "common/OleDbConnectionString.h"

#include "common/SqlError.h"
#include "common/SqlText.h"
#include "platform/AsciiText.h"

#include <algorithm>

namespace korvane {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string joinProperties(const ConnectionProperties& properties) {
    std::string text;
    for (const ConnectionProperty& property : properties) {
        if (!text.empty())
            text += ';';
        text += property.keyword + "=" + quoteOleDbValue(property.value);
    }
    return text;
}

// Reads a quoted value from text[position], which is its opening quote; leaves position after
// the closing quote.
std::string readQuotedValue(std::string_view text, std::size_t& position) {
    const char quote = text[position++];
    std::string value;
    for (;;) {
        if (position >= text.size())
            throw SqlError("The connection string has a quoted value that is never closed.");
        const char c = text[position++];
        if (c != quote) {
            value += c;
        } else if (position < text.size() && text[position] == quote) {
            value += quote;
            ++position;
        } else {
            return value;
        }
    }
}

} // namespace

std::string quoteOleDbValue(std::string_view value) {
    const bool needsQuotes = value.find_first_of(";\"'") != std::string_view::npos ||
                             (!value.empty() && (isBlank(value.front()) || isBlank(value.back())));
    if (!needsQuotes)
        return std::string(value);
    return encloseDoublingCloser(value, "\"", '"');
}

std::string sqlLoginConnectionString(std::string_view user, std::string_view password,
                                     std::string_view server) {
    return joinProperties({{"Provider", "SQLOLEDB.1"},
                           {"Persist Security Info", "False"},
                           {"User ID", std::string(user)},
                           {"Password", std::string(password)},
                           {"Data Source", std::string(server)},
                           {"Initial Catalog", "master"}});
}

std::string windowsAuthenticationConnectionString(std::string_view server) {
    return joinProperties({{"Provider", "SQLOLEDB.1"},
                           {"Integrated Security", "SSPI"},
                           {"Persist Security Info", "False"},
                           {"Initial Catalog", "master"},
                           {"Data Source", std::string(server)}});
}

ConnectionProperties parseOleDbConnectionString(std::string_view text) {
    ConnectionProperties properties;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t equals = text.find('=', position);
        const std::size_t semicolon = text.find(';', position);
        if (equals == std::string_view::npos || semicolon < equals) {
            // A part without "=" names nothing.
            position = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
            continue;
        }
        ConnectionProperty property{
            std::string(trimBlanks(text.substr(position, equals - position))), {}};
        position = equals + 1;
        while (position < text.size() && isBlank(text[position]))
            ++position;
        if (position < text.size() && (text[position] == '"' || text[position] == '\'')) {
            property.value = readQuotedValue(text, position);
            while (position < text.size() && text[position] != ';')
                ++position;
        } else {
            const std::size_t end = std::min(text.find(';', position), text.size());
            property.value = std::string(trimBlanks(text.substr(position, end - position)));
            position = end;
        }
        ++position;
        properties.push_back(std::move(property));
    }
    return properties;
}

} // namespace korvane
