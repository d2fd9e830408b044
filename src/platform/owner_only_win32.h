#pragma once

#include <vector>
#include <windows.h>

namespace platform {

// Security for a file that holds passwords: a DACL that grants the current
// user alone full access and takes nothing from the directory's inheritable
// entries, the counterpart of mode 0600. Where the process's user cannot be
// read (no security on this system), the attributes are null and the file
// gets the system's default.
class OwnerOnlySecurity {
public:
    OwnerOnlySecurity();
    OwnerOnlySecurity(const OwnerOnlySecurity&) = delete;
    OwnerOnlySecurity& operator=(const OwnerOnlySecurity&) = delete;

    SECURITY_ATTRIBUTES* Attributes() { return ready_ ? &attributes_ : nullptr; }

private:
    bool Build();

    std::vector<unsigned char> user_;
    std::vector<unsigned char> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool ready_ = false;
};

} // namespace platform
