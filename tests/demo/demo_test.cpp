#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/host_processes.h"
#include "tests/demo/demo_members.h"
#include "tests/match/sign_up_script.h"
#include "tests/rig/door_rig.h"

namespace hw {
namespace {

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// demo/ holds what the generator writes; run make_demo_members demo after changing it.
TEST(Demo, TheShippedMembersAreTheGeneratorsOutput)
{
    DoorRig scratch;
    writeDemoMembers(scratch.dir());
    for (const char* name : {"USERS.DAT", "USERS.IDX", "MATCH.DAT"})
        EXPECT_EQ(bytesOf(std::string(HW_DEMO_DIR) + "/" + name), scratch.readFile(name)) << name;
}

// The sysop's screens shipped in demo/: each picture in its plain and ANSI forms alike,
// CR LF lines that fit the caller's 80 columns without wrapping, short enough to stand
// above "Press [Any Key] To Continue" without a page prompt.
TEST(Demo, TheShippedScreensAreOnePictureInTwoFormsThatFitTheWindow)
{
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        for (std::size_t at = 0, end; at < text.size(); at = end + 2) {
            end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(at, end - at));
        }
        return out;
    };
    const auto visible = [](std::string line) {
        for (std::size_t at; (at = line.find('\x1b')) != std::string::npos;) {
            const std::size_t end = line.find_first_of("mHJK", at);
            line.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return line;
    };
    for (const std::string name : {"WELCOME", "NEWS"}) {
        const std::string plain = bytesOf(std::string(HW_DEMO_DIR) + "/" + name);
        const std::string ansi = bytesOf(std::string(HW_DEMO_DIR) + "/" + name + "G");
        ASSERT_FALSE(plain.empty()) << name;
        EXPECT_EQ(plain.find('\x1b'), std::string::npos) << name << ": no escape codes for plain callers";
        EXPECT_NE(ansi.find("\x1b[1;31m"), std::string::npos) << name << "G: in colour";
        for (const std::string* text : {&plain, &ansi}) {
            EXPECT_TRUE(text->ends_with("\r\n") || text->ends_with("\r\n\x1b[0m")) << name;
            std::string unpaired = *text;
            for (std::size_t at; (at = unpaired.find("\r\n")) != std::string::npos;) unpaired.erase(at, 2);
            EXPECT_EQ(unpaired.find_first_of("\r\n"), std::string::npos) << name << ": CR LF lines only";
        }
        const auto p = lines(plain), a = lines(ansi);
        EXPECT_LE(p.size(), 19u) << name;
        ASSERT_EQ(a.size(), p.size() + 1) << name << "G ends with the colour reset on a line of its own";
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_LE(p[i].size(), 79u) << name << " line " << i + 1;
            EXPECT_EQ(visible(a[i]), p[i]) << name << "G line " << i + 1;
        }
    }
}

// The call the README describes: the demo caller signs up as a bisexual man, answering
// ABC to every match question; the door shows the demo's own WELCOME and NEWS screens,
// and the search lists both demo members.
TEST(Demo, TheFirstTimeCallerSignsUpSeesTheScreensAndFindsBothMembers)
{
    DoorRig rig;
    for (const auto& entry : std::filesystem::directory_iterator(HW_DEMO_DIR))
        std::filesystem::copy_file(entry.path(), rig.dir() + "/" + entry.path().filename().string());
    test::SignUpKeys keys;
    keys.profile = "ACC" + std::string(10, 'A');
    keys.match.assign(8, "ABC");
    rig.expect("Hi Demo Caller!");
    test::scriptSignUp(rig, keys);
    // Each screen stands whole above the key prompt, from the row below the first.
    rig.expect("W E L C O M E").expect("Two members are waiting").expect("To Continue");
    rig.expectRow(3, "   " + std::string(72, '\xdc')).expectRow(18, "   \xb0\xb1\xb2  directory:").send(" ");
    rig.expect("Heartwynder News").expect("To Continue");
    rig.expectRow(3, "   \xb2\xb1\xb0 Heartwynder News").expectRow(18, "   \xb0\xb1\xb2  This screen is NEWS").send(" ");
    rig.expect("Command? ").send("F\r").expect("All Ages").send("\r").expect("around 60").send("50\r");
    rig.expect("ROSE MARLOW").expect("100%").expect("Lakeside, OR");
    rig.expect("SAM RIVERS").expect("100%").expect("Portland, ME");
    rig.expect(" 2 ").expect("matches made today!");
    rig.expect("To Continue").send(" ").expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.transcript().find("not found"), std::string::npos);
}

// The mail walk of the README: the new member writes to Rose; the demo's stand-ins for
// the BBS's utilities put the notice into their forum file; Rose finds the mail.
TEST(Demo, MailToRoseReachesTheStandInForumAndRose)
{
    DoorRig rig;
    for (const auto& entry : std::filesystem::directory_iterator(HW_DEMO_DIR))
        std::filesystem::copy_file(entry.path(), rig.dir() + "/" + entry.path().filename().string());
    HostProcesses host;
    rig.processes().program = [&host](const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
        return host.run(argv, limit);
    };
    test::SignUpKeys keys;
    keys.profile = "ACC" + std::string(10, 'A');
    keys.match.assign(8, "ABC");
    test::scriptSignUp(rig, keys);
    rig.expect("Two members are waiting").expect("To Continue").send(" ");
    rig.expect("Heartwynder News").expect("To Continue").send(" ");
    rig.expect("Command? ").send("D\r").expect("Send Message TO: ").send("rose marlow\r");
    rig.expect("45 letters max.").send("Hello Rose\r").expect("terminate text entry.").send("Coffee sometime?\r\r");
    rig.expect("Editor Command? ").send("S\r").expect(" Saved!").expect("Sent!").expect("Command? ").send("J\r");
    ASSERT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.readFile("FORUM1.TXT"),
              "Msg #1  12/20/26 21:07  (private)\nFrom: THE HEARTWYNDER\nTo: ROSE MARLOW\nSubject: NEW MAIL\n"
              "You have new mail waiting for you in the Heartwynder Door.\n \n"
              "Don't forget to visit before you leave today, Sugar!\n\n");

    DoorRig rose(rig.dir());
    DropFile drop;
    drop.line(10) = "ROSE MARLOW";
    rose.writeFile("DOOR.SYS", drop.text());
    rose.expect("Password:").send("ROSES\r").expect("You have 1 new piece of mail in your mailbox!");
    rose.expect("since your last log-on.").send(" ").expect("Two members are waiting").expect("To Continue").send(" ");
    rose.expect("Heartwynder News").expect("To Continue").send(" ");
    rose.expect("Command? ").send("C\r").expect("Coffee sometime?").send("Q").expect("Command? ").send("J\r");
    ASSERT_EQ(rose.run(), 0);
}

}  // namespace
}  // namespace hw
