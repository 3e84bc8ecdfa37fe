#include "tools/sqlstandin/BackupCommand.h"
#include "tools/sqlstandin/DatabaseCommands.h"
#include "tools/sqlstandin/Execution.h"
#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/ProcedureCommand.h"
#include "tools/sqlstandin/RestoreCommand.h"
#include "tools/sqlstandin/SelectCommand.h"
#include "tools/sqlstandin/SqlError.h"
#include "tools/sqlstandin/Text.h"

#include <charconv>
#include <cstdio>

namespace korvane::sqlstandin {
namespace {

template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// 'hh:mm[:ss[.mmm]]', as WAITFOR DELAY takes it.
std::optional<std::chrono::milliseconds> delayOf(const std::string& text) {
    int hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    char rest = 0;
    const int fields = std::sscanf(text.c_str(), "%d:%d:%d.%d%c", &hours, &minutes, &seconds,
                                   &milliseconds, &rest);
    if (fields < 2 || fields > 4 || hours < 0 || hours > 23 || minutes < 0 || minutes > 59 ||
        seconds < 0 || seconds > 59 || milliseconds < 0 || milliseconds > 999)
        return std::nullopt;
    return std::chrono::hours(hours) + std::chrono::minutes(minutes) +
           std::chrono::seconds(seconds) + std::chrono::milliseconds(milliseconds);
}

Outcome runWait(const WaitStatement& wait, Execution& execution) {
    const std::string text = textOf(wait.delay, execution);
    const auto delay = delayOf(text);
    if (!delay)
        throw SqlError(ServerMessage{
            148, 1, 15, "Incorrect time syntax in time string '" + text + "' used with WAITFOR."});
    execution.reply.pause(*delay);
    return {};
}

bool reportsProgress(const Statement& statement) {
    if (std::holds_alternative<BackupStatement>(statement))
        return true;
    const auto* restore = std::get_if<RestoreStatement>(&statement);
    return restore && !restore->fileListOnly;
}

// Failures and drops that are not set for a percent strike before the statement runs.
void applyFaultsBefore(const Statement& statement, Execution& execution) {
    StatementFaults& faults = execution.faults;
    const bool progress = reportsProgress(statement);
    if (!progress)
        for (const TimedDelay& delay : faults.delaysAt)
            faults.delay += delay.duration;
    execution.reply.pause(faults.delay);
    if (faults.drop && (!progress || !faults.drop->has_value()))
        throw DropConnection();
    if (faults.failure && (!progress || !faults.failure->atPercent)) {
        std::vector<ServerMessage> messages{
            ServerMessage{faults.failure->number, 1, 16, faults.failure->text}};
        if (const auto* restore = std::get_if<RestoreStatement>(&statement);
            restore && restore->fileListOnly)
            messages.push_back(messages::terminatingAbnormally("RESTORE FILELIST"));
        throw SqlError(messages);
    }
}

} // namespace

std::string statementKind(const Statement& statement) {
    return std::visit(
        Overloaded{[](const SelectStatement&) { return std::string("select"); },
                   [](const BackupStatement&) { return std::string("backup"); },
                   [](const RestoreStatement& restore) {
                       return std::string(restore.fileListOnly ? "filelist" : "restore");
                   },
                   [](const ShrinkStatement&) { return std::string("shrink"); },
                   [](const CreateStatement&) { return std::string("create"); },
                   [](const DropStatement&) { return std::string("drop"); },
                   [](const AlterRecoveryStatement&) { return std::string("alter"); },
                   [](const ExecuteStatement& execute) {
                       return std::string(sameName(execute.procedure, "sp_dboption") ? "dboption"
                                                                                     : "exec");
                   },
                   [](const UseStatement&) { return std::string("use"); },
                   [](const SetStatement&) { return std::string("set"); },
                   [](const WaitStatement&) {
                       return std::string("waitfor");
                   }},
        statement);
}

Outcome execute(const Statement& statement, Execution& execution) {
    applyFaultsBefore(statement, execution);
    return std::visit(
        Overloaded{
            [&](const SelectStatement& select) { return runSelect(select, execution); },
            [&](const BackupStatement& backup) { return runBackup(backup, execution); },
            [&](const RestoreStatement& restore) {
                return restore.fileListOnly ? runFileList(restore, execution)
                                            : runRestore(restore, execution);
            },
            [&](const ShrinkStatement& shrink) { return runShrink(shrink, execution); },
            [&](const CreateStatement& create) { return runCreate(create, execution); },
            [&](const DropStatement& drop) { return runDrop(drop, execution); },
            [&](const AlterRecoveryStatement& alter) { return runAlterRecovery(alter, execution); },
            [&](const ExecuteStatement& call) { return runProcedure(call, execution); },
            [&](const UseStatement& use) { return runUse(use, execution); },
            [](const SetStatement&) { return Outcome{}; },
            [&](const WaitStatement& wait) {
                return runWait(wait, execution);
            }},
        statement);
}

const Value& parameterValue(const Operand& variable, const Execution& execution) {
    for (const auto& [parameter, value] : execution.parameters)
        if (sameName(parameter, variable.text))
            return value;
    throw SqlError(messages::undeclaredVariable(execution.server.release, variable.text));
}

std::string textOf(const Operand& operand, const Execution& execution) {
    if (operand.kind != Operand::Kind::Variable)
        return operand.text;
    const Value& value = parameterValue(operand, execution);
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return std::to_string(*number);
    if (const auto* bytes = std::get_if<Binary>(&value))
        return bytes->bytes;
    return {};
}

std::optional<std::int64_t> numberOf(const Operand& operand, const Execution& execution) {
    if (operand.kind == Operand::Kind::Variable) {
        const Value& value = parameterValue(operand, execution);
        if (const auto* number = std::get_if<std::int64_t>(&value))
            return *number;
    }
    const std::string text = textOf(operand, execution);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

} // namespace korvane::sqlstandin
