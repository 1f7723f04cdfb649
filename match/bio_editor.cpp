/*
 * Lets the caller type, list and change the eight lines of a biography. The editor works straight
 * on the caller's member record through lines_, so a change is in it at once; run() keeps a copy
 * from the start and puts it back on Q. Text entry comes first, then a loop lists the lines and
 * carries out one command at a time. q_, the number of lines in use, is set by text entry and
 * lowered by deleting, and it is the limit for the line numbers that editing and deleting accept.
 */
#include "match/bio_editor.h"

#include <array>
#include <string>

#include "datafiles/fields.h"
#include "datafiles/text_number.h"
#include "screenkit/door_context.h"
#include "screenkit/help_screens.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/keep_case.h"
#include "doorlayer/output.h"
#include "screenkit/key_wait.h"

namespace hw {

namespace {

using namespace colour;

constexpr int kLines = 8;
constexpr std::size_t kWidth = 75;
// Behind the four columns of putNumber() the first bar stands just before the text, and the later
// bars mark characters 5, 10, 15 and on.
constexpr const char* kRuler =
    "   |----|----|----|----|----|----|----|----|----|----|----|----|----|----|----|";

// The value of a typed line number; anything that is not one reads 0.
int typedNumber(std::string_view text)
{
    const double v = basicVal(text);
    // The range is tested before the cast, because converting a double that an int cannot hold is
    // undefined.
    return v > -100000 && v < 100000 ? static_cast<int>(roundHalfEven(v)) : 0;
}

class BioEditor {
public:
    explicit BioEditor(DoorContext& d) : d_(d), k_(d.kit), lines_(d.caller.member.bio) {}

    BioEnd run()
    {
        // Taken before text entry, which already overwrites lines, so Q goes back to the biography
        // as it was on entering.
        const std::array<std::string, kLines> before = lines_;
        PUTANSI(k_, "\x1b[1;33m");
        PUTSTR(k_, "   O.K, here's your chance to tell everyone a little something about yourself!", 0, 1);
        PUTSTR(k_, "   This little Bio will be shown to those browsing your questionnaire answers.", 0, 1);
        NEWLINES(k_, 1);
        instructions();
        textEntry(1);
        for (;;) {
            listing();
            PROMPTLINE(d_, 23, 4);
            const int command = waitForKey(d_, "CDEHLSQ\r");
            CLRLNS(k_, 21, 21);
            CLRLNS(k_, 23, 23);
            switch (command) {
            case 'C': continueEntry(); break;
            case 'E': edit(); break;
            case 'D': remove(); break;
            case 'H': help(); break;
            case 'S':
            case 'Q':
                if (command == 'Q') lines_ = before;
                CLRLNS(k_, 8, 23);
                CURSORAT(k_, 8, 1);
                return command == 'S' ? BioEnd::Saved : BioEnd::Abandoned;
            default: break;  // L and Enter list the lines again
            }
        }
    }

private:
    void instructions()
    {
        PUTANSI(k_, brightCyan);
        PUTSTR(k_, "You have 8 lines available to you for your Bio.", 0, 1);
        PUTANSI(k_, yellow);
        PUTSTR(k_, "Press ");
        PUTANSI(k_, brightWhite);
        PUTSTR(k_, "<");
        PUTANSI(k_, brightGreen);
        PUTSTR(k_, "Enter");
        PUTANSI(k_, brightWhite);
        PUTSTR(k_, "> ");
        PUTANSI(k_, yellow);
        PUTSTR(k_, "on a vacant line to terminate text entry.", 0, 1);
        PUTANSI(k_, white);
        PUTSTR(k_, kRuler, 0, 1);
    }

    void putNumber(int n)
    {
        PUTANSI(k_, brightRed);
        PUTSTR(k_, " " + std::to_string(n));
        PUTANSI(k_, brightWhite);
        PUTSTR(k_, "> ");
        PUTANSI(k_, cyan);
    }

    void putLine(int n)
    {
        putNumber(n);
        PUTSTR(k_, line(n), 0, 1);
    }

