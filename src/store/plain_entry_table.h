#pragma once

#include "store/entry_table.h"

#include <functional>

namespace store {

// The entry table held as plain values, for use without the main window.
class PlainEntryTable : public EntryTable {
public:
    // Runs whenever the mask flag changes state, nested in SetMaskFlag, with
    // the new state already in place.
    std::function<void()> onMaskFlagClick;

    std::string Service(int row) const override;
    void SetService(int row, std::string text) override;
    std::string LoginName(int row) const override;
    void SetLoginName(int row, std::string text) override;
    std::string PasswordText(int row) const override;
    void SetPasswordText(int row, std::string text) override;
    void AppendText(int row, TextCell cell, std::string& out) const override;
    size_t TextSizeBound(int row, TextCell cell) const override;
    bool LocationFlag(int row, Location location) const override;
    void SetLocationFlag(int row, Location location, bool ticked) override;
    bool MaskFlag() const override { return maskFlag_; }
    void SetMaskFlag(bool ticked) override;

private:
    struct Row {
        std::string service;
        std::string loginName;
        std::string password;
        std::array<bool, 3> locations{};
    };
    Row& At(int row);
    const Row& At(int row) const;
    const std::string& Text(int row, TextCell cell) const;

    std::array<Row, kLastRow> rows_;
    bool maskFlag_ = false;
};

} // namespace store
