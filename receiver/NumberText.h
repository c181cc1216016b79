// Numbers written into texts the way the decoders' formats print them, without the format engine: the
// position, satellite and T-RAIM messages print dozens of numbers each, and the satellites grid's count cells
// are filled with every position message. Each writes exactly the units its format would.
#pragma once

#include "platform/base/CString.h"

#include <string_view>

// The satellites grid's count cells ("8 Visible", "11 Tracked": a "%1.1u" and a word): `text` becomes the
// count followed by `word` (at most 16 units), in its own buffer; answers `text`.
const CString& CountText(CString& text, unsigned count, std::u16string_view word);

// Appends the value as "%.Nd" prints it for N = `minDigits`: at least that many digits, after any sign. For
// a value without sign that is also "%0Nd", "%0Nu" and "%0.Nu"; with N = 1, "%d" and "%u".
void AppendDecimal(CString& text, long long value, int minDigits = 1);
// Appends the value as "%.Nx" and "%0Nx" print it for N = `digits` (at least that many digits; with
// `upperCase` "%.NX").
void AppendHex(CString& text, unsigned value, int digits, bool upperCase = false);
// Appends the value as "%W.Pf" prints it for W = `width`, P = `decimals` ("%0W.Pf" with `zeroPad`).
void AppendFixed(CString& text, double value, int decimals, int width = 0, bool zeroPad = false);
// Appends the value as "%W.Pe" prints it for W = `width`, P = `decimals` (also "%#W.Pe" with decimals),
// three exponent digits and all.
void AppendScientific(CString& text, double value, int decimals, int width = 0);