    std::string& line(int n) { return lines_[static_cast<std::size_t>(n - 1)]; }

    int nextKey() { return textEntryKey(d_); }

    void textEntry(int first)
    {
        std::string carried;
        for (int n = first; n <= kLines; ++n) {
            putNumber(n);
            PUTSTR(k_, carried);
            std::string text = std::move(carried);
            // A moved-from string may hold anything, so it is emptied before it can be carried on
            // again.
            carried.clear();
            bool full = false;
            for (;;) {
                const int key = nextKey();
                if (key == 13) break;
                if (key == 8) {
                    if (!text.empty()) {
                        BACKSPACE(k_, 1);
                        text.pop_back();
                    }
                } else if (key >= 32 && key <= 126) {
                    text.push_back(static_cast<char>(key));
                    PUTCHAR(k_, key);
                    if (text.size() == kWidth) {
                        full = true;
                        break;
                    }
                }
            }
            if (full && n < kLines) {
                // The last blank after the first character ends the line; the word
                // after it starts the next one. A line without such a blank breaks
                // after its 75th character. The last line has no next one to carry a
                // word to, so it keeps all it holds.
                const auto blank = text.rfind(' ');
                // With the last blank as the 70th of 75 characters, the line keeps 70, five are
                // carried and five are wiped from the screen. A blank in the 75th place carries
                // nothing, and the next line starts empty.
                if (blank != std::string::npos && blank > 0) {
                    carried = text.substr(blank + 1);
                    text.erase(blank + 1);
                    if (!carried.empty()) BACKSPACE(k_, static_cast<int>(carried.size()));
                    carried = trimBlanks(carried);
                }
            }
            NEWLINES(k_, 1);
            const bool vacant = text.empty();
            line(n) = std::move(text);
            if (vacant) {
                q_ = n - 1;
                return;
            }
        }
        // Reached only when the eighth line ends with something in it.
        q_ = kLines;
    }

    void listing()
    {
        CLRLNS(k_, 8, 23);
        CURSORAT(k_, 11, 1);
        for (int n = 1; n <= q_; ++n) putLine(n);
        NEWLINES(k_, 1);
    }

    void continueEntry()
    {
        CLRLNS(k_, 11, 20);
        CURSORAT(k_, 11, 1);
        instructions();
        for (int n = 1; n <= q_; ++n) putLine(n);
        // With three lines in use entry goes on at the fourth; with all eight it is skipped and
        // run() lists them again.
        if (q_ < kLines) textEntry(q_ + 1);
    }

    void putExitPrompt(const char* question, const char* key, const char* keyColour)
    {
        PUTANSI(k_, brightYellow);
        PUTSTR(k_, question);
        PUTANSI(k_, brightWhite);
        PUTSTR(k_, "<");
        PUTANSI(k_, keyColour);
        PUTSTR(k_, key);
        PUTANSI(k_, brightWhite);
        PUTSTR(k_, "> ");
        PUTANSI(k_, brightYellow);
        PUTSTR(k_, "to exit ");
        putHeartsPrompt();
    }

    void putHeartsPrompt()
    {
        PUTANSI(k_, brightRed);
        PUTSTR(k_, std::string(HEARTS) + " ");
        PUTANSI(k_, brightWhite);
        PUTSTR(k_, "> ");
    }

    // Only N refuses; Enter counts as yes.
    bool confirmed()
    {
        PROMPTLINE(d_, 23, 5);
        return waitForKey(d_, "YN\r") != 'N';
    }

