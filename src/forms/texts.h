#pragma once

#include "forms/grid.h"
#include "store/entry_table.h"
#include "store/field_rules.h"

#include <exception>
#include <string>

// Every text a user reads, each spelled once, besides the captions, which
// stand in the windows' descriptions (main_form.cpp, help_form.cpp). The
// rooms below raise codes and kinds; their words are here. Texts are
// Windows-1252 bytes, the tips UTF-16 as the toolkits show them.
namespace forms {

// The error box's caption and the name the desktop and a screen reader
// give the program.
inline constexpr const char* kApplicationTitle = "Quillet";

// The word for a column of the grid, as a screen reader names its controls
// ("Login name, row 4") and the save's refusal its texts ("the login name
// in row 4").
std::string CellWord(Cell cell);
std::string CellAccessibleName(Cell cell, int row);

// What a screen reader reads besides the names and the captions.
inline constexpr const char* kMaybeMasked =
    "While Mask Passwords is ticked this field may show asterisks instead of the password.";
inline constexpr const char* kIconAccessibleName = "Quillet icon";
inline constexpr const char* kIntroductionAccessibleName = "Introduction";

// The error box's text: the message and the full stop after it.
std::string ErrorBoxText(const std::string& message);
// The message for what ended a handler: the I/O error's by its code, the
// save's refusal by its text and reason, another exception's own.
std::string ErrorMessage(const std::exception& error);
std::string IoErrorMessage(int code);
std::string UnkeptTextMessage(int row, store::TextCell cell, store::Unkept why);
inline constexpr const char* kUnknownError = "Unknown exception";
inline constexpr const char* kHelpWindowNotMade = "The help window could not be created";
// Shown in a box of its own, with no window to report in.
inline constexpr const char* kWindowsNotMade = "The windows could not be created.";
// The first line on standard error when the Linux build finds no display to
// open its windows on; the toolkit's own messages follow it.
inline constexpr const char* kNoDisplayLine =
    "quillet: the windows could not be opened: no graphical display, or no usable Qt platform "
    "plugin for it; the toolkit said:";

// The short tip at a field that refused an edit. With `hidesCharacter` it
// does not show the refused character, which whoever looks on would learn.
std::u16string RefusalTip(const store::Refusal& refusal, bool hidesCharacter);
// What every refusal tip says, between what was refused and why.
inline constexpr const char* kCannotBeKept = " cannot be kept: ";

} // namespace forms
