#include "tools/sqlstandin/Lexer.h"

#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/SqlError.h"
#include "tools/sqlstandin/Text.h"

#include <cctype>

namespace korvane::sqlstandin {
namespace {

constexpr std::size_t kMaximumNameLength = 128;

bool isLetter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || byte >= 0x80;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNameCharacter(char c) {
    return isLetter(c) || isDigit(c) || c == '@' || c == '$' || c == '#';
}

std::size_t characterCount(std::string_view utf8) {
    return utf8ToUtf16(utf8).size() / 2;
}

// The first 128 characters of a name, for the message about a name that is too long.
std::string startOf(const std::string& name) {
    std::string start;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size() && characters < kMaximumNameLength; ++characters) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(name[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        start += name.substr(i, length);
        i += length;
    }
    return start;
}

class Lexer {
public:
    explicit Lexer(std::string_view text)
        : m_text(text) {}

    std::vector<Token> run() {
        std::vector<Token> tokens;
        for (;;) {
            skipBlanksAndComments();
            if (atEnd())
                break;
            tokens.push_back(next());
        }
        tokens.push_back({TokenKind::End, {}, m_line});
        return tokens;
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    char peek(std::size_t ahead = 0) const {
        return m_position + ahead < m_text.size() ? m_text[m_position + ahead] : '\0';
    }
    char advance() {
        const char c = m_text[m_position++];
        if (c == '\n')
            ++m_line;
        return c;
    }

    void skipBlanksAndComments() {
        while (!atEnd()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '-' && peek(1) == '-') {
                while (!atEnd() && peek() != '\n')
                    advance();
            } else if (c == '/' && peek(1) == '*') {
                skipBlockComment();
            } else {
                return;
            }
        }
    }

    // Block comments nest in T-SQL.
    void skipBlockComment() {
        int depth = 0;
        do {
            if (atEnd())
                throw SqlError(messages::missingEndComment(), m_line);
            if (peek() == '/' && peek(1) == '*') {
                advance();
                advance();
                ++depth;
            } else if (peek() == '*' && peek(1) == '/') {
                advance();
                advance();
                --depth;
            } else {
                advance();
            }
        } while (depth > 0);
    }

    Token next() {
        const int line = m_line;
        const char c = peek();
        if ((c == 'N' || c == 'n') && peek(1) == '\'') {
            advance();
            return {TokenKind::String, delimited('\''), line};
        }
        if (c == '\'')
            return {TokenKind::String, delimited('\''), line};
        if (c == '[')
            return {TokenKind::QuotedName, checkedName(delimited(']')), line};
        if (c == '"')
            return {TokenKind::QuotedName, checkedName(delimited('"')), line};
        if (c == '@')
            return {TokenKind::Variable, checkedName(word()), line};
        if (isLetter(c) || c == '#')
            return {TokenKind::Word, checkedName(word()), line};
        if (isDigit(c) || (c == '.' && isDigit(peek(1))))
            return {TokenKind::Number, number(), line};
        return {TokenKind::Symbol, symbol(), line};
    }

    // The text between an opening character and its closing one, where a doubled closing
    // character stands for itself.
    std::string delimited(char closing) {
        advance();
        std::string value;
        for (;;) {
            if (atEnd())
                throw SqlError({messages::unclosedQuotation(value), messages::syntaxError(value)},
                               m_line);
            const char c = advance();
            if (c == closing) {
                if (peek() != closing)
                    return value;
                advance();
            }
            value.push_back(c);
        }
    }

    std::string word() {
        const std::size_t start = m_position;
        while (!atEnd() && isNameCharacter(peek()))
            advance();
        return std::string(m_text.substr(start, m_position - start));
    }

    std::string number() {
        const std::size_t start = m_position;
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            advance();
            advance();
            while (!atEnd() && std::isxdigit(static_cast<unsigned char>(peek())))
                advance();
        } else {
            while (!atEnd() && (isDigit(peek()) || peek() == '.'))
                advance();
            if ((peek() == 'e' || peek() == 'E') &&
                (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
                advance();
                advance();
                while (!atEnd() && isDigit(peek()))
                    advance();
            }
        }
        return std::string(m_text.substr(start, m_position - start));
    }

    std::string symbol() {
        static constexpr std::string_view kPairs[] = {"<=", ">=", "<>", "!=", "!<", "!>"};
        for (std::string_view pair : kPairs) {
            if (m_text.substr(m_position, 2) == pair) {
                advance();
                advance();
                return std::string(pair);
            }
        }
        return std::string(1, advance());
    }

    std::string checkedName(std::string name) const {
        if (characterCount(name) > kMaximumNameLength)
            throw SqlError(messages::identifierTooLong(startOf(name)), m_line);
        return name;
    }

    std::string_view m_text;
    std::size_t m_position = 0;
    int m_line = 1;
};

} // namespace

bool Token::isKeyword(std::string_view keyword) const {
    return kind == TokenKind::Word && sameName(text, keyword);
}

std::vector<Token> tokenize(std::string_view batch) {
    return Lexer(batch).run();
}

} // namespace korvane::sqlstandin
