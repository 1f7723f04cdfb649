// The data files the utility reads and writes, built by hand byte for byte from their
// layouts, for the utility's tests to put in place and to compare with.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/datafiles/test_records.h"
#include "tests/rig/test_member.h"

namespace hw::test {

// A text number: a blank, the digits, blanks to the width.
inline std::string num(long n, std::size_t width = 6) { return pad(" " + std::to_string(n), width); }

inline std::string int16(int v)
{
    return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}

inline std::string single(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xff);
    return s;
}

// USERS.DAT
inline std::string usersHeader(long nextFree, long calls, long members, const std::string& date, long highest,
                               const std::string& reserved = " 0    ")
{
    return num(nextFree) + num(calls) + num(members) + pad(reserved, 6) + pad(date, 10) + num(highest) + zeros(727);
}

// The record the member editor leaves of a deleted member.
inline std::string deletedMember()
{
    return pad("*DELETED*", 32) + std::string(30 + 12 + 10 + 5, ' ') + std::string(75, '.') + "   " +
           std::string(7 * 75, ' ') + std::string(72, ' ') + "END";
}

// USERS.IDX
inline std::string indexHeader(int highest) { return int16(highest) + zeros(34); }
inline std::string indexEntry(const std::string& name, int recNo, int first2 = 0)
{
    return int16(first2) + pad(name, 32) + int16(recNo);
}

// MATCH.DAT
inline std::string matchHeader(long last) { return num(last) + zeros(251); }
inline std::string matchRecord(const std::string& name, const std::string& slots = std::string(225, ' '))
{
    return pad(name, 32) + pad(slots, 225);
}

// MSGS.IDX and MSGS.DAT
inline std::string mailHeader(float nextFree, std::size_t length) { return single(nextFree) + zeros(length - 4); }
inline std::string message(float firstLine, const std::string& from, const std::string& to, float state,
                           const std::string& subject = "Hello", const std::string& date = "12-01-2026",
                           const std::string& time = "20:15", float atZero = 0)
{
    return single(atZero) + single(firstLine) + pad(from, 32) + pad(to, 32) + pad(date, 10) + pad(time, 5) +
           pad(subject, 45) + single(state);
}
inline std::string line(float continuation, const std::string& text, float atZero = 0)
{
    return single(atZero) + single(continuation) + pad(text, 96);
}

}  // namespace hw::test
