#include "platform/text_file.h"

#include "platform/io_error.h"
#include "platform/rewrite_note.h"

#include <algorithm>
#include <cstring>

// The line rules, shared by the file layers of every system.
namespace platform {
namespace {

constexpr size_t kMinimumBuffer = 4096;

} // namespace

TextFileReader::~TextFileReader() {
    Release();
}

void TextFileReader::SizeBufferFor(std::uint64_t fileSize) {
    if (fileSize > kTextFileSizeLimit) {
        throw IoError(kFileTooLargeCode);
    }
    // One byte more than the file holds, so the read that finds the end
    // needs no room of its own.
    capacity_ = static_cast<size_t>(std::max<std::uint64_t>(kMinimumBuffer, fileSize + 1));
    buffer_.reset(new char[capacity_]);
}

bool TextFileReader::Fill() {
    if (exhausted_) {
        return false;
    }
    if (end_ == capacity_) {
        // The file grew after it was opened, or its size was not known. The
        // buffer never grows past one byte more than the limit, so a file
        // that keeps growing costs at most twice that.
        if (capacity_ > kTextFileSizeLimit) {
            throw IoError(kFileTooLargeCode);
        }
        const size_t larger =
            static_cast<size_t>(std::min<std::uint64_t>(capacity_ * 2, kTextFileSizeLimit + 1));
        std::unique_ptr<char[]> grown(new char[larger]);
        std::memcpy(grown.get(), buffer_.get(), end_);
        buffer_ = std::move(grown);
        capacity_ = larger;
    }
    const size_t n = ReadSome(buffer_.get() + end_, capacity_ - end_);
    if (n == 0) {
        exhausted_ = true;
        return false;
    }
    end_ += n;
    return true;
}

bool TextFileReader::IsWholeBy(const RewriteNote& note) {
    while (Fill()) {
    }
    return RewriteNoteMatches(note, std::string_view(buffer_.get(), end_));
}

std::string_view TextFileReader::ReadLine() {
    if (skipLeadingLf_) {
        skipLeadingLf_ = false;
        if ((position_ < end_ || Fill()) && buffer_[position_] == kLf) {
            ++position_;
        }
    }
    const size_t start = position_;
    size_t scanned = start;
    for (;;) {
        const char* base = buffer_.get();
        const auto* cr = static_cast<const char*>(std::memchr(base + scanned, kCr, end_ - scanned));
        const size_t lineEnd = cr != nullptr ? static_cast<size_t>(cr - base) : end_;
        if (const auto* stop =
                static_cast<const char*>(std::memchr(base + scanned, kCtrlZ, lineEnd - scanned))) {
            // Nothing from here on is ever read.
            exhausted_ = true;
            position_ = end_ = static_cast<size_t>(stop - base);
            return {base + start, position_ - start};
        }
        if (cr != nullptr) {
            position_ = lineEnd + 1;
            if (position_ < end_) {
                if (base[position_] == kLf) {
                    ++position_;
                }
            } else {
                skipLeadingLf_ = true;
            }
            return {base + start, lineEnd - start};
        }
        scanned = end_;
        if (!Fill()) {
            position_ = end_;
            return {buffer_.get() + start, end_ - start};
        }
    }
}

} // namespace platform
