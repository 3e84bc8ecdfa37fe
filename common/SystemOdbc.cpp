#include "common/SystemOdbc.h"

#include "common/SqlError.h"
#include "common/Utf16.h"

#ifdef _WIN32
#include <windows.h> // the types that Windows' ODBC headers build on
#endif
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>

namespace korvane {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC's wide characters are UTF-16 units");

// An ODBC handle, freed with whatever it owns.
class SystemOdbc::Handle {
public:
    Handle(SQLSMALLINT type, SQLHANDLE parent)
        : m_type(type) {
        if (!SQL_SUCCEEDED(::SQLAllocHandle(type, parent, &m_handle)))
            throw SqlError("The ODBC driver manager cannot allocate a handle.");
    }
    ~Handle() { ::SQLFreeHandle(m_type, m_handle); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    SQLHANDLE get() const { return m_handle; }
    SQLSMALLINT type() const { return m_type; }

private:
    SQLSMALLINT m_type;
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
};

namespace {

using Handle = SystemOdbc::Handle;

SQLWCHAR* wide(std::u16string& text) {
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

std::string narrow(const SQLWCHAR* text, std::size_t length) {
    return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

OdbcReturn returnOf(SQLRETURN code) {
    switch (code) {
    case SQL_SUCCESS:
        return OdbcReturn::Success;
    case SQL_SUCCESS_WITH_INFO:
        return OdbcReturn::SuccessWithInfo;
    case SQL_NO_DATA:
        return OdbcReturn::NoData;
    default:
        return OdbcReturn::Error;
    }
}

OdbcRecords diagnosticsOf(const Handle& handle) {
    OdbcRecords records;
    for (SQLSMALLINT number = 1;; ++number) {
        SQLWCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        std::u16string message(512, u'\0');
        SQLSMALLINT length = 0;
        const auto read = [&] {
            return ::SQLGetDiagRecW(handle.type(), handle.get(), number, state, &nativeError,
                                    wide(message), static_cast<SQLSMALLINT>(message.size()),
                                    &length);
        };
        SQLRETURN code = read();
        if (code == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
            message.resize(static_cast<std::size_t>(length) + 1);
            code = read();
        }
        if (!SQL_SUCCEEDED(code))
            return records;
        const std::size_t shown = std::min<std::size_t>(length, message.size() - 1);
        records.push_back(
            {narrow(state, 5), static_cast<long>(nativeError), narrow(wide(message), shown)});
    }
}

class SystemStatement : public OdbcStatement {
public:
    SystemStatement(const Handle& connection, int timeoutSeconds)
        : m_handle(SQL_HANDLE_STMT, connection.get()) {
        ::SQLSetStmtAttrW(m_handle.get(), SQL_ATTR_QUERY_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeoutSeconds)), 0);
    }

    OdbcReturn execute(const std::string& text, const StringList& parameters) override {
        m_parameters.clear();
        m_parameters.reserve(parameters.size()); // the bound buffers must not move
        m_lengths.assign(parameters.size(), 0);
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            m_parameters.push_back(utf8ToUtf16(parameters[i]));
            std::u16string& value = m_parameters.back();
            m_lengths[i] = static_cast<SQLLEN>(value.size() * sizeof(char16_t));
            const SQLRETURN code = ::SQLBindParameter(
                m_handle.get(), static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR,
                SQL_WVARCHAR, std::max<SQLULEN>(value.size(), 1), 0, wide(value), m_lengths[i],
                &m_lengths[i]);
            if (!SQL_SUCCEEDED(code))
                return OdbcReturn::Error;
        }
        std::u16string command = utf8ToUtf16(text);
        return returnOf(::SQLExecDirectW(m_handle.get(), wide(command),
                                         static_cast<SQLINTEGER>(command.size())));
    }

    OdbcReturn moreResults() override { return returnOf(::SQLMoreResults(m_handle.get())); }
    void cancel() override { ::SQLCancel(m_handle.get()); }

    StringList columnNames() override {
        SQLSMALLINT count = 0;
        if (!SQL_SUCCEEDED(::SQLNumResultCols(m_handle.get(), &count)))
            return {};
        StringList names;
        for (SQLUSMALLINT column = 1; column <= count; ++column) {
            SQLWCHAR name[256] = {};
            SQLSMALLINT length = 0;
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = 0;
            ::SQLDescribeColW(m_handle.get(), column, name, 256, &length, &type, &size, &digits,
                              &nullable);
            names.push_back(narrow(name, std::clamp<SQLSMALLINT>(length, 0, 255)));
        }
        return names;
    }

