// Arbitrary configuration files and drop files given to a whole call: the door must end
// it through one of its own ways (the farewell, a start-up stop, the error handler),
// never crash, hang or throw anything else. The input is the configuration, a NUL,
// then DOOR.SYS.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "door/door_context.h"
#include "door/run_door.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/speaker.h"
#include "platform/waiting.h"

namespace {

class NoProcesses final : public hw::Processes {
public:
    hw::ProgramRun run(const std::vector<std::string>&, std::chrono::milliseconds) override { return {}; }
    int runShell() override { return 0; }
};

const std::string& doorDir()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/hwfuzz.XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made || ::chdir(made) != 0) std::abort();
        return std::string(made);
    }();
    return dir;
}

void write(const char* name, std::string_view bytes)
{
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    doorDir();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    write("FUZZ.CFG", input.substr(0, split));
    write("DOOR.SYS", split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
    for (const char* f : {"USERS.DAT", "USERS.IDX", "MATCH.DAT", "USER.LOG"}) std::remove(f);

    hw::VirtualClock clock;
    hw::HeadlessConsole console;
    hw::VirtualWaiter waiter(clock);
    hw::EmptyBus ports;
    NoProcesses processes;
    hw::SilentSpeaker speaker(clock);
    hw::Platform platform{clock, console, waiter, ports, processes, speaker};
    hw::DoorContext door(platform);
    const int code = hw::RUNDOOR(door, "FUZZ.CFG");
    if (code < 0 || code > 4) std::abort();
    // Ten virtual minutes are more than any start-up path takes.
    if (clock.millis() > 3'600'000) std::abort();
    return 0;
}
