// The message editor: a private message typed line by line with word wrap, then listed,
// continued, lines deleted or edited by search and replace, saved or abandoned. It works
// on rows 12 to 23, under the screen top the send-mail command has drawn.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hw {

struct DoorContext;

enum class EditorEnd {
    Save,  // `lines` holds the message (none when the caller saved before typing a line)
    Quit,  // the caller abandoned it
};

// `lines` comes in empty; `redrawTop` draws the screen top again after the help screen.
EditorEnd editMessage(DoorContext& d, std::vector<std::string>& lines, const std::function<void()>& redrawTop);

}  // namespace hw
