// The maintenance utility's state for one run, created by the program's main and passed by
// reference to every screen: the platform, the screen it prints on, and what the run keeps
// between its steps.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/print_screen.h"

namespace hw {

// How a run of the utility ends, as its exit code.
enum class UtilExit : int {
    Done = 0,        // the sysop left with Enter at the menu
    StartStop = 1,   // no configuration file given or found, or one of fewer than five lines
    Usage = 2,       // an option the program does not know
    FileError = 3,   // a file operation failed; the reason was shown and goes to standard error
    VideoMode = 4,   // no terminal of 80 x 25 to draw on ("Unsupported Video Mode")
};

struct UtilEnd {
    UtilExit code;
};

struct UtilContext {
    explicit UtilContext(Platform& platform) : os(platform), screen(platform.console.video())
    {
        screen.setBell([this] { os.console.teletype().write("\a"); });
    }
    UtilContext(const UtilContext&) = delete;
    UtilContext& operator=(const UtilContext&) = delete;

    Platform& os;
    PrintScreen screen;

    // The USERS.DAT totals the main menu shows, read once at the start.
    long totalCalls = 0;
    long totalUsers = 0;
    // Caps Lock as the sysop had it, put back at the end.
    bool capsLockWas = false;
    // When the console was last brought up to date during a long operation.
    std::int64_t lastShown = 0;
    // A line for standard error once the terminal is the sysop's again (empty: none).
    std::string report;
    // What a failure of the operation under way leaves, as the message box says it. Each
    // operation sets it before it changes anything.
    std::string failureNote = "No file was changed.";
    // How far the last swap of new files got when it failed.
    enum class Swap { NotRecorded, Recorded, Completed } swap = Swap::NotRecorded;
};

// Ends the run: unwinds to utilityMain, which restores what the start changed.
[[noreturn]] inline void endUtility(UtilExit code) { throw UtilEnd{code}; }

}  // namespace hw
