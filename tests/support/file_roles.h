#pragma once

#include <string>

// Which file a call of the fault seam acts on, read from the names the file
// layers give their files, so that a fault names the operation it fails
// (the temporary's write, the rename over the record file, the note's
// flush) and a new call elsewhere moves no fault onto another step. The
// code under test passes nothing for it.
enum class On {
    // Any file: the `nth` call of its kind, whatever it acts on.
    Any,
    // The file saved or loaded itself.
    File,
    // A save's temporary beside it, named or nameless.
    Temporary,
    // The file's folder.
    Folder,
    // The state folder that holds a rewrite's note, and the folders made
    // above it.
    StateFolder,
    // A copy kept of an unread file.
    KeptCopy,
    // A rewrite's note, and the fresh one written before it is renamed.
    Note
};

// The role of a file (not a folder) by its name alone; both separators are
// taken, for the Win32 layer's paths.
On RoleOfName(const std::string& path);
// The role of a folder by its name: the program's state folder is the one
// named after it.
On RoleOfFolder(const std::string& path);
const char* RoleName(On on);
