// The chat between the sysop and the caller, with its word wrap.
#include "doorlayer/sysop_console.h"

#include <algorithm>
#include <string>

#include "doorlayer/colours.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/time_limit.h"

namespace hw {

namespace {

constexpr int kBackspace = 8, kDel = 127, kCr = 13, kEsc = 27, kCtrlX = 24;

// The chat's idle wait when neither side typed: short enough that a key shows at once
// where the platform cannot wake on it.
constexpr int kChatIdleMs = 100;

bool chatCharacter(int code) { return (code >= 32 && code <= 255) || code == kBackspace || code == kCr; }

void clearWord(SysopConsoleState& c)
{
    c.wordBuffer.assign(kChatWordBufferSize, ' ');
}

}  // namespace

void DOCHAT(DoorKit& k)
{
    DoorSession& s = k.session;
    SysopConsoleState& c = k.sysop;
    const int moreWas = s.moreEnabled;
    s.moreEnabled = 0;
    clearWord(c);
    s.chatActive = 1;
    c.linePosition = 0;
    c.wordIndex = 0;
    TIMCRED(k, 1);

    PUTANSI(k, colour::brightCyan);
    PUTSTR(k, "\r\n\r\nHi, This is " + s.sysopName + "\r\n", 1, 1);

    int last = 0;
    do {
        bool typed = false;
        if (k.os.console.peekKey()) {
            typed = true;
            PUTANSI(k, colour::brightGreen);
            while (k.os.console.peekKey()) {
                last = GETKEY(k);
                if (last == kEsc || last == kCtrlX) break;
                if (chatCharacter(last)) CHATCHAR(k, last);
            }
        }
        if (!s.localMode && !COMEMPTY(k)) {
            typed = true;
            PUTANSI(k, colour::brightWhite);
            while (!s.localMode && !COMEMPTY(k)) {
                last = COMREAD(k);
                if (chatCharacter(last)) CHATCHAR(k, last);
            }
        }
        if (!typed) k.os.idle(kChatIdleMs);
    } while (last != kEsc && last != kCtrlX);

    s.chatActive = 0;
    s.lastActivity = GETTIME(k);
    TIMCRED(k, 0);
    PUTANSI(k, colour::brightYellow);
    s.moreEnabled = moreWas;
}

void CHATCHAR(DoorKit& k, int code)
{
    SysopConsoleState& c = k.sysop;
    if (code == ' ') {
        clearWord(c);
        c.wordIndex = 1;
        if (c.linePosition >= kChatWrapColumn) {
            code = kCr;
            c.linePosition = 0;
        }
    } else if (code != kBackspace && code != kDel && c.wordIndex != 0) {
        if (static_cast<std::size_t>(c.wordIndex) < kChatWordBufferSize)
            c.wordBuffer[static_cast<std::size_t>(c.wordIndex)] = static_cast<char>(code);
        ++c.wordIndex;
    }

    if (code == kBackspace || code == kDel) {
        if (c.linePosition > 0) {
            BACKSPACE(k, 1);
            --c.linePosition;
            if (c.wordIndex > 0) --c.wordIndex;
        }
    } else if (c.linePosition >= kChatWrapColumn) {
        WRAPWORD(k, code);
    } else {
        const char ch = static_cast<char>(code);
        PUTRAW(k, std::string_view(&ch, 1));
        ++c.linePosition;
    }

    if (code == kCr) {
        PUTRAW(k, "\n");
        c.linePosition = 0;
        c.wordIndex = 0;
        MORECHECK(k);
    }
}

void WRAPWORD(DoorKit& k, int code)
{
    SysopConsoleState& c = k.sysop;
    if (c.wordIndex > 1) {
        // Buffer places 1 .. wordIndex - 1 hold the characters since the blank, the
        // last of them the one that did not fit and is not on the screen yet.
        const std::size_t length =
            std::min(static_cast<std::size_t>(c.wordIndex - 1), kChatWordBufferSize - 1);
        const std::string word = c.wordBuffer.substr(1, length);
        BACKSPACE(k, static_cast<int>(length));  // the word's shown part and the blank
        PUTRAW(k, "\r\n");
        ++k.session.lineCount;
        PUTRAW(k, word);
        c.linePosition = static_cast<int>(length);
    } else {
        const char ch = static_cast<char>(code);
        PUTRAW(k, "\r\n");
        PUTRAW(k, std::string_view(&ch, 1));
        c.linePosition = 1;
    }
    c.wordIndex = 0;
    clearWord(c);
}

}  // namespace hw
