#pragma once

// A state folder of the test's own for a rewrite's note, beside the work
// directory, on each system where that system looks for it: through
// $XDG_STATE_HOME, or as the local application data folder that the seam
// reports.
#include "faulty_seam.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class StateHome {
public:
#ifdef _WIN32
    StateHome() {
        char base[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, base);
        path = std::string(base) + "quillet-state-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetTickCount());
        std::filesystem::create_directory(path);
    }
    ~StateHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // Points `faulty` at this folder.
    void Use(Faulty& faulty) const {
        faulty.localAppData = path;
    }
    std::string Folder() const {
        return path + "\\Quillet";
    }
#else
    StateHome() : previous_(std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "") {
        char name[] = "/tmp/quillet-state.XXXXXX";
        path = mkdtemp(name);
        setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~StateHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        if (previous_.empty()) {
            unsetenv("XDG_STATE_HOME");
        } else {
            setenv("XDG_STATE_HOME", previous_.c_str(), 1);
        }
    }
    void Use(Faulty&) const {}
    std::string Folder() const {
        return path + "/quillet";
    }
#endif
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

    // The notes in the state folder: none once a rewrite has ended whole. A
    // half-made "….note.new" that kill -9 left is no note: the next rewrite
    // replaces it.
    int Notes() const {
        int notes = 0;
        std::error_code ignored;
        if (std::filesystem::is_directory(Folder(), ignored)) {
            for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
                const std::string name = entry.path().filename().string();
                notes += name.rfind("rewrite-", 0) == 0 && name.size() > 5 &&
                                 name.compare(name.size() - 5, 5, ".note") == 0
                             ? 1
                             : 0;
            }
        }
        return notes;
    }

    std::string path;

private:
#ifndef _WIN32
    std::string previous_;
#endif
};
