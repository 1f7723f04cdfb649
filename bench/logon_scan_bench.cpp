// The log-on's scan of the name index, over a member base of 32,000: how long a caller
// who is the last member waits between "Looking up your stats" and the password prompt.
#include <benchmark/benchmark.h>

#include <string>

#include "datafiles/member_files.h"
#include "datafiles/text_number.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/test_member.h"

namespace hw {
namespace {

constexpr int kMembers = 32000;

std::string pad(std::string s, std::size_t n)
{
    s.resize(n, ' ');
    return s;
}

// USERS.DAT and USERS.IDX of kMembers members, written directly: the scan reads only the
// index and the found member's record.
void writeMembers(DoorRig& rig)
{
    const int highest = kMembers + 1;
    std::string header = textNumber(highest + 1, 6) + textNumber(0, 6) + textNumber(kMembers, 6) + textNumber(0, 6) +
                         "12-01-2026" + textNumber(highest, 6);
    std::string users = pad(header, 767);
    std::string index(36, '\0');
    index[0] = static_cast<char>(highest & 0xFF);
    index[1] = static_cast<char>(highest >> 8);
    for (int n = 2; n <= highest; ++n) {
        std::string r(2, '\0');
        r += pad("MEMBER " + std::to_string(n), 32);
        r += static_cast<char>(n & 0xFF);
        r += static_cast<char>(n >> 8);
        index += r;
    }
    TestMember last;
    last.record.name = "MEMBER " + std::to_string(highest);
    last.record.city = "Anytown";
    last.record.password = "PW";
    last.record.lastDate = "12-01-2026";
    last.record.lastTime = "10:00";
    last.record.bio.fill(std::string(75, '.'));
    users += std::string(static_cast<std::size_t>(highest - 2) * 767, ' ') + last.usersDatBytes();
    rig.writeFile("USERS.DAT", users);
    rig.writeFile("USERS.IDX", index);
}

void BM_LogOnScanOf32000Members(benchmark::State& state)
{
    DoorRig rig;
    DropFile drop;
    drop.line(10) = "MEMBER " + std::to_string(kMembers + 1);
    rig.writeDoor({}, drop);
    writeMembers(rig);
    for (auto _ : state) {
        rig.expect("Password:").send("PW\r").expect("since your last log-on.").send(" ").expect("Command? ").send("J\r");
        if (rig.run() != 0) state.SkipWithError("the call did not end normally");
    }
    state.SetLabel("a whole call; the scan is nearly all of it");
}
BENCHMARK(BM_LogOnScanOf32000Members)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
