/*
 * Looks up the COM and accessibility functions at run time and keeps them in one table, and turns
 * ANSI text into the strings COM hands out. AnswerText makes its string through Allocate, which
 * needs both Wide and the table, so non-empty text may be passed only once OleaccLibrary has
 * returned one.
 */
#include "win32/oleacc_library.h"

namespace win32 {
namespace {

// A null library gives a null function, so a failed LoadLibraryA surfaces in the one check that
// closes OleaccLibrary.
template <typename Function> Function Look(HMODULE library, const char* name) {
    return library == nullptr
               ? nullptr
               : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// A COM string; nullptr when out of memory.
BSTR Allocate(const std::string& text) noexcept {
    // Wide can throw when memory runs out, and an exception leaving a noexcept function would end
    // the program.
    try {
        return OleaccLibrary()->sysAllocString(Wide(text).c_str());
    } catch (...) {
        return nullptr;
    }
}

} // namespace

const Oleacc* OleaccLibrary() {
    // The lambda runs once and its answer is kept, nullptr included: a failed load is not tried
    // again, and only the first caller's thread enters the apartment here.
    static const Oleacc* const library = []() -> const Oleacc* {
        static Oleacc oleacc;
        // The answer is marshalled to the reader's process, which needs this
        // thread in a COM apartment; S_FALSE when it already is.
        HMODULE ole32 = LoadLibraryA("ole32.dll");
        const auto initialize = Look<HRESULT(WINAPI*)(LPVOID)>(ole32, "CoInitialize");
        oleacc.createInstance = Look<decltype(oleacc.createInstance)>(ole32, "CoCreateInstance");
        HMODULE accessibility = LoadLibraryA("oleacc.dll");
        oleacc.createStandard =
            Look<LPFNCREATESTDACCESSIBLEOBJECT>(accessibility, "CreateStdAccessibleObject");
        oleacc.lresultFromObject = Look<LPFNLRESULTFROMOBJECT>(accessibility, "LresultFromObject");
        oleacc.objectFromWindow =
            Look<LPFNACCESSIBLEOBJECTFROMWINDOW>(accessibility, "AccessibleObjectFromWindow");
        oleacc.sysAllocString =
            Look<BSTR(WINAPI*)(const OLECHAR*)>(LoadLibraryA("oleaut32.dll"), "SysAllocString");
        if (initialize == nullptr || FAILED(initialize(nullptr)) ||
            oleacc.createStandard == nullptr || oleacc.lresultFromObject == nullptr ||
            oleacc.objectFromWindow == nullptr || oleacc.sysAllocString == nullptr ||
            oleacc.createInstance == nullptr) {
            return nullptr;
        }
        return &oleacc;
    }();
    return library;
}

std::wstring Wide(const std::string& text) {
    // With -1 the length counts the terminator, so "Ok" gives a string of size 3, ending in a null
    // character. A failed conversion gives 0, and the result is then a single null.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

HRESULT AnswerText(const std::string& text, BSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (text.empty()) {
        *out = nullptr;
        return S_FALSE;
    }
    *out = Allocate(text);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

} // namespace win32
