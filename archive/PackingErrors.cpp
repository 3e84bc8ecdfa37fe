#include "archive/PackingErrors.h"

namespace korvane {

PackingErrors::PackingErrors(TZip& zip) {
    zip.OnError = [this](const std::string&, int, const std::string& text) {
        m_texts.push_back(text);
    };
}

std::string PackingErrors::failureText(const std::string& backupFile) const {
    std::string text = "Backup-ul nu a putut fi arhivat";
    if (!m_texts.empty())
        text += " (" + m_texts.back() + ")";
    return text + ".\r\nFisierul de backup a fost pastrat:\r\n" + backupFile;
}

} // namespace korvane
