// A whole remote call driven by arbitrary bytes from the caller, on a virtual clock: the
// bytes arrive in pieces and at times the input chooses, through the telnet and UTF-8
// filters when it asks for them, at a door directory with two members and a
// questionnaire. The call must end through one of the door's own ways, within the
// caller's time limit and the inactivity limit after it, and leave the member files
// whole (tests/check).
//
// The input: one byte of options, then pieces. Options: bit 0 telnet, bit 1 telnet with
// the door offering its options (a listener), bit 2 UTF-8, bit 3 an ANSI caller, bits 4-5
// the caller (a new one, Mary, Peter, the sysop), bit 6 the caller hangs up after the
// last piece (otherwise the caller falls silent). A piece is a byte h, then h & 31 bytes
// that arrive together once (h >> 5) picks a pause from kPauses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <iterator>
#include <memory>
#include <string>

#include "datafiles/member_files.h"
#include "screenkit/door_context.h"
#include "door/run_door.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line_filters.h"
#include "platform/port_bus.h"
#include "platform/speaker.h"
#include "platform/uart.h"
#include "platform/waiting.h"
#include "tests/check/member_check.h"
#include "tests/fuzz/fuzz_door.h"
#include "tests/rig/door_files.h"
#include "tests/rig/test_member.h"

namespace {

using namespace hw;
using namespace hw::fuzz;

constexpr std::int64_t kPauses[8] = {0, 1, 10, 100, 1'000, 5'000, 30'000, 250'000};
constexpr int kMinutesLeft = 30;
// The time limit, then the inactivity limit of a caller who stopped just before it, and
// the door's closing waits: a call that runs longer hangs.
constexpr std::int64_t kLongestCallMs = (kMinutesLeft * 60 + 240 + 120) * 1000LL;

struct Piece {
    std::int64_t due;
    std::string bytes;
};

// The caller's end of the line: pieces become readable when their time comes; what the
// door sends is dropped.
class FuzzLine final : public Line {
public:
    FuzzLine(const VirtualClock& clock, std::deque<Piece> pieces, bool hangUp)
        : clock_(clock), pieces_(std::move(pieces)), hangUp_(hangUp)
    {
    }
    std::size_t receive(char* into, std::size_t size) override
    {
        std::size_t n = 0;
        while (n < size && !pieces_.empty() && pieces_.front().due <= clock_.millis()) {
            std::string& b = pieces_.front().bytes;
            const std::size_t take = std::min(size - n, b.size());
            b.copy(into + n, take);
            b.erase(0, take);
            n += take;
            if (b.empty()) pieces_.pop_front();
        }
        return n;
    }
    void send(std::string_view) override {}
    void flush(int) override {}
    std::size_t pending() const override { return 0; }
    ModemLines modemLines() override
    {
        ModemLines m;
        m.dcd = !(hangUp_ && pieces_.empty());
        return m;
    }

private:
    const VirtualClock& clock_;
    std::deque<Piece> pieces_;
    bool hangUp_;
};

const char* const kCallers[4] = {"NEW CALLER", "MARY JONES", "PETER PAN", "SYSOP"};

TestMember member(const char* name)
{
    TestMember m;
    m.record.name = name;
    m.record.city = "Springfield";
    m.record.password = "SECRET";
    m.record.lastTime = "20:00";
    m.record.answers = "AAC" + std::string(72, 'A');
    m.match.answers.fill("AB");
    m.match.answers[0] = m.match.answers[1] = m.match.answers[2] = "...";
    m.record.bio = {"A member."};
    return m;
}

// The door directory every input starts from, made once and written again each time.
struct StartingFiles {
    std::string usersDat, usersIdx, matchDat;
};

const StartingFiles& startingFiles()
{
    static const StartingFiles files = [] {
        for (const char* f : {"USERS.DAT", "USERS.IDX", "MATCH.DAT", "USER.LOG"}) std::remove(f);
        {
            FileLayer layer;
            RecordFile usersDat(layer, kUsersDatName, kUsersDatLength);
            RecordFile usersIdx(layer, kUsersIdxName, kUsersIdxLength);
            RecordFile matchDat(layer, kMatchDatName, kMatchDatLength);
            storeMember(usersDat, usersIdx, matchDat, member("MARY JONES"), "12-01-2026");
            storeMember(usersDat, usersIdx, matchDat, member("PETER PAN"), "12-01-2026");
        }
        auto bytes = [](const char* name) {
            std::ifstream in(name, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        return StartingFiles{bytes("USERS.DAT"), bytes("USERS.IDX"), bytes("MATCH.DAT")};
    }();
    return files;
}

constexpr const char* kQuest =
    "2\r\n1\r\n"
    "1\r\n1\r\n3\r\nDo you smoke?\r\nMay your match smoke?\r\nNo\r\nSometimes\r\nYes\r\n"
    "1\r\n0\r\n2\r\nYour computer?\r\nXT\r\nAT\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    doorDir();
    const StartingFiles& start = startingFiles();
    writeFile("USERS.DAT", start.usersDat);
    writeFile("USERS.IDX", start.usersIdx);
    writeFile("MATCH.DAT", start.matchDat);
    writeFile("USER.LOG", "");
    writeFile("QUEST.DAT", kQuest);

    const std::uint8_t options = size > 0 ? data[0] : 0;
    DropFile drop;
    drop.line(1) = "COM1:";
    drop.line(10) = kCallers[(options >> 4) & 3];
    drop.line(19) = std::to_string(kMinutesLeft);
    drop.line(20) = options & 8 ? "GR" : "NG";
    writeFile("DOOR.SYS", drop.text());
    writeFile("FUZZ.CFG", ConfigFile().text());

    std::deque<Piece> pieces;
    std::int64_t due = 0;
    for (std::size_t i = 1; i < size;) {
        const std::uint8_t h = data[i++];
        const std::size_t n = std::min<std::size_t>(h & 31, size - i);
        due += kPauses[h >> 5];
        pieces.push_back({due, std::string(reinterpret_cast<const char*>(data + i), n)});
        i += n;
    }

    VirtualClock clock;
    HeadlessConsole console;
    VirtualWaiter waiter(clock);
    waiter.setOnIdle([&clock] { require(clock.millis() <= kLongestCallMs); });
    PortBus ports;
    ports.setSerialWiring([&](const SerialRequest& r) -> std::unique_ptr<PortDevice> {
        std::unique_ptr<Line> line = std::make_unique<FuzzLine>(clock, std::move(pieces), options & 64);
        if (options & 1) line = std::make_unique<TelnetLine>(std::move(line), (options & 2) != 0);
        if (options & 4) line = std::make_unique<Utf8Line>(std::move(line));
        return std::make_unique<Uart>(r.base, std::move(line));
    });
    NoProcesses processes;
    SilentSpeaker speaker(clock);
    FileLayer files;
    Platform platform{clock, console, waiter, ports, processes, speaker, files};
    int code;
    {
        DoorContext door(platform);
        code = runDoor(door, "FUZZ.CFG");
    }
    require(code >= 0 && code <= 4);
    require(clock.millis() <= kLongestCallMs);
    require(check::checkDoorDirectory(doorDir()).empty());
    return 0;
}
