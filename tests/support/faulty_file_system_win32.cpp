/*
 * Stands between the code under test and the real Win32 calls, counting calls by step and role and
 * failing the chosen ones. Most overrides work out a role, hand it to Fails, and reach the real
 * system only when that returns false. A successful open stores its role under the handle, which
 * is how later calls that carry only a handle are matched to a file. The counts are not reset, so
 * a fault's nth is measured from the seam's construction, not from the moment the fault was set.
 */
#include "faulty_file_system_win32.h"

#include <algorithm>

namespace {
platform::Win32FileSystem& Real() {
    return platform::RealWin32FileSystem();
}

// A limit of 0 means no cap. With a limit of 4, a count of 10 becomes 4 and a count of 3 stays 3;
// the result never exceeds count, so the cast back to DWORD loses nothing.
DWORD Capped(DWORD count, size_t limit) {
    return limit == 0 ? count : static_cast<DWORD>(std::min<size_t>(count, limit));
}
} // namespace

// A fault stays listed after it fires, but as the counts only rise it matches a single call. One
// whose nth has already passed never fires.
void FaultyWin32FileSystem::FailAt(Step step, On on, DWORD code, int nth) {
    faults_.push_back({step, on, code, nth});
}

int FaultyWin32FileSystem::Calls(Step step) const {
    const auto found = calls_.find(step);
    return found == calls_.end() ? 0 : found->second;
}

// The key holds the role the call was given, so On::Any here finds just the calls on handles the
// seam doesn't know, not the total; the overload without a role gives that.
int FaultyWin32FileSystem::Calls(Step step, On on) const {
    const auto found = roleCalls_.find({step, on});
    return found == roleCalls_.end() ? 0 : found->second;
}

On FaultyWin32FileSystem::PathRole(const std::string& path) const {
    // Asked of the real system directly: the question is the seam's own,
    // no step of the code under test.
    DWORD attributes = 0;
    // A path whose attributes can't be read, such as a file not made yet, is judged by name as a
    // file.
    return Real().Attributes(path, &attributes) == ERROR_SUCCESS &&
                   (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
               ? RoleOfFolder(path)
               : RoleOfName(path);
}

// A handle that was not opened here, or is already closed, has the role Any, so only a fault set
// on On::Any can hit it.
On FaultyWin32FileSystem::HandleRole(HANDLE file) const {
    const auto found = opened_.find(file);
    return found == opened_.end() ? On::Any : found->second;
}

// The role is stored before the hook runs so that Acting() is right inside it. The hook comes
// before the counting: Calls() doesn't yet include the call in progress, and a fault added by the
// hook can still hit that call. Failed calls count too, so a retry is the next nth.
bool FaultyWin32FileSystem::Fails(Step step, On on, DWORD* code, bool writes) {
    acting_ = on;
    if (beforeCall) {
        beforeCall(step);
    }
    const int count = ++calls_[step];
    const int onCount = ++roleCalls_[{step, on}];
    const int writing = writes ? ++calls_[Step::OpenToWrite] : 0;
    const int onWriting = writes ? ++roleCalls_[{Step::OpenToWrite, on}] : 0;
    // Of several matching faults the one set first gives the code. If a file is opened to read, to
    // write and to read again, the second open is Open 2 and OpenToWrite 1, so a fault on either
    // number hits it.
    for (const Fault& fault : faults_) {
        // A writing open arrives here as Step::Open, so a fault on OpenToWrite needs this test and
        // its own pair of counters.
        const bool both = fault.step == Step::OpenToWrite && writes;
        if ((fault.step == step || both) &&
            (fault.on == On::Any ? (both ? writing : count) == fault.nth
                                 : fault.on == on && (both ? onWriting : onCount) == fault.nth)) {
            *code = fault.code;
            return true;
        }
    }
    return false;
}

DWORD FaultyWin32FileSystem::Open(const std::string& path, DWORD access, DWORD share,
                                  SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags,
                                  HANDLE* file) {
    const On on = PathRole(path);
    DWORD code = ERROR_SUCCESS;
    // Only the generic write and all rights make an open a writing one; an open with narrower
    // rights counts as Open alone.
    if (Fails(Step::Open, on, &code, (access & (GENERIC_WRITE | GENERIC_ALL)) != 0)) {
        *file = INVALID_HANDLE_VALUE;
        return code;
    }
    const DWORD status = Real().Open(path, access, share, security, disposition, flags, file);
    if (status == ERROR_SUCCESS) {
        ++openHandles_;
        // The role is fixed at the open and stays with the handle even if the file is renamed
        // later. A handle value that the system gives out again gets the new role.
        opened_[*file] = on;
    }
    return status;
}

// As in the other one-line overrides, only the chosen branch runs: an injected failure makes no
// real call and leaves the out parameter as it was.
DWORD FaultyWin32FileSystem::Size(HANDLE file, std::uint64_t* size) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Size, HandleRole(file), &code) ? code : Real().Size(file, size);
}

