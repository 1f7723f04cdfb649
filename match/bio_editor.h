// The bio editor: eight lines of up to 75 characters about the member, typed with word
// wrap, then listed, continued, edited by search and replace, or lines deleted.
#pragma once

namespace hw {

struct DoorContext;

enum class BioEnd {
    Saved,      // S: the lines typed are in CallerProfile for the caller to store
    Abandoned,  // Q: CallerProfile's lines are back as they were; nothing is to be stored
};

// The caller puts the cursor at row 8, column 1. On return rows 8 to 23 are clear and
// the cursor is at row 8, column 1.
BioEnd BIOEDIT(DoorContext& d);

}  // namespace hw
