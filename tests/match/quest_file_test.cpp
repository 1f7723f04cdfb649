/*
 * Checks how the questionnaire file is read and how its faults are named. linesOf() turns a text
 * in memory into the line source that readQuestionnaire takes, and questDat builds such texts from
 * blocks. Good texts are read for the profile, for the match or for the counts alone; bad ones are
 * made by changing one line of kGood and must fail with the line number and the reason. The match
 * question count is judged apart from the reading, by requireMatchCount and
 * matchCountDisagreement.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>

#include "datafiles/quest_file.h"
#include "platform/failure.h"
#include "tests/match/quest_fixture.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

using test::QuestBlock;
using test::questDat;

// The lines of a text as the file reader gives them (CR LF ends a line).
LineSource linesOf(const std::string& text)
{
    // The lines and the position are held by shared pointers, because the returned function
    // outlives this call and copies of it have to move on together.
    auto lines = std::make_shared<std::vector<std::string>>();
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        // A last line without CR LF is still given, while a CR LF at the very end adds no empty
        // line. An empty text gives no lines at all.
        if (end == std::string::npos) end = text.size();
        lines->push_back(text.substr(at, end - at));
        at = end + 2;
    }
    auto next = std::make_shared<std::size_t>(0);
    return [lines, next]() -> std::optional<std::string> {
        if (*next >= lines->size()) return std::nullopt;
        return (*lines)[(*next)++];
    };
}

Questionnaire read(const std::string& text, QuestKeep keep) { return readQuestionnaire(linesOf(text), keep); }

// The first block has wording for both questionnaires. The second has two profile lines and no
// match wording, so the match questionnaire leaves it out.
const std::vector<QuestBlock> kTwoBlocks = {
    {{"Do you smoke, ever?"}, {"May your match smoke?"}, {"No, never", "Yes, \"often\""}},
    {{"Which computer?", "(the one you call from)"}, {}, {"XT", "386"}},
};

TEST(QuestFile, EachReaderKeepsItsOwnWordingAndReadsPastTheRest)
{
    const std::string text = questDat(kTwoBlocks);

    const Questionnaire profile = read(text, QuestKeep::Profile);
    EXPECT_EQ(profile.questionCount, 2);
    EXPECT_EQ(profile.matchQuestionCount, 1);
    EXPECT_EQ(profile.matchBlocks, 1);
    ASSERT_EQ(profile.questions.size(), 2u);
    // Numbering starts at 4, after the three built-in questions.
    EXPECT_EQ(profile.questions[0].number, 4);
    // Commas and quotation marks are ordinary characters of the text.
    EXPECT_EQ(profile.questions[0].wording, std::vector<std::string>{"Do you smoke, ever?"});
    EXPECT_EQ(profile.questions[0].answers[1], "Yes, \"often\"");
    EXPECT_EQ(profile.questions[1].number, 5);
    EXPECT_EQ(profile.questions[1].wording.size(), 2u);

    const Questionnaire match = read(text, QuestKeep::Match);
    ASSERT_EQ(match.questions.size(), 1u);
    // The question keeps its place in the file as its number, so profile and match answers to it
    // share one position.
    EXPECT_EQ(match.questions[0].number, 4);
    EXPECT_EQ(match.questions[0].wording, std::vector<std::string>{"May your match smoke?"});

    const Questionnaire counts = read(text, QuestKeep::CountsOnly);
    EXPECT_TRUE(counts.questions.empty());
    EXPECT_NO_THROW(requireMatchCount(counts));
}

TEST(QuestFile, TwentyAnswersOfferEighteenAndTheNextBlockStillReads)
{
    QuestBlock many{{"Pick one"}, {"Pick for them"}, {}};
    for (int i = 1; i <= 20; ++i) many.answers.push_back("Choice " + std::to_string(i));
    const Questionnaire q = read(questDat({many, kTwoBlocks[0]}), QuestKeep::Profile);
    ASSERT_EQ(q.questions.size(), 2u);
    // answerCount keeps the number from the file, while no more than 18 answers are stored.
    EXPECT_EQ(q.questions[0].answerCount, 20);
    EXPECT_EQ(q.questions[0].answers.size(), 18u);
    EXPECT_EQ(q.questions[0].answers.back(), "Choice 18");
    // Answers 19 and 20 have to be read past. Otherwise "Choice 19" would be taken for the next
    // block's line count, read as 0 and be refused.
    EXPECT_EQ(q.questions[1].wording[0], "Do you smoke, ever?");
}

TEST(QuestFile, AFileOfNoBlocksLeavesTheBuiltInQuestions)
{
    const Questionnaire q = read("0\r\n0\r\n", QuestKeep::Profile);
    EXPECT_TRUE(q.questions.empty());
    const auto& builtIn = builtInQuestions();
    EXPECT_EQ(builtIn[0].wording[0], "What is your sex?");
    EXPECT_EQ(builtIn[1].answers[2], "Bisexual");
    // Nine age groups, answered with the letters A to I.
    EXPECT_EQ(builtIn[2].answers.size(), 9u);
    EXPECT_EQ(builtIn[2].answers[8], "61+ years old");
}

TEST(QuestFile, CountsAreTheLeadingNumberOfTheirLine)
{
    // Leading blanks are skipped and what follows the number is ignored, so "  1" and "1 line"
    // both read 1.
    const Questionnaire q = read("1 block\r\n  1\r\n1\r\n1 line\r\n3 answers\r\nQ?\r\nM?\r\na\r\nb\r\nc\r\n",
                                 QuestKeep::Match);
    ASSERT_EQ(q.questions.size(), 1u);
    EXPECT_EQ(q.questions[0].answers.size(), 3u);
}

struct BadQuest {
    const char* what;
    std::string text;
    ErrorCode code;
    const char* operation;
};

class BadQuestFile : public ::testing::TestWithParam<BadQuest> {};

// Each one names the line, so that a sysop can find it.
TEST_P(BadQuestFile, FailsNamingTheLine)
{
    const BadQuest& c = GetParam();
    try {
        read(c.text, QuestKeep::Profile);
        ADD_FAILURE() << "read without a failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.code, static_cast<int>(c.code));
        // The text ends in "of" because the file name follows it and is kept apart in f.file.
        EXPECT_EQ(f.operation, c.operation);
        EXPECT_EQ(f.file, "QUEST.DAT");
    }
}

// Replaces what a line holds but not its CR LF, so the numbers of the other lines stay right. The
// line has to exist; the text is a copy and kGood stays unchanged.
std::string withLine(std::string text, int line, const std::string& value)
{
    std::size_t at = 0;
    for (int i = 1; i < line; ++i) at = text.find("\r\n", at) + 2;
    text.replace(at, text.find("\r\n", at) - at, value);
    return text;
}

const std::string kGood = questDat(kTwoBlocks);  // lines 3 to 9 the first block, 10 on the second

std::string seventyThreeBlocks()
{
    // One more than fits: 75 answer places less the three built-in questions leave 72.
    std::vector<QuestBlock> blocks(73, QuestBlock{{"Q"}, {}, {"A"}});
    return questDat(blocks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadQuestFile,
    ::testing::Values(
        BadQuest{"ends early", kGood.substr(0, kGood.size() - 5), ErrorCode::InputPastEnd,
                 "reading line 16 (question block 2's answer 2 of 2) of"},
        BadQuest{"empty", "", ErrorCode::InputPastEnd, "reading line 1 (the question count) of"},
        BadQuest{"empty count line", withLine(kGood, 5, ""), ErrorCode::IllegalFunctionCall,
                 "reading line 5 (question block 1's answer count: 0, must be 1 to 32767) of"},
        BadQuest{"profile count of words", withLine(kGood, 3, "one"), ErrorCode::IllegalFunctionCall,
                 "reading line 3 (question block 1's profile line count: 0, must be 1 to 3) of"},
        BadQuest{"no profile wording", withLine(kGood, 3, "0"), ErrorCode::IllegalFunctionCall,
                 "reading line 3 (question block 1's profile line count: 0, must be 1 to 3) of"},
        BadQuest{"four lines of wording", withLine(kGood, 10, "4"), ErrorCode::IllegalFunctionCall,
                 "reading line 10 (question block 2's profile line count: 4, must be 1 to 3) of"},
        BadQuest{"four lines of match wording", withLine(kGood, 4, "4"), ErrorCode::IllegalFunctionCall,
                 "reading line 4 (question block 1's match line count: 4, must be 0 to 3) of"},
        BadQuest{"no answers", withLine(kGood, 12, "0"), ErrorCode::IllegalFunctionCall,
                 "reading line 12 (question block 2's answer count: 0, must be 1 to 32767) of"},
        BadQuest{"73 blocks", seventyThreeBlocks(), ErrorCode::IllegalFunctionCall,
                 "reading line 1 (the question count: 73, must be 0 to 72) of"},
        BadQuest{"a count past any count", withLine(kGood, 2, "1E9"), ErrorCode::Overflow,
                 "reading line 2 (the match question count: too large) of"}),
    test::namedBy(&BadQuest::what));

// A count line of words reads 0, as every count line does that holds no number: a
// question count of words is a file of no questions of its own.
TEST(QuestFileCounts, AQuestionCountOfWordsReadsAsNone)
{
    // The blocks still follow in the text but are not read, because 0 is an allowed question
    // count.
    const Questionnaire q = read(withLine(kGood, 1, "two"), QuestKeep::Profile);
    EXPECT_TRUE(q.questions.empty());
}

struct MatchCount {
    int written;
    const char* disagreement;  // what the sysop is told; empty when line 2 agrees
};

class MatchCounts : public ::testing::TestWithParam<MatchCount> {};

// Line 2 divides the percentage whatever the blocks say; only 0 cannot.
TEST_P(MatchCounts, DivideAsWrittenAndADisagreementIsWorded)
{
    const MatchCount& c = GetParam();
    const Questionnaire q = read(questDat(kTwoBlocks, c.written), QuestKeep::CountsOnly);
    // A wrong count, even a negative one, passes here; the disagreement is worded for the sysop
    // and does not stop the search.
    EXPECT_NO_THROW(requireMatchCount(q));
    EXPECT_EQ(matchCountDisagreement(q), c.disagreement);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchCounts,
    ::testing::Values(MatchCount{1, ""},
                      MatchCount{2, "QUEST.DAT line 2 says 2 questions have match wording, but 1 block has: match "
                                    "percentages stay below 100"},
                      MatchCount{-1, "QUEST.DAT line 2 says -1 questions have match wording, but 1 block has: "
                                     "match percentages come out below 0, so nobody is listed"}),
                         [](const auto& i) {
                             // A minus sign is not allowed in a test name, so it is written as a
                             // word.
                             return "Says" + (i.param.written < 0 ? "Minus" + std::to_string(-i.param.written) : std::to_string(i.param.written));
                         });

TEST(MatchCounts, ZeroIsADivisionByZero)
{
    const Questionnaire q = read(questDat(kTwoBlocks, 0), QuestKeep::Match);
    // Reading alone does not fail on the 0; the error waits until a percentage is needed.
    EXPECT_EQ(q.questions.size(), 1u) << "the questionnaires themselves can still be asked";
    try {
        requireMatchCount(q);
        ADD_FAILURE() << "accepted";
    } catch (const Failure& f) {
        EXPECT_EQ(f.code, static_cast<int>(ErrorCode::DivisionByZero));
        EXPECT_EQ(f.operation, "checking line 2 (the match question count: 0, the percentage divides by it) of");
    }
}

}  // namespace
}  // namespace hw
