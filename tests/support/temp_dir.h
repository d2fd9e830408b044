#pragma once

#include <string>

// A fresh directory that is the working directory while the object lives;
// removed with everything in it afterwards.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::string& Path() const { return path_; }
    // The names in the directory, sorted.
    std::string Listing() const;

private:
    std::string path_;
    std::string previous_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
