// The sysop's side of the local screen: the two status lines on rows 24 and 25 and the
// function keys' actions (shell, twit, chat, page). None of it reaches the caller
// except the messages the actions print themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "doorlayer/watch_link.h"

namespace hw {

struct DoorKit;

// The chat wraps its lines here: a word that would run past it moves to the next line.
inline constexpr int kChatWrapColumn = 76;
inline constexpr std::size_t kChatWordBufferSize = 90;

struct SysopConsoleState {
    int page = 0;             // 0 user information, 2 key help, 4 more user information
    int clockOn = 0;          // 1 only while page 0 is shown
    bool clockStarted = false;
    std::int32_t clockMark = 0;

    // The chat line being typed.
    int linePosition = 0;     // characters on the current chat line
    // 0 while no blank was typed on the line, else 1 + the characters typed since the
    // last blank; those characters are at 1 .. wordIndex - 1 of the word buffer.
    int wordIndex = 0;
    std::string wordBuffer = std::string(kChatWordBufferSize, ' ');

    // What the sysop's watchers are told of the call.
    std::string screen = "Log-on";  // what the caller is doing, in the menu's words
    bool paging = false;            // a page rings
    std::string pageReason;
    std::string pageCommand;        // the sysop's program a page runs; none when empty
    // Last, so that it goes first: it asks the others once more as it goes.
    WatchLink watch;
};

inline constexpr int kClockColumn = 75;  // the time of day on row 24

void STATUS(DoorKit& k, int page);
void CLOCKTICK(DoorKit& k);
// F5: the sysop's login shell on the local terminal, the caller told to wait and not
// charged for it. With nobody at a terminal there is no shell to give: nothing happens.
void DOSSHELL(DoorKit& k);
[[noreturn]] void TWIT(DoorKit& k);
// Chat between sysop and caller until ESC or Ctrl-X ends a round of typing.
void DOCHAT(DoorKit& k);
void CHATCHAR(DoorKit& k, int code);
// A full chat line: `code` is the character that did not fit. The word it ends moves to
// the next line, or, with no blank typed on the line, the character starts it.
void WRAPWORD(DoorKit& k, int code);
// Rings the sysop for about 30 seconds; Ctrl-F10 answers with a chat, Ctrl-K aborts.
void SYSPAGE(DoorKit& k);

// The drive and directory, in the host's terms: the host has one tree, which the door
// calls drive C as DOS would; the directory is the absolute path of the process's
// current directory ("" when the system cannot say).
std::string GETDRIVE();
std::string GETDIR();
// Makes the path the current directory; an empty path does nothing.
void SETDIR(std::string_view path);

// Ctrl-C and Ctrl-Break must do nothing to a running door. On the host they never get
// here as signals: the local terminal runs raw, so Ctrl-C is the key code 3, and the
// program's main ignores SIGINT and SIGQUIT from its first line, before anything can
// be typed. This is where the door always asked for it; nothing is left to do.
void NOBREAK(DoorKit& k);

}  // namespace hw
