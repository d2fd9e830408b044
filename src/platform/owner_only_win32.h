#pragma once

#include <vector>
#include <windows.h>

namespace platform {

// The process's user as GetTokenInformation gives it (a TOKEN_USER); false
// where it cannot be read.
bool ReadTokenUser(std::vector<unsigned char>* user);

// Whether this runs under Wine, whose DACLs are the Unix mode bits.
bool UnderWine();

// Whether the DACL of `descriptor` grants access to nobody but `user` and
// the system itself: one that a save may leave for the new file's own.
bool GrantsOnlyUserAndSystem(PSECURITY_DESCRIPTOR descriptor, PSID user);

// Security for a file that holds passwords: a DACL that grants the current
// user alone full access and takes nothing from the directory's inheritable
// entries, the counterpart of mode 0600. Where the process's user cannot be
// read (no security on this system), the attributes are null and the file
// gets the system's default.
//
// Under Wine the descriptor names the system as its owner and grants it the
// same access first: Wine turns a DACL into Unix mode bits, and gives every
// entry for a member of the process's token the bits of the user and of the
// group at once (0660, or 0640 after a umask of 022); only the entry for an
// owner outside the token sets the user's bits alone (0600). Wine stores no
// descriptor and reports the file as the user's with the user's access.
// Windows would refuse that owner, and gets the descriptor without it.
class OwnerOnlySecurity {
public:
    OwnerOnlySecurity();
    OwnerOnlySecurity(const OwnerOnlySecurity&) = delete;
    OwnerOnlySecurity& operator=(const OwnerOnlySecurity&) = delete;

    SECURITY_ATTRIBUTES* Attributes() { return ready_ ? &attributes_ : nullptr; }

private:
    bool Build();

    std::vector<unsigned char> user_;
    std::vector<unsigned char> system_;
    std::vector<unsigned char> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool ready_ = false;
};

} // namespace platform
