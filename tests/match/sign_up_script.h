// A first-time caller's whole sign-up typed into a rig, from "Couldn't find 'em!" to
// the main menu. It waits only for texts that carry no colour code inside, so it serves
// callers with and without ANSI alike.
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

// "  4. ", " 12. ": the number a question is drawn with.
inline std::string questionNumber(std::size_t n)
{
    return (n < 10 ? "  " : " ") + std::to_string(n) + ". ";
}

inline void scriptSignUp(DoorRig& rig, const SignUpKeys& keys)
{
    rig.expect("Couldn't find").expect("To Continue").send(" ").expect("Continue? ").send("\r");
    rig.expect("12 letters max.").send(keys.password + "\r").expect("Is This Correct?").send("Y");
    rig.expect("on a vacant line to terminate text entry.");
    for (const std::string& line : keys.bio) rig.send(line + "\r");
    rig.send("\r").expect("Editor Command? ").send("S");
    for (std::size_t i = 0; i < keys.profile.size(); ++i)
        rig.expect(questionNumber(i + 1)).send(std::string(1, keys.profile[i]) + "\r").expect("Is This Correct?").send("\r");
    rig.expect("matches!").expect("To Continue").send(" ");
    for (std::size_t i = 0; i < keys.match.size(); ++i)
        rig.expect(questionNumber(i + 1)).send(keys.match[i] + "\r").expect("Is This Correct?").send("\r");
    rig.expect(" Your PASSWORD is: ").expect("To Continue").send(" ");
    rig.expect("Enter your PASSWORD: ").send(keys.password + "\r");
    rig.expect("That's correct!").expect("To Continue").send(" ");
    rig.expect("since your last log-on.").send(" ");
}

}  // namespace hw::test
