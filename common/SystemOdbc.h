#pragma once

#include "common/Odbc.h"

#include <memory>

namespace korvane {

// ODBC through the system's driver manager (unixODBC), with the Unicode calls throughout.
class SystemOdbc : public Odbc {
public:
    // Throws SqlError when the driver manager cannot be set up.
    SystemOdbc();

    StringList driverNames() override;
    OdbcConnectResult connect(const std::string& connectionString, int timeoutSeconds) override;

    class Handle;

private:
    std::shared_ptr<Handle> m_environment;
};

} // namespace korvane
