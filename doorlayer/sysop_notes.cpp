#include "doorlayer/sysop_notes.h"

#include <string>

#include "doorlayer/door_kit.h"

namespace hw {

void tellSysop(DoorKit& k, std::string_view text)
{
    if (!k.sysopNotes.emplace(text).second) return;
    k.os.console.tellSysop("heartwynder: " + std::string(text));
}

}  // namespace hw
