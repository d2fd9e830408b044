/*
 * Gives a test its own working directory and helpers that read and write raw bytes in it. The
 * constructor remembers the old directory before it moves, and the destructor moves back before it
 * deletes. Both change the working directory of the whole process, so nested objects must end in
 * reverse order.
 */
#include "temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// mkdtemp, which Windows lacks: a fresh name, made only if nobody has it.
std::string MakeFreshDirectory() {
    static std::mt19937 generator{std::random_device{}()};
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("quillet-test-" + std::to_string(generator()));
        // Returns false when the directory already exists, which leads to another try; other
        // errors throw.
        if (fs::create_directory(candidate)) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace);
            return candidate.string();
        }
    }
    throw std::runtime_error("no fresh test directory");
}

} // namespace

TempWorkDir::TempWorkDir() {
    path_ = MakeFreshDirectory();
    previous_ = fs::current_path().string();
    fs::current_path(path_);
}

TempWorkDir::~TempWorkDir() {
    // Collects errors without throwing, since an exception that leaves a destructor ends the
    // process.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    // Restore permissions a test took away, so everything can be removed.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Setting permissions follows a symlink, which could change a file outside this directory.
        if (!it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    // The iterator visits only what is inside the directory, not the directory itself.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string TempWorkDir::Listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
        names.insert(entry.path().filename().string());
    }
    std::string listing;
    for (const auto& name : names) {
        // Puts a space between names but none in front: files "b" and "a" give "a b".
        listing += listing.empty() ? name : " " + name;
    }
    return listing;
}

// A file that can't be opened gives an empty string, just like an empty file.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode keeps Windows from turning LF into CR LF.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
