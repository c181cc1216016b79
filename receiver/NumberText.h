// Numbers written into texts the way the decoders' formats print them, without the format engine: the
// position and satellite messages print dozens of small numbers each, and the satellites grid's count cells
// are filled with every position message.
#pragma once

#include "platform/base/CString.h"

#include <string_view>

// The satellites grid's count cells ("8 Visible", "11 Tracked": a "%1.1u" and a word): `text` becomes the
// count followed by `word` (at most 16 units), in its own buffer; answers `text`.
const CString& CountText(CString& text, unsigned count, std::u16string_view word);

// Appends the value as "%u" and "%d" print it.
void AppendDecimal(CString& text, long long value);
// Appends the value as "%0Nx" prints it for N = `digits` (lower case, at least that many digits).
void AppendHex(CString& text, unsigned value, int digits);
