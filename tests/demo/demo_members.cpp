/*
 * Turns a small constant table into three member files by filling a TestMember for each row and
 * passing it to storeMember. Old files are deleted before the new ones are opened, so that the
 * result holds the table's members alone.
 */
#include "tests/demo/demo_members.h"

#include "datafiles/member_files.h"
#include "tests/rig/test_member.h"

namespace hw {

namespace {

struct DemoMember {
    const char* name;
    const char* city;
    const char* password;
    const char* lastTime;
    // 3 + 10 letters, one for each question.
    const char* answers;  // the built-in three, then the ten questions of demo/QUEST.DAT
    const char* wishes[10];
    const char* bio[3];
};

// A fixed date keeps the output the same on every run; the demo test compares it byte for byte
// with the shipped files.
constexpr const char* kDate = "12-01-2026";

constexpr DemoMember kMembers[] = {
    {"Rose Marlow", "Lakeside, OR", "ROSES", "20:15", "BCC" "ACBABACCBB",
     {"ABC", "AC", "ABE", "A", "AB", "ABC", "", "ACE", "", "ABD"},
     {"Bookworm by day, dancer by night.  I run a small bakery and call in",
      "after closing time.  Looking for someone who laughs easily and likes",
      "long walks by the water."}},
    {"Sam Rivers", "Portland, ME", "RIVERS", "18:40", "ACD" "BAABABCBAC",
     {"BC", "AB", "AE", "AB", "ABD", "BC", "", "BC", "", "AC"},
     {"Sysop of a two-line board and a fair cook.  I keep a dog, a cat and",
      "far too many computers.  Say hello!", ""}},
};

}  // namespace

void writeDemoMembers(const std::string& dir)
{
    FileLayer files;
    for (std::string_view name : {kUsersDatName, kUsersIdxName, kMatchDatName})
        deleteFile(files, dir + "/" + std::string(name));
    RecordFile usersDat(files, dir + "/" + std::string(kUsersDatName), kUsersDatLength);
    RecordFile usersIdx(files, dir + "/" + std::string(kUsersIdxName), kUsersIdxLength);
    RecordFile matchDat(files, dir + "/" + std::string(kMatchDatName), kMatchDatLength);
    for (const DemoMember& d : kMembers) {
        TestMember m;
        m.record.name = d.name;
        m.record.city = d.city;
        m.record.password = d.password;
        m.record.lastTime = d.lastTime;
        m.record.answers = d.answers;
        // The 13 letters are padded with blanks to the full answer count.
        m.record.answers.resize(kAnswerCount, ' ');
        m.match.answers[0] = m.match.answers[1] = m.match.answers[2] = "...";
        // The first three slots are already taken, so wishes[0] goes to slot 3 and wishes[9] to
        // slot 12.
        for (std::size_t i = 0; i < 10; ++i) m.match.answers[i + 3] = d.wishes[i];
        for (std::size_t i = 0; i < 3; ++i) m.record.bio[i] = d.bio[i];
        storeMember(usersDat, usersIdx, matchDat, m, kDate);
    }
}

}  // namespace hw
