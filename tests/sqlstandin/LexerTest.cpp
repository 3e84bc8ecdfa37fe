#include "tools/sqlstandin/Lexer.h"

#include "tools/sqlstandin/SqlError.h"

#include <gtest/gtest.h>

namespace korvane::sqlstandin {
namespace {

std::vector<std::pair<TokenKind, std::string>> kindsAndTexts(const std::string& batch) {
    std::vector<std::pair<TokenKind, std::string>> result;
    for (const Token& token : tokenize(batch))
        if (token.kind != TokenKind::End)
            result.emplace_back(token.kind, token.text);
    return result;
}

TEST(Lexer, DelimitedNamesAndLiteralsKeepWhatTheirQuotesHold) {
    using K = TokenKind;
    const struct {
        std::string batch;
        std::vector<std::pair<TokenKind, std::string>> tokens;
    } cases[] = {
        {"[a]]b]", {{K::QuotedName, "a]b"}}},
        {"\"say \"\"hi\"\"\"", {{K::QuotedName, "say \"hi\""}}},
        {"N'it''s; -- not /* a comment'", {{K::String, "it's; -- not /* a comment"}}},
        {"n'x'", {{K::String, "x"}}},
        {"'a' + 'b'", {{K::String, "a"}, {K::Symbol, "+"}, {K::String, "b"}}},
        {"@P1 @@VERSION", {{K::Variable, "@P1"}, {K::Variable, "@@VERSION"}}},
        {"a /* one /* nested */ still */ b -- to the end\nc",
         {{K::Word, "a"}, {K::Word, "b"}, {K::Word, "c"}}},
        {"10% <> 1.5e3",
         {{K::Number, "10"}, {K::Symbol, "%"}, {K::Symbol, "<>"}, {K::Number, "1.5e3"}}},
        {"master..sysdatabases",
         {{K::Word, "master"}, {K::Symbol, "."}, {K::Symbol, "."}, {K::Word, "sysdatabases"}}},
        {"Ünïcode_1", {{K::Word, "Ünïcode_1"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kindsAndTexts(c.batch), c.tokens) << c.batch;
}

TEST(Lexer, KeywordsMatchInAnyCaseButNeverInsideQuotes) {
    const std::vector<Token> tokens = tokenize("bAcKuP [BACKUP] 'backup'");
    EXPECT_TRUE(tokens[0].isKeyword("BACKUP"));
    EXPECT_FALSE(tokens[1].isKeyword("BACKUP"));
    EXPECT_FALSE(tokens[2].isKeyword("BACKUP"));
}

TEST(Lexer, CountsLines) {
    const std::vector<Token> tokens = tokenize("select\n'two\nlines'\n\nx");
    EXPECT_EQ(tokens[0].line, 1);
    EXPECT_EQ(tokens[1].line, 2);
    EXPECT_EQ(tokens[2].line, 5);
}

TEST(Lexer, UnclosedTextAndOverlongNamesGiveTheServersErrors) {
    const std::string longName(129, 'x');
    const struct {
        std::string batch;
        std::vector<int> numbers;
        std::string firstText;
    } cases[] = {
        {"select 'abc", {105, 102}, "Unclosed quotation mark after the character string 'abc'."},
        {"select [abc", {105, 102}, "Unclosed quotation mark after the character string 'abc'."},
        {"select /* never /* closed */", {113}, "Missing end comment mark '*/'."},
        {"select " + longName,
         {103},
         "The identifier that starts with '" + longName.substr(0, 128) +
             "' is too long. Maximum length is 128."},
    };
    for (const auto& c : cases) {
        try {
            tokenize(c.batch);
            ADD_FAILURE() << "no error for " << c.batch;
        } catch (const SqlError& error) {
            std::vector<int> numbers;
            for (const ServerMessage& message : error.messages())
                numbers.push_back(message.number);
            EXPECT_EQ(numbers, c.numbers) << c.batch;
            EXPECT_EQ(error.messages().front().text, c.firstText);
        }
    }
}

} // namespace
} // namespace korvane::sqlstandin
