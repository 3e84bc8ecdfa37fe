#include "tools/sqlstandin/Parser.h"

#include "platform/AsciiText.h"
#include "tools/sqlstandin/Lexer.h"
#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/SqlError.h"
#include "tools/sqlstandin/Text.h"

#include <algorithm>
#include <iterator>

namespace korvane::sqlstandin {
namespace {

// Reserved words that can never be a bare name.
constexpr std::string_view kReserved[] = {
    "ADD",     "ALL",     "ALTER",  "AND",     "ANY",      "AS",       "ASC",    "BACKUP",
    "BEGIN",   "BETWEEN", "BY",     "CASE",    "CREATE",   "DATABASE", "DBCC",   "DECLARE",
    "DEFAULT", "DELETE",  "DESC",   "DISK",    "DISTINCT", "DROP",     "ELSE",   "END",
    "EXEC",    "EXECUTE", "EXISTS", "FILE",    "FROM",     "GROUP",    "HAVING", "IF",
    "IN",      "INSERT",  "INTO",   "IS",      "JOIN",     "LIKE",     "NOT",    "NULL",
    "OF",      "OFF",     "ON",     "OR",      "ORDER",    "PRIMARY",  "PROC",   "PROCEDURE",
    "RESTORE", "RETURN",  "SELECT", "SET",     "TABLE",    "TO",       "TOP",    "UNION",
    "UPDATE",  "USE",     "VALUES", "WAITFOR", "WHERE",    "WITH"};

bool isReserved(const Token& token) {
    return token.kind == TokenKind::Word &&
           std::any_of(std::begin(kReserved), std::end(kReserved),
                       [&](std::string_view word) { return sameName(token.text, word); });
}

class Parser {
public:
    explicit Parser(std::string_view text)
        : m_tokens(tokenize(text)) {}

    std::vector<ParsedStatement> batch() {
        std::vector<ParsedStatement> statements;
        for (;;) {
            while (acceptSymbol(";")) {
            }
            if (peek().kind == TokenKind::End)
                return statements;
            const int line = peek().line;
            statements.push_back({statement(statements.empty()), line});
        }
    }

    std::vector<std::string> parameterNames() {
        std::vector<std::string> names;
        int depth = 0;
        for (const Token& token : m_tokens) {
            if (token.isSymbol("("))
                ++depth;
            else if (token.isSymbol(")"))
                --depth;
            else if (token.kind == TokenKind::Variable && depth == 0)
                names.push_back(token.text);
        }
        return names;
    }

private:
    const Token& peek(std::size_t ahead = 0) const {
        return m_tokens[std::min(m_at + ahead, m_tokens.size() - 1)];
    }
    const Token& next() {
        const Token& token = peek();
        if (m_at < m_tokens.size() - 1)
            ++m_at;
        return token;
    }

    bool acceptKeyword(std::string_view keyword) {
        if (!peek().isKeyword(keyword))
            return false;
        next();
        return true;
    }
    void expectKeyword(std::string_view keyword) {
        if (!acceptKeyword(keyword))
            fail();
    }
    bool acceptSymbol(std::string_view symbol) {
        if (!peek().isSymbol(symbol))
            return false;
        next();
        return true;
    }
    void expectSymbol(std::string_view symbol) {
        if (!acceptSymbol(symbol))
            fail();
    }

    [[noreturn]] void fail() const {
        const Token& token = peek();
        if (token.kind != TokenKind::End || m_at == 0)
            throw SqlError(messages::syntaxError(token.text), token.line);
        const Token& previous = m_tokens[m_at - 1];
        throw SqlError(messages::syntaxError(previous.text), previous.line);
    }

    Statement statement(bool firstOfBatch) {
        const Token& start = peek();
        if (acceptKeyword("SELECT"))
            return select();
        if (acceptKeyword("BACKUP"))
            return backup();
        if (acceptKeyword("RESTORE"))
            return restore();
        if (acceptKeyword("DBCC"))
            return dbcc();
        if (acceptKeyword("CREATE"))
            return create();
        if (acceptKeyword("DROP"))
            return drop();
        if (acceptKeyword("ALTER"))
            return alter();
        if (acceptKeyword("EXEC") || acceptKeyword("EXECUTE"))
            return execute();
        if (acceptKeyword("USE"))
            return UseStatement{database()};
        if (acceptKeyword("SET"))
            return set();
        if (acceptKeyword("WAITFOR")) {
            expectKeyword("DELAY");
            return WaitStatement{textValue()};
        }
        // A batch may begin with a procedure's name alone.
        if (firstOfBatch && start.isName() && !isReserved(start))
            return execute();
        fail();
    }

