#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane::sqlstandin {

enum class TokenKind {
    Word,       // a regular identifier or keyword
    QuotedName, // [a]]b] or "a""b": never a keyword
    String,     // 'it''s' or N'...'
    Number,
    Variable, // @name or @@name
    Symbol,
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text; // identifiers and strings unescaped, the rest as written
    int line = 1;

    bool isKeyword(std::string_view keyword) const;
    bool isSymbol(std::string_view symbol) const {
        return kind == TokenKind::Symbol && text == symbol;
    }
    bool isName() const { return kind == TokenKind::Word || kind == TokenKind::QuotedName; }
};

// Splits a batch into tokens, comments left out. Throws SqlError for an unclosed string or
// comment, or a name longer than the server allows.
std::vector<Token> tokenize(std::string_view batch);

} // namespace korvane::sqlstandin
