// The notice to the BBS after a message is sent, with stand-ins for the BBS's two
// utilities: small scripts the test writes, run for real from their argument vectors.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include <filesystem>
#include <fstream>

#include "mail/bbs_notice.h"
#include "platform/file_faults.h"
#include "platform/host_processes.h"
#include "tests/datafiles/test_records.h"
#include "tests/mail/mail_fixture.h"
#include "tests/support/case_names.h"

namespace hw::test {
namespace {

class Notice : public ::testing::Test {
protected:
    void SetUp() override
    {
        seedMember(rig, john());
        seedMember(rig, mary());
        std::filesystem::create_directories(rig.dir() + "/utils");
        std::filesystem::create_directories(rig.dir() + "/work");
        config.line(8) = rig.dir() + "/utils";
        config.line(9) = rig.dir() + "/work";
        config.line(10) = "7";
        rig.writeDoor(config);
        // The door's runs go to the host, and what the sysop's screen showed during each
        // is kept.
        rig.processes().program = [this](const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
            for (int row = 5; row <= 15; ++row) shownDuringRuns += rig.screenRow(row) + "\n";
            return host.run(argv, limit);
        };
    }
    void utility(const std::string& name, const std::string& body)
    {
        const std::string path = rig.dir() + "/utils/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        ::chmod(path.c_str(), 0755);
    }
    // Both utilities: the forum's highest number is 1041, the import keeps its file aside.
    void bothUtilities(const std::string& highest = "1041")
    {
        utility("utihigh", "echo \"$0 $1 $2\" >> \"$(dirname \"$0\")/../args\"\necho " + highest + " > \"$2\"\n");
        utility("UTIIMPRT.EXE", "echo \"$0 $1 $2\" >> \"$(dirname \"$0\")/../args\"\ncp \"$2\" \"$(dirname \"$0\")/../imported\"\n");
    }
    void sendToMary()
    {
        logOn(rig, "SECRET");
        sendMail(rig, "MARY JONES", "Hello", {"Hi Mary."});
    }
    std::string work(const std::string& name) { return config.line(9) + "\\" + name; }
    DoorRig rig;
    ConfigFile config;
    HostProcesses host;
    std::string shownDuringRuns;
};

std::string noticeFor(const std::string& name, const std::string& number)
{
    return name + "\r\nTHE HEARTWYNDER\r\nNEW MAIL\r\n" + number +
           "\r\n0\r\n12/20/26\r\n21:07\r\nPRIVATE\r\nN\r\nN\r\nTEXT:\r\n"
           "You have new mail waiting for you in the Heartwynder Door.\r\n \r\n"
           "Don't forget to visit before you leave today, Sugar!\r\n";
}

TEST_F(Notice, TheBbsGetsTheFourteenLinesAndTheWorkFilesGo)
{
    bothUtilities();
    sendToMary();
    rig.expect("Sending Message To MARY JONES Regarding Your Mail...").expect("Sent!").expect("Command? ").send("J\r");
    ASSERT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.readFile("imported"), noticeFor("MARY JONES", "1042"));
    // Each utility by its argument vector: program, forum, work file.
    const std::string utils = rig.dir() + "/utils/";
    EXPECT_EQ(rig.readFile("args"), utils + "utihigh 7 " + rig.dir() + "/work/HIGH1.TMP\n" + utils +
                                        "UTIIMPRT.EXE 7 " + rig.dir() + "/work/MESSRE1.TMP\n");
    EXPECT_FALSE(std::filesystem::exists(rig.dir() + "/work/HIGH1.TMP"));
    EXPECT_FALSE(std::filesystem::exists(rig.dir() + "/work/MESSRE1.TMP"));
    // The sysop watched the steps in the window; the caller saw none of it.
    EXPECT_NE(shownDuringRuns.find("[ DOS SHELL ]"), std::string::npos);
    EXPECT_NE(shownDuringRuns.find("\xba UTIHIGH.EXE 7 " + work("HIGH1.TMP")), std::string::npos);
    EXPECT_NE(shownDuringRuns.find("\xba UTIIMPRT 7 " + work("MESSRE1.TMP")), std::string::npos);
    EXPECT_EQ(rig.transcript().find("DOS SHELL"), std::string::npos);
}

TEST_F(Notice, TheSysopsMailIsNoticedToSysopAndNumbersPast32767Hold)
{
    TestMember sam;
    sam.record.name = "SAM SYSOP";  // the drop file's sysop, "Sam Sysop"
    seedMember(rig, sam);
    bothUtilities("40000");
    logOn(rig, "SECRET");
    sendMail(rig, "sam sysop", "Hello", {"Hi Sam."});
    rig.expect("Sent!").expect("Command? ").send("J\r");
    ASSERT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.readFile("imported"), noticeFor("SYSOP", "40001"));
    EXPECT_EQ(recordOf(rig.readFile("MSGS.IDX"), 136, 2).substr(40, 32), padded("SAM SYSOP", 32));
}

struct Failure {
    const char* what;
    std::string highBody;  // utihigh's script; empty: no utihigh at all
    std::string notFound;  // the NOTFOUND line's name, under the rig's folder; empty: none
};

