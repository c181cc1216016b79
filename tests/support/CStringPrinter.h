// GoogleTest's failure messages show a CString's text rather than the object's bytes.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/CodePage.h"

#include <ostream>

inline void PrintTo(const CString& text, std::ostream* os) {
    *os << '"' << Utf16ToUtf8(text.str()) << '"';
}