DWORD FaultyWin32FileSystem::Type(HANDLE file, DWORD* type) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Type, HandleRole(file), &code) ? code : Real().Type(file, type);
}

DWORD FaultyWin32FileSystem::Information(HANDLE file, platform::FileInformation* information) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Information, HandleRole(file), &code)
               ? code
               : Real().Information(file, information);
}

// The cap shrinks the request itself, so the caller has to loop: with readLimit 4, ten bytes take
// reads of 4, 4 and 2.
DWORD FaultyWin32FileSystem::Read(HANDLE file, void* buffer, DWORD count, DWORD* done) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Read, HandleRole(file), &code)
               ? code
               : Real().Read(file, buffer, Capped(count, readLimit), done);
}

DWORD FaultyWin32FileSystem::Write(HANDLE file, const void* buffer, DWORD count, DWORD* done) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Write, HandleRole(file), &code)
               ? code
               : Real().Write(file, buffer, Capped(count, writeLimit), done);
}

DWORD FaultyWin32FileSystem::Truncate(HANDLE file, std::uint64_t length) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Truncate, HandleRole(file), &code) ? code : Real().Truncate(file, length);
}

// No Step stands for a pause, so it can't be failed and runs no hook. The real wait still happens,
// and a test spends that time.
void FaultyWin32FileSystem::Pause(DWORD milliseconds) {
    ++pauses_;
    paused_ += milliseconds;
    Real().Pause(milliseconds);
}

DWORD FaultyWin32FileSystem::Seek(HANDLE file, std::uint64_t offset) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Seek, HandleRole(file), &code) ? code : Real().Seek(file, offset);
}

DWORD FaultyWin32FileSystem::CreateFolder(const std::string& path, SECURITY_ATTRIBUTES* security) {
    DWORD code = ERROR_SUCCESS;
    // The role is given outright because a folder not made yet has no attributes, and PathRole
    // would take it for a file.
    return Fails(Step::CreateFolder, On::StateFolder, &code) ? code
                                                             : Real().CreateFolder(path, security);
}

DWORD FaultyWin32FileSystem::LocalAppData(std::string* folder) {
    DWORD code = ERROR_SUCCESS;
    // The fault comes first, so that the lookup can fail even where a test has set localAppData.
    if (Fails(Step::LocalAppData, On::StateFolder, &code)) {
        return code;
    }
    if (localAppData.empty()) {
        return Real().LocalAppData(folder);
    }
    *folder = localAppData;
    return ERROR_SUCCESS;
}

DWORD FaultyWin32FileSystem::Flush(HANDLE file) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Flush, HandleRole(file), &code) ? code : Real().Flush(file);
}

DWORD FaultyWin32FileSystem::SetDeleteOnClose(HANDLE file, bool remove) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::SetDeleteOnClose, HandleRole(file), &code)
               ? code
               : Real().SetDeleteOnClose(file, remove);
}

DWORD FaultyWin32FileSystem::Close(HANDLE file) {
    // The role must be read before the erase forgets it. By the time the hook runs, the handle is
    // no longer counted as open.
    const On on = HandleRole(file);
    opened_.erase(file);
    DWORD code = ERROR_SUCCESS;
    --openHandles_;
    if (Fails(Step::Close, on, &code)) {
        // The handle is gone all the same, as after a close that failed to
        // write what was cached.
        Real().Close(file);
        return code;
    }
    return Real().Close(file);
}

DWORD FaultyWin32FileSystem::Attributes(const std::string& path, DWORD* attributes) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Attributes, PathRole(path), &code) ? code
                                                          : Real().Attributes(path, attributes);
}

DWORD FaultyWin32FileSystem::SetAttributes(HANDLE file, DWORD attributes) {
    return Real().SetAttributes(file, attributes);
}

