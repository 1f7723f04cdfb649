// The name of a table's case as a test name: letters and digits kept, every other run of
// bytes one underscore, so that "ESC[u after ESC[s" reads ESC_u_after_ESC_s.
#pragma once

#include <string>
#include <string_view>

namespace hw::testing {

inline std::string caseName(std::string_view name)
{
    std::string out;
    for (const char c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (kept) out.push_back(c);
        else if (!out.empty() && out.back() != '_') out.push_back('_');
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out;
}

}  // namespace hw::testing
