#include "tests/support/FakeOdbc.h"

#include <gtest/gtest.h>

namespace korvane::testing {

class FakeOdbc::Statement : public OdbcStatement {
public:
    Statement(FakeOdbc& fake, int connection, int timeoutSeconds, int& liveStatements)
        : m_fake(fake)
        , m_connection(connection)
        , m_timeoutSeconds(timeoutSeconds)
        , m_liveStatements(liveStatements) {
        ++m_liveStatements;
    }
    ~Statement() override { --m_liveStatements; }

    OdbcReturn execute(const std::string& text, const StringList& parameters) override {
        m_fake.m_executions.push_back({text, parameters, m_timeoutSeconds, m_connection});
        m_reply = m_fake.reply ? m_fake.reply(text, parameters) : Reply{Result{}};
        m_position = 0;
        return arrive();
    }
    OdbcReturn moreResults() override {
        ++m_position;
        m_row = -1;
        return arrive();
    }
    StringList columnNames() override {
        return inReply() ? m_reply[m_position].columns : StringList{};
    }
    OdbcReturn fetch() override {
        if (!inReply() || m_row + 1 >= static_cast<int>(m_reply[m_position].rows.size()))
            return OdbcReturn::NoData;
        ++m_row;
        return OdbcReturn::Success;
    }
    std::optional<std::string> text(std::size_t column) override {
        return m_reply[m_position].rows.at(m_row).at(column);
    }
    OdbcRecords diagnostics() override {
        return inReply() ? m_reply[m_position].records : OdbcRecords{};
    }
    void cancel() override {}

private:
    bool inReply() const { return m_position < m_reply.size(); }
    OdbcReturn arrive() {
        if (inReply() && m_reply[m_position].breaksLink)
            m_fake.breakLinks();
        return current();
    }
    OdbcReturn current() const { return inReply() ? m_reply[m_position].code : OdbcReturn::NoData; }

    FakeOdbc& m_fake;
    int m_connection;
    int m_timeoutSeconds;
    int& m_liveStatements;
    Reply m_reply;
    std::size_t m_position = 0;
    int m_row = -1;
};

class FakeOdbc::Connection : public OdbcConnection {
public:
    Connection(FakeOdbc& fake, int number)
        : m_fake(fake)
        , m_number(number) {
        ++m_fake.m_open;
    }
    ~Connection() override {
        --m_fake.m_open;
        // A real driver frees the statements with the connection: using one after is a crash.
        if (m_liveStatements != 0)
            ADD_FAILURE() << "a connection was closed before its statement";
    }

    std::unique_ptr<OdbcStatement> statement(int timeoutSeconds) override {
        return std::make_unique<Statement>(m_fake, m_number, timeoutSeconds, m_liveStatements);
    }
    bool isDead() override { return m_number < m_fake.m_linksBroken; }

private:
    FakeOdbc& m_fake;
    int m_number;
    int m_liveStatements = 0;
};

class FakeOdbc::Driver : public Odbc {
public:
    explicit Driver(FakeOdbc& fake)
        : m_fake(fake) {}

    StringList driverNames() override { return m_fake.drivers; }
    OdbcConnectResult connect(const std::string& connectionString, int timeoutSeconds) override {
        m_fake.m_connects.push_back({connectionString, timeoutSeconds});
        if (m_fake.accepts && !m_fake.accepts(connectionString))
            return {nullptr, m_fake.refusal};
        const int number = static_cast<int>(m_fake.m_connects.size()) - 1;
        return {std::make_unique<Connection>(m_fake, number), {}};
    }

private:
    FakeOdbc& m_fake;
};

std::unique_ptr<Odbc> FakeOdbc::odbc() {
    return std::make_unique<Driver>(*this);
}

void FakeOdbc::breakLinks() {
    m_linksBroken = static_cast<int>(m_connects.size());
}

FakeOdbc::Result FakeOdbc::message(const std::string& text) {
    return {OdbcReturn::SuccessWithInfo, {{"01000", 0, "[FreeTDS][SQL Server]" + text}}, {}, {}};
}

FakeOdbc::Result FakeOdbc::error(const std::string& state, long nativeError,
                                 const std::string& text) {
    return {OdbcReturn::Error, {{state, nativeError, "[FreeTDS][SQL Server]" + text}}, {}, {}};
}

FakeOdbc::Result FakeOdbc::rows(StringList columns,
                                std::vector<std::vector<std::optional<std::string>>> rows) {
    return {OdbcReturn::Success, {}, std::move(columns), std::move(rows)};
}

} // namespace korvane::testing