DWORD FaultyWin32FileSystem::Move(const std::string& from, const std::string& to, DWORD flags) {
    DWORD code = ERROR_SUCCESS;
    // The destination gives the role, so renaming a temporary over the saved file is a Move on
    // On::File.
    return Fails(Step::Move, PathRole(to), &code) ? code : Real().Move(from, to, flags);
}

DWORD FaultyWin32FileSystem::Delete(const std::string& path) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Delete, PathRole(path), &code) ? code : Real().Delete(path);
}

DWORD FaultyWin32FileSystem::Link(const std::string& existing, const std::string& link) {
    DWORD code = ERROR_SUCCESS;
    // The new name gives the role. A link refused through withoutHardLinks has been counted by
    // then, and an injected fault wins over that refusal.
    if (Fails(Step::Link, PathRole(link), &code)) {
        return code;
    }
    return withoutHardLinks ? ERROR_NOT_SUPPORTED : Real().Link(existing, link);
}

DWORD FaultyWin32FileSystem::List(const std::string& pattern,
                                  std::vector<platform::FoundFile>* found) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::List, On::Folder, &code) ? code : Real().List(pattern, found);
}

DWORD FaultyWin32FileSystem::GetSecurity(const std::string& path, SECURITY_INFORMATION which,
                                         std::vector<unsigned char>* descriptor) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // looked up as the name.
    const auto other = ownerOf.find(path.substr(path.find_last_of("/\\") + 1));
    // Only a request for the owner alone is answered from ownerOf; one that asks for more goes to
    // the real system.
    if (other == ownerOf.end() || which != OWNER_SECURITY_INFORMATION) {
        return Real().GetSecurity(path, which, descriptor);
    }
    // A descriptor that holds only that owner, in the self-relative form
    // that GetFileSecurityA gives.
    SECURITY_DESCRIPTOR absolute{};
    InitializeSecurityDescriptor(&absolute, SECURITY_DESCRIPTOR_REVISION);
    // The descriptor only points at the owner's SID bytes in the map; the conversion below copies
    // them into the result.
    SetSecurityDescriptorOwner(&absolute, other->second.data(), FALSE);
    DWORD size = 0;
    // Called without a buffer, this fails on purpose and reports the size needed for the second
    // call.
    MakeSelfRelativeSD(&absolute, nullptr, &size);
    descriptor->assign(size, 0);
    return MakeSelfRelativeSD(&absolute, descriptor->data(), &size) ? ERROR_SUCCESS
                                                                    : GetLastError();
}

DWORD FaultyWin32FileSystem::SetSecurity(HANDLE file, SECURITY_INFORMATION which,
                                         PSECURITY_DESCRIPTOR descriptor) {
    return Real().SetSecurity(file, which, descriptor);
}

const char* StepName(FaultyWin32FileSystem::Step step) {
    switch (step) {
    case FaultyWin32FileSystem::Step::Open:
        return "Open";
    case FaultyWin32FileSystem::Step::OpenToWrite:
        return "OpenToWrite";
    case FaultyWin32FileSystem::Step::Size:
        return "Size";
    case FaultyWin32FileSystem::Step::Type:
        return "Type";
    case FaultyWin32FileSystem::Step::Information:
        return "Information";
    case FaultyWin32FileSystem::Step::Read:
        return "Read";
    case FaultyWin32FileSystem::Step::Write:
        return "Write";
    case FaultyWin32FileSystem::Step::Flush:
        return "Flush";
    case FaultyWin32FileSystem::Step::SetDeleteOnClose:
        return "SetDeleteOnClose";
    case FaultyWin32FileSystem::Step::Close:
        return "Close";
    case FaultyWin32FileSystem::Step::Attributes:
        return "Attributes";
    case FaultyWin32FileSystem::Step::Move:
        return "Move";
    case FaultyWin32FileSystem::Step::Delete:
        return "Delete";
    case FaultyWin32FileSystem::Step::Link:
        return "Link";
    case FaultyWin32FileSystem::Step::Truncate:
        return "Truncate";
    case FaultyWin32FileSystem::Step::Seek:
        return "Seek";
    case FaultyWin32FileSystem::Step::CreateFolder:
        return "CreateFolder";
    case FaultyWin32FileSystem::Step::LocalAppData:
        return "LocalAppData";
    case FaultyWin32FileSystem::Step::List:
        return "List";
    }
    return "?";
}
