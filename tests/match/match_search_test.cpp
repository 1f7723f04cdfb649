/*
 * Checks the match search, both through its rule functions and through whole calls. The Search
 * fixture seeds a caller with wishes and some candidates with profile answers, scripts the log-on
 * and the F command, and reads the listing from the screen and the transcript. A candidate is
 * listed when sex and preference suit, the age letter lies in the chosen range and the share of
 * wished answers reaches the percentage. Members and QUEST.DAT have to be in place before
 * rig.run() plays the script, and shown() is asked after it. Further tests cover refused input,
 * the first questionnaire and a wrong question count.
 */
#include <gtest/gtest.h>

#include "match/matching.h"
#include "tests/datafiles/test_records.h"
#include "tests/rig/member_fixture.h"
#include "tests/match/quest_fixture.h"
#include "tests/rig/door_rig.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

using test::pad;

// Ten questions, all with match wording, two answers each; line 2 as given, or 10.
std::string tenQuestions(std::optional<int> lineTwo = std::nullopt)
{
    std::vector<test::QuestBlock> blocks;
    // The wording "M" is what the questionnaire test looks for behind each question number.
    for (int i = 1; i <= 10; ++i) blocks.push_back(test::numberedBlock("Q" + std::to_string(i), "M", 2));
    return test::questDat(blocks, lineTwo);
}

// Profile answers: sex and preference, the age letter, then the ten questions.
std::string answers(const std::string& sexAndPreference, char age, const std::string& ten = std::string(10, 'A'))
{
    // Letters 1 to 3 belong to sex, preference and age, so the ten questions take letters 4 to 13
    // and blanks fill the other 62.
    return pad(sexAndPreference + age + ten, 75);
}

class Search : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.writeDoor();
        rig.writeFile("QUEST.DAT", tenQuestions());
    }
    // The caller, who wants the first answer to every question.
    void caller(const std::string& sexAndPreference = "AA", char age = 'C')
    {
        TestMember m;
        m.record.answers = answers(sexAndPreference, age);
        // The wishes beyond the ten questions are filled as well. They do not count, as the score
        // stops at the number of questions in the file.
        m.match.answers.fill("A");
        // The first three places stand for sex, preference and age, which are compared by rules of
        // their own and hold dots for not answered.
        m.match.answers[0] = m.match.answers[1] = m.match.answers[2] = "...";
        seedMember(rig, m);
    }
    // Unless told otherwise a candidate answers A throughout, which is 100% for caller(). A test
    // can then vary sex, age or answers alone.
    void candidate(const std::string& name, const std::string& sexAndPreference, char age,
                   const std::string& ten = std::string(10, 'A'))
    {
        TestMember m;
        m.record.name = name;
        m.record.city = name + " City";
        m.record.answers = answers(sexAndPreference, age, ten);
        seedMember(rig, m);
    }
    // Stops after the percentage, with the result still to be expected. Empty ages stand for all
    // of them.
    void search(const std::string& ages, const std::string& percentage)
    {
        rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("F\r");
        rig.expect("<ENTER> = All Ages\x03\x03> ").send(ages + "\r");
        rig.expect("It's best to start out around 60)").expect("\x03\x03> ").send(percentage + "\r");
    }
    void leave()
    {
        rig.expect("Press [Any Key] To Continue ").send(" ").expect("Command? ").send("J\r");
        // The call is played here, so what the test expects of the listing goes between search()
        // and leave().
        EXPECT_EQ(rig.run(), 0);
    }
    // The result line of a candidate as listed.
    static std::string listed(const std::string& name, const std::string& percent)
    {
        // Name, percentage and city are padded to 32, 6 and 30 columns, and the date follows
        // without padding.
        return pad(name, 32) + pad(percent, 6) + pad(name + " City", 30) + "11-30-2026\r\n";
    }
    // The padding keeps MATCH 1 from being found in MATCH 12, and a name from being found in its
    // own city column.
    bool shown(const std::string& name) { return rig.transcript().find(pad(name, 32)) != std::string::npos; }
    DoorRig rig;
};

struct Searcher {
    const char* sexAndPreference;
    std::vector<std::string> sees;
};

