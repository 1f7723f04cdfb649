// What the door shows: every character goes to the local window (rows 1-23) and, in a
// remote session, unchanged to the caller.
#pragma once

#include <string_view>

namespace hw {

struct DoorKit;

void PUTRAW(DoorKit& k, std::string_view text);
void PUTANSI(DoorKit& k, std::string_view code);  // only to callers who take ANSI
// The ordinary way to print: text, then CR LF when newline is 1, then BEL to a remote
// caller when beep is 1 (the sysop's side never beeps).
void PUTSTR(DoorKit& k, std::string_view text, int beep = 0, int newline = 0);
void NEWLINES(DoorKit& k, int n);
void PUTCHAR(DoorKit& k, int code);
void BACKSPACE(DoorKit& k, int n);
void CURSORAT(DoorKit& k, int row, int col);
void PUTAT(DoorKit& k, int row, int col, std::string_view text);
void CLREOL(DoorKit& k);
void CLRWIN(DoorKit& k);
void CLRSCR(DoorKit& k);
void CLRLNS(DoorKit& k, int first, int last);
void SHOWCURSOR(DoorKit& k, bool visible);

// The local screen only, for the door layer's own messages ("Lost Carrier!").
void putLocal(DoorKit& k, std::string_view text);

}  // namespace hw
