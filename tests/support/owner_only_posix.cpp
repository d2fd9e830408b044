/*
 * Compares the setuid, setgid and sticky bits too, and a failed stat counts as false.
 */
#include "owner_only.h"

#include <sys/stat.h>

bool IsOwnerOnly(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (info.st_mode & 07777) == 0600;
}
