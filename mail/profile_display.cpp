#include "mail/profile_display.h"

#include <vector>

#include "datafiles/quest_file.h"
#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "mail/labelled_field.h"
#include "screenkit/key_wait.h"

namespace hw {

namespace {

using namespace colour;

// The answers fill rows 13 to 21: nine rows, three for each question of one line.
constexpr int kFirstAnswerRow = 13;
constexpr int kAnswerRows = 9;
constexpr char kRule = '\x16';


void heading(DoorKit& k, const ProfileShown& p)
{
    CLRLNS(k, 8, 9);
    CURSORAT(k, 8, 1);
    putLabelled(k, "         Name: ", p.name);
    NEWLINES(k, 1);
    putLabelled(k, "City/Province: ", p.city);
    NEWLINES(k, 1);
    putLabelled(k, " Last Date On: ", p.date);
    putLabelled(k, "   Last Time On: ", p.time);
    NEWLINES(k, 1);
    PUTANSI(k, brightMagenta);
    PUTSTR(k, std::string(47, kRule), 0, 1);
    NEWLINES(k, 1);
}

void biography(DoorKit& k, const ProfileShown& p)
{
    PUTANSI(k, cyan);
    const std::string& first = p.bio[0];
    const bool notYet = first == std::string(kBioLineWidth, '.');
    // The field is read without its trailing blanks: 75 blanks read as nothing.
    const bool declined = first.find_first_not_of(' ') == std::string::npos;
    if (notYet || declined) {
        PUTANSI(k, brightGreen);
        PUTSTR(k, p.name);
        PUTANSI(k, brightYellow);
        PUTSTR(k, notYet ? " has not yet entered a Bio." : " doesn't want to share a Bio at the moment!", 1, 1);
        NEWLINES(k, 1);
        PRESSKEY(k);
        CLRLNS(k, 13, 13);
        return;
    }
    SHOWCURSOR(k, false);
    for (const std::string& line : p.bio) PUTSTR(k, padded(line, kBioLineWidth), 0, 1);
    NEWLINES(k, 1);
    SHOWCURSOR(k, true);
    PRESSKEY(k);
}

// The number in three columns, the wording, then the member's letter and its answer.
void showQuestion(DoorKit& k, const Question& q, char letter)
{
    PUTANSI(k, brightYellow);
    const std::string number = std::to_string(q.number);
    PUTSTR(k, std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + ". ");
    PUTANSI(k, brightWhite);
    for (std::size_t i = 0; i < q.wording.size(); ++i) PUTSTR(k, (i ? "     " : "") + q.wording[i], 0, 1);
    PUTANSI(k, brightYellow);
    PUTSTR(k, std::string("     ") + letter + ". ");
    PUTANSI(k, brightCyan);
    // A slot never answered (a blank, the "." of a deleted member) names no answer.
    const int n = static_cast<unsigned char>(letter) - 64;
    if (n >= 1 && n <= static_cast<int>(q.answers.size())) PUTSTR(k, q.answers[static_cast<std::size_t>(n - 1)]);
    NEWLINES(k, 1);
    NEWLINES(k, 1);
}

// "MORE?" at row 22: false when the caller has seen enough.
bool more(DoorContext& d)
{
    DoorKit& k = d.kit;
    PROMPTLINE(d, 22, 2);
    const int key = waitForKey(d, "YN\r");
    CURSORAT(k, 22, 20);
    BACKSPACE(k, 20);
    if (key == 'N') {
        CURSORAT(k, 22, 1);
        return false;
    }
    CLRLNS(k, 12, 21);
    CURSORAT(k, kFirstAnswerRow, 1);
    return true;
}

void answers(DoorContext& d, const ProfileShown& p)
{
    DoorKit& k = d.kit;
    CLRLNS(k, 13, 21);
    CURSORAT(k, kFirstAnswerRow, 1);
    const Questionnaire file = readQuestionnaire(QuestKeep::Profile);
    std::vector<Question> questions(builtInQuestions().begin(), builtInQuestions().end());
    questions.insert(questions.end(), file.questions.begin(), file.questions.end());

    // Rows used on this page: each question takes its wording, its answer and a blank row.
    int used = 0;
    for (const Question& q : questions) {
        const int rows = static_cast<int>(q.wording.size()) + 2;
        // Questions of one line fill the page exactly; one of more lines that would run
        // past it waits for the next page.
        if (used > 0 && used + rows > kAnswerRows) {
            if (!more(d)) return;
            used = 0;
        }
        const std::size_t slot = static_cast<std::size_t>(q.number - 1);
        showQuestion(k, q, slot < p.answers.size() ? p.answers[slot] : ' ');
        used += rows;
        if (used == kAnswerRows) {
            if (!more(d)) return;
            used = 0;
        }
    }
}

}  // namespace

ProfileShown profileOf(const MemberRecord& m, bool fullWidth)
{
    auto field = [fullWidth](const std::string& value, std::size_t width) {
        return fullWidth ? padded(value, width) : value;
    };
    return {field(m.name, kNameWidth), field(m.city, kCityWidth), field(m.lastDate, kDateWidth),
            field(m.lastTime, kTimeWidth), m.answers, m.bio};
}

void ShowProfile(DoorContext& d, const ProfileShown& p)
{
    heading(d.kit, p);
    biography(d.kit, p);
    answers(d, p);
    PRESSKEY(d.kit);
}

}  // namespace hw
