#include "owner_only.h"

#include <vector>
#include <windows.h>

namespace {

std::vector<unsigned char> CurrentUser() {
    std::vector<unsigned char> user;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD needed = 0;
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
        acl == nullptr || acl->AceCount != 1) {
        return false;
    }
    void* ace = nullptr;
    const std::vector<unsigned char> user = CurrentUser();
    if (user.empty() || !GetAce(acl, 0, &ace)) {
        return false;
    }
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    PSID owner = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    return allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
           EqualSid(const_cast<DWORD*>(&allowed->SidStart), owner);
}
