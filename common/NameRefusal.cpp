#include "common/NameRefusal.h"

#include "platform/Paths.h"

namespace korvane {
namespace {

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string whyOf(const FileNameFault& fault, std::string_view name) {
    using Kind = FileNameFault::Kind;
    switch (fault.kind) {
    case Kind::DotName:
        return "este " + quoted(name);
    case Kind::LineBreak:
        return "contine un sfarsit de rand";
    case Kind::Nul:
        return "contine caracterul NUL";
    case Kind::Separator:
    case Kind::Character:
        if (static_cast<unsigned char>(fault.character) < 0x20)
            return "contine un caracter de control";
        return "contine " + quoted(std::string(1, fault.character));
    case Kind::ReservedName:
        return "este un nume rezervat de Windows";
    case Kind::Ending:
        return "se termina cu punct sau spatiu";
    }
    return {};
}

} // namespace

std::optional<std::string> whyNotAFolderName(std::string_view dbName) {
    const std::optional<FileNameFault> fault = fileNameFault(dbName);
    if (!fault)
        return std::nullopt;
    return whyOf(*fault, dbName);
}

std::optional<std::string> whyNotInASettingsLine(std::string_view dbName) {
    if (dbName.find('\0') != std::string_view::npos)
        return whyOf({FileNameFault::Kind::Nul}, dbName);
    if (dbName.find_first_of("\r\n") != std::string_view::npos)
        return whyOf({FileNameFault::Kind::LineBreak}, dbName);
    return std::nullopt;
}

} // namespace korvane
