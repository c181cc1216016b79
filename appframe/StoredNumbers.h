// Numbers read from a stored setting's text, whole. The program writes them in plain decimal
// ("-117.1122356000000000"); a text edited by hand into another form ("96m", "456,5", "1e12", "0x1p10") is a
// wrong value to be said, never cut down to the number at its front.
#pragma once

#include <span>
#include <string_view>

// Fills `values` from a text that is exactly that many decimal numbers (an optional sign, digits, at most one
// point), separated by ASCII white space, with white space allowed around them; false, and `values`
// unchanged, for any other text.
bool ReadStoredNumbers(std::u16string_view text, std::span<double> values);
