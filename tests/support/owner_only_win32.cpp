/*
 * Judges a file by walking its DACL and comparing each grantee's SID with the current user and the
 * local system account. Any step that fails makes the answer false, so a file that can't be
 * inspected does not pass.
 */
#include "owner_only.h"

#include <vector>
#include <windows.h>

namespace {

// Returns a TOKEN_USER followed by the SID that it points to, or nothing on failure. That pointer
// leads into this same buffer, so the bytes must not be copied elsewhere and the original dropped.
std::vector<unsigned char> CurrentUser() {
    std::vector<unsigned char> user;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD needed = 0;
        // Asks for the length only; the call fails but fills in `needed`.
        GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
        user.assign(needed, 0);
        if (needed == 0 || !GetTokenInformation(token, TokenUser, user.data(), needed, &needed)) {
            user.clear();
        }
        CloseHandle(token);
    }
    return user;
}

} // namespace

bool IsOwnerOnly(const std::string& path) {
    DWORD needed = 0;
    // As above, a first call for the length; 0 means that the file could not be queried.
    GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0) {
        return false;
    }
    std::vector<unsigned char> descriptor(needed);
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    ACL* acl = nullptr;
    if (!GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed,
                          &needed) ||
        !GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted) || !present ||
        acl == nullptr) {
        return false;
    }
    const std::vector<unsigned char> user = CurrentUser();
    if (user.empty()) {
        return false;
    }
    PSID self = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    // The system itself may hold an entry (Wine shows one for every file);
    // any other grantee is another user.
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID system = nullptr;
    if (!AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0,
                                  &system)) {
        return false;
    }
    bool selfGranted = false;
    bool othersGranted = false;
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(acl, i, &ace)) {
            // An entry that can't be read might grant anybody, so it counts against the file.
            othersGranted = true;
            break;
        }
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) {
            continue;
        }
        PSID grantee = &allowed->SidStart;
        if (EqualSid(grantee, self)) {
            selfGranted = true;
        } else if (!EqualSid(grantee, system)) {
            othersGranted = true;
        }
    }
    FreeSid(system);
    // An empty DACL grants nobody, so selfGranted stays false and the answer is false.
    return selfGranted && !othersGranted;
}