    // Search and replace in one line, again and again until the caller leaves.
    void edit()
    {
        // Every way out returns to run(), which lists the lines again; only a finished
        // replacement, confirmed or not, asks for another line number.
        for (;;) {
            listing();
            putExitPrompt("Enter the line # to edit or ", "Return", green);
            const std::string number = GETLINE(k_, 2);
            if (number.empty()) return;
            CLRLNS(k_, 12, 23);
            CURSORAT(k_, 13, 1);
            const int n = typedNumber(number);
            if (n < 1 || n > q_) return;
            NEWLINES(k_, 1);
            PUTANSI(k_, cyan);
            PUTSTR(k_, "   " + line(n), 0, 1);
            NEWLINES(k_, 1);
            struct Piece {
                const char* colour;
                const char* text;
            };
            static constexpr Piece kInstruction[] = {
                {brightYellow, "Enter "}, {brightGreen, "TEXT "}, {brightYellow, "to replace"}, {brightWhite, ";"},
                {brightGreen, "TEXT "},   {brightYellow, "to insert "}, {brightWhite, "("}, {brightBlue, "TEXT"},
                {brightWhite, ";"},       {brightBlue, "TEXT"},   {brightWhite, ")"}};
            for (const Piece& p : kInstruction) {
                PUTANSI(k_, p.colour);
                PUTSTR(k_, p.text);
            }
            NEWLINES(k_, 1);
            putHeartsPrompt();
            const std::string answer = GETLINE(k_, 76);
            const auto semicolon = answer.find(';');
            if (semicolon == std::string::npos) return;
            // The first semicolon divides the answer, so the new text may contain further ones:
            // a;b;c puts b;c in place of a.
            const std::string old = answer.substr(0, semicolon);
            const std::string replacement = answer.substr(semicolon + 1);
            // Trailing blanks are left out of the search. As only the end is trimmed, the position
            // found also holds in the full line. An empty old text is found at 0, which inserts
            // the new text at the start.
            const auto at = trimTrailingBlanks(line(n)).find(old);
            if (at == std::string_view::npos) return;
            std::string result = line(n).substr(0, at) + replacement + line(n).substr(at + old.size());
            if (result.size() > kWidth) result.resize(kWidth);
            NEWLINES(k_, 1);
            PUTANSI(k_, cyan);
            PUTSTR(k_, "   " + result, 0, 1);
            NEWLINES(k_, 1);
            if (confirmed()) line(n) = std::move(result);
        }
    }

    void remove()
    {
        listing();
        putExitPrompt("Which Line(s) # to delete (i.e 2 or 3-6)  ", "Enter", green);
        const std::string answer = GETLINE(k_, 5);
        CLRLNS(k_, 12, 23);
        CURSORAT(k_, 12, 1);
        int first, count;
        // 3-6 gives first 3, last 6 and a count of 4; three characters or more without a dash are
        // read as a single number.
        if (answer.size() > 2) {
            const auto dash = answer.find('-');
            first = typedNumber(answer.substr(0, dash));
            const int last = dash == std::string::npos ? first : typedNumber(answer.substr(dash + 1));
            for (int n = first; n <= last; ++n) {
                // One number outside the lines in use ends the command, and nothing is deleted,
                // even if earlier lines of the range were already shown.
                if (n < 1 || n > q_) return;
                putHeartsPrompt();
                PUTSTR(k_, line(n), 0, 1);
            }
            count = last - first + 1;
        } else {
            first = typedNumber(answer);
            if (first < 1 || first > q_) return;
            PUTANSI(k_, brightRed);
            PUTCHAR(k_, 3);
            PUTANSI(k_, brightWhite);
            PUTSTR(k_, "> ");
            PUTANSI(k_, brightCyan);
            PUTSTR(k_, line(first));
            count = 1;
        }
        if (!confirmed()) return;
        for (int i = 0; i < count; ++i) {
            for (int n = first; n < kLines; ++n) line(n) = std::move(line(n + 1));
            line(kLines).clear();
            --q_;
        }
    }

    void help()
    {
        HELPSCREEN(d_, kEditorHelp);
        CLRLNS(k_, 7, 23);
        CURSORAT(k_, 3, 30);
        PUTANSI(k_, brightGreen);
        PUTSTR(k_, "   New User Log-On   ");
    }

    DoorContext& d_;
    DoorKit& k_;
    std::array<std::string, kLines>& lines_;
    int q_ = 0;  // the lines in use
};

}  // namespace

BioEnd BIOEDIT(DoorContext& d)
{
    // Named, so that it lives until run() has returned; a temporary would be gone before the
    // editor started.
    KeepCase keep(d.kit.session);
    return BioEditor(d).run();
}

}  // namespace hw
