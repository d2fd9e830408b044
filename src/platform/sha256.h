#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// SHA-256 (FIPS 180-4), for the note of a rewrite in place: it must tell
// whether a file holds what a save meant to write without holding anything
// from which that content could be guessed back.
class Sha256 {
public:
    Sha256();
    void Add(std::string_view bytes);
    std::array<std::uint8_t, 32> Finish();

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    size_t pendingSize_ = 0;
    std::uint64_t total_ = 0;
};

// The digest of `bytes` in lower-case hex.
std::string Sha256Hex(std::string_view bytes);

} // namespace platform