class Compatibility : public Search, public ::testing::WithParamInterface<Searcher> {};

TEST_P(Compatibility, ListsOnlyTheSearchersRowOfTheTable)
{
    caller(GetParam().sexAndPreference);
    // The first letter is the sex, A for a man and B for a woman; the second is the preference, A
    // straight, B gay and C bisexual.
    const std::vector<std::pair<std::string, std::string>> everyone = {
        {"AA", "STRAIGHT MAN"}, {"AB", "GAY MAN"},   {"AC", "BISEXUAL MAN"},
        {"BA", "STRAIGHT WOMAN"}, {"BB", "GAY WOMAN"}, {"BC", "BISEXUAL WOMAN"}};
    // All candidates share the age and score 100%, so the two letters alone decide who is listed.
    for (const auto& [pair, name] : everyone) candidate(name, pair, 'C');
    search("", "50");
    leave();
    for (const auto& [pair, name] : everyone) {
        // Compared both ways, so a candidate listed by mistake fails the test just like one left
        // out.
        const bool expected = std::find(GetParam().sees.begin(), GetParam().sees.end(), name) != GetParam().sees.end();
        EXPECT_EQ(shown(name), expected) << name;
    }
}

// Each row needs both sides to suit. A straight man sees straight and bisexual women, but not gay
// women, who would not want him.
INSTANTIATE_TEST_SUITE_P(
    Table, Compatibility,
    ::testing::Values(Searcher{"AA", {"STRAIGHT WOMAN", "BISEXUAL WOMAN"}},
                      Searcher{"AB", {"GAY MAN", "BISEXUAL MAN"}},
                      Searcher{"AC", {"GAY MAN", "BISEXUAL MAN", "STRAIGHT WOMAN", "BISEXUAL WOMAN"}},
                      Searcher{"BA", {"STRAIGHT MAN", "BISEXUAL MAN"}},
                      Searcher{"BB", {"GAY WOMAN", "BISEXUAL WOMAN"}},
                      Searcher{"BC", {"STRAIGHT MAN", "BISEXUAL MAN", "GAY WOMAN", "BISEXUAL WOMAN"}},
                      // A searcher whose answers are missing sees nobody.
                      Searcher{"  ", {}}),
    [](const auto& i) { return std::string(i.param.sexAndPreference) == "  " ? std::string("NoAnswers") : test::caseName(i.param.sexAndPreference); });

TEST(MatchRules, OtherSexesAndPreferencesSeeNobodyAndAreSeenByNobody)
{
    // Two cases have the unknown letter in the first pair and two in the second, as either side
    // alone must be enough to refuse.
    EXPECT_FALSE(compatible('C', 'A', 'B', 'A'));
    EXPECT_FALSE(compatible('A', '.', 'B', 'A'));
    EXPECT_FALSE(compatible('A', 'A', '.', '.'));
    EXPECT_FALSE(compatible('A', 'A', 'B', 'D'));
}

TEST(MatchRules, ThePercentageIsTakenInSinglePrecisionAndCut)
{
    struct Case {
        int score, of, percent;
    };
    // 7 / 10 in single precision is 0.69999999, and a hundred times that is cut to 69. The product
    // has to keep more digits than a float, which would round 69.999999 up to 70. Halves and whole
    // numbers are exact and lose nothing.
    for (const Case& c : {Case{7, 10, 69}, Case{9, 10, 89}, Case{1, 2, 50}, Case{10, 10, 100}, Case{0, 10, 0},
                          Case{2, 3, 66}, Case{29, 29, 100}, Case{7, 9, 77}})
        EXPECT_EQ(matchPercentage(c.score, c.of), c.percent) << c.score << " of " << c.of;
}

