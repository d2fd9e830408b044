#pragma once

#include <optional>
#include <string_view>

namespace store {

// What a field may be given by the user, so that the record file keeps it
// exactly: only characters the code page holds, one line (no CR, no LF),
// no end-of-file mark (Ctrl-Z) and no field separator "|~|". A text that a
// load put into a field is never refused: an edit is judged only by what it
// adds, so a lone LF that came from the file stays.
struct Refusal {
    enum class Kind { Character, LineBreak, EndOfFileMark, Separator };
    Kind kind;
    // The first character the code page cannot hold, for Character.
    char32_t character = 0;
};

// Whether an edit that turns a field's text `before` into `after` must be
// refused, and why. Texts are UTF-16, as the toolkits hand them over.
std::optional<Refusal> RefuseEdit(std::u16string_view before, std::u16string_view after);

// A text that ends in "|~" runs into the separator that follows it in the
// record file and loses those two characters at the next load.
bool EndsInSeparatorStart(std::string_view ansi);

// Why the record file would not give a text back as it is: a CR, Ctrl-Z
// or "|~|" in it, or "|~" at its end.
enum class Unkept { LineBreak, EndOfFileMark, Separator, SeparatorStart };
// None when it would give `ansi` back.
std::optional<Unkept> WhyNotKept(std::string_view ansi);

} // namespace store
