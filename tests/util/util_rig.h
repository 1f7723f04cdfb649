// The utility run in the test rig (tests/rig): its video memory, a scripted keyboard and
// the virtual clock, in a door directory of the test's own.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/rig/door_rig.h"
#include "tests/util/util_files.h"
#include "util/hw_util.h"

namespace hw::test {

inline constexpr const char* kTitle = "The Heartwynder - Utility Program v2.2";
inline constexpr const char* kCommand = "Command? ";

class UtilRig : public ::testing::Test {
protected:
    void SetUp() override { rig.writeFile("HEARTWYN.CFG", ConfigFile().text()); }

    // Runs HW-UTIL; `before` may change the platform first (the video mode, say).
    int run(const std::string& argument = "HEARTWYN.CFG", const std::function<void(Platform&)>& before = {})
    {
        return rig.runProgram([&](Platform& p) {
            if (before) before(p);
            UtilContext u(p);
            printed.clear();
            u.screen.setTap([this](int r, int c, std::string_view text) {
                printed += std::to_string(r) + "," + std::to_string(c) + ":" + std::string(text) + "\n";
            });
            const int code = utilityMain(u, argument);
            report = u.report;
            capsLockAfter = p.console.capsLock();
            return code;
        });
    }
    // Past the title to the main menu's prompt.
    DoorRig& toMenu() { return rig.expectScreen(kTitle).send(" ").expectScreen(kCommand); }
    // A menu command typed, then the menu again, and Enter to leave.
    void command(const std::string& keys) { rig.send(keys + "\r"); }
    void quit() { rig.expectScreen(kCommand).send("\r"); }

    // Every file of the door directory with its bytes.
    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> all;
        DIR* d = ::opendir(rig.dir().c_str());
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') all[e->d_name] = rig.readFile(e->d_name);
        ::closedir(d);
        return all;
    }

    // The cell at a place, for colours.
    Cell cell(int row, int col) { return rig.video().cell(row, col); }
    std::string row(int r) { return rig.screenRow(r); }
    // The text of a row from a column on, blanks at its end removed.
    std::string at(int r, int col, std::size_t length)
    {
        return row(r).substr(static_cast<std::size_t>(col - 1), length);
    }
    int beeps() const
    {
        int n = 0;
        for (char c : rig.transcript()) n += c == '\a';
        return n;
    }

    // Whether the run printed these lines, one after the other, each "row,col:text".
    bool printedInOrder(std::initializer_list<std::string> lines) const
    {
        std::size_t at = 0;
        for (const std::string& l : lines) {
            at = printed.find(l + "\n", at);
            if (at == std::string::npos) return false;
            at += l.size();
        }
        return true;
    }

    DoorRig rig;
    std::string printed;  // every text printed, "row,col:text" a line
    std::string report;
    bool capsLockAfter = true;
};

}  // namespace hw::test
