// Arbitrary configuration files and drop files given to a whole call: the door must end
// it through one of its own ways (the farewell, a start-up stop, the error handler),
// never crash, hang or throw anything else. The input is the configuration, a NUL,
// then DOOR.SYS.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "screenkit/door_context.h"
#include "door/run_door.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/speaker.h"
#include "platform/waiting.h"
#include "tests/fuzz/fuzz_door.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace hw::fuzz;
    doorDir();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    writeFile("FUZZ.CFG", input.substr(0, split));
    writeFile("DOOR.SYS", split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
    for (const char* f : {"USERS.DAT", "USERS.IDX", "MATCH.DAT", "USER.LOG"}) std::remove(f);

    hw::VirtualClock clock;
    hw::HeadlessConsole console;
    hw::VirtualWaiter waiter(clock);
    hw::EmptyBus ports;
    NoProcesses processes;
    hw::SilentSpeaker speaker(clock);
    hw::FileLayer files;
    hw::Platform platform{clock, console, waiter, ports, processes, speaker, files};
    hw::DoorContext door(platform);
    const int code = hw::runDoor(door, "FUZZ.CFG");
    require(code >= 0 && code <= 4);
    // An hour of virtual time is more than any start-up path takes.
    require(clock.millis() <= 3'600'000);
    return 0;
}
