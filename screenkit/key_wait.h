// The single-key waits of the questionnaire screens: "Is This Correct?", the bio
// editor's commands.
#pragma once

#include <string_view>

namespace hw {

struct DoorContext;

// Polls keys until one of `keys` arrives ('\r' for Enter) and returns it. The prompt
// timer starts once, when the wait does, so keys the wait refuses do not lengthen the
// four minutes.
int waitForKey(DoorContext& d, std::string_view keys);

// The next key of text entry (the bio and message editors): the four minutes start again
// for every key, and the prompt colour is sent again after the sysop switched the status
// line.
int textEntryKey(DoorContext& d);

}  // namespace hw