    // A name: a regular identifier that is not reserved, or a delimited one.
    std::string name() {
        const Token& token = peek();
        if (!token.isName() || isReserved(token))
            fail();
        if (token.text.empty())
            throw SqlError(messages::emptyName(), token.line);
        return next().text;
    }

    // The last part of a.b.c, a..c or [a].[b]; the other parts only qualify it.
    std::string qualifiedName() {
        std::string last = name();
        while (acceptSymbol(".")) {
            if (peek().isSymbol("."))
                continue;
            last = name();
        }
        return last;
    }

    // A table's name: the last part, after "sys." when that schema qualifies it.
    std::string tableName() {
        std::vector<std::string> parts{name()};
        while (acceptSymbol(".")) {
            if (peek().isSymbol("."))
                parts.emplace_back();
            else
                parts.push_back(name());
        }
        if (parts.size() >= 2 && sameName(parts[parts.size() - 2], "sys"))
            return "sys." + parts.back();
        return parts.back();
    }

    Operand database() {
        if (peek().kind == TokenKind::Variable)
            return {Operand::Kind::Variable, next().text};
        return {Operand::Kind::Name, name()};
    }

    // A literal of one kind, or a variable that stands for one.
    Operand literalOrVariable(TokenKind literal, Operand::Kind kind) {
        const Token& token = peek();
        if (token.kind == literal)
            return {kind, next().text};
        if (token.kind == TokenKind::Variable)
            return {Operand::Kind::Variable, next().text};
        fail();
    }
    Operand textValue() { return literalOrVariable(TokenKind::String, Operand::Kind::String); }
    Operand numberValue() { return literalOrVariable(TokenKind::Number, Operand::Kind::Number); }

    int wholeNumber() {
        const Token& token = peek();
        if (token.kind != TokenKind::Number ||
            !std::all_of(token.text.begin(), token.text.end(),
                         [](char c) { return c >= '0' && c <= '9'; }) ||
            token.text.size() > 9)
            fail();
        return std::stoi(next().text);
    }

    // Any value a comparison or a procedure's argument may take.
    Operand value() {
        const Token& token = peek();
        switch (token.kind) {
        case TokenKind::String:
            return {Operand::Kind::String, next().text};
        case TokenKind::Number:
            return {Operand::Kind::Number, next().text};
        case TokenKind::Variable:
            return {Operand::Kind::Variable, next().text};
        case TokenKind::Symbol:
            if (token.isSymbol("-") && peek(1).kind == TokenKind::Number) {
                next();
                return {Operand::Kind::Number, "-" + next().text};
            }
            break;
        default:
            if (acceptKeyword("NULL"))
                return {Operand::Kind::Null, {}};
            break;
        }
        fail();
    }

    SelectStatement select() {
        SelectStatement select;
        do
            select.items.push_back(selectItem());
        while (acceptSymbol(","));
        if (!acceptKeyword("FROM"))
            return select;
        select.table = tableName();
        if (acceptKeyword("WHERE")) {
            do
                select.where.push_back(condition());
            while (acceptKeyword("AND"));
        }
        if (acceptKeyword("ORDER")) {
            expectKeyword("BY");
            do
                select.orderBy.push_back(orderItem());
            while (acceptSymbol(","));
        }
        return select;
    }

    SelectItem selectItem() {
        if (acceptSymbol("*"))
            return {SelectItem::Kind::Star, {}, {}, {}, {}};
        SelectItem item = selectExpression();
        if (acceptKeyword("AS")) {
            item.alias = peek().kind == TokenKind::String ? next().text : name();
        } else if ((peek().isName() && !isReserved(peek())) || peek().kind == TokenKind::String) {
            item.alias = next().text;
        }
        return item;
    }

