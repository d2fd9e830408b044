/*
 * Sorts paths into roles by their last part alone, without touching the disk. Files are tested as
 * note, temporary and kept copy in that order, and whatever is left is On::File.
 */
#include "file_roles.h"

#include "platform/file_names.h"

#include <cctype>

namespace {
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The suffixes that the tests and the record file give kept copies.
bool IsKeptName(const std::string& base) {
    for (const char* suffix : {".kept", ".unread"}) {
        // The suffix may stand anywhere but at the start: "a.kept.1" matches, ".kept" doesn't.
        const size_t at = base.find(suffix);
        if (at != std::string::npos && at > 0) {
            return true;
        }
    }
    return false;
}
} // namespace

On RoleOfName(const std::string& path) {
    const std::string base = platform::BaseNameOf(path, "/\\");
    if (base.rfind("rewrite-", 0) == 0 && base.find(".note") != std::string::npos) {
        return On::Note;
    }
    // Tested before the kept suffixes, so ".a.kept.tmp" is a temporary.
    if (base.size() > 1 && base[0] == '.' && EndsWith(base, ".tmp")) {
        return On::Temporary;
    }
    return IsKeptName(base) ? On::KeptCopy : On::File;
}

On RoleOfFolder(const std::string& path) {
    std::string base = platform::BaseNameOf(path, "/\\");
    for (char& c : base) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Compared in lower case, so "Quillet" is the state folder too.
    return base == "quillet" ? On::StateFolder : On::Folder;
}

const char* RoleName(On on) {
    switch (on) {
    case On::Any:
        return "Any";
    case On::File:
        return "File";
    case On::Temporary:
        return "Temporary";
    case On::Folder:
        return "Folder";
    case On::StateFolder:
        return "StateFolder";
    case On::KeptCopy:
        return "KeptCopy";
    case On::Note:
        return "Note";
    }
    return "?";
}
