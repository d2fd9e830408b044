#pragma once

#include <string>
#include <windows.h>

#include <ole2.h>
#include <oleacc.h>

// quillet.exe imports only what every Windows has, so oleacc, oleaut32 and
// ole32 are looked up at run time, and only when a reader first asks.
namespace win32 {

struct Oleacc {
    LPFNCREATESTDACCESSIBLEOBJECT createStandard = nullptr;
    LPFNLRESULTFROMOBJECT lresultFromObject = nullptr;
    LPFNACCESSIBLEOBJECTFROMWINDOW objectFromWindow = nullptr;
    BSTR(WINAPI* sysAllocString)(const OLECHAR*) = nullptr;
    HRESULT(WINAPI* createInstance)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*) = nullptr;
};

// Loaded at the first call; nullptr where a library or a function is
// missing, or this thread cannot enter a COM apartment.
const Oleacc* OleaccLibrary();

// ANSI bytes, as the controls show them, in UTF-16.
std::wstring Wide(const std::string& text);

// `text` as a reader's answer: S_FALSE and nullptr for none (MSAA's "has
// none"), E_OUTOFMEMORY when the string cannot be made.
HRESULT AnswerText(const std::string& text, BSTR* out);

} // namespace win32