    SelectItem selectExpression() {
        SelectItem item;
        const Token& token = peek();
        if (token.isKeyword("CAST") && peek(1).isSymbol("(")) {
            next();
            next();
            // Every value the stand-in selects reads as text already.
            item = selectExpression();
            expectKeyword("AS");
            name();
            if (acceptSymbol("(")) {
                if (!acceptKeyword("MAX"))
                    wholeNumber();
                expectSymbol(")");
            }
            expectSymbol(")");
        } else if (token.isKeyword("DATABASEPROPERTYEX") && peek(1).isSymbol("(")) {
            next();
            next();
            item.kind = SelectItem::Kind::DatabaseProperty;
            if (peek().isName())
                item.name = qualifiedName();
            else
                item.literal = value();
            expectSymbol(",");
            item.property = textValue();
            expectSymbol(")");
        } else if (token.isKeyword("COUNT") && peek(1).isSymbol("(")) {
            next();
            next();
            expectSymbol("*");
            expectSymbol(")");
            item.kind = SelectItem::Kind::CountStar;
        } else if (token.kind == TokenKind::Variable && token.text.starts_with("@@")) {
            item.kind = SelectItem::Kind::Global;
            item.name = asciiUpperCase(next().text.substr(2));
        } else if (token.kind == TokenKind::String || token.kind == TokenKind::Number ||
                   token.isKeyword("NULL") || token.isSymbol("-") ||
                   token.kind == TokenKind::Variable) {
            item.kind = SelectItem::Kind::Literal;
            item.literal = value();
        } else {
            item.kind = SelectItem::Kind::Column;
            item.name = qualifiedName();
            if (peek().isSymbol("("))
                fail();
        }
        return item;
    }

    Condition condition() {
        Condition condition;
        condition.column = qualifiedName();
        if (acceptSymbol("<>") || acceptSymbol("!="))
            condition.equal = false;
        else
            expectSymbol("=");
        condition.value = value();
        return condition;
    }

    OrderItem orderItem() {
        OrderItem item;
        if (peek().kind == TokenKind::Number)
            item.position = wholeNumber();
        else
            item.column = qualifiedName();
        if (acceptKeyword("DESC"))
            item.descending = true;
        else
            acceptKeyword("ASC");
        return item;
    }

    Operand disk() {
        expectKeyword("DISK");
        expectSymbol("=");
        return textValue();
    }

    std::optional<int> statsValue() {
        if (!acceptSymbol("="))
            return 10;
        return wholeNumber();
    }

    // Options that change nothing the stand-in models, accepted as the server accepts them.
    bool acceptInertOption() {
        static constexpr std::string_view kFlags[] = {
            "NOUNLOAD",       "UNLOAD",      "REWIND",        "NOREWIND",
            "CHECKSUM",       "NO_CHECKSUM", "RESTART",       "COMPRESSION",
            "NO_COMPRESSION", "COPY_ONLY",   "STOP_ON_ERROR", "CONTINUE_AFTER_ERROR"};
        for (std::string_view flag : kFlags)
            if (acceptKeyword(flag))
                return true;
        static constexpr std::string_view kTexts[] = {"DESCRIPTION", "MEDIANAME",
                                                      "MEDIADESCRIPTION", "EXPIREDATE"};
        for (std::string_view option : kTexts) {
            if (acceptKeyword(option)) {
                expectSymbol("=");
                textValue();
                return true;
            }
        }
        static constexpr std::string_view kNumbers[] = {"RETAINDAYS", "BLOCKSIZE", "BUFFERCOUNT",
                                                        "MAXTRANSFERSIZE"};
        for (std::string_view option : kNumbers) {
            if (acceptKeyword(option)) {
                expectSymbol("=");
                numberValue();
                return true;
            }
        }
        return false;
    }

