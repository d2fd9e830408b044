// The Windows build's counterpart of save_loop.cpp, for run_win32.sh under
// Wine: saves the record file in the working directory over and over until
// it is ended, or, given "start", removes what ended saves left, as a start
// of quillet.exe does. After its first save it creates `ready.<letter>`, so
// that the storm ends it while it saves rather than while Wine starts it.
//
//   save_loop.exe save A|B   saves A's or B's content without end
//   save_loop.exe start      the start's clean-up, then ends
#include "platform/io_error.h"
#include "platform/text_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <windows.h>

namespace {

// The same content as on Linux.
std::string Content(char letter) {
    return std::string("FALSE\r\n") + letter + "|~|" + std::string(65536, letter) + "|~||~|;\r\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "start") == 0) {
        platform::RemoveLeftoverTemporaries("Password.Txt");
        return 0;
    }
    if (argc < 3 || std::strcmp(argv[1], "save") != 0) {
        std::fputs("usage: save_loop.exe save A|B | save_loop.exe start\n", stderr);
        return 2;
    }
    const std::string content = Content(argv[2][0]);
    std::string ready = std::string("ready.") + argv[2][0];
    for (bool saved = false;;) {
        try {
            platform::ReplaceTextFile("Password.Txt", content);
            saved = true;
        } catch (const platform::IoError&) {
            // The other copy's save was in the way (under Wine a move over
            // a file being replaced is refused): a failed save, as in the
            // program, and the next one follows.
        }
        if (saved && !ready.empty()) {
            CloseHandle(CreateFileA(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
            ready.clear();
        }
    }
}
