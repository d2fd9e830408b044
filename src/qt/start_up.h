#pragma once

namespace qt {

// Plugs the error box and the ending of the process into the handlers' guard.
void InstallShell();

// Creates the main window (which loads the record file while hidden), shows
// it, and creates the help window hidden.
void CreateWindows();

// The program: start-up in its designed order, then the message loop.
// Every way out ends the process with exit code 0.
int RunQuillet(const char* programName);

} // namespace qt
