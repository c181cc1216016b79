// The whole Intel-HEX file is checked before the upload sends anything: a receiver given a damaged record
// (a flipped digit, a cut line, a record that lost its ':') is left with broken firmware, and one given a
// file that ends before its end-of-file record is left half programmed.
#pragma once

#include "platform/base/CString.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Larger than any processor firmware a receiver takes (a megabyte of code is under 3 MB as Intel-HEX).
constexpr std::uint64_t kMaxIntelHexFileBytes = 8u << 20;

struct IntelHexFile {
    // The file's lines without their line ends ("\n", "\r\n"), up to and with the end-of-file record.
    std::vector<CString> lines;
    // 0 when the file is sound; otherwise the line (from 1) of the first fault and what it is.
    int faultLine = 0;
    CString fault;
};

// The end-of-file record the upload ends with, its digits in either case: the one the boot loader knows.
// The format allows an end record with any address; the check refuses those, so the record that ends the
// check is the record that ends the sending.
bool IsIntelHexEndRecord(const CString& line);

// Splits and checks the file's bytes. Every line up to the end-of-file record (":00000001FF") is a record
// (':', hex digit pairs, a byte count that matches, a known record type and a checksum that sums to 0) or
// a comment: a blank line, or text that could not be a record that lost its ':' (not made of hex digits,
// no ':' in it). What follows the end-of-file record is never sent and is not looked at.
IntelHexFile CheckIntelHexFile(std::string_view bytes);
