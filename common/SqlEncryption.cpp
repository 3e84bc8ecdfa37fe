#include "common/SqlEncryption.h"

namespace korvane {

SqlEncryption encryptionSetting(const Settings& settings) {
    const std::string value = GetSetting(settings, "Criptare");
    if (value == "0")
        return SqlEncryption::Never;
    if (value == "1")
        return SqlEncryption::Required;
    return SqlEncryption::WhenOffered;
}

} // namespace korvane