TEST(MatchRules, TheScoreCountsEachWishedAnswerOnce)
{
    // Places 0 to 2 are sex, preference and age, so the three questions of the file are places 3,
    // 4 and 5.
    std::array<std::string, 75> wishes{};
    wishes[3] = "AA";   // a repeated letter counts once
    wishes[4] = "BC ";  // trailing blanks are not letters
    wishes[5] = "...";  // not answered
    wishes[6] = "A";    // beyond the questions of the file
    const std::string candidate = pad("AAC" "AC.A", 75);
    // The A at place 3 and the C at place 4 count, one each. The dot at place 5 equals the dots of
    // the wish but is no answer, and place 6 is past the third question.
    EXPECT_EQ(matchScore(candidate, wishes, 3), 2);
    // The blank at place 4 must not match the trailing blank of "BC ", which leaves the A alone.
    EXPECT_EQ(matchScore(pad("AAC" "A .", 75), wishes, 3), 1);
}

TEST_F(Search, SevenOfTenIsListedAtSixtyNineAndNotForSeventy)
{
    caller();
    // Seven A answers out of ten come to 69% by the cut, not 70%.
    candidate("JANE DOE", "BA", 'C', "AAAAAAABBB");
    // The limit itself is enough: 69% is listed when 69 is asked for.
    search("", "69");
    rig.expect(listed("JANE DOE", "69%")).expect("\x03\x03 1 \x03\x03 match made today!\r\n");
    rig.expect("Make sure you contact this member by leaving them mail.\r\n");
    // The second search runs in the same call, and asking for one percent more drops the only
    // candidate.
    rig.expect("Press [Any Key]").send(" ").expect("Command? ").send("F\r");
    rig.expect("All Ages\x03\x03> ").send("\r").expect("around 60)").expect("\x03\x03> ").send("70\r");
    rig.expect("Sorry, but you do not match anyone at this time!\r\n");
    rig.expect("Or, perhaps you might try re-doing your MATCH questionnaire or widening your age\r\nrange!\r\n");
    leave();
}

struct AgeEntry {
    const char* typed;
    const char* summary;  // after "Age Range For Match: "
    bool young, old;      // who is listed: a member aged 26-28, one aged 61+
};

class AgeEntries : public Search, public ::testing::WithParamInterface<AgeEntry> {};

TEST_P(AgeEntries, ChooseTheRangesAndTheSummary)
{
    caller();
    // Both candidates score 100%, so the age range alone decides between them.
    candidate("YOUNG ONE", "BA", 'C');
    candidate("OLD ONE", "BA", 'I');
    search(GetParam().typed, "60");
    // The summary takes the lower age from the first letter and the upper age from the second, so
    // A/E runs from 18 to 38.
    rig.expect(std::string("Age Range For Match: ") + GetParam().summary + "    Percentage For Match: 60%\r\n");
    leave();
    EXPECT_EQ(shown("YOUNG ONE"), GetParam().young);
    EXPECT_EQ(shown("OLD ONE"), GetParam().old);
}

// A small letter, a slash and a leading blank are accepted as well. E-B is not turned round: it
// reads 33 to 25 and lists nobody, not even age C, which lies between the two letters.
INSTANTIATE_TEST_SUITE_P(Accepted, AgeEntries,
                         ::testing::Values(AgeEntry{"", "18 to 61+", true, true},
                                           AgeEntry{"I", "60 to 61+", false, true},
                                           AgeEntry{"I-I", "61 to 61+", false, true},
                                           AgeEntry{"c", "26 to 28", true, false},
                                           AgeEntry{"E-B", "33 to 25", false, false},
                                           AgeEntry{"A/E", "18 to 38", true, false},
                                           AgeEntry{" B", "21 to 25", false, false}),
                         [](const auto& i) { return *i.param.typed ? test::keysName(i.param.typed) : std::string("EnterAlone"); });

struct RefusedAge {
    const char* typed;
    const char* rule;
};

class RefusedAges : public Search, public ::testing::WithParamInterface<RefusedAge> {};

TEST_P(RefusedAges, AreNamedAndAskedAgain)
{
    caller();
    rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("F\r");
    rig.expect("All Ages\x03\x03> ").send(std::string(GetParam().typed) + "\r");
    rig.expect(std::string(GetParam().typed) + " is not a valid response.").expect(GetParam().rule);
    // With a percentage of 0 the command prompt comes back without a key being asked for, so J can
    // follow at once.
    rig.expect("All Ages\x03\x03> ").send("\r").expect("\x03\x03> ").send("0\r").expect("Command? ").send("J\r");
    // The steps above are scripted but not yet played, so the clock is read just before run(). The
    // whole call has to take at least four seconds of the rig's time.
    const long long before = rig.clock().millis();
    EXPECT_EQ(rig.run(), 0);
    EXPECT_GE(rig.clock().millis() - before, 4000);
}

