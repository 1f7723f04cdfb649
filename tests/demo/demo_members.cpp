#include "tests/demo/demo_members.h"

#include "datafiles/member_files.h"

namespace hw {

namespace {

struct DemoMember {
    const char* name;
    const char* city;
    const char* password;
    const char* lastTime;
    const char* answers;  // the built-in three, then the ten questions of demo/QUEST.DAT
    const char* wishes[10];
    const char* bio[3];
};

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
        NewMemberRecord m;
        m.callerName = d.name;
        m.city = d.city;
        m.password = d.password;
        m.lastTime = d.lastTime;
        m.answers = d.answers;
        m.answers.resize(kAnswerCount, ' ');
        m.matchAnswers[0] = m.matchAnswers[1] = m.matchAnswers[2] = "...";
        for (std::size_t i = 0; i < 10; ++i) m.matchAnswers[i + 3] = d.wishes[i];
        for (std::size_t i = 0; i < 3; ++i) m.bio[i] = d.bio[i];
        storeNewMember(usersDat, usersIdx, matchDat, m, kDate);
    }
}

}  // namespace hw
