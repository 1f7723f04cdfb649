// The message editor: the word wrap, and the delete and edit dialogues as tables run in
// a whole call, each ending in Save so that what the editor kept is what MSGS.DAT holds.
#include <gtest/gtest.h>

#include "mail/message_lines.h"
#include "tests/mail/mail_fixture.h"
#include "tests/support/case_names.h"

namespace hw::test {
namespace {

// 75 characters of "x" with blanks at the given 1-based positions.
std::string fullLine(std::initializer_list<std::size_t> blanks)
{
    std::string s(75, 'x');
    for (std::size_t p : blanks) s[p - 1] = ' ';
    return s;
}

struct Wrap {
    const char* what;
    std::string full;
    std::size_t kept;     // characters left on the line
    std::string carried;  // to the next line
    int erased;           // characters taken off the screen
};

class WordWrap : public ::testing::TestWithParam<Wrap> {};

TEST_P(WordWrap, BreaksAtTheLastBlankOfTheWindow)
{
    const Wrap& c = GetParam();
    const WrappedLine w = wrapFullLine(c.full);
    EXPECT_EQ(w.line, c.full.substr(0, c.kept));
    EXPECT_EQ(w.carried, c.carried);
    EXPECT_EQ(w.erase, c.erased);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WordWrap,
    ::testing::Values(Wrap{"blank at 60", fullLine({60}), 60, std::string(15, 'x'), 15},
                      Wrap{"blanks at 59 and 60", fullLine({59, 60}), 59, std::string(15, 'x'), 16},
                      Wrap{"blank at 74", fullLine({30, 74}), 74, "x", 1},
                      Wrap{"blanks at 73 and 74", fullLine({73, 74}), 73, "x", 2},
                      Wrap{"blank at 75 moves nothing but still erases one", fullLine({40, 75}), 75, "", 1},
                      Wrap{"blank at 50, the window's first column", fullLine({50}), 50, std::string(25, 'x'), 25},
                      // No blank from 50 on: the line breaks after its 75th character.
                      Wrap{"blank only at 49", fullLine({49}), 75, "", 0},
                      Wrap{"no blank at all", fullLine({}), 75, "", 0}),
    namedBy(&Wrap::what));

// A message to Mary typed by John, up to the editor's command prompt.
class Editor : public ::testing::Test {
protected:
    void SetUp() override
    {
        seedMember(rig, john());
        seedMember(rig, mary());
        rig.writeDoor();
        logOn(rig, "SECRET");
        rig.send("D\r").expect("Send Message TO: ").send("MARY JONES\r").expect("max.) ").send("Lines\r");
        rig.expect("on a vacant line to terminate text entry.");
    }
    void type(const std::vector<std::string>& lines)
    {
        for (const std::string& l : lines) rig.send(l + "\r");
        rig.send("\r").expect("Editor Command? ");
    }
    // Saves, ends the call and gives back the lines stored.
    std::vector<std::string> saved()
    {
        rig.send("S\r").expect(" Saved!").expect("To Continue").send(" ").expect("Command? ").send("J\r");
        EXPECT_EQ(rig.run(), 0);
        RecordFile dat(rig.files(), rig.dir() + "/MSGS.DAT", kMsgsDatLength),
            idx(rig.files(), rig.dir() + "/MSGS.IDX", kMsgsIdxLength);
        return readMessageText(dat, readMessage(idx, 2));
    }
    DoorRig rig;
};

std::vector<std::string> numbered(int n, const std::string& word = "line")
{
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back(word + " " + std::to_string(i));
    return v;
}

struct Dialogue {
    const char* what;
    std::vector<std::string> typed;
    std::vector<std::pair<std::string, std::string>> steps;  // wait for, then type
    std::vector<std::string> kept;
};

class Dialogues : public Editor, public ::testing::WithParamInterface<Dialogue> {};

TEST_P(Dialogues, ChangeTheLinesAsAsked)
{
    const Dialogue& c = GetParam();
    type(c.typed);
    for (const auto& [waitFor, keys] : c.steps) rig.expect(waitFor).send(keys);
    rig.expect("Editor Command? ");
    EXPECT_EQ(saved(), c.kept);
}

const char* kDelete = "Which Line(s) # to delete (i.e 2 or 3-6)  ";
const char* kConfirm = "Is This Correct? (Y/n) ";
const char* kEditLine = "Enter the line # to edit or ";
const char* kEditText = "TEXT;TEXT)";

std::vector<std::string> tenWithout(std::initializer_list<int> gone)
{
    std::vector<std::string> v;
    for (int i = 1; i <= 10; ++i)
        if (std::find(gone.begin(), gone.end(), i) == gone.end()) v.push_back("line " + std::to_string(i));
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Delete, Dialogues,
    ::testing::Values(
        Dialogue{"a range", numbered(10), {{"", "D\r"}, {kDelete, "3-6\r"}, {kConfirm, "\r"}}, tenWithout({3, 4, 5, 6})},
        Dialogue{"a range past the end shows nothing and asks nothing", numbered(10), {{"", "D\r"}, {kDelete, "12-15\r"}}, numbered(10)},
        Dialogue{"a range running off the end stops at its first line outside", numbered(10), {{"", "D\r"}, {kDelete, "9-11\r"}}, numbered(10)},
        Dialogue{"one line", numbered(10), {{"", "D\r"}, {kDelete, "4\r"}, {kConfirm, "Y"}}, tenWithout({4})},
        Dialogue{"an empty answer", numbered(10), {{"", "D\r"}, {kDelete, "\r"}}, numbered(10)},
        Dialogue{"a reversed range is confirmed and deletes nothing", numbered(10), {{"", "D\r"}, {kDelete, "6-3\r"}, {kConfirm, "Y"}}, numbered(10)},
        Dialogue{"N keeps the lines", numbered(10), {{"", "D\r"}, {kDelete, "3-6\r"}, {kConfirm, "N"}}, numbered(10)}),
    namedBy(&Dialogue::what));

INSTANTIATE_TEST_SUITE_P(
    Edit, Dialogues,
    ::testing::Values(
        Dialogue{"replace", {"the cat sat"}, {{"", "E\r"}, {kEditLine, "1\r"}, {kEditText, "cat;dog\r"}, {kConfirm, "\r"}, {kEditLine, "\r"}}, {"the dog sat"}},
        Dialogue{"insert at the start, the blank typed at the end kept", {"Hello"}, {{"", "E\r"}, {kEditLine, "1\r"}, {kEditText, ";Dear \r"}, {kConfirm, "Y"}, {kEditLine, "\r"}}, {"Dear Hello"}},
        Dialogue{"remove", {"the cat sat"}, {{"", "E\r"}, {kEditLine, "1\r"}, {kEditText, "cat;\r"}, {kConfirm, "Y"}, {kEditLine, "\r"}}, {"the  sat"}},
        Dialogue{"cut to 75", {std::string(70, 'a')}, {{"", "E\r"}, {kEditLine, "1\r"}, {kEditText, ";0123456789\r"}, {kConfirm, "Y"}, {kEditLine, "\r"}}, {"0123456789" + std::string(65, 'a')}},
        Dialogue{"case kept in the edit", {"the cat sat"}, {{"", "E\r"}, {kEditLine, "1\r"}, {kEditText, "cat;Dog\r"}, {kConfirm, "Y"}, {kEditLine, "\r"}}, {"the Dog sat"}},
        Dialogue{"old text not in the line", {"the cat sat"}, {{"", "E\r"}, {kEditLine, "1\r"}, {kEditText, "cow;dog\r"}}, {"the cat sat"}},
        Dialogue{"no semicolon", {"the cat sat"}, {{"", "E\r"}, {kEditLine, "1\r"}, {kEditText, "dog\r"}}, {"the cat sat"}},
        Dialogue{"N keeps the line", {"the cat sat"}, {{"", "E\r"}, {kEditLine, "1\r"}, {kEditText, "cat;dog\r"}, {kConfirm, "N"}, {kEditLine, "\r"}}, {"the cat sat"}},
        Dialogue{"a line number past the end", {"the cat sat"}, {{"", "E\r"}, {kEditLine, "2\r"}}, {"the cat sat"}}),
    namedBy(&Dialogue::what));

INSTANTIATE_TEST_SUITE_P(
    Continue, Dialogues,
    ::testing::Values(Dialogue{"adds after the last line", {"one"}, {{"", "C\r"}, {" 1> one", "two\r\r"}}, {"one", "two"}},
                      Dialogue{"a lone empty line goes back to entry", {"x"}, {{"", "E\r"}, {kEditLine, "1\r"}, {kEditText, "x;\r"}, {kConfirm, "Y"}, {kEditLine, "\r"}, {"You have 40 lines available", "back\r\r"}}, {"", "back"}}),
    namedBy(&Dialogue::what));

TEST_F(Editor, TypingPastColumn75WrapsTheLastWordOntoTheNextLine)
{
    const std::string first = std::string(59, 'a') + " " + std::string(15, 'b');  // 75 characters
    rig.send(first + "cc\r\r").expect("Editor Command? ");
    // The word moved to line 2 is taken off line 1 on the screen and shown after "2 > ".
    // Line 1 keeps its blank; the field is read without trailing blanks.
    EXPECT_EQ(saved(), (std::vector<std::string>{std::string(59, 'a'), std::string(15, 'b') + "cc"}));
    const std::string& t = rig.transcript();
    std::string erase;
    for (int i = 0; i < 15; ++i) erase += "\b \b";
    EXPECT_NE(t.find(std::string(15, 'b') + erase + "\r\n2 > " + std::string(15, 'b') + "cc"), std::string::npos);
}

TEST_F(Editor, PromptsBackspaceAndTheFortiethLine)
{
    // Backspace on an empty line sends nothing; lines 9 and 10 number as typed.
    rig.send("\b");
    std::vector<std::string> lines = numbered(40);
    for (const std::string& l : lines) rig.send(l + "\r");
    // Line 40 ends the entry by itself; Continue on a full message goes straight back.
    rig.expect("Editor Command? ").send("C\r");
    for (int page = 0; page < 5; ++page) rig.expect("To Continue").send(" ");
    rig.expect("40> line 40").expect("Editor Command? ");
    EXPECT_EQ(saved(), lines);
    const std::string& t = rig.transcript();
    EXPECT_NE(t.find("\r\n9 > line 9\r\n10> line 10"), std::string::npos);
    EXPECT_NE(t.find(" 9> line 9\r\n10> line 10"), std::string::npos);  // the Continue listing
    EXPECT_EQ(t.find("1 > \b"), std::string::npos);
}

// Whatever the caller's terminal sends (control codes, escape sequences, 0xFF, a flood)
// lands only as printable characters, never more than 75 to a line or 40 lines.
TEST(EditorFlood, AnyByteKeepsTheLimits)
{
    DoorRig rig;
    seedMember(rig, john());
    seedMember(rig, mary());
    DropFile drop;
    drop.line(1) = "COM1:";
    rig.writeDoor({}, drop);
    rig.expectCaller("Password:").callerSend("SECRET\r").expectCaller("since your last log-on.").callerSend(" ");
    rig.expectCaller("Command? ").callerSend("D\r").expectCaller("Send Message TO: ").callerSend("MARY JONES\r");
    rig.expectCaller("max.) ").callerSend("Flood\r").expectCaller("terminate text entry.");
    std::string flood;
    for (int round = 0; round < 10; ++round)
        for (int b = 0; b < 256; ++b)
            if (b != '\r') flood.push_back(static_cast<char>(b));
    flood += "\x1b[A\x1b[2J\xff\xff";
    // What the line's ring could not hold is lost, as on any line; the Enters come after.
    rig.callerSend(flood).idle(5).callerSend("\r\r").expectCaller("Editor Command? ").callerSend("S\r").expectCaller(" Saved!");
    rig.expectCaller("To Continue").callerSend(" ").expectCaller("Command? ").callerSend("J\r");
    EXPECT_EQ(rig.run(), 0);
    RecordFile dat(rig.files(), rig.dir() + "/MSGS.DAT", kMsgsDatLength),
        idx(rig.files(), rig.dir() + "/MSGS.IDX", kMsgsIdxLength);
    const auto lines = readMessageText(dat, readMessage(idx, 2));
    EXPECT_GE(lines.size(), 12u);
    EXPECT_LE(lines.size(), 40u);
    for (const std::string& l : lines) {
        EXPECT_LE(l.size(), 75u);
        for (unsigned char c : l) EXPECT_TRUE(c >= 32 && c <= 126) << int(c);
    }
}

}  // namespace
}  // namespace hw::test
