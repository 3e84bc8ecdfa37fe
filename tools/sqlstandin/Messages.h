#pragma once

#include "tools/sqlstandin/Database.h"
#include "tools/sqlstandin/ServerMessage.h"
#include "tools/sqlstandin/ServerVersion.h"

#include <cstdint>
#include <string>

// The real server's messages: numbers, states, classes and texts. osError is what
// describeOsError gives.
namespace korvane::sqlstandin::messages {

// Login
ServerMessage loginFailed(const std::string& user);
ServerMessage untrustedDomain();
ServerMessage cannotOpenLoginDatabase(const std::string& database);
ServerMessage changedDatabase(const std::string& database, std::uint8_t state);
ServerMessage changedLanguage();

// Parsing and names
ServerMessage syntaxError(const std::string& near);
ServerMessage unclosedQuotation(const std::string& text);
ServerMessage missingEndComment();
ServerMessage identifierTooLong(const std::string& start);
ServerMessage emptyName();
ServerMessage undeclaredVariable(Release release, const std::string& name);
ServerMessage invalidObject(const std::string& name);
ServerMessage invalidColumn(const std::string& name);
ServerMessage procedureNotFound(const std::string& name);
ServerMessage missingParameter(const std::string& procedure, const std::string& parameter);

ServerMessage malformedRequest(const std::string& reason);
ServerMessage operatingSystemError(const std::string& osError, const std::string& path);

// Databases
ServerMessage databaseDoesNotExist(Release release, const std::string& name);
ServerMessage databaseExists(const std::string& name);
ServerMessage cannotDrop(const std::string& name);
ServerMessage cannotDropSystemDatabase(const std::string& name);
ServerMessage createFileFailed(const std::string& osError, const std::string& path);
ServerMessage fileAlreadyExists(const std::string& path);
ServerMessage createDatabaseFailed();
ServerMessage dbccDatabaseNotFound(Release release, const std::string& name);
ServerMessage dbccCompleted();
ServerMessage alterDatabaseDenied(const std::string& name);
ServerMessage alterDatabaseFailed();
ServerMessage dboptionNoDatabase(const std::string& name);
ServerMessage dboptionUnknownOption(const std::string& option);
ServerMessage primaryFileTooSmall(Release release, std::uint64_t megabytes);
// Why a database that is not online cannot be opened (942, 927, 922 or 926).
ServerMessage cannotOpenDatabase(const std::string& name, DatabaseState state);
ServerMessage databaseReadOnly(Release release, const std::string& name);

// Backup and restore
ServerMessage terminatingAbnormally(const std::string& statement);
ServerMessage cannotOpenBackupDevice(const std::string& path, const std::string& osError);
ServerMessage readFailed(const std::string& path, const std::string& osError);
ServerMessage writeFailed(const std::string& path, const std::string& osError);
ServerMessage mediaFamilyIncorrect(const std::string& path);
ServerMessage tempdbNotAllowed();
ServerMessage snapshotNotAllowed();
ServerMessage backupOfOtherDatabase(const std::string& name);
ServerMessage logicalFileNotInBackup(const std::string& file, const std::string& database);
ServerMessage fileUsedByDatabase(const std::string& path, const std::string& database);
ServerMessage cannotRestoreFile(const std::string& file, const std::string& path);
ServerMessage restoreTargetError(const std::string& osError, const std::string& path);
ServerMessage restorePlanningFailed();
ServerMessage percentProcessed(int percent);
ServerMessage processedPages(std::uint64_t pages, const std::string& database,
                             const std::string& file);
ServerMessage successfullyProcessed(const std::string& statement, std::uint64_t pages,
                                    double seconds);

} // namespace korvane::sqlstandin::messages
