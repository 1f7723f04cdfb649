/*
 * Prefixes each new note and either prints it through the local console or queues it until holding
 * ends.
 */
#include "doorlayer/sysop_notes.h"

#include <string>

#include "doorlayer/door_kit.h"

namespace hw {

void tellSysop(DoorKit& k, std::string_view text)
{
    // The text counts as told even while it is held, so repeats are not queued.
    if (!k.sysopNotes.told.emplace(text).second) return;
    const std::string line = "heartwynder: " + std::string(text);
    if (k.sysopNotes.holding) k.sysopNotes.held.push_back(line);
    else k.os.console.tellSysop(line);
}

void holdSysopNotes(DoorKit& k, bool hold)
{
    k.sysopNotes.holding = hold;
    if (hold) return;
    for (const std::string& line : k.sysopNotes.held) k.os.console.tellSysop(line);
    k.sysopNotes.held.clear();
}

}  // namespace hw
