// What the door takes: keys from the caller and the local keyboard alike (the sysop's
// function keys are intercepted on the way), line input, the page prompt that paces
// long output, and the door layer's own four-minute inactivity limit.
#pragma once

#include <string>

namespace hw {

struct DoorKit;

// NORESPONSE ends the call at the first look more than this long after the last key.
inline constexpr int kInactivitySeconds = 240;

// GETKEY results besides characters 1-255 and 256 + scan code for local keys without one.
inline constexpr int kNoKey = 0;
inline constexpr int kStatusSwitched = -2;  // send the prompt colour again

int GETKEY(DoorKit& k);
// `buffer`'s length is the most that may be typed; positions never typed over keep what
// the buffer held. On return it holds what was typed, trailing blanks removed.
void GETLINE(DoorKit& k, std::string& buffer);
std::string GETLINE(DoorKit& k, int maxLength);  // on a buffer of blanks
// GETLINE on a buffer of blanks, giving back the text as typed: blanks typed at its end
// stay (an editor's replacement text " and" keeps its blank).
std::string getLineAsTyped(DoorKit& k, int maxLength);
void PRESSKEY(DoorKit& k);
void NORESPONSE(DoorKit& k);
void MORECHECK(DoorKit& k);

// Long output shown many lines at a time: how many line ends may go out as one piece,
// of which only the last can end a page (at least 1), and the page check for such a
// piece, the same as MORECHECK after each of its line ends while no key is waiting.
int lineEndsToPageEnd(const DoorKit& k);
void MORECHECK(DoorKit& k, int lineEnds);

}  // namespace hw
