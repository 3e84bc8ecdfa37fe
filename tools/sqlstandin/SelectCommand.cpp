#include "tools/sqlstandin/SelectCommand.h"

#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/SqlError.h"
#include "tools/sqlstandin/SystemTables.h"
#include "tools/sqlstandin/Text.h"
#include "tools/sqlstandin/Tokens.h"

#include <algorithm>

namespace korvane::sqlstandin {
namespace {

std::size_t columnIndex(const ResultSet& table, const std::string& name) {
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        if (sameName(table.columns[i].name, name))
            return i;
    throw SqlError(messages::invalidColumn(name));
}

// Negative, zero or positive; NULL sorts first, as the server sorts it.
int compareValues(const Value& a, const Value& b) {
    if (a.index() != b.index())
        return a.index() < b.index() ? -1 : 1;
    if (const auto* text = std::get_if<std::string>(&a))
        return compareNames(*text, std::get<std::string>(b));
    if (const auto* number = std::get_if<std::int64_t>(&a)) {
        const std::int64_t other = std::get<std::int64_t>(b);
        return *number < other ? -1 : (*number > other ? 1 : 0);
    }
    if (const auto* moment = std::get_if<std::chrono::system_clock::time_point>(&a)) {
        const auto other = std::get<std::chrono::system_clock::time_point>(b);
        return *moment < other ? -1 : (*moment > other ? 1 : 0);
    }
    if (const auto* bytes = std::get_if<Binary>(&a))
        return bytes->bytes.compare(std::get<Binary>(b).bytes);
    return 0;
}

Value literalValue(const Operand& operand, const Execution& execution) {
    switch (operand.kind) {
    case Operand::Kind::Null:
        return Null{};
    case Operand::Kind::Number:
        if (operand.text.find_first_of(".eExX") == std::string::npos)
            return *numberOf(operand, execution);
        return operand.text;
    case Operand::Kind::Variable:
        return parameterValue(operand, execution);
    default:
        return operand.text;
    }
}

Column literalColumn(const Value& value) {
    if (std::holds_alternative<std::int64_t>(value))
        return numberColumn({}, ColumnType::Int, false);
    return textColumn({}, 4000, std::holds_alternative<Null>(value));
}

// A comparison of a column's value with an operand, the column's type deciding how.
bool matches(const Value& cell, const Condition& condition, const Execution& execution) {
    const Value wanted = literalValue(condition.value, execution);
    if (std::holds_alternative<Null>(wanted) || std::holds_alternative<Null>(cell))
        return false; // ANSI nulls: nothing equals NULL
    bool equal = false;
    if (const auto* text = std::get_if<std::string>(&cell)) {
        const std::string other = std::holds_alternative<std::int64_t>(wanted)
                                      ? std::to_string(std::get<std::int64_t>(wanted))
                                      : textOf(condition.value, execution);
        equal = sameName(*text, other);
    } else if (const auto* number = std::get_if<std::int64_t>(&cell)) {
        const auto other = numberOf(condition.value, execution);
        equal = other && *other == *number;
    }
    return equal == condition.equal;
}

Value globalValue(const std::string& name, const Execution& execution) {
    if (name == "VERSION")
        return versionText(execution.server.release);
    if (name == "SPID")
        return std::int64_t{execution.spid};
    if (name == "LANGUAGE")
        return std::string("us_english");
    throw SqlError(messages::undeclaredVariable(execution.server.release, "@@" + name));
}

// DATABASEPROPERTYEX of the database that a column of each row names.
struct PropertyOfRow {
    std::size_t nameColumn;
    std::string property;
};

struct Projection {
    std::vector<Column> columns;
    // Per output column: the table column it shows, the fixed value, or a property of the row's
    // database.
    std::vector<std::variant<std::size_t, Value, PropertyOfRow>> sources;
};

Projection project(const std::vector<SelectItem>& items, const ResultSet* table,
                   const Execution& execution) {
    Projection projection;
    for (const SelectItem& item : items) {
        switch (item.kind) {
        case SelectItem::Kind::Star:
            if (!table)
                throw SqlError(ServerMessage{263, 1, 16, "Must specify table to select from."});
            for (std::size_t i = 0; i < table->columns.size(); ++i) {
                projection.columns.push_back(table->columns[i]);
                projection.sources.emplace_back(i);
            }
            continue;
        case SelectItem::Kind::Column: {
            if (!table)
                throw SqlError(messages::invalidColumn(item.name));
            const std::size_t index = columnIndex(*table, item.name);
            Column column = table->columns[index];
            column.name = item.alias.value_or(item.name);
            projection.columns.push_back(column);
            projection.sources.emplace_back(index);
            continue;
        }
        case SelectItem::Kind::CountStar:
            projection.columns.push_back(numberColumn(item.alias.value_or(""), ColumnType::Int));
            projection.sources.emplace_back(std::in_place_type<Value>, std::int64_t{0});
            continue;
        case SelectItem::Kind::DatabaseProperty: {
            projection.columns.push_back(textColumn(item.alias.value_or(""), 128, true));
            const std::string property = textOf(item.property, execution);
            if (item.name.empty()) {
                projection.sources.emplace_back(std::in_place_type<Value>,
                                                databaseProperty(textOf(item.literal, execution),
                                                                 property,
                                                                 execution.server.catalogue));
            } else {
                if (!table)
                    throw SqlError(messages::invalidColumn(item.name));
                projection.sources.emplace_back(
                    PropertyOfRow{columnIndex(*table, item.name), property});
            }
            continue;
        }
        case SelectItem::Kind::Literal:
        case SelectItem::Kind::Global: {
            const Value value = item.kind == SelectItem::Kind::Literal
                                    ? literalValue(item.literal, execution)
                                    : globalValue(item.name, execution);
            Column column = literalColumn(value);
            column.name = item.alias.value_or("");
            projection.columns.push_back(column);
            projection.sources.emplace_back(value);
            continue;
        }
        }
    }
    return projection;
}

void sortRows(std::vector<Row>& rows, const std::vector<OrderItem>& orderBy, const ResultSet& table,
              const Projection& projection) {
    std::vector<std::pair<std::size_t, bool>> keys; // table column, descending
    for (const OrderItem& item : orderBy) {
        if (item.column.empty()) {
            if (item.position < 1 ||
                static_cast<std::size_t>(item.position) > projection.sources.size() ||
                !std::holds_alternative<std::size_t>(projection.sources[item.position - 1]))
                throw SqlError(ServerMessage{
                    108, 1, 15,
                    "The ORDER BY position number " + std::to_string(item.position) +
                        " is out of range of the number of items in the select list."});
            keys.emplace_back(std::get<std::size_t>(projection.sources[item.position - 1]),
                              item.descending);
        } else {
            keys.emplace_back(columnIndex(table, item.column), item.descending);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        for (const auto& [column, descending] : keys) {
            const int order = compareValues(a[column], b[column]);
            if (order != 0)
                return descending ? order > 0 : order < 0;
        }
        return false;
    });
}

std::vector<Row> matchingRows(const std::vector<Condition>& where, const ResultSet& table,
                              const Execution& execution) {
    for (const Condition& condition : where)
        columnIndex(table, condition.column);
    std::vector<Row> rows;
    for (const Row& row : table.rows) {
        const bool kept = std::all_of(where.begin(), where.end(), [&](const Condition& condition) {
            return matches(row[columnIndex(table, condition.column)], condition, execution);
        });
        if (kept)
            rows.push_back(row);
    }
    return rows;
}

bool counts(const std::vector<SelectItem>& items) {
    return std::any_of(items.begin(), items.end(), [](const SelectItem& item) {
        return item.kind == SelectItem::Kind::CountStar;
    });
}

// COUNT(*) gives one row, beside literals only: a column would need a GROUP BY.
Row countRow(const std::vector<SelectItem>& items, const Projection& projection,
             std::size_t count) {
    const auto column = std::find_if(items.begin(), items.end(), [](const SelectItem& item) {
        return item.kind == SelectItem::Kind::Column || item.kind == SelectItem::Kind::Star ||
               (item.kind == SelectItem::Kind::DatabaseProperty && !item.name.empty());
    });
    if (column != items.end())
        throw SqlError(ServerMessage{
            8120, 1, 16,
            "Column 'sysdatabases." + (column->name.empty() ? std::string("name") : column->name) +
                "' is invalid in the select list because it is not contained in either an "
                "aggregate function or the GROUP BY clause."});
    Row row;
    for (std::size_t i = 0; i < projection.sources.size(); ++i)
        row.push_back(items[i].kind == SelectItem::Kind::CountStar
                          ? Value{static_cast<std::int64_t>(count)}
                          : std::get<Value>(projection.sources[i]));
    return row;
}

Row shownRow(const Projection& projection, const Row& row, const Execution& execution) {
    Row shown;
    for (const auto& source : projection.sources) {
        if (const auto* column = std::get_if<std::size_t>(&source)) {
            shown.push_back(row[*column]);
        } else if (const auto* property = std::get_if<PropertyOfRow>(&source)) {
            const auto* name = std::get_if<std::string>(&row[property->nameColumn]);
            shown.push_back(
                name ? databaseProperty(*name, property->property, execution.server.catalogue)
                     : Value{Null{}});
        } else {
            shown.push_back(std::get<Value>(source));
        }
    }
    return shown;
}

} // namespace

Outcome runSelect(const SelectStatement& select, Execution& execution) {
    std::optional<ResultSet> table;
    if (select.table) {
        table = systemTable(*select.table, execution.server.catalogue, execution.server.release);
        if (!table)
            throw SqlError(messages::invalidObject(*select.table));
    }
    const Projection projection = project(select.items, table ? &*table : nullptr, execution);
    // Without a table there is one row, of the literals alone.
    std::vector<Row> rows(1);
    if (table) {
        rows = matchingRows(select.where, *table, execution);
        sortRows(rows, select.orderBy, *table, projection);
    }
    ResultSet results{projection.columns, {}};
    if (counts(select.items))
        results.rows.push_back(countRow(select.items, projection, rows.size()));
    else
        for (const Row& row : rows)
            results.rows.push_back(shownRow(projection, row, execution));
    execution.reply.results(results);
    return {command::kSelect, results.rows.size(), false};
}

} // namespace korvane::sqlstandin
