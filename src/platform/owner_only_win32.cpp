/*
 * Builds a security descriptor limited to the process's user, and checks whether an existing one
 * is as narrow. The user comes from the process token, and its SID goes into an access list held
 * by the object. Any step that fails leaves the object without attributes to offer.
 */
#include "platform/owner_only_win32.h"

namespace platform {

bool ReadTokenUser(std::vector<unsigned char>* user) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return false;
    }
    DWORD needed = 0;
    // The first call only asks for the size. The SID pointer in the result points into the same
    // buffer, so the vector must stay alive and unresized while the SID is used.
    GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
    bool read = false;
    if (needed != 0) {
        user->assign(needed, 0);
        read = GetTokenInformation(token, TokenUser, user->data(), needed, &needed) != 0;
    }
    CloseHandle(token);
    return read;
}

namespace {

// DELETE is in neither generic set, yet renaming or deleting through a handle needs it.
constexpr DWORD kFileAccess = FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE;

} // namespace

bool UnderWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    // Wine's ntdll exports this name; that of Windows does not.
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool GrantsOnlyUserAndSystem(PSECURITY_DESCRIPTOR descriptor, PSID user) {
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    ACL* acl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted) || !present ||
        acl == nullptr) {
        // No DACL at all grants everyone everything.
        return false;
    }
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID system = nullptr;
    if (!AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0,
                                  &system)) {
        return false;
    }
    bool others = false;
    for (DWORD i = 0; i < acl->AceCount && !others; ++i) {
        void* ace = nullptr;
        // An entry that cannot be read counts as access for others.
        if (!GetAce(acl, i, &ace)) {
            others = true;
            break;
        }
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        // Denials grant nothing, and inherit-only entries apply to children, not to this object.
        if (header->AceType == ACCESS_DENIED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE)) {
            continue;
        }
        // Other entry types may hold their SID elsewhere, so they are not read as plain grants but
        // refused.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            others = true;
            break;
        }
        PSID grantee = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
        // One foreign SID ends the loop. A list with no entries grants nobody anything and passes.
        others = !EqualSid(grantee, user) && !EqualSid(grantee, system);
    }
    // The loop breaks instead of returning so that this SID is freed.
    FreeSid(system);
    return !others;
}

OwnerOnlySecurity::OwnerOnlySecurity() {
    ready_ = Build();
}

// The attributes point to the descriptor, and the descriptor to the buffers held here, so they are
// usable only while this object lives.
bool OwnerOnlySecurity::Build() {
    if (!ReadTokenUser(&user_)) {
        return false;
    }
    PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
    if (!IsValidSid(sid)) {
        return false;
    }
    PSID system = nullptr;
    if (UnderWine()) {
        system_.assign(SECURITY_MAX_SID_SIZE, 0);
        DWORD size = SECURITY_MAX_SID_SIZE;
        if (!CreateWellKnownSid(WinLocalSystemSid, nullptr, system_.data(), &size)) {
            return false;
        }
        system = system_.data();
    }
    // ACCESS_ALLOWED_ACE already counts the SID's first four bytes, so there is a little room to
    // spare: a 28-byte SID gives 8 + 12 + 28 = 48.
    DWORD aclSize =
        static_cast<DWORD>(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
    if (system != nullptr) {
        aclSize += static_cast<DWORD>(sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(system));
    }
    acl_.assign(aclSize, 0);
    auto* acl = reinterpret_cast<ACL*>(acl_.data());
    // The list must be initialised before entries are added, and SE_DACL_PROTECTED is what keeps
    // out the directory's inheritable entries.
    if (!InitializeAcl(acl, aclSize, ACL_REVISION) ||
        (system != nullptr && !AddAccessAllowedAce(acl, ACL_REVISION, kFileAccess, system)) ||
        !AddAccessAllowedAce(acl, ACL_REVISION, kFileAccess, sid) ||
        !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED) ||
        (system != nullptr && !SetSecurityDescriptorOwner(&descriptor_, system, FALSE))) {
        return false;
    }
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
    return true;
}

} // namespace platform
