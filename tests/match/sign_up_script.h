// A first-time caller's whole sign-up typed into a rig, from "Couldn't find 'em!" to
// the main menu.
#pragma once

#include <string>
#include <vector>

#include "tests/rig/door_rig.h"

namespace hw::test {

struct SignUpKeys {
    std::string password = "LOVE";
    std::vector<std::string> bio = {"Hello there."};  // lines typed, then Enter on an empty one
    std::string profile;                              // one letter per question, the built-in three first
    std::vector<std::string> match;                   // the letters of each match question
};

inline void scriptSignUp(DoorRig& rig, const SignUpKeys& keys)
{
    rig.expect("Couldn't find").send(" ").expect("Continue? (Y/n) \x03\x03> ").send("\r");
    rig.expect("(12 letters max.) \x03\x03> ").send(keys.password + "\r").expect("Is This Correct?").send("Y");
    for (std::size_t i = 0; i < keys.bio.size(); ++i)
        rig.expect(" " + std::to_string(i + 1) + "> ").send(keys.bio[i] + "\r");
    rig.expect(" " + std::to_string(keys.bio.size() + 1) + "> ").send("\r").expect("Editor Command? ").send("S");
    for (char letter : keys.profile)
        rig.expect("     \x03\x03> ").send(std::string(1, letter) + "\r").expect("Is This Correct?").send("\r");
    rig.expect("matches!").expect("Press [Any Key] To Continue ").send(" ");
    for (const std::string& letters : keys.match)
        rig.expect("(Example: AB or ABC)  \x03\x03> ").send(letters + "\r").expect("Is This Correct?").send("\r");
    rig.expect(" Your PASSWORD is: ").expect("Press [Any Key] To Continue ").send(" ");
    rig.expect("Enter your PASSWORD: ").send(keys.password + "\r");
    rig.expect("That's correct!").expect("Press [Any Key] To Continue ").send(" ");
}

}  // namespace hw::test
