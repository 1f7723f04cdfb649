// The QUEST.DAT reader on any bytes at all, for each kind of reader: it either reads
// the file or fails with a Failure, and whatever it keeps is within what the question
// screen can show.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/quest_file.h"
#include "platform/failure.h"

namespace {

// Lines as the text reader splits them: CR LF, LF or CR ends a line, Ctrl-Z the file.
hw::LineSource linesOf(std::string_view bytes)
{
    return [bytes, at = std::size_t{0}]() mutable -> std::optional<std::string> {
        if (at >= bytes.size()) return std::nullopt;
        std::string line;
        while (at < bytes.size()) {
            const char c = bytes[at++];
            if (c == '\x1a') {
                at = bytes.size();
                break;
            }
            if (c == '\n') break;
            if (c == '\r') {
                if (at < bytes.size() && bytes[at] == '\n') ++at;
                break;
            }
            line.push_back(c);
        }
        return line;
    };
}

void check(bool ok)
{
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (hw::QuestKeep keep : {hw::QuestKeep::CountsOnly, hw::QuestKeep::Profile, hw::QuestKeep::Match}) {
        try {
            const hw::Questionnaire q = hw::readQuestionnaire(linesOf(bytes), keep);
            check(q.questionCount >= 0 && q.questionCount <= hw::kMostQuestionBlocks);
            check(q.matchBlocks <= q.questionCount);
            for (const hw::Question& question : q.questions) {
                check(question.number >= 4 && question.number <= 75);
                check(!question.wording.empty() && question.wording.size() <= hw::kMostWordingLines);
                check(!question.answers.empty() && question.answers.size() <= hw::kMostAnswers);
            }
            try {
                hw::requireMatchCount(q);
                check(q.matchQuestionCount != 0);
            } catch (const hw::Failure&) {
                check(q.matchQuestionCount == 0);
            }
            check(hw::matchCountDisagreement(q).empty() == (q.matchQuestionCount == q.matchBlocks));
        } catch (const hw::Failure&) {
        }
    }
    return 0;
}
