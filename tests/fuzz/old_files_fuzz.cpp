// Arbitrary bytes as the previous generation's USERS.DAT, MSGS.DAT and MSGS.IDX: reading
// and checking them must never crash or hang; it either refuses them with a message or
// gives a club whose every converted record has its current length and reads back as
// what was converted.
//
// Input: one byte of presence bits (1 USERS.DAT, 2 MSGS.DAT, 4 MSGS.IDX), the lengths of
// USERS.DAT and MSGS.DAT as 16-bit little-endian numbers, then the three files' bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convert/convert_stop.h"
#include "convert/converted_records.h"
#include "convert/old_club.h"
#include "datafiles/mail_records.h"
#include "datafiles/member_records.h"
#include "platform/failure.h"

namespace {

void require(bool holds)
{
    if (!holds) std::abort();
}

hw::OldFileImage take(std::string_view& rest, bool present, std::size_t length)
{
    hw::OldFileImage f;
    length = std::min(length, rest.size());
    f.present = present;
    f.bytes = rest.substr(0, present ? length : 0);
    f.size = static_cast<std::int64_t>(f.bytes.size());
    rest.remove_prefix(present ? length : 0);
    return f;
}

void checkClub(const hw::OldClub& club)
{
    const long last = club.lastMember();
    require(last >= 1 && last <= hw::kLargestRecNo);
    require(hw::convertedUsersHeader(club).size() == hw::kUsersDatLength);
    require(hw::convertedIndexHeader(last).size() == hw::kUsersIdxLength);
    require(hw::convertedMatchHeader(last).size() == hw::kMatchDatLength);
    for (long n = 2; n <= last; ++n) {
        const hw::OldMemberRecord m = hw::OldMemberRecord::decode(club.memberRecord(n));
        const std::string record = hw::convertedMember(club.memberRecord(n));
        require(record.size() == hw::kUsersDatLength);
        require(hw::MemberRecord::decode(record).encode() == record);
        require(hw::convertedIndexRecord(m.name, n).size() == hw::kUsersIdxLength);
        require(hw::convertedMatchRecord(m.name).size() == hw::kMatchDatLength);
    }
    require(club.lines.size() == static_cast<std::size_t>(club.lineNextFree - 2));
    for (const hw::OldLine& l : club.lines) require(hw::convertedLine(l, club.lineNextFree).size() == hw::kMsgsDatLength);
    require(club.messages.size() == static_cast<std::size_t>(club.messageNextFree - 2));
    for (const hw::OldMessage& m : club.messages) {
        require(m.firstLine >= 2 && m.firstLine < club.lineNextFree);
        const std::string record = hw::convertedMessage(m);
        require(record.size() == hw::kMsgsIdxLength);
        const hw::MessageIndexRecord back = hw::MessageIndexRecord::decode(record, 2);
        require(hw::mailNumber(back.firstLine) == m.firstLine);
        require(back.state == (m.killed ? hw::kStateKilled : hw::kStateRead));
        require(m.from.size() == hw::kNameWidth && m.to.size() == hw::kNameWidth);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    if (rest.size() < 5) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned present = byte(0);
    const std::size_t usersLength = byte(1) | byte(2) << 8, linesLength = byte(3) | byte(4) << 8;
    rest.remove_prefix(5);
    hw::OldFiles files;
    files.usersDat = take(rest, present & 1, usersLength);
    files.msgsDat = take(rest, present & 2, linesLength);
    files.msgsIdx = take(rest, present & 4, rest.size());
    try {
        checkClub(hw::readOldClub(files));
    } catch (const hw::ConvertStop& stop) {
        require(stop.code == hw::ConvertExit::Refused && !stop.message.empty());
    }
    // A Failure would be a check that let something through: it is not caught.
    return 0;
}
