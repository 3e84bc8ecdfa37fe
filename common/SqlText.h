#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Outside text placed into a command as exactly one identifier or one string, whatever it holds.

// opening, text and closing, with every closing character inside text written twice: the way
// SQL, OLE DB and ODBC all keep a delimited value whole.
std::string encloseDoublingCloser(std::string_view text, std::string_view opening, char closing);

// A delimited identifier: "[" name "]" with every "]" written twice.
std::string quoteSqlIdentifier(std::string_view name);
// A Unicode string literal: "N'" text "'" with every "'" written twice.
std::string quoteSqlString(std::string_view text);

} // namespace korvane
