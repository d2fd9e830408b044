#include <windows.h>

// Debian's winpthread, which the posix thread model links into every
// program, is built for Vista and imports GetTickCount64; Windows XP's
// kernel32 has no such function, and its loader would refuse the program.
// This import slot takes the place of kernel32's: the build asks the linker
// for it up front (see CMakeLists.txt), so it is found here first.
namespace {

using TickCount64Function = ULONGLONG(WINAPI*)();

// XP: GetTickCount wraps after 49.7 days, so count the wraps. The program
// runs on one thread; winpthread asks only for timeouts.
ULONGLONG WINAPI WrappingTickCount64() {
    static DWORD last = 0;
    static ULONGLONG wraps = 0;
    const DWORD now = GetTickCount();
    if (now < last) {
        ++wraps;
    }
    last = now;
    return (wraps << 32) | now;
}

ULONGLONG WINAPI TickCount64() {
    static TickCount64Function system = [] {
        const FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount64");
        return found != nullptr
                   ? reinterpret_cast<TickCount64Function>(reinterpret_cast<void (*)()>(found))
                   : &WrappingTickCount64;
    }();
    return system();
}

} // namespace

extern "C" {
extern const TickCount64Function quilletTickCount64Import __asm__("__imp__GetTickCount64@0");
const TickCount64Function quilletTickCount64Import = &TickCount64;
}
