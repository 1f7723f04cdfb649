/*
 * Both waits poll GETKEY and pass through promptTimer after every poll, key or no key, so the time
 * limit ends a silent wait and neither loop needs its own exit.
 */
#include "screenkit/key_wait.h"

#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "screenkit/door_context.h"
#include "screenkit/prompt_timer.h"

namespace hw {

int waitForKey(DoorContext& d, std::string_view keys)
{
    std::int32_t start = promptTimerStart(d);
    for (;;) {
        const int key = GETKEY(d.kit);
        promptTimer(d, start);
        // The range test comes before the cast, or a code above 255 could wrap onto a wanted
        // character.
        if (key > 0 && key < 256 && keys.find(static_cast<char>(key)) != std::string_view::npos) return key;
    }
}

int textEntryKey(DoorContext& d)
{
    std::int32_t start = promptTimerStart(d);
    for (;;) {
        const int key = GETKEY(d.kit);
        promptTimer(d, start);
        if (key == kStatusSwitched) PUTANSI(d.kit, colour::cyan);
        else if (key != kNoKey) return key;
    }
}

}  // namespace hw
