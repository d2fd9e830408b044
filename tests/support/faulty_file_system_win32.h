#pragma once

#include "file_roles.h"
#include "platform/file_system_win32.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Passes every call to the real Win32 file system, except the chosen ones,
// each a kind of call on one file (see file_roles.h), which fail with a
// chosen system error code without touching anything.
class FaultyWin32FileSystem final : public platform::Win32FileSystem {
public:
    enum class Step {
        Open,
        // An open that may write: counted as an Open too, so that a fault
        // can name the open for the write among the file's opens to read.
        OpenToWrite,
        Size,
        Type,
        Information,
        Read,
        Write,
        Flush,
        SetDeleteOnClose,
        Close,
        Attributes,
        Move,
        Delete,
        Link,
        List,
        Truncate,
        Seek,
        CreateFolder,
        LocalAppData
    };

    // Fails the `nth` call (counting from 1) of `step` on `on` with `code`;
    // each fault adds to those set before.
    void FailAt(Step step, On on, DWORD code, int nth = 1);
    // How often each step was called, on any file or on `on`.
    int Calls(Step step) const;
    int Calls(Step step, On on) const;
    // The file that the call in progress acts on, for beforeCall.
    On Acting() const { return acting_; }
    // Handles opened through this seam and not closed yet.
    int OpenHandles() const { return openHandles_; }

    DWORD Open(const std::string& path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
               DWORD disposition, DWORD flags, HANDLE* file) override;
    DWORD Size(HANDLE file, std::uint64_t* size) override;
    DWORD Type(HANDLE file, DWORD* type) override;
    DWORD Information(HANDLE file, platform::FileInformation* information) override;
    DWORD Read(HANDLE file, void* buffer, DWORD count, DWORD* done) override;
    DWORD Write(HANDLE file, const void* buffer, DWORD count, DWORD* done) override;
    DWORD Flush(HANDLE file) override;
    DWORD Truncate(HANDLE file, std::uint64_t length) override;
    DWORD Seek(HANDLE file, std::uint64_t offset) override;
    DWORD CreateFolder(const std::string& path, SECURITY_ATTRIBUTES* security) override;
    // `localAppData` where it is set, else the real folder.
    DWORD LocalAppData(std::string* folder) override;
    DWORD SetDeleteOnClose(HANDLE file, bool remove) override;
    DWORD Close(HANDLE file) override;
    DWORD Attributes(const std::string& path, DWORD* attributes) override;
    DWORD SetAttributes(HANDLE file, DWORD attributes) override;
    DWORD Move(const std::string& from, const std::string& to, DWORD flags) override;
    DWORD Delete(const std::string& path) override;
    DWORD Link(const std::string& existing, const std::string& link) override;
    DWORD List(const std::string& pattern, std::vector<platform::FoundFile>* found) override;
    DWORD GetSecurity(const std::string& path, SECURITY_INFORMATION which,
                      std::vector<unsigned char>* descriptor) override;
    DWORD SetSecurity(HANDLE file, SECURITY_INFORMATION which,
                      PSECURITY_DESCRIPTOR descriptor) override;
    // Passed on, and counted in pauses and milliseconds.
    void Pause(DWORD milliseconds) override;
    int Pauses() const { return pauses_; }
    DWORD PausedMilliseconds() const { return paused_; }

    // Caps every read at this many bytes, to make lines span blocks.
    size_t readLimit = 0;
    // The user's local application data folder, as a test chooses it.
    std::string localAppData;
    // Caps every write at this many bytes, as a short write does.
    size_t writeLimit = 0;
    // Answers every hard link with ERROR_NOT_SUPPORTED, as FAT does.
    bool withoutHardLinks = false;
    // Runs before every counted call, so that a test can change the files
    // at that very step.
    std::function<void(Step)> beforeCall;
    // The owner that GetSecurity reports for these names (the last part of
    // the path), as if another user had made them.
    std::map<std::string, std::vector<unsigned char>> ownerOf;

private:
    struct Fault {
        Step step;
        On on;
        DWORD code;
        int nth;
    };
    bool Fails(Step step, On on, DWORD* code, bool writes = false);
    On PathRole(const std::string& path) const;
    On HandleRole(HANDLE file) const;

    std::map<Step, int> calls_;
    std::map<std::pair<Step, On>, int> roleCalls_;
    std::vector<Fault> faults_;
    // What each handle opened through the seam was opened on.
    std::map<HANDLE, On> opened_;
    On acting_ = On::Any;
    int openHandles_ = 0;
    int pauses_ = 0;
    DWORD paused_ = 0;
};

const char* StepName(FaultyWin32FileSystem::Step step);
