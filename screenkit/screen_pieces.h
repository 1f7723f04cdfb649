// The pieces nearly every door screen shares: the header bar, the prompt line with the
// minutes used and left, the missing-file notice, and trimming.
#pragma once

#include <string>
#include <string_view>

namespace hw {

struct DoorContext;
struct DoorKit;

inline constexpr const char* HEARTS = "\x03\x03";

std::string HEADERBAR(const DoorKit& k);
void PROMPTLINE(DoorContext& d, int row, int mode);
void NOTFOUND(DoorKit& k, std::string_view name);
void TRIMBOTH(std::string& text);

// The end of the door's prompts: HEARTS in bright red, then "> " in bright white, the
// colour the caller types in.
void putHeartsPrompt(DoorKit& k);
// Prints the header bar built for this call.
void showHeaderBar(DoorContext& d);
// The header bar and a screen's title in bright green on its row 3, at `column` (or
// centred there, with kCentred).
inline constexpr int kCentred = 0;
void showTitledHeader(DoorContext& d, std::string_view title, int column = kCentred);
// The product name in colour: its capital bright red, the other letters bright magenta.
void putProductName(DoorKit& k, std::string_view name = "Heartwynder");
// A text centred on row 3 of a full screen: column 40 less half its length, a half
// going to the even neighbour.
int centredColumn(std::size_t length);

}  // namespace hw
