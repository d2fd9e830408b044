/*
 * Turns codes, refusal kinds and grid cells into the sentences a user reads or hears. ErrorMessage
 * sorts an exception by its type and passes its details to IoErrorMessage or UnkeptTextMessage;
 * RefusalTip words the refusal of a single edit. Both the save's refusal and the tips draw on
 * Refused, so an obstacle they share has the same name in each. Messages are built as bytes, and
 * only the tips are widened to UTF-16.
 */
#include "forms/texts.h"

#include "platform/io_error.h"
#include "platform/utf16.h"
#include "store/record_format.h"
#include "store/unkept_text.h"

#include <cstdio>

namespace forms {
namespace {

// Indexed by Cell::Column(), so the order must follow the grid's columns; the assertion below
// checks only the number of words.
constexpr const char* kWords[] = {"Service", "Login name", "Password", "Work", "Home", "School"};
static_assert(std::size(kWords) == std::size(kCells));

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted.append(text).push_back('"');
    return quoted;
}

// What cannot be kept, as the refusal and the tip both name it.
std::string Refused(store::Unkept why) {
    switch (why) {
    case store::Unkept::LineBreak:
        return "a line break";
    case store::Unkept::EndOfFileMark:
        return "Ctrl+Z";
    case store::Unkept::Separator:
        return Quoted(store::kSeparator);
    case store::Unkept::SeparatorStart:
        break;
    }
    return Quoted(store::kSeparatorStart);
}

std::string Capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

// Fits a column word into the middle of a sentence: "Login name" becomes "login name", and only
// the first letter is touched.
std::string LowerCased(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

// Each byte becomes one UTF-16 unit without decoding, which is right for ASCII alone; Windows-1252
// text from 0x80 up needs AnsiToUtf16.
std::u16string Widened(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

} // namespace

std::string CellWord(Cell cell) {
    return kWords[cell.Column()];
}

std::string CellAccessibleName(Cell cell, int row) {
    return CellWord(cell) + ", row " + std::to_string(row);
}

std::string ErrorBoxText(const std::string& message) {
    return message + ".";
}

std::string ErrorMessage(const std::exception& error) {
    // The types that carry details are tried first, since what() would answer for them too and
    // lose the code or the row.
    if (const auto* io = dynamic_cast<const platform::IoError*>(&error)) {
        return IoErrorMessage(io->Code());
    }
    if (const auto* unkept = dynamic_cast<const store::UnkeptText*>(&error)) {
        return UnkeptTextMessage(unkept->Row(), unkept->Cell(), unkept->Why());
    }
    return error.what();
}

std::string IoErrorMessage(int code) {
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

std::string UnkeptTextMessage(int row, store::TextCell cell, store::Unkept why) {
    const std::string verb = why == store::Unkept::SeparatorStart ? "ends in " : "holds ";
    return "Nothing was saved: the " + LowerCased(CellWord(cell)) + " in row " +
           std::to_string(row) + " " + verb + Refused(why) + ", which " + store::kRecordFileName +
           " cannot keep";
}

std::u16string RefusalTip(const store::Refusal& refusal, bool hidesCharacter) {
    const std::string file = store::kRecordFileName;
    switch (refusal.kind) {
    case store::Refusal::Kind::Character: {
        std::u16string refused = u"This character";
        // With the character hidden, its code point is left out as well, since that would give it
        // away.
        if (!hidesCharacter) {
            refused = u"\"";
            platform::AppendUtf16(refused, refusal.character);
            // Needs at most 15 bytes: five before the digits, eight hexadecimal digits of a 32-bit
            // value, the bracket and the terminator. U+0416 gives " (U+0416), whose leading quote
            // closes the one opened above.
            char code[16];
            std::snprintf(code, sizeof code, "\" (U+%04X)",
                          static_cast<unsigned>(refusal.character));
            refused += Widened(code);
        }
        return refused + Widened(kCannotBeKept + file +
                                 " holds only Western European (Windows-1252) characters.");
    }
    case store::Refusal::Kind::LineBreak:
        return Widened(Capitalised(Refused(store::Unkept::LineBreak)) + kCannotBeKept +
                       "each field holds one line.");
    case store::Refusal::Kind::EndOfFileMark:
        return Widened(Refused(store::Unkept::EndOfFileMark) + kCannotBeKept + file +
                       " would end there.");
    case store::Refusal::Kind::Separator:
        break;
    }
    return Widened(Refused(store::Unkept::Separator) + kCannotBeKept + file +
                   " separates its fields with it.");
}

} // namespace forms
