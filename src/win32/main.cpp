#include "win32/start_up.h"

#include <windows.h>

// The command line is not read.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return win32::RunQuillet();
}