    BackupStatement backup() {
        BackupStatement backup;
        expectKeyword("DATABASE");
        backup.database = database();
        expectKeyword("TO");
        backup.disk = disk();
        if (!acceptKeyword("WITH"))
            return backup;
        do {
            if (acceptKeyword("INIT") || acceptKeyword("NOINIT") || acceptKeyword("SKIP") ||
                acceptKeyword("NOSKIP") || acceptKeyword("FORMAT") || acceptKeyword("NOFORMAT") ||
                acceptInertOption())
                continue;
            if (acceptKeyword("STATS")) {
                backup.stats = statsValue();
            } else if (acceptKeyword("NAME")) {
                expectSymbol("=");
                backup.setName = textValue();
            } else {
                fail();
            }
        } while (acceptSymbol(","));
        return backup;
    }

    RestoreStatement restore() {
        RestoreStatement restore;
        if (acceptKeyword("FILELISTONLY")) {
            restore.fileListOnly = true;
        } else {
            expectKeyword("DATABASE");
            restore.database = database();
        }
        expectKeyword("FROM");
        restore.disk = disk();
        if (!acceptKeyword("WITH"))
            return restore;
        do {
            if (acceptKeyword("RECOVERY") || acceptInertOption())
                continue;
            if (acceptKeyword("REPLACE")) {
                restore.replace = true;
            } else if (acceptKeyword("STATS")) {
                restore.stats = statsValue();
            } else if (acceptKeyword("FILE")) {
                // Every backup file holds one backup set.
                expectSymbol("=");
                if (peek().text != "1")
                    fail();
                next();
            } else if (acceptKeyword("MOVE")) {
                FileMove move;
                move.logicalName = textValue();
                expectKeyword("TO");
                move.path = textValue();
                restore.moves.push_back(std::move(move));
            } else {
                fail();
            }
        } while (acceptSymbol(","));
        return restore;
    }

    ShrinkStatement dbcc() {
        ShrinkStatement shrink;
        expectKeyword("SHRINKDATABASE");
        expectSymbol("(");
        const Token& target = peek();
        if (target.kind == TokenKind::String || target.kind == TokenKind::Number)
            shrink.database = value();
        else
            shrink.database = database();
        if (acceptSymbol(",")) {
            shrink.targetPercent = numberValue();
            if (acceptSymbol(",") && !acceptKeyword("NOTRUNCATE"))
                expectKeyword("TRUNCATEONLY");
        }
        expectSymbol(")");
        if (acceptKeyword("WITH"))
            expectKeyword("NO_INFOMSGS");
        return shrink;
    }

    CreateStatement create() {
        CreateStatement create;
        expectKeyword("DATABASE");
        create.database = database();
        if (acceptKeyword("ON")) {
            acceptKeyword("PRIMARY");
            create.dataFiles = fileDefinitions();
        }
        if (acceptKeyword("LOG")) {
            expectKeyword("ON");
            create.logFiles = fileDefinitions();
        }
        return create;
    }

    std::vector<FileDefinition> fileDefinitions() {
        std::vector<FileDefinition> definitions;
        do
            definitions.push_back(fileDefinition());
        while (peek().isSymbol(",") && peek(1).isSymbol("(") && acceptSymbol(","));
        return definitions;
    }

    FileDefinition fileDefinition() {
        FileDefinition definition;
        bool hasFileName = false;
        expectSymbol("(");
        do {
            if (acceptKeyword("NAME")) {
                expectSymbol("=");
                definition.logicalName = peek().kind == TokenKind::String
                                             ? Operand{Operand::Kind::String, next().text}
                                             : Operand{Operand::Kind::Name, name()};
            } else if (acceptKeyword("FILENAME")) {
                expectSymbol("=");
                definition.fileName = textValue();
                hasFileName = true;
            } else if (acceptKeyword("SIZE")) {
                expectSymbol("=");
                definition.size = fileSize(false);
            } else if (acceptKeyword("MAXSIZE")) {
                expectSymbol("=");
                definition.maxSize = fileSize(true);
            } else if (acceptKeyword("FILEGROWTH")) {
                expectSymbol("=");
                definition.growth = fileSize(false);
            } else {
                fail();
            }
        } while (acceptSymbol(","));
        if (!hasFileName)
            fail();
        expectSymbol(")");
        return definition;
    }

