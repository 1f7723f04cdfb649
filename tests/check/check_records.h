// How the checkers take records and fields out of a file's bytes, without the door's
// own record classes.
#pragma once

#include <string>

namespace hw::check {

// Record n (from 1); zero bytes past the end, as every reader has it.
inline std::string record(const std::string& file, std::size_t length, long n)
{
    const std::size_t at = static_cast<std::size_t>(n - 1) * length;
    std::string r = at < file.size() ? file.substr(at, length) : std::string();
    r.resize(length, '\0');
    return r;
}

// A text field without its trailing blanks.
inline std::string field(const std::string& rec, std::size_t at, std::size_t width)
{
    std::string f = rec.substr(at, width);
    while (!f.empty() && f.back() == ' ') f.pop_back();
    return f;
}

}  // namespace hw::check
