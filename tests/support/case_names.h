// Names for the cases of parameterised tests, so that gtest and ctest list
// "Cases/PortNotOpened.StopsTheCallAtStartUp/Com3Irq8" and not a dump of the case's bytes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace hw::test {

// `text` as a case name, which gtest takes in letters, digits and underscores only: a
// word stays as it is, each run of anything else between words becomes one underscore.
inline std::string caseName(std::string_view text)
{
    std::string name;
    bool gap = false;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            if (gap && !name.empty()) name += '_';
            name += static_cast<char>(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? "none" : name;
}

// Keys as they are pressed: "KEnter", "CtrlK", "IDashI".
inline std::string keysName(std::string_view keys)
{
    std::string name;
    for (unsigned char c : keys) {
        if (c == '\r') name += "Enter";
        else if (c == ' ') name += "Blank";
        else if (c == 27) name += "Esc";
        else if (c == '-') name += "Dash";
        else if (c == '/') name += "Slash";
        else if (c == '.') name += "Dot";
        else if (c < 32) name += std::string("Ctrl") + static_cast<char>('@' + c);
        else if (std::isalnum(c)) name += static_cast<char>(c);
        else name += "Char" + std::to_string(c);
    }
    return name.empty() ? "none" : name;
}

// The generator for cases that carry their name in a field: `namedBy(&Case::what)`.
template <class Case, class Field>
auto namedBy(Field Case::*field)
{
    return [field](const ::testing::TestParamInfo<Case>& info) { return caseName(info.param.*field); };
}

}  // namespace hw::test
