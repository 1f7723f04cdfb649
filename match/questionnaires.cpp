#include "match/questionnaires.h"

#include "datafiles/quest_file.h"
#include "screenkit/door_context.h"
#include "match/question_screen.h"

namespace hw {

void ASKPROFILE(DoorContext& d)
{
    // Read (and checked) before the first question, so that a damaged file stops the
    // call before the caller has answered anything.
    const Questionnaire file = readQuestionnaire(QuestKeep::Profile);
    std::string& answers = d.caller.member.answers;
    answers.resize(75, ' ');
    for (const Question& q : builtInQuestions())
        answers[static_cast<std::size_t>(q.number - 1)] = askQuestion(d, q.number, q, AnswerKind::Profile)[0];
    for (const Question& q : file.questions)
        answers[static_cast<std::size_t>(q.number - 1)] = askQuestion(d, q.number, q, AnswerKind::Profile)[0];
}

void ASKMATCH(DoorContext& d)
{
    auto& slots = d.caller.match.answers;
    slots[0] = slots[1] = slots[2] = "...";
    const Questionnaire file = readQuestionnaire(QuestKeep::Match);
    int shown = 0;
    for (const Question& q : file.questions)
        slots[static_cast<std::size_t>(q.number - 1)] = askQuestion(d, ++shown, q, AnswerKind::Match);
}

}  // namespace hw
