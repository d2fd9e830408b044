#include "faulty_file_system_win32.h"

#include <algorithm>

namespace {
platform::Win32FileSystem& Real() {
    return platform::RealWin32FileSystem();
}

DWORD Capped(DWORD count, size_t limit) {
    return limit == 0 ? count : static_cast<DWORD>(std::min<size_t>(count, limit));
}
} // namespace

void FaultyWin32FileSystem::FailAt(Step step, int nth, DWORD code) {
    failStep_ = step;
    failNth_ = nth;
    failCode_ = code;
}

int FaultyWin32FileSystem::Calls(Step step) const {
    const auto found = calls_.find(step);
    return found == calls_.end() ? 0 : found->second;
}

bool FaultyWin32FileSystem::Fails(Step step, DWORD* code) {
    if (beforeCall) {
        beforeCall(step);
    }
    const int count = ++calls_[step];
    if (step == failStep_ && count == failNth_) {
        *code = failCode_;
        return true;
    }
    return false;
}

DWORD FaultyWin32FileSystem::Open(const std::string& path, DWORD access, DWORD share,
                                  SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags,
                                  HANDLE* file) {
    DWORD code = ERROR_SUCCESS;
    if (Fails(Step::Open, &code)) {
        *file = INVALID_HANDLE_VALUE;
        return code;
    }
    const DWORD status = Real().Open(path, access, share, security, disposition, flags, file);
    if (status == ERROR_SUCCESS) {
        ++openHandles_;
    }
    return status;
}

DWORD FaultyWin32FileSystem::Size(HANDLE file, std::uint64_t* size) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Size, &code) ? code : Real().Size(file, size);
}

DWORD FaultyWin32FileSystem::Type(HANDLE file, DWORD* type) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Type, &code) ? code : Real().Type(file, type);
}

DWORD FaultyWin32FileSystem::Information(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Information, &code) ? code : Real().Information(file, information);
}

DWORD FaultyWin32FileSystem::Read(HANDLE file, void* buffer, DWORD count, DWORD* done) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Read, &code) ? code
                                    : Real().Read(file, buffer, Capped(count, readLimit), done);
}

DWORD FaultyWin32FileSystem::Write(HANDLE file, const void* buffer, DWORD count, DWORD* done) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Write, &code) ? code
                                     : Real().Write(file, buffer, Capped(count, writeLimit), done);
}

DWORD FaultyWin32FileSystem::Truncate(HANDLE file, std::uint64_t length) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Truncate, &code) ? code : Real().Truncate(file, length);
}

void FaultyWin32FileSystem::Pause(DWORD milliseconds) {
    ++pauses_;
    paused_ += milliseconds;
    Real().Pause(milliseconds);
}

DWORD FaultyWin32FileSystem::Seek(HANDLE file, std::uint64_t offset) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Seek, &code) ? code : Real().Seek(file, offset);
}

DWORD FaultyWin32FileSystem::CreateFolder(const std::string& path, SECURITY_ATTRIBUTES* security) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::CreateFolder, &code) ? code : Real().CreateFolder(path, security);
}

DWORD FaultyWin32FileSystem::LocalAppData(std::string* folder) {
    DWORD code = ERROR_SUCCESS;
    if (Fails(Step::LocalAppData, &code)) {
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
    return Fails(Step::Flush, &code) ? code : Real().Flush(file);
}

DWORD FaultyWin32FileSystem::SetDeleteOnClose(HANDLE file, bool remove) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::SetDeleteOnClose, &code) ? code : Real().SetDeleteOnClose(file, remove);
}

DWORD FaultyWin32FileSystem::Close(HANDLE file) {
    DWORD code = ERROR_SUCCESS;
    --openHandles_;
    if (Fails(Step::Close, &code)) {
        // The handle is gone all the same, as after a close that failed to
        // write what was cached.
        Real().Close(file);
        return code;
    }
    return Real().Close(file);
}

DWORD FaultyWin32FileSystem::Attributes(const std::string& path, DWORD* attributes) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Attributes, &code) ? code : Real().Attributes(path, attributes);
}

DWORD FaultyWin32FileSystem::SetAttributes(HANDLE file, DWORD attributes) {
    return Real().SetAttributes(file, attributes);
}

DWORD FaultyWin32FileSystem::Move(const std::string& from, const std::string& to, DWORD flags) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Move, &code) ? code : Real().Move(from, to, flags);
}

DWORD FaultyWin32FileSystem::Delete(const std::string& path) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::Delete, &code) ? code : Real().Delete(path);
}

DWORD FaultyWin32FileSystem::Link(const std::string& existing, const std::string& link) {
    DWORD code = ERROR_SUCCESS;
    if (Fails(Step::Link, &code)) {
        return code;
    }
    return withoutHardLinks ? ERROR_NOT_SUPPORTED : Real().Link(existing, link);
}

DWORD FaultyWin32FileSystem::List(const std::string& pattern,
                                  std::vector<platform::FoundFile>* found) {
    DWORD code = ERROR_SUCCESS;
    return Fails(Step::List, &code) ? code : Real().List(pattern, found);
}

DWORD FaultyWin32FileSystem::GetSecurity(const std::string& path, SECURITY_INFORMATION which,
                                         std::vector<unsigned char>* descriptor) {
    const auto other = ownerOf.find(path.substr(path.find_last_of("/\\") + 1));
    if (other == ownerOf.end() || which != OWNER_SECURITY_INFORMATION) {
        return Real().GetSecurity(path, which, descriptor);
    }
    // A descriptor that holds only that owner, in the self-relative form
    // that GetFileSecurityA gives.
    SECURITY_DESCRIPTOR absolute{};
    InitializeSecurityDescriptor(&absolute, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorOwner(&absolute, other->second.data(), FALSE);
    DWORD size = 0;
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
