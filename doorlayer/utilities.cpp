/*
 * Small helpers that trim text, wait on the door's clock and test whether a file can be read.
 */
#include "doorlayer/utilities.h"

#include "doorlayer/door_kit.h"
#include "doorlayer/time_limit.h"
#include "platform/files.h"

namespace hw {

namespace {
constexpr int kWaitStepMs = 100;
}

std::string TRIMSTR(std::string_view text)
{
    std::string s(text);
    // Only one NUL is turned into a blank; a second one before it stops the trimming.
    if (!s.empty() && s.back() == '\0') s.back() = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void WAIT(DoorKit& k, int seconds)
{
    ++k.polls.activity;
    const std::int32_t start = GETTIME(k);
    while (GETTIME(k) - start < seconds) k.os.pause(kWaitStepMs);
}

int ACCESS(std::string_view fileName) { return canOpenForReading(fileName) ? 0 : 1; }

}  // namespace hw
