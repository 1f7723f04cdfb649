// The boxes of text framed by rows of hearts that the sign-up and the matching search
// show: a row of 79 hearts, an empty row, the text rows, an empty row and again 79
// hearts, every row ended with CR LF and the whole sent as one text.
#pragma once

#include <span>
#include <string_view>

namespace hw {

struct DoorKit;

struct HeartBox {
    std::span<const std::string_view> plain;
    std::span<const std::string_view> ansi;  // the same rows with their colour codes
};

// The sign-up's introduction, its introduction to the match questionnaire and its
// closing words; the matching search's introduction to a first match questionnaire.
extern const HeartBox kJoinBox;
extern const HeartBox kMatchIntroBox;
extern const HeartBox kClosingBox;
extern const HeartBox kFirstMatchBox;

// Sends the box in the caller's form; its last row ends with CR LF like the others.
void putHeartBox(DoorKit& k, const HeartBox& box);

}  // namespace hw
