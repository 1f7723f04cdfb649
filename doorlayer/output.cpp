/*
 * Sends text and screen control to the local window and, in a remote session, down the serial
 * line. Text passes through PUTRAW, which shows it locally before transmitting the same bytes,
 * while cursor moves and CLRWIN set the video memory directly and send the caller a matching code.
 * Line ends from NEWLINES or PUTCHAR run the page check; those inside a string given to PUTRAW do
 * not.
 */
#include "doorlayer/output.h"

#include <string>

#include "doorlayer/door_kit.h"
#include "doorlayer/input.h"

namespace hw {

void putLocal(DoorKit& k, std::string_view text)
{
    ++k.polls.activity;
    k.os.console.teletype().write(text);
}

void PUTRAW(DoorKit& k, std::string_view text)
{
    putLocal(k, text);
    if (!k.session.localMode) COMSENDSTR(k, text);
}

void PUTANSI(DoorKit& k, std::string_view code)
{
    if (k.session.graphics == 1) PUTRAW(k, code);
}

void PUTSTR(DoorKit& k, std::string_view text, int beep, int newline)
{
    PUTRAW(k, text);
    if (newline == 1) NEWLINES(k, 1);
    if (beep == 1 && !k.session.localMode) COMSEND(k, 7);
}

void NEWLINES(DoorKit& k, int n)
{
    // Zero or a negative count still gives one line.
    if (n < 1) n = 1;
    for (int i = 0; i < n; ++i) {
        PUTRAW(k, "\r\n");
        MORECHECK(k);
    }
}

void PUTCHAR(DoorKit& k, int code)
{
    const char c = static_cast<char>(code & 0xFF);
    PUTRAW(k, std::string_view(&c, 1));
    if (c == '\n') MORECHECK(k);
}

void BACKSPACE(DoorKit& k, int n)
{
    if (n < 1) n = 1;
    std::string s;
    s.reserve(static_cast<std::size_t>(n) * 3);
    // Step back, blank, step back: n = 3 sends nine bytes.
    for (int i = 0; i < n; ++i) s += "\b \b";
    PUTRAW(k, s);
}

void CURSORAT(DoorKit& k, int row, int col)
{
    k.os.console.video().setCursor(row, col);
    // Sent whatever the graphics setting; row 5, column 10 goes out as ESC[5;10H.
    if (!k.session.localMode)
        COMSENDSTR(k, "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H");
}

void PUTAT(DoorKit& k, int row, int col, std::string_view text)
{
    CURSORAT(k, row, col);
    PUTRAW(k, text);
}

void CLREOL(DoorKit& k) { PUTRAW(k, "\x1b[K"); }

void CLRWIN(DoorKit& k)
{
    auto& v = k.os.console.video();
    // Rows 24 and 25 keep what they show.
    v.fill(1, 1, 23, 80, Cell{' ', 0x07});
    v.setCursor(1, 1);
    // ANSI.SYS homes the cursor on ESC[2J; terminals that follow the VT100 do not, so
    // the door homes it itself.
    if (!k.session.localMode) COMSENDSTR(k, k.session.graphics == 1 ? "\x1b[2J\x1b[H" : "\f");
}

void CLRSCR(DoorKit& k)
{
    SHOWCURSOR(k, false);
    if (k.session.graphics == 1) {
        CLRWIN(k);
    } else {
        for (int row = 1; row <= 23; ++row) {
            CURSORAT(k, row, 1);
            CLREOL(k);
        }
        // The loop leaves the cursor on row 23.
        CURSORAT(k, 1, 1);
    }
    SHOWCURSOR(k, true);
}

// Both ends are included; with first above last nothing is cleared.
void CLRLNS(DoorKit& k, int first, int last)
{
    SHOWCURSOR(k, false);
    for (int row = first; row <= last; ++row) {
        CURSORAT(k, row, 1);
        CLREOL(k);
    }
    SHOWCURSOR(k, true);
}

// Changes the local cursor alone; the caller is sent nothing.
void SHOWCURSOR(DoorKit& k, bool visible)
{
    auto& v = k.os.console.video();
    // An underline: scan lines 12-13 on a monochrome adapter, 6-7 on colour.
    if (v.mode() == 7) v.setCursorShape(12, 13);
    else v.setCursorShape(6, 7);
    v.setCursorVisible(visible);
}

}  // namespace hw
