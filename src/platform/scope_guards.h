#pragma once

#include <utility>

// The scope guards of the file layers' clean-up paths.
namespace platform {

// Runs `undo` when it goes out of scope, unless Done() was called first:
// the clean-up of a step that failed part-way.
template <typename Undo> class UndoUnlessDone {
public:
    explicit UndoUnlessDone(Undo undo) : undo_(std::move(undo)) {}
    ~UndoUnlessDone() {
        if (!done_) {
            undo_();
        }
    }
    UndoUnlessDone(const UndoUnlessDone&) = delete;
    UndoUnlessDone& operator=(const UndoUnlessDone&) = delete;
    void Done() { done_ = true; }

private:
    Undo undo_;
    bool done_ = false;
};

// An open file of the seam `Seam`, closed when it goes out of scope; Close()
// lets go of it first and gives the close's own result, for the checked
// close of a file that was written.
template <typename Seam, typename Handle> class OpenFile {
public:
    OpenFile(Seam& seam, Handle handle, Handle none) : seam_(seam), handle_(handle), none_(none) {}
    ~OpenFile() {
        if (handle_ != none_) {
            seam_.Close(handle_);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    Handle Get() const { return handle_; }
    auto Close() {
        const Handle handle = handle_;
        handle_ = none_;
        return seam_.Close(handle);
    }

private:
    Seam& seam_;
    Handle handle_;
    Handle none_;
};

} // namespace platform