    FileSize fileSize(bool unlimitedAllowed) {
        FileSize size;
        if (unlimitedAllowed && acceptKeyword("UNLIMITED")) {
            size.unit = FileSize::Unit::Unlimited;
            return size;
        }
        size.amount = wholeNumber();
        static constexpr std::pair<std::string_view, FileSize::Unit> kUnits[] = {
            {"KB", FileSize::Unit::KB},
            {"MB", FileSize::Unit::MB},
            {"GB", FileSize::Unit::GB},
            {"TB", FileSize::Unit::TB}};
        for (const auto& [word, unit] : kUnits)
            if (acceptKeyword(word))
                size.unit = unit;
        if (size.unit == FileSize::Unit::Default && acceptSymbol("%"))
            size.unit = FileSize::Unit::Percent;
        return size;
    }

    DropStatement drop() {
        DropStatement drop;
        expectKeyword("DATABASE");
        if (peek().isKeyword("IF") && peek(1).isKeyword("EXISTS")) {
            next();
            next();
            drop.ifExists = true;
        }
        do
            drop.databases.push_back(database());
        while (acceptSymbol(","));
        return drop;
    }

    AlterRecoveryStatement alter() {
        AlterRecoveryStatement alter;
        expectKeyword("DATABASE");
        alter.database = database();
        expectKeyword("SET");
        expectKeyword("RECOVERY");
        for (std::string_view model : {"SIMPLE", "FULL", "BULK_LOGGED"})
            if (acceptKeyword(model))
                alter.model = model;
        if (alter.model.empty())
            fail();
        if (acceptKeyword("WITH")) {
            if (acceptKeyword("ROLLBACK")) {
                if (!acceptKeyword("IMMEDIATE")) {
                    expectKeyword("AFTER");
                    wholeNumber();
                    acceptKeyword("SECONDS");
                }
            } else {
                expectKeyword("NO_WAIT");
            }
        }
        return alter;
    }

    ExecuteStatement execute() {
        ExecuteStatement execute;
        if (peek().kind == TokenKind::Variable && peek(1).isSymbol("=")) {
            next(); // the variable that would receive the return status
            next();
        }
        execute.procedure = qualifiedName();
        if (!startsArgument())
            return execute;
        do
            execute.arguments.push_back(argument());
        while (acceptSymbol(","));
        return execute;
    }

    bool startsArgument() const {
        const Token& token = peek();
        return token.kind == TokenKind::String || token.kind == TokenKind::Number ||
               token.kind == TokenKind::Variable || token.kind == TokenKind::QuotedName ||
               token.isKeyword("NULL") || token.isSymbol("-") ||
               (token.kind == TokenKind::Word && !isReserved(token));
    }

    Argument argument() {
        Argument argument;
        if (peek().kind == TokenKind::Variable && peek(1).isSymbol("=")) {
            argument.name = next().text;
            next();
        }
        // An argument may be a bare word, which the procedure takes as text.
        if (peek().isName() && !isReserved(peek()))
            argument.value = {Operand::Kind::String, next().text};
        else
            argument.value = value();
        if (!acceptKeyword("OUTPUT"))
            acceptKeyword("OUT");
        return argument;
    }

    SetStatement set() {
        if (acceptKeyword("TRANSACTION")) {
            expectKeyword("ISOLATION");
            expectKeyword("LEVEL");
            if (acceptKeyword("READ")) {
                if (!acceptKeyword("COMMITTED"))
                    expectKeyword("UNCOMMITTED");
            } else if (acceptKeyword("REPEATABLE")) {
                expectKeyword("READ");
            } else if (!acceptKeyword("SNAPSHOT")) {
                expectKeyword("SERIALIZABLE");
            }
            return {};
        }
        do {
            if (peek().kind != TokenKind::Word)
                fail();
            next();
        } while (acceptSymbol(","));
        const Token& setting = peek();
        if (setting.kind == TokenKind::Word || setting.kind == TokenKind::Number ||
            setting.kind == TokenKind::String)
            next();
        else
            value();
        return {};
    }

    std::vector<Token> m_tokens;
    std::size_t m_at = 0;
};

} // namespace

std::vector<ParsedStatement> parseBatch(std::string_view batch) {
    return Parser(batch).batch();
}

std::vector<std::string> parseParameterNames(std::string_view declaration) {
    return Parser(declaration).parameterNames();
}

} // namespace korvane::sqlstandin
