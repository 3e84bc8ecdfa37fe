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
    void clear() { m_texts.clear(); }
    // "Backup-ul nu a putut fi arhivat (REASON).\r\nFisierul de backup a fost pastrat:\r\nPATH",
    // the reason being the writer's last one; without one there are no brackets.
    std::string failureText(const std::string& backupFile) const;

private:
    std::vector<std::string> m_texts;
};

} // namespace korvane
