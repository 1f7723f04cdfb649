// Arbitrary MSGS.IDX and MSGS.DAT given to a whole call of a member who logs on (the
// new-mail count) and reads his mail, pressing N, K, B and keys as they come. The call
// must end in one of the door's own ways within bounded time, and the only change to
// the mail files may be the state of a message addressed to him, to read or killed.
//
// The input is the length of MSGS.IDX as four bytes (little-endian, taken modulo what
// follows), MSGS.IDX, then MSGS.DAT.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "datafiles/mail_records.h"
#include "datafiles/member_files.h"
#include "screenkit/door_context.h"
#include "door/run_door.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/speaker.h"
#include "platform/waiting.h"
#include "tests/rig/test_member.h"

namespace {

class NoProcesses final : public hw::Processes {
public:
    hw::ProgramRun run(const std::vector<std::string>&, std::chrono::milliseconds) override { return {}; }
    int runShell() override { return 0; }
};

// The member at the keyboard: logs on, reads his mail and goes on pressing the reader's
// keys until his script runs out; then the door's inactivity limit ends the call.
class Member final : public hw::Console {
public:
    std::optional<hw::PcKey> peekKey() override
    {
        if (next_ >= script().size()) return std::nullopt;
        return hw::PcKey{static_cast<std::uint8_t>(script()[next_]), 0};
    }
    hw::PcKey readKey() override
    {
        const auto k = peekKey();
        if (k) ++next_;
        return k.value_or(hw::PcKey{});
    }
    bool headless() const override { return true; }

private:
    static const std::string& script()
    {
        static const std::string s = [] {
            std::string keys = "SECRET\r C\r";
            for (int i = 0; i < 200; ++i) keys += "N KB  N Y ";
            return keys + "QJ\r";
        }();
        return s;
    }
    std::size_t next_ = 0;
};

void write(const char* name, std::string_view bytes)
{
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A door directory with the member, made once per process; every input gets its files
// afresh.
void doorDir()
{
    static const bool made = [] {
        char pattern[] = "/tmp/hwmailfuzz.XXXXXX";
        const char* dir = ::mkdtemp(pattern);
        if (!dir || ::chdir(dir) != 0) std::abort();
        write("HEARTWYN.CFG", ".\r\nFuzz BBS\r\n5\r\n3E8\r\n\r\nSugar\r\nMembers\r\n.\r\n.\r\n1\r\n0\r\n");
        const char* drop[] = {"COM0:", "38400", "8", "1", "N", "Y", "Y", "Y", "Y", "JOHN SMITH", "Springfield",
                              "555-555-1212", "555-555-1313", "SECRET", "100", "7", "12-01-2026", "3600", "60", "NG",
                              "24", "N", "1,2,3", "1", "12-31-2027", "1", "Z", "3", "4", "0", "999999",
                              "01-01-1990", "C:\\BBS\\", "C:\\BBS\\GEN\\", "Sam Sysop", "", "00:05", "Y", "Y", "Y",
                              "3", "0", "11-20-2026", "20:00", "19:00", "9999", "0", "0", "0", "", "0", "0"};
        std::string dropText;
        for (const char* line : drop) dropText += std::string(line) + "\r\n";
        write("DOOR.SYS", dropText);
        write("QUEST.DAT", "1\r\n1\r\n1\r\n1\r\n2\r\nCats?\r\nCats?\r\nYes\r\nNo\r\n");
        return true;
    }();
    (void)made;
    for (const char* f : {"USERS.DAT", "USERS.IDX", "MATCH.DAT", "USER.LOG"}) std::remove(f);
    hw::FileLayer files;
    hw::RecordFile usersDat(files, hw::kUsersDatName, hw::kUsersDatLength);
    hw::RecordFile usersIdx(files, hw::kUsersIdxName, hw::kUsersIdxLength);
    hw::RecordFile matchDat(files, hw::kMatchDatName, hw::kMatchDatLength);
    for (const char* name : {"JOHN SMITH", "ROSE RED"}) {
        hw::TestMember m;
        m.record.name = name;
        m.record.city = "Springfield";
        m.record.password = "SECRET";
        m.record.lastTime = "20:00";
        m.record.answers = std::string(75, 'A');
        m.record.bio = {"A bio."};
        hw::storeMember(usersDat, usersIdx, matchDat, m, "12-01-2026");
    }
}

void require(bool holds)
{
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    doorDir();
    std::uint32_t idxSize = 0;
    std::memcpy(&idxSize, data, 4);
    const std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    idxSize %= static_cast<std::uint32_t>(rest.size() + 1);
    const std::string idxIn(rest.substr(0, idxSize)), datIn(rest.substr(idxSize));
    write("MSGS.IDX", idxIn);
    write("MSGS.DAT", datIn);

    hw::VirtualClock clock;
    Member console;
    hw::VirtualWaiter waiter(clock);
    hw::EmptyBus ports;
    NoProcesses processes;
    hw::SilentSpeaker speaker(clock);
    hw::FileLayer files;
    hw::Platform platform{clock, console, waiter, ports, processes, speaker, files};
    hw::DoorContext door(platform);
    const int code = hw::runDoor(door, "HEARTWYN.CFG");
    require(code >= 0 && code <= 4);
    // The script's keys and the four minutes after them; the drop file gives an hour.
    require(clock.millis() <= 2LL * 3600 * 1000);

    // A file created empty gets its header; otherwise the text is never written, and an
    // index record changes only in its state, only for him, only to read or killed.
    const std::string datOut = read("MSGS.DAT"), idxOut = read("MSGS.IDX");
    if (datIn.size() >= hw::kMsgsDatLength) require(datOut == datIn);
    if (idxIn.size() < hw::kMsgsIdxLength) return 0;
    // A state written into a last record cut short completes it; what it did not hold
    // reads as zeros.
    const std::size_t whole = (idxIn.size() + hw::kMsgsIdxLength - 1) / hw::kMsgsIdxLength * hw::kMsgsIdxLength;
    require(idxOut.size() == idxIn.size() || idxOut.size() == whole);
    const std::string idxBefore = idxIn + std::string(idxOut.size() - idxIn.size(), '\0');
    for (std::size_t at = hw::kMsgsIdxLength; at + hw::kMsgsIdxLength <= idxOut.size(); at += hw::kMsgsIdxLength) {
        const std::string_view before(idxBefore.data() + at, hw::kMsgsIdxLength), after(idxOut.data() + at, hw::kMsgsIdxLength);
        if (before == after) continue;
        require(before.substr(0, 132) == after.substr(0, 132));
        require(hw::recordAddressedTo(before, "JOHN SMITH"));
        const float state = hw::recordState(after);
        require(state == hw::kStateRead || state == hw::kStateKilled);
    }
    require(idxOut.substr(0, hw::kMsgsIdxLength) == idxIn.substr(0, hw::kMsgsIdxLength));
    return 0;
}
