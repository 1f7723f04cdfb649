// The profile-read counter: views counted by several processes at once, and the log-on's
// reset, each changing nothing but the counter's three bytes.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/member_files.h"
#include "test_records.h"

namespace hw {
namespace {

using test::pad;
using test::recordOf;

constexpr long kMember = 2;

// A header and one member record whose every byte but the counter's is set by hand.
std::string memberWithCount(const std::string& count)
{
    std::string member;
    for (int i = 0; i < kUsersDatLength; ++i) member.push_back(static_cast<char>('A' + i % 26));
    member.replace(164, 3, count);
    return pad(" 3", 6) + pad(" 0", 6) + pad(" 1", 6) + pad(" 0", 6) + "07-04-1993" + pad(" 2", 6) +
           std::string(727, '\0') + member;
}

TEST(ProfileReads, EachViewAddsOneHeldAtTheLargestTheFieldShows)
{
    FileLayer files;
    struct Case {
        std::string before;
        long views;
        std::string after;
    } cases[] = {
        {"0  ", 1, " 1 "},  // a new member's field
        {" 8 ", 2, " 10"},
        {" 98", 3, " 99"},
        {"   ", 1, " 1 "},
        {"-4 ", 1, " 1 "},  // a damaged negative count starts again from nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        test::TempDir d;
        d.put("USERS.DAT", memberWithCount(c.before));
        RecordFile usersDat(files, d.file("USERS.DAT"), kUsersDatLength);
        for (long i = 0; i < c.views; ++i) countProfileRead(usersDat, kMember);
        EXPECT_EQ(d.bytes("USERS.DAT"), memberWithCount(c.after));
    }
}

TEST(ProfileReads, TheLogOnTakesOffWhatItReportedAndKeepsLaterViews)
{
    FileLayer files;
    test::TempDir d;
    d.put("USERS.DAT", memberWithCount(" 5 "));
    RecordFile usersDat(files, d.file("USERS.DAT"), kUsersDatLength);
    resetProfileReads(usersDat, kMember, 3);  // two views came after the log-on read three
    EXPECT_EQ(d.bytes("USERS.DAT"), memberWithCount(" 2 "));
    resetProfileReads(usersDat, kMember, 2);
    EXPECT_EQ(d.bytes("USERS.DAT"), memberWithCount(" 0 "));
    resetProfileReads(usersDat, kMember, 9);
    EXPECT_EQ(d.bytes("USERS.DAT"), memberWithCount(" 0 "));
}

// Processes viewing one profile at the same moment each count: none of their views is lost.
TEST(ProfileReads, ViewsFromSeveralProcessesAtOnceAllCount)
{
    FileLayer files;
    constexpr int kProcesses = 4, kViewsEach = 20;
    test::TempDir d;
    d.put("USERS.DAT", memberWithCount(" 0 "));
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            RecordFile usersDat(files, d.file("USERS.DAT"), kUsersDatLength);
            for (int i = 0; i < kViewsEach; ++i) countProfileRead(usersDat, kMember);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(recordOf(d.bytes("USERS.DAT"), kUsersDatLength, 2).substr(164, 3),
              " " + std::to_string(kProcesses * kViewsEach));
}

}  // namespace
}  // namespace hw
