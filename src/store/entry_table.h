#pragma once

#include <array>
#include <string>

namespace store {

constexpr int kFirstRow = 1;
constexpr int kLastRow = 6;

// The three texts of a row and its three location boxes, each in the order
// the record file holds them.
enum class TextCell { Service, LoginName, Password };
enum class Location { Work, Home, School };
inline constexpr TextCell kTextCells[] = {TextCell::Service, TextCell::LoginName,
                                          TextCell::Password};
inline constexpr Location kLocations[] = {Location::Work, Location::Home, Location::School};

inline constexpr const char* kMaskTrue = "True";
inline constexpr const char* kMaskFalse = "False";

// The six entries with the mask state. The visible cells are abstract: in
// the running program the main window's controls are their only store, and
// PlainEntryTable holds them as plain values. The slots and MaskFromFile are
// shown nowhere, so they live here. Rows are numbered 1 to 6.
class EntryTable {
public:
    EntryTable() = default;
    virtual ~EntryTable() = default;
    EntryTable(const EntryTable&) = delete;
    EntryTable& operator=(const EntryTable&) = delete;

    virtual std::string Service(int row) const = 0;
    virtual void SetService(int row, std::string text) = 0;
    virtual std::string LoginName(int row) const = 0;
    virtual void SetLoginName(int row, std::string text) = 0;
    virtual std::string PasswordText(int row) const = 0;
    virtual void SetPasswordText(int row, std::string text) = 0;
    // A save builds its content straight from the table: AppendText adds
    // the cell's text to `out` and TextSizeBound gives no fewer bytes than
    // that adds. The defaults go through the getters, a copy per text; a
    // table that holds its texts appends them without one, which at the
    // size bound saves a fresh 16 MiB per save.
    virtual void AppendText(int row, TextCell cell, std::string& out) const;
    virtual size_t TextSizeBound(int row, TextCell cell) const;
    virtual bool LocationFlag(int row, Location location) const = 0;
    virtual void SetLocationFlag(int row, Location location, bool ticked) = 0;

    // The ticked state of the Mask Passwords box. Setting it to the opposite
    // state runs its click handler at once, nested in the call; setting the
    // state it already has runs nothing.
    virtual bool MaskFlag() const = 0;
    virtual void SetMaskFlag(bool ticked) = 0;

    const std::string& PlainPassword(int row) const;
    void SetPlainPassword(int row, std::string text);
    const std::string& MaskFromFile() const { return maskFromFile_; }
    void SetMaskFromFile(const std::string& text) { maskFromFile_ = text; }

    // Set by the record file while a load has not come through, and until
    // the first save after a failed one has kept the old file: rows that the
    // load never reached are empty here, yet may be whole in the file.
    bool OldFileUnread() const { return oldFileUnread_; }
    void SetOldFileUnread(bool unread) { oldFileUnread_ = unread; }

    // Each slot receives its row's password text.
    void CapturePlainPasswords();
    // Each row's password text receives its slot.
    void RestorePlainPasswords();
    // Each row's password text becomes one "*" per character it holds.
    void MaskPasswordFields();

private:
    std::array<std::string, kLastRow> plainPasswords_;
    std::string maskFromFile_ = kMaskFalse;
    bool oldFileUnread_ = false;
};

} // namespace store
