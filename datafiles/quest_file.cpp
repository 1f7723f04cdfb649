/*
 * Reads a question file from start to end into a Questionnaire, and supplies the three built-in
 * questions separately. QuestReader pulls lines from a LineSource, numbers them and turns count
 * lines into checked integers; readQuestionnaire uses it to walk the blocks, keeping only what the
 * QuestKeep mode asks for. A bad count or an early end fails, so no partly filled Questionnaire is
 * returned. The match count is not compared with the blocks while reading: requireMatchCount and
 * matchCountDisagreement examine it on the finished result.
 */
#include "datafiles/quest_file.h"

#include <cstdint>

#include "datafiles/text_number.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace hw {

namespace {

// Reads the file line by line, counting lines for the messages.
class QuestReader {
public:
    // Keeps a reference and a view, not copies, so the line source and the file name must outlive
    // the reader.
    QuestReader(const LineSource& next, std::string_view fileName) : next_(next), file_(fileName) {}

    std::string line(const std::string& what)
    {
        std::optional<std::string> l = next_();
        ++line_;
        if (!l) failAt(ErrorCode::InputPastEnd, what);
        return std::move(*l);
    }

    // A count line: its leading numeric part (an empty line, or one of words, reads 0),
    // rounded as the run-time puts a value into a whole number, which must lie from
    // `low` to `high`.
    int count(const std::string& what, int low, int high)
    {
        const std::string text = line(what);
        double value = 0;
        try {
            value = basicVal(text);
        } catch (const Failure&) {
            failAt(ErrorCode::Overflow, what + ": too large");
        }
        // Tested before the conversion, since casting a double outside int's range is undefined,
        // and written as a negation so that a NaN is refused too. The upper bound is open because
        // 32767.5 would round to 32768; a count of 72.5 rounds to the even 72.
        if (!(value > -32768.5 && value < 32767.5)) failAt(ErrorCode::Overflow, what + ": too large");
        const int n = static_cast<int>(roundHalfEven(value));
        if (n < low || n > high)
            failAt(ErrorCode::IllegalFunctionCall, what + ": " + std::to_string(n) + ", must be " +
                                                       std::to_string(low) + " to " + std::to_string(high));
        return n;
    }

    // Lines kept, or read past when `keep` is null.
    void lines(int n, const std::string& what, std::vector<std::string>* keep, std::size_t most = SIZE_MAX)
    {
        for (int i = 1; i <= n; ++i) {
            std::string l = line(what + (n > 1 ? " " + std::to_string(i) + " of " + std::to_string(n) : ""));
            // A line beyond the limit has still been read: of 20 answers with a limit of 18, the
            // last two are dropped but the position moves past them.
            if (keep && keep->size() < most) keep->push_back(std::move(l));
        }
    }

    [[noreturn]] void failAt(ErrorCode code, const std::string& what)
    {
        fail(code, "reading line " + std::to_string(line_) + " (" + what + ") of", std::string(file_));
    }

private:
    const LineSource& next_;
    std::string_view file_;
    int line_ = 0;
};

Question builtIn(int number, std::string_view wording, std::vector<std::string> answers)
{
    Question q;
    q.number = number;
    q.profileLines = 1;
    q.matchLines = 0;
    // Taken before the move below empties the vector.
    q.answerCount = static_cast<int>(answers.size());
    q.wording = {std::string(wording)};
    q.answers = std::move(answers);
    return q;
}

}  // namespace

const std::array<Question, kBuiltInQuestionCount>& builtInQuestions()
{
    static const std::array<Question, kBuiltInQuestionCount> table = [] {
        std::vector<std::string> ages(kAgeRanges.begin(), kAgeRanges.end());
        return std::array<Question, kBuiltInQuestionCount>{
            builtIn(1, "What is your sex?", {"Male", "Female"}),
            builtIn(2, "What is your sexual preference?", {"Straight", "Gay", "Bisexual"}),
            builtIn(3, "What is your age?", std::move(ages)),
        };
    }();
    return table;
}

Questionnaire readQuestionnaire(QuestKeep keep, std::string_view fileName)
{
    TextReader file(fileName);
    const LineSource next = [&file] { return file.readLine(); };
    return readQuestionnaire(next, keep, fileName);
}

Questionnaire readQuestionnaire(const LineSource& nextLine, QuestKeep keep, std::string_view fileName)
{
    QuestReader in(nextLine, fileName);
    Questionnaire q;
    q.questionCount = in.count("the question count", 0, kMostQuestionBlocks);
    // Only the matching search divides by it (requireMatchCount).
    q.matchQuestionCount = in.count("the match question count", -32768, 32767);
    for (int k = 1; k <= q.questionCount; ++k) {
        const std::string block = "question block " + std::to_string(k) + "'s ";
        Question question;
        // Block 1 becomes question 4 and block 72 becomes question 75, the last answer slot.
        question.number = k + kBuiltInQuestionCount;
        question.profileLines = in.count(block + "profile line count", 1, kMostWordingLines);
        question.matchLines = in.count(block + "match line count", 0, kMostWordingLines);
        question.answerCount = in.count(block + "answer count", 1, 32767);
        // Counted in every mode, even for blocks that are not kept, because matchCountDisagreement
        // needs the full total.
        if (question.matchLines > 0) ++q.matchBlocks;

        // In Match mode a block with no match wording is not kept, so neighbours in questions need
        // not have consecutive numbers; number gives the answer slot, not the position.
        const bool kept = keep == QuestKeep::Profile || (keep == QuestKeep::Match && question.matchLines > 0);
        std::vector<std::string>* wording = kept ? &question.wording : nullptr;
        in.lines(question.profileLines, block + "profile wording", keep == QuestKeep::Profile ? wording : nullptr);
        in.lines(question.matchLines, block + "match wording", keep == QuestKeep::Match ? wording : nullptr);
        in.lines(question.answerCount, block + "answer", kept ? &question.answers : nullptr, kMostAnswers);
        if (kept) q.questions.push_back(std::move(question));
    }
    return q;
}

void requireMatchCount(const Questionnaire& q, std::string_view fileName)
{
    // Only zero is refused; a negative count passes here and is described by
    // matchCountDisagreement.
    if (q.matchQuestionCount == 0)
        fail(ErrorCode::DivisionByZero, "checking line 2 (the match question count: 0, the percentage divides by it) of",
             std::string(fileName));
}

std::string matchCountDisagreement(const Questionnaire& q, std::string_view fileName)
{
    // With 8 blocks counted, a stated 10 gives "stay below 100" and a stated 5 gives "can pass
    // 100".
    if (q.matchQuestionCount == q.matchBlocks) return {};
    return std::string(fileName) + " line 2 says " + std::to_string(q.matchQuestionCount) +
           " questions have match wording, but " + std::to_string(q.matchBlocks) +
           (q.matchBlocks == 1 ? " block has" : " blocks have") + ": match percentages " +
           (q.matchQuestionCount > q.matchBlocks ? "stay below 100"
            : q.matchQuestionCount > 0        ? "can pass 100"
                                              : "come out below 0, so nobody is listed");
}

}  // namespace hw
