// The door's colour codes. They go to the caller only through PUTANSI, so a caller
// without ANSI sees the same text without them.
#pragma once

namespace hw::colour {

inline constexpr const char* brightRed = "\x1b[0;1;31m";
inline constexpr const char* brightGreen = "\x1b[0;1;32m";
inline constexpr const char* brightYellow = "\x1b[0;1;33m";  // the normal text colour
inline constexpr const char* brightBlue = "\x1b[0;1;34m";
inline constexpr const char* brightMagenta = "\x1b[0;1;35m";
inline constexpr const char* brightCyan = "\x1b[0;1;36m";
inline constexpr const char* brightWhite = "\x1b[0;1;37m";  // the caller's typing
inline constexpr const char* red = "\x1b[0;31m";
inline constexpr const char* green = "\x1b[0;32m";
inline constexpr const char* yellow = "\x1b[0;33m";
inline constexpr const char* magenta = "\x1b[0;35m";
inline constexpr const char* cyan = "\x1b[0;36m";
inline constexpr const char* white = "\x1b[0;37m";
inline constexpr const char* reset = "\x1b[0m";

}  // namespace hw::colour
