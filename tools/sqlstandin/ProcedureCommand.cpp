#include "tools/sqlstandin/ProcedureCommand.h"

#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/SqlError.h"
#include "tools/sqlstandin/Text.h"
#include "tools/sqlstandin/Tokens.h"

#include <algorithm>
#include <iterator>

namespace korvane::sqlstandin {
namespace {

// The options sp_dboption knows; only the first changes anything the stand-in models.
constexpr std::string_view kTruncateLogOnCheckpoint = "trunc. log on chkpt.";
constexpr std::string_view kOptions[] = {kTruncateLogOnCheckpoint,
                                         "ANSI null default",
                                         "ANSI nulls",
                                         "ANSI padding",
                                         "ANSI warnings",
                                         "arithabort",
                                         "auto create statistics",
                                         "auto update statistics",
                                         "autoclose",
                                         "autoshrink",
                                         "concat null yields null",
                                         "cursor close on commit",
                                         "db chaining",
                                         "dbo use only",
                                         "default to local cursor",
                                         "merge publish",
                                         "numeric roundabort",
                                         "offline",
                                         "published",
                                         "quoted identifier",
                                         "read only",
                                         "recursive triggers",
                                         "select into/bulkcopy",
                                         "single user",
                                         "subscribed",
                                         "torn page detection"};

const ServerMessage kUsage{15241, 1, 16,
                           "Usage: sp_dboption [dbname [,optname [,'true' | 'false']]]"};

// An option is found by its whole name or by a beginning that only it has.
std::optional<std::string_view> findOption(const std::string& given) {
    std::optional<std::string_view> found;
    for (std::string_view option : kOptions) {
        if (sameName(option, given))
            return option;
        if (given.size() < option.size() && sameName(option.substr(0, given.size()), given)) {
            if (found)
                return std::nullopt;
            found = option;
        }
    }
    return found;
}

// The arguments by parameter, positional ones first and named ones where they say.
std::vector<std::optional<std::string>> argumentsOf(const ExecuteStatement& execute,
                                                    const std::vector<std::string_view>& parameters,
                                                    Execution& execution) {
    std::vector<std::optional<std::string>> values(parameters.size());
    std::size_t position = 0;
    for (const Argument& argument : execute.arguments) {
        std::size_t index = position++;
        if (argument.name) {
            const auto named =
                std::find_if(parameters.begin(), parameters.end(),
                             [&](std::string_view p) { return sameName(p, *argument.name); });
            if (named == parameters.end())
                throw SqlError(ServerMessage{8145, 1, 16,
                                             *argument.name + " is not a parameter for procedure " +
                                                 execute.procedure + "."});
            index = static_cast<std::size_t>(named - parameters.begin());
        } else if (index >= parameters.size()) {
            throw SqlError(ServerMessage{8144, 2, 16,
                                         "Procedure or function " + execute.procedure +
                                             " has too many arguments specified."});
        }
        if (argument.value.kind != Operand::Kind::Null)
            values[index] = textOf(argument.value, execution);
    }
    return values;
}

Outcome setDatabaseOption(const ExecuteStatement& execute, Execution& execution) {
    static const std::vector<std::string_view> kParameters = {"@dbname", "@optname", "@optvalue"};
    const auto arguments = argumentsOf(execute, kParameters, execution);
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (!arguments[i])
            throw SqlError(
                messages::missingParameter(execute.procedure, std::string(kParameters[i])));
    Catalogue& catalogue = execution.server.catalogue;
    auto database = catalogue.find(*arguments[0]);
    if (!database)
        throw SqlError(messages::dboptionNoDatabase(*arguments[0]));
    const auto option = findOption(*arguments[1]);
    if (!option)
        throw SqlError(messages::dboptionUnknownOption(*arguments[1]));
    const std::string& value = *arguments[2];
    const bool on = sameName(value, "true") || sameName(value, "on");
    if (!on && !sameName(value, "false") && !sameName(value, "off"))
        throw SqlError(kUsage);
    if (*option == kTruncateLogOnCheckpoint) {
        database->recovery = on ? RecoveryModel::Simple : RecoveryModel::Full;
        catalogue.put(*database);
    }
    return {command::kExecute, std::nullopt, true};
}

} // namespace

Outcome runProcedure(const ExecuteStatement& execute, Execution& execution) {
    if (sameName(execute.procedure, "sp_dboption") && execution.server.release != Release::Sql2022)
        return setDatabaseOption(execute, execution);
    throw SqlError(messages::procedureNotFound(execute.procedure));
}

} // namespace korvane::sqlstandin