    OdbcReturn fetch() override { return returnOf(::SQLFetch(m_handle.get())); }

    std::optional<std::string> text(std::size_t column) override {
        std::u16string value;
        std::u16string chunk(2048, u'\0');
        const auto chunkBytes = static_cast<SQLLEN>(chunk.size() * sizeof(char16_t));
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN code =
                ::SQLGetData(m_handle.get(), static_cast<SQLUSMALLINT>(column + 1), SQL_C_WCHAR,
                             wide(chunk), chunkBytes, &indicator);
            if (code == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(code))
                throw SqlError(errorTextOf(diagnosticsOf(m_handle)));
            if (indicator == SQL_NULL_DATA)
                return std::nullopt;
            // A part that did not fit fills the buffer but for its terminating NUL.
            const bool partial = code == SQL_SUCCESS_WITH_INFO &&
                                 (indicator == SQL_NO_TOTAL || indicator >= chunkBytes);
            const std::size_t units = partial ? chunk.size() - 1 : indicator / sizeof(char16_t);
            value.append(chunk, 0, units);
            if (!partial)
                break;
        }
        return utf16ToUtf8(value);
    }

    OdbcRecords diagnostics() override { return diagnosticsOf(m_handle); }

private:
    Handle m_handle;
    std::vector<std::u16string> m_parameters;
    std::vector<SQLLEN> m_lengths;
};

class SystemConnection : public OdbcConnection {
public:
    SystemConnection(std::shared_ptr<Handle> environment, std::unique_ptr<Handle> handle)
        : m_environment(std::move(environment))
        , m_handle(std::move(handle)) {}
    ~SystemConnection() override { ::SQLDisconnect(m_handle->get()); }

    std::unique_ptr<OdbcStatement> statement(int timeoutSeconds) override {
        return std::make_unique<SystemStatement>(*m_handle, timeoutSeconds);
    }

    bool isDead() override {
        SQLUINTEGER dead = SQL_CD_FALSE;
        const SQLRETURN code =
            ::SQLGetConnectAttrW(m_handle->get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
        return SQL_SUCCEEDED(code) && dead == SQL_CD_TRUE;
    }

private:
    std::shared_ptr<Handle> m_environment; // outlives the connection
    std::unique_ptr<Handle> m_handle;
};

void setTimeout(const Handle& connection, SQLINTEGER attribute, int seconds) {
    ::SQLSetConnectAttrW(connection.get(), attribute,
                         reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
}

} // namespace

SystemOdbc::SystemOdbc()
    : m_environment(std::make_shared<Handle>(SQL_HANDLE_ENV, SQLHANDLE{SQL_NULL_HANDLE})) {
    ::SQLSetEnvAttr(m_environment->get(), SQL_ATTR_ODBC_VERSION,
                    reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
}

StringList SystemOdbc::driverNames() {
    StringList names;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLWCHAR name[512] = {};
        SQLWCHAR attributes[2048] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT attributesLength = 0;
        const SQLRETURN code = ::SQLDriversW(m_environment->get(), direction, name, 512,
                                             &nameLength, attributes, 2048, &attributesLength);
        if (!SQL_SUCCEEDED(code))
            return names;
        names.push_back(narrow(name, std::clamp<SQLSMALLINT>(nameLength, 0, 511)));
        direction = SQL_FETCH_NEXT;
    }
}

OdbcConnectResult SystemOdbc::connect(const std::string& connectionString, int timeoutSeconds) {
    auto handle = std::make_unique<Handle>(SQL_HANDLE_DBC, m_environment->get());
    setTimeout(*handle, SQL_ATTR_LOGIN_TIMEOUT, timeoutSeconds);
    // FreeTDS bounds the wait for the server to answer the connect by this one.
    setTimeout(*handle, SQL_ATTR_CONNECTION_TIMEOUT, timeoutSeconds);
    std::u16string text = utf8ToUtf16(connectionString);
    const SQLRETURN code = ::SQLDriverConnectW(handle->get(), nullptr, wide(text),
                                               static_cast<SQLSMALLINT>(text.size()), nullptr, 0,
                                               nullptr, SQL_DRIVER_NOPROMPT);
    OdbcConnectResult result{nullptr, diagnosticsOf(*handle)};
    if (SQL_SUCCEEDED(code))
        result.connection = std::make_unique<SystemConnection>(m_environment, std::move(handle));
    return result;
}

} // namespace korvane
