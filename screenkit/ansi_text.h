// Small builders for the door's ANSI screens: a cursor place, a run of one character,
// and the panel colour the header bar and the log-on banner share.
#pragma once

#include <cstddef>
#include <string>

namespace hw {

// ESC[row;colH, rows and columns from 1.
inline std::string at(int row, int col)
{
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

inline std::string rep(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

namespace colour {
inline constexpr const char* panel = "\x1b[0;1;30;47m";  // dark grey on white
}  // namespace colour

}  // namespace hw