// Two letters need a separator between them, and J is past the last age group. The rule shown for
// a range has its own wording.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedAges,
                         ::testing::Values(RefusedAge{"AB", "Choice must be A to I! i.e A or B-E"},
                                           RefusedAge{"J", "Choice must be A to I! i.e A or B-E"},
                                           RefusedAge{"A-J", "Choice(s) must be A to I! i.e B-E"}),
                         [](const auto& i) { return test::keysName(i.param.typed); });

TEST_F(Search, PercentagesAreDigitsUpToAHundredAndBelowTenSearchAtTen)
{
    caller();
    // 1 of 10 gives 10%, not 9%, because 0.1 in single precision lies slightly above a tenth.
    candidate("TEN PERCENT", "BA", 'C', "ABBBBBBBBB");
    candidate("NO PERCENT", "BA", 'C', "BBBBBBBBBB");
    rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("F\r");
    rig.expect("All Ages\x03\x03> ").send("\r");
    // The entry is repeated in capitals in the refusal, so 6a comes back as 6A.
    rig.expect("around 60)").expect("\x03\x03> ").send("6a\r").expect("6A is an invalid percentage!");
    rig.expect("around 60)").expect("\x03\x03> ").send("101\r").expect("Percentage must be 100 or less!");
    // The summary still shows the 5 that was typed, although the search starts at 10.
    rig.expect("around 60)").expect("\x03\x03> ").send("5\r").expect("Percentage For Match: 5%\r\n");
    leave();
    EXPECT_TRUE(shown("TEN PERCENT"));
    EXPECT_FALSE(shown("NO PERCENT"));
}

TEST_F(Search, TwelveMatchesPageAfterNineAndTheCallerIsNeverListed)
{
    // A bisexual man would suit himself.
    caller("AC");
    for (int i = 1; i <= 12; ++i) candidate("MATCH " + std::to_string(i), "AC", 'C');
    search("", "100");
    rig.expect(listed("MATCH 9", "100%")).expect("Press [Any Key] To Continue ");
    // Nine results fill rows 10 to 18. The rows are checked before the key is sent, while the
    // first page is still up.
    rig.expectRow(10, pad("MATCH 1", 32) + "100%  ").expectRow(18, pad("MATCH 9", 32));
    rig.send(" ").expect(listed("MATCH 12", "100%"));
    rig.expect("\x03\x03 12 \x03\x03 matches made today!\r\n").expect("contact these members");
    // The second page starts at row 10 again, and an empty row 13 shows that MATCH 4 was cleared
    // away.
    rig.expectRow(10, pad("MATCH 10", 32)).expectRow(12, pad("MATCH 12", 32)).expectRow(13, std::string(80, ' '));
    rig.expectRow(14, "\x03\x03 12 \x03\x03 matches made today!");
    leave();
    EXPECT_FALSE(shown("JOHN SMITH"));
}

