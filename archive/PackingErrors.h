#pragma once

#include "archive/TZip.h"

#include <string>
#include <vector>

namespace korvane {

// What the archive writer reports while a backup file is packed, to say why it could not be.
class PackingErrors {
public:
    // Takes over the writer's OnError.
    explicit PackingErrors(TZip& zip);
    PackingErrors(const PackingErrors&) = delete;
    PackingErrors& operator=(const PackingErrors&) = delete;

    // Forgets what an earlier packing reported.
    void clear() { m_reports.clear(); }
    // "Backup-ul nu a putut fi arhivat (REASON).\r\nFisierul de backup a fost pastrat:\r\nPATH",
    // the reason being the writer's last one, or what is in the way ("the archive name is taken
    // by a folder: PATH"); without one there are no brackets.
    std::string failureText(const std::string& backupFile, const std::string& archive) const;

private:
    std::string reason(const std::string& backupFile, const std::string& archive) const;

    struct Report {
        std::string fileName;
        int code;
        std::string text;
    };
    std::vector<Report> m_reports;
};

} // namespace korvane
