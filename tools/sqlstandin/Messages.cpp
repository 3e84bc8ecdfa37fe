#include "tools/sqlstandin/Messages.h"

#include <algorithm>
#include <cstdio>

namespace korvane::sqlstandin::messages {
namespace {

constexpr std::uint8_t kInformational = 10;

ServerMessage make(int number, std::uint8_t state, std::uint8_t severity, std::string text) {
    return {number, state, severity, std::move(text)};
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

} // namespace

ServerMessage loginFailed(const std::string& user) {
    return make(18456, 1, 14, "Login failed for user " + quoted(user) + ".");
}

ServerMessage untrustedDomain() {
    return make(18452, 1, 14,
                "Login failed. The login is from an untrusted domain and cannot be used with "
                "Windows authentication.");
}

ServerMessage cannotOpenLoginDatabase(const std::string& database) {
    return make(4060, 1, 11,
                "Cannot open database \"" + database +
                    "\" requested by the login. The login failed.");
}

ServerMessage changedDatabase(const std::string& database, std::uint8_t state) {
    return make(5701, state, kInformational,
                "Changed database context to " + quoted(database) + ".");
}

ServerMessage changedLanguage() {
    return make(5703, 1, kInformational, "Changed language setting to us_english.");
}

ServerMessage syntaxError(const std::string& near) {
    return make(102, 1, 15, "Incorrect syntax near " + quoted(near) + ".");
}

ServerMessage unclosedQuotation(const std::string& text) {
    return make(105, 1, 15,
                "Unclosed quotation mark after the character string " + quoted(text) + ".");
}

ServerMessage missingEndComment() {
    return make(113, 1, 15, "Missing end comment mark '*/'.");
}

ServerMessage identifierTooLong(const std::string& start) {
    return make(103, 4, 15,
                "The identifier that starts with " + quoted(start) +
                    " is too long. Maximum length is 128.");
}

ServerMessage emptyName() {
    return make(1038, 4, 15,
                "An object or column name is missing or empty. For SELECT INTO statements, verify "
                "each column has a name. For other statements, look for empty alias names. Aliases "
                "defined as \"\" or [] are not allowed. Change the alias to a valid name.");
}

ServerMessage undeclaredVariable(Release release, const std::string& name) {
    if (release == Release::Sql2000)
        return make(137, 2, 15, "Must declare the variable " + quoted(name) + ".");
    return make(137, 2, 15, "Must declare the scalar variable \"" + name + "\".");
}

ServerMessage invalidObject(const std::string& name) {
    return make(208, 1, 16, "Invalid object name " + quoted(name) + ".");
}

ServerMessage invalidColumn(const std::string& name) {
    return make(207, 1, 16, "Invalid column name " + quoted(name) + ".");
}

ServerMessage procedureNotFound(const std::string& name) {
    return make(2812, 62, 16, "Could not find stored procedure " + quoted(name) + ".");
}

ServerMessage missingParameter(const std::string& procedure, const std::string& parameter) {
    return make(201, 4, 16,
                "Procedure or function " + quoted(procedure) + " expects parameter " +
                    quoted(parameter) + ", which was not supplied.");
}

ServerMessage malformedRequest(const std::string& reason) {
    return make(4002, 1, 16,
                "The incoming tabular data stream (TDS) protocol stream is incorrect: " + reason +
                    ".");
}

ServerMessage operatingSystemError(const std::string& osError, const std::string& path) {
    return make(823, 2, 16,
                "The operating system returned error " + osError +
                    " to SQL Server during a write in file " + quoted(path) + ".");
}

ServerMessage databaseDoesNotExist(Release release, const std::string& name) {
    if (release == Release::Sql2000)
        return make(911, 1, 16,
                    "Could not locate entry in sysdatabases for database " + quoted(name) +
                        ". No entry found with that name. Make sure that the name is entered "
                        "correctly.");
    return make(911, 1, 16,
                "Database " + quoted(name) +
                    " does not exist. Make sure that the name is entered correctly.");
}

ServerMessage databaseExists(const std::string& name) {
    return make(1801, 3, 16,
                "Database " + quoted(name) + " already exists. Choose a different database name.");
}

ServerMessage cannotDrop(const std::string& name) {
    return make(3701, 1, 11,
                "Cannot drop the database " + quoted(name) +
                    ", because it does not exist or you do not have permission.");
}

ServerMessage cannotDropSystemDatabase(const std::string& name) {
    return make(3708, 1, 16,
                "Cannot drop the database " + quoted(name) + " because it is a system database.");
}

ServerMessage createFileFailed(const std::string& osError, const std::string& path) {
    return make(5123, 1, 16,
                "CREATE FILE encountered operating system error " + osError +
                    " while attempting to open or create the physical file " + quoted(path) + ".");
}

ServerMessage fileAlreadyExists(const std::string& path) {
    return make(5170, 1, 16,
                "Cannot create file " + quoted(path) +
                    " because it already exists. Change the file path or the file name, and "
                    "retry the operation.");
}

ServerMessage createDatabaseFailed() {
    return make(1802, 4, 16,
                "CREATE DATABASE failed. Some file names listed could not be created. Check "
                "related errors.");
}

ServerMessage dbccDatabaseNotFound(Release release, const std::string& name) {
    if (release == Release::Sql2000)
        return databaseDoesNotExist(release, name);
    return make(2520, 1, 16,
                "Could not find database " + quoted(name) +
                    ". The database either does not exist, or was dropped before a statement "
                    "tried to use it. Verify if the database exists by querying the "
                    "sys.databases catalog view.");
}

ServerMessage dbccCompleted() {
    return make(2528, 1, kInformational,
                "DBCC execution completed. If DBCC printed error messages, contact your system "
                "administrator.");
}

ServerMessage alterDatabaseDenied(const std::string& name) {
    return make(5011, 9, 14,
                "User does not have permission to alter database " + quoted(name) +
                    ", the database does not exist, or the database is not in a state that "
                    "allows access checks.");
}

ServerMessage alterDatabaseFailed() {
    return make(5069, 1, 16, "ALTER DATABASE statement failed.");
}

ServerMessage dboptionNoDatabase(const std::string& name) {
    return make(15010, 1, 16,
                "The database " + quoted(name) +
                    " does not exist. Use sp_helpdb to show available databases.");
}

ServerMessage dboptionUnknownOption(const std::string& option) {
    return make(15011, 1, 16,
                "Database option " + quoted(option) +
                    " does not exist. Specify a valid option name.");
}

ServerMessage primaryFileTooSmall(Release release, std::uint64_t megabytes) {
    const std::string size = std::to_string(megabytes);
    if (release == Release::Sql2000)
        return make(1803, 1, 16,
                    "CREATE DATABASE failed. Primary file must be at least " + size +
                        " MB to accommodate a copy of the model database.");
    return make(1803, 1, 16,
                "The CREATE DATABASE statement failed. The primary file must be at least " + size +
                    " MB to accommodate a copy of the model database.");
}

ServerMessage cannotOpenDatabase(const std::string& name, DatabaseState state) {
    switch (state) {
    case DatabaseState::Restoring:
        return make(927, 2, 14,
                    "Database " + quoted(name) +
                        " cannot be opened. It is in the middle of a "
                        "restore.");
    case DatabaseState::Recovering:
        return make(922, 1, 14,
                    "Database " + quoted(name) +
                        " is being recovered. Waiting until recovery is finished.");
    case DatabaseState::Suspect:
        return make(926, 1, 14,
                    "Database " + quoted(name) +
                        " cannot be opened. It has been marked SUSPECT by recovery. See the SQL "
                        "Server errorlog for more information.");
    case DatabaseState::Offline:
    case DatabaseState::Online:
        break;
    }
    return make(942, 4, 14,
                "Database " + quoted(name) + " cannot be opened because it is offline.");
}

ServerMessage databaseReadOnly(Release release, const std::string& name) {
    if (release == Release::Sql2000)
        return make(3906, 1, 16,
                    "Could not run BEGIN TRANSACTION in database " + quoted(name) +
                        " because the database is read-only.");
    return make(3906, 1, 16,
                "Failed to update database \"" + name + "\" because the database is read-only.");
}

ServerMessage terminatingAbnormally(const std::string& statement) {
    return make(3013, 1, 16, statement + " is terminating abnormally.");
}

ServerMessage cannotOpenBackupDevice(const std::string& path, const std::string& osError) {
    return make(3201, 1, 16,
                "Cannot open backup device " + quoted(path) + ". Operating system error " +
                    osError + ".");
}

ServerMessage readFailed(const std::string& path, const std::string& osError) {
    return make(3203, 1, 16, "Read on \"" + path + "\" failed: " + osError);
}

ServerMessage writeFailed(const std::string& path, const std::string& osError) {
    return make(3202, 1, 16, "Write on \"" + path + "\" failed: " + osError);
}

ServerMessage mediaFamilyIncorrect(const std::string& path) {
    return make(3241, 1, 16,
                "The media family on device " + quoted(path) +
                    " is incorrectly formed. SQL Server cannot process this media family.");
}

ServerMessage tempdbNotAllowed() {
    return make(3147, 1, 16, "Backup and restore operations are not allowed on database tempdb.");
}

ServerMessage snapshotNotAllowed() {
    return make(3002, 1, 16, "Cannot BACKUP or RESTORE a database snapshot.");
}

ServerMessage backupOfOtherDatabase(const std::string& name) {
    return make(3154, 4, 16,
                "The backup set holds a backup of a database other than the existing " +
                    quoted(name) + " database.");
}

ServerMessage logicalFileNotInBackup(const std::string& file, const std::string& database) {
    return make(3234, 2, 16,
                "Logical file " + quoted(file) + " is not part of database " + quoted(database) +
                    ". Use RESTORE FILELISTONLY to list the logical file names.");
}

ServerMessage fileUsedByDatabase(const std::string& path, const std::string& database) {
    return make(1834, 1, 16,
                "The file " + quoted(path) +
                    " cannot be overwritten.  It is being used by database " + quoted(database) +
                    ".");
}

ServerMessage cannotRestoreFile(const std::string& file, const std::string& path) {
    return make(3156, 4, 16,
                "File " + quoted(file) + " cannot be restored to " + quoted(path) +
                    ". Use WITH MOVE to identify a valid location for the file.");
}

ServerMessage restoreTargetError(const std::string& osError, const std::string& path) {
    return make(3634, 1, 16,
                "The operating system returned the error " + quoted(osError) +
                    " while attempting 'RestoreContainer::ValidateTargetForCreation' on " +
                    quoted(path) + ".");
}

ServerMessage restorePlanningFailed() {
    return make(3119, 1, 16,
                "Problems were identified while planning for the RESTORE statement. Previous "
                "messages provide details.");
}

ServerMessage percentProcessed(int percent) {
    return make(3211, 1, kInformational, std::to_string(percent) + " percent processed.");
}

ServerMessage processedPages(std::uint64_t pages, const std::string& database,
                             const std::string& file) {
    return make(4035, 1, kInformational,
                "Processed " + std::to_string(pages) + " pages for database " + quoted(database) +
                    ", file " + quoted(file) + " on file 1.");
}

ServerMessage successfullyProcessed(const std::string& statement, std::uint64_t pages,
                                    double seconds) {
    seconds = std::max(seconds, 0.001);
    const double megabytes = static_cast<double>(pages) * 8192.0 / (1024.0 * 1024.0);
    char timing[96];
    std::snprintf(timing, sizeof timing, "%.3f seconds (%.3f MB/sec).", seconds,
                  megabytes / seconds);
    return make(3014, 1, kInformational,
                statement + " successfully processed " + std::to_string(pages) + " pages in " +
                    timing);
}

} // namespace korvane::sqlstandin::messages