TEST_F(Search, AFirstSearchAsksTheMatchQuestionnaireAndSavesIt)
{
    TestMember me;
    me.record.answers = answers("AA", 'C');
    // Seeded without wishes, and first, since the last check reads the second record of MATCH.DAT.
    seedMember(rig, me);
    candidate("JANE DOE", "BA", 'C', "AAAAABBBBB");
    rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("F\r");
    rig.expect("Heartwynder Questionnaires").expect("First you need to fill out your MATCH questionnaire.");
    rig.expect("Press [Any Key]").send(" ");
    for (int i = 1; i <= 10; ++i)
        rig.expect(" " + std::string(i < 10 ? " " : "") + std::to_string(i) + ". M")
            .expect("\x03\x03> ")
            .send(i <= 5 ? "A\r" : "B\r")
            .expect("Is This Correct?")
            .send("\r");
    rig.expect("Saving your answers ....").expect("\x03\x03 Your Answers Have Been Saved! \x03\x03\r\n");
    rig.expect("Press [Any Key]").send(" ").expect("\x03\x03 The Heartwynder's BackRoom - Run By: Sam Sysop \x03\x03");
    rig.expect("Hiya John, Sugar.  You've got the Heartwynder!");
    // The search goes on by itself after the saving, without a second F.
    rig.expect("All Ages\x03\x03> ").send("\r").expect("\x03\x03> ").send("100\r").expect(listed("JANE DOE", "100%"));
    leave();
    // Each of the 75 wishes takes three characters: nine dots for the first three, A or B with two
    // blanks for questions 4 to 13, and blanks for the remaining 62. With the name of 32 that
    // fills the record of 257.
    std::string slots = "...";
    slots = slots + slots + slots;
    for (int i = 4; i <= 13; ++i) slots += i <= 8 ? "A  " : "B  ";
    slots += std::string(62 * 3, ' ');
    EXPECT_EQ(rig.readFile("MATCH.DAT").substr(257, 257), pad("JOHN SMITH", 32) + slots);
}

struct LineTwo {
    int written;
    const char* ten;      // the candidate's answers to the ten questions
    const char* percent;  // as listed
    const char* told;
};

class LineTwoDisagrees : public Search, public ::testing::WithParamInterface<LineTwo> {};

// A sysop's QUEST.DAT whose line 2 is off keeps working: the percentages come out of
// the division by what line 2 says, above 100 as well, and the sysop is told once
// however often the caller searches.
TEST_P(LineTwoDisagrees, ListsWhatTheArithmeticGivesAndTellsTheSysopOnce)
{
    const LineTwo& c = GetParam();
    // Replaces the file from SetUp, which is possible because the call has not been played yet.
    rig.writeFile("QUEST.DAT", tenQuestions(c.written));
    caller();
    candidate("JANE DOE", "BA", 'C', c.ten);
    rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ");
    for (int round = 1; round <= 2; ++round) {
        rig.expect("Command? ").send("F\r").expect("All Ages\x03\x03> ").send("\r");
        rig.expect("around 60)").expect("\x03\x03> ").send("10\r").expect(listed("JANE DOE", c.percent));
        // Both rounds end at the command prompt, so the test finishes by itself; leave() would
        // wait for one more key prompt.
        rig.expect("Press [Any Key] To Continue ").send(" ");
    }
    rig.expect("Command? ").send("J\r");
    EXPECT_EQ(rig.run(), 0);
    // Comparing the whole list makes a second note fail the test as well.
    EXPECT_EQ(rig.sysopNotes(), std::vector<std::string>{std::string("heartwynder: QUEST.DAT line 2 says ") + c.told});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineTwoDisagrees,
    ::testing::Values(
        // 10 of 5 is 200%; 7 of 5, 1.4 to single precision, is 139%.
        LineTwo{5, "AAAAAAAAAA", "200%", "5 questions have match wording, but 10 blocks have: match percentages can pass 100"},
        LineTwo{5, "AAAAAAABBB", "139%", "5 questions have match wording, but 10 blocks have: match percentages can pass 100"},
        // 10 of 20 is 50%; 7 of 20, 0.35 to single precision, is 34%.
        LineTwo{20, "AAAAAAAAAA", "50%", "20 questions have match wording, but 10 blocks have: match percentages stay below 100"},
        LineTwo{20, "AAAAAAABBB", "34%", "20 questions have match wording, but 10 blocks have: match percentages stay below 100"}),
    [](const auto& i) { return "Says" + std::to_string(i.param.written) + "Lists" + test::caseName(i.param.percent); });

TEST_F(Search, AMatchCountOfZeroIsADivisionByZero)
{
    rig.writeFile("QUEST.DAT", tenQuestions(0));
    caller();
    // The error comes in place of the age question, so the script gives no ages. The call then
    // ends with 3 where a normal one ends with 0.
    rig.expect("Password:").send("SECRET\r").expect("since your last log-on.").send(" ").expect("Command? ").send("F\r").expect("Error # =  11\r\n");
    EXPECT_EQ(rig.run(), 3);
}

}  // namespace
}  // namespace hw