class NoticeFailures : public Notice, public ::testing::WithParamInterface<Failure> {};

// The message stays stored and readable; only the BBS does not hear of it.
TEST_P(NoticeFailures, KeepTheMessageAndSaySo)
{
    const Failure& c = GetParam();
    if (!c.highBody.empty()) utility("utihigh", c.highBody);
    utility("utiimprt", "touch \"$(dirname \"$0\")/../imported\"\n");
    sendToMary();
    if (!c.notFound.empty()) rig.expect(c.notFound == "HIGH" ? work("HIGH1.TMP") : config.line(8) + "\\UTIHIGH.EXE")
                                 .expect(" not found.  Please Notify the SysOp.");
    rig.expect("Message Has Been Saved in The Heartwynder.  Can Not Import\r\n");
    rig.expect("Notification Message To MARY JONES in BBS!").expect("To Continue").send(" ");
    rig.expect("Command? ").send("J\r");
    ASSERT_EQ(rig.run(), 0);
    EXPECT_FALSE(rig.fileExists("imported"));
    RecordFile dat(rig.files(), rig.dir() + "/MSGS.DAT", kMsgsDatLength),
        idx(rig.files(), rig.dir() + "/MSGS.IDX", kMsgsIdxLength);
    EXPECT_EQ(countMail(idx, "MARY JONES").fresh, 1);
    EXPECT_EQ(readMessageText(dat, readMessage(idx, 2)), std::vector<std::string>{"Hi Mary."});
}

INSTANTIATE_TEST_SUITE_P(Table, NoticeFailures,
                         ::testing::Values(Failure{"no HIGH file left", "exit 0\n", "HIGH"},
                                           Failure{"an empty HIGH file", ": > \"$2\"\n", ""},
                                           Failure{"no utility", "", "EXE"}),
                         namedBy(&Failure::what));

// The notice's own work file cannot be written after the message is stored: the BBS is
// not told, the work files go and the call goes on.
struct UnwrittenNotice {
    const char* what;
    FileFault fault;  // counted from the first change after UTIHIGH ran: the MESSRE file's creation
};

class NoticeNotWritten : public Notice, public ::testing::WithParamInterface<UnwrittenNotice> {
protected:
    void TearDown() override { rig.files().faults.clear(); }
};

TEST_P(NoticeNotWritten, IsTheNoticesOwnFailureAndTheCallGoesOn)
{
    bothUtilities();
    rig.processes().program = [this](const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
        const ProgramRun r = host.run(argv, limit);
        if (argv[0].ends_with("utihigh")) rig.files().faults.plan(GetParam().fault);
        return r;
    };
    sendToMary();
    rig.expect("Message Has Been Saved in The Heartwynder.  Can Not Import\r\n");
    rig.expect("Notification Message To MARY JONES in BBS!").expect("To Continue").send(" ");
    rig.expect("Command? ").act([this] { rig.files().faults.clear(); }).send("J\r");
    ASSERT_EQ(rig.run(), 0);
    const std::string afterSave = rig.transcript().substr(rig.transcript().find("Saving Your Message"));
    EXPECT_EQ(afterSave.find("not found.  Please Notify"), std::string::npos);
    EXPECT_FALSE(rig.fileExists("imported"));
    EXPECT_FALSE(std::filesystem::exists(rig.dir() + "/work/MESSRE1.TMP"));
    EXPECT_FALSE(std::filesystem::exists(rig.dir() + "/work/HIGH1.TMP"));
    ASSERT_EQ(rig.sysopNotes().size(), 1u);
    EXPECT_NE(rig.sysopNotes()[0].find("MESSRE1.TMP"), std::string::npos) << rig.sysopNotes()[0];
    RecordFile idx(rig.files(), rig.dir() + "/MSGS.IDX", kMsgsIdxLength);
    EXPECT_EQ(countMail(idx, "MARY JONES").fresh, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, NoticeNotWritten,
                         ::testing::Values(UnwrittenNotice{"the disk fills", {2, FaultKind::ShortWrite, ENOSPC}},
                                           UnwrittenNotice{"the work directory refuses it", {1, FaultKind::Error, EACCES}}),
                         namedBy(&UnwrittenNotice::what));

// A utility that never ends is stopped at its limit; the call goes on as before.
TEST_F(Notice, AUtilityThatHangsIsStoppedAndTheCallGoesOn)
{
    bothUtilities();
    rig.processes().program = [this](const std::vector<std::string>&, std::chrono::milliseconds limit) {
        rig.clock().advance(limit.count());
        return ProgramRun{ProgramRun::End::TimedOut, -1};
    };
    sendToMary();
    rig.expect("Can Not Import").expect("To Continue").send(" ").expect("Command? ").send("J\r");
    ASSERT_EQ(rig.run(), 0);
    ASSERT_EQ(rig.processes().limits.size(), 1u);
    EXPECT_EQ(rig.processes().limits[0], std::chrono::milliseconds(kUtilityTimeLimit));
    EXPECT_EQ(rig.transcript().find("TMP not found"), std::string::npos);
}

}  // namespace
}  // namespace hw::test
