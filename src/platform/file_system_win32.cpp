#include "platform/file_system_win32.h"

namespace platform {
namespace {

DWORD Result(BOOL succeeded) {
    return succeeded ? ERROR_SUCCESS : GetLastError();
}

class Win32 final : public Win32FileSystem {
public:
    DWORD Open(const std::string& path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
               DWORD disposition, DWORD flags, HANDLE* file) override {
        *file = CreateFileA(path.c_str(), access, share, security, disposition, flags, nullptr);
        return *file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    }
    DWORD Size(HANDLE file, std::uint64_t* size) override {
        LARGE_INTEGER value{};
        if (!GetFileSizeEx(file, &value)) {
            return GetLastError();
        }
        *size = static_cast<std::uint64_t>(value.QuadPart);
        return ERROR_SUCCESS;
    }
    DWORD Read(HANDLE file, void* buffer, DWORD count, DWORD* done) override {
        return Result(ReadFile(file, buffer, count, done, nullptr));
    }
    DWORD Write(HANDLE file, const void* buffer, DWORD count, DWORD* done) override {
        return Result(WriteFile(file, buffer, count, done, nullptr));
    }
    DWORD Flush(HANDLE file) override { return Result(FlushFileBuffers(file)); }
    DWORD Close(HANDLE file) override { return Result(CloseHandle(file)); }
    DWORD Attributes(const std::string& path, DWORD* attributes) override {
        *attributes = GetFileAttributesA(path.c_str());
        return *attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_SUCCESS;
    }
    DWORD SetAttributes(const std::string& path, DWORD attributes) override {
        return Result(SetFileAttributesA(path.c_str(), attributes));
    }
    DWORD Move(const std::string& from, const std::string& to, DWORD flags) override {
        return Result(MoveFileExA(from.c_str(), to.c_str(), flags));
    }
    DWORD Delete(const std::string& path) override { return Result(DeleteFileA(path.c_str())); }
    DWORD GetSecurity(const std::string& path, SECURITY_INFORMATION which,
                      std::vector<unsigned char>* descriptor) override {
        DWORD needed = 0;
        GetFileSecurityA(path.c_str(), which, nullptr, 0, &needed);
        if (needed == 0) {
            return GetLastError();
        }
        descriptor->assign(needed, 0);
        return Result(GetFileSecurityA(path.c_str(), which, descriptor->data(), needed, &needed));
    }
    DWORD SetSecurity(const std::string& path, SECURITY_INFORMATION which,
                      PSECURITY_DESCRIPTOR descriptor) override {
        return Result(SetFileSecurityA(path.c_str(), which, descriptor));
    }
};

Win32FileSystem* current = nullptr;

} // namespace

Win32FileSystem& RealWin32FileSystem() {
    static Win32 win32;
    return win32;
}

Win32FileSystem& CurrentWin32FileSystem() {
    return current != nullptr ? *current : RealWin32FileSystem();
}

ScopedWin32FileSystem::ScopedWin32FileSystem(Win32FileSystem& replacement) : previous_(current) {
    current = &replacement;
}

ScopedWin32FileSystem::~ScopedWin32FileSystem() {
    current = previous_;
}

} // namespace platform
