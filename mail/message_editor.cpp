/*
 * Lets the caller type a message line by line and then work on it through one-letter commands
 * until it is saved or abandoned. run() starts with text entry, then alternates between listing
 * the lines and asking for a command; a command that leaves the message open returns nothing, and
 * the list is drawn again. Changes are made directly in the caller's vector, so after Quit it
 * still holds the lines. Text entry and continuing share a counter that says where the next line
 * falls on the page. Wrapping, reading line numbers and replacing text are left to the functions
 * of message_lines.
 */
#include "mail/message_editor.h"

#include <optional>
#include <string>

#include "datafiles/mail_files.h"
#include "screenkit/door_context.h"
#include "screenkit/help_screens.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/keep_case.h"
#include "doorlayer/output.h"
#include "mail/message_lines.h"
#include "screenkit/key_wait.h"

namespace hw {

namespace {

using namespace colour;

constexpr int kMaxLines = kMaxMessageLines;
constexpr int kListingPage = 9;   // lines a listing shows on rows 12 to 20
constexpr int kContinuePage = 7;  // lines the entry area shows on rows 15 to 21
constexpr int kEntryPageEnd = 8;  // the entry-area counter that starts a new page
constexpr const char* kRuler =
    "   |----|----|----|----|----|----|----|----|----|----|----|----|----|----|----|";

struct Piece {
    const char* colour;
    const char* text;
};

// Keeps references to the context, the lines and the redraw callback, so it must not outlive them;
// editMessage uses it as a temporary within one call.
class MessageEditor {
public:
    MessageEditor(DoorContext& d, std::vector<std::string>& lines, const std::function<void()>& redrawTop)
        : d_(d), k_(d.kit), lines_(lines), redrawTop_(redrawTop)
    {
    }

    EditorEnd run()
    {
        // The cursor is not placed here: the first banner starts wherever the caller left it,
        // while continueEntry puts it on row 12.
        banner();
        textEntry();
        for (;;) {
            // textEntry stores no empty line, so a single empty line is one that editing has
            // blanked; it leads back to text entry. A message with no lines at all does reach the
            // command prompt.
            if (lines_.size() == 1 && lines_[0].empty()) {
                continueEntry();
                continue;
            }
            listing();
            if (const auto end = commandPrompt()) return *end;
        }
    }

private:
    void put(std::initializer_list<Piece> pieces)
    {
        for (const Piece& p : pieces) {
            PUTANSI(k_, p.colour);
            PUTSTR(k_, p.text);
        }
    }

    void putText(const char* colour, const std::string& text, int newline = 0)
    {
        PUTANSI(k_, colour);
        PUTSTR(k_, text, 0, newline);
    }

    void banner()
    {
        putText(brightCyan, "You have 40 lines available to you for your message.", 1);
        put({{yellow, "Press "}, {brightWhite, "<"}, {brightGreen, "Enter"}, {brightWhite, "> "},
             {yellow, "on a vacant line to terminate text entry."}});
        NEWLINES(k_, 1);
        putText(white, kRuler, 1);
    }

    // Lines are numbered from 1, as on the screen. The number is not checked here, so the
    // dialogues compare it with count() first.
    std::string& line(int n) { return lines_[static_cast<std::size_t>(n - 1)]; }
    int count() const { return static_cast<int>(lines_.size()); }

    int nextKey() { return textEntryKey(d_); }

    // Lines from count() + 1 on, until Enter on an empty line or the 40th line.
    void textEntry()
    {
        KeepCase keep(k_.session);
        std::string carried;
        for (int n = count() + 1; n <= kMaxLines; ++n) {
            // Seven stored lines bring the counter from 1 to 8; the area is then cleared and entry
            // goes on at row 15.
            if (entryCounter_ == kEntryPageEnd) {
                entryCounter_ = 1;
                CLRLNS(k_, 15, 23);
                CURSORAT(k_, 15, 1);
            }
            putText(brightRed, std::to_string(n) + (n < 10 ? " " : ""));
            putText(brightWhite, "> ");
            // The carried word is shown and also becomes the start of the new line, so Backspace
            // can remove it like typed text.
            putText(cyan, carried);
            std::string text = std::move(carried);
            // A moved-from string has no guaranteed content, hence the explicit clear.
            carried.clear();
            for (;;) {
                const int key = nextKey();
                // Printable ASCII enters the text; apart from Backspace and Enter, other keys are
                // ignored.
                if (key >= 32 && key <= 126) {
                    text.push_back(static_cast<char>(key));
                    PUTCHAR(k_, key);
                    if (text.size() < kMessageLineWidth) continue;
                    // The last line has no next one to carry a word to: it keeps all it holds.
                    if (n < kMaxLines) {
                        WrappedLine w = wrapFullLine(text);
                        // The word that moves has already been echoed at the end of this row. It
                        // is rubbed out here and printed again in front of the next line.
                        if (w.erase > 0) BACKSPACE(k_, w.erase);
                        text = std::move(w.line);
                        carried = std::move(w.carried);
                    }
                    break;
                }
                if (key == 8) {
                    if (!text.empty()) {
                        BACKSPACE(k_, 1);
                        text.pop_back();
                    }
                } else if (key == 13) {
                    break;
                }
            }
            NEWLINES(k_, 1);
            // An empty line ends the entry and is not stored. This also holds when a carried word
            // was backspaced away before Enter.
            if (text.empty()) return;
            lines_.push_back(std::move(text));
            ++entryCounter_;
            if (n == kMaxLines) return;
        }
    }

    void listing()
    {
        CLRLNS(k_, 12, 23);
        CURSORAT(k_, 12, 1);
        for (int n = 1; n <= count(); ++n) {
            if (n > 1 && (n - 1) % kListingPage == 0) {
                NEWLINES(k_, 1);
                CLRLNS(k_, 12, 23);
                CURSORAT(k_, 12, 1);
            }
            putText(brightRed, std::to_string(n));
            putText(brightWhite, "> ");
            putText(cyan, line(n), 1);
        }
    }

    // One command; the editor's end when the command was S or Q.
    std::optional<EditorEnd> commandPrompt()
    {
        bool lineFeed = true;
        for (;;) {
            // Skipped after an unknown command, so repeated wrong keys add no further line feeds.
            if (lineFeed) NEWLINES(k_, 1);
            PROMPTLINE(d_, 22, 4);
            const std::string answer = GETLINE(k_, 1);
            CLRLNS(k_, 21, 23);
            // Enter alone gives an empty answer and is treated like L. That case has nothing to do
            // itself, since run() lists the lines after every nullopt.
            const char c = answer.empty() ? '\r' : answer[0];
            switch (c) {
            case 'C': continueEntry(); return std::nullopt;
            case 'D':
                CURSORAT(k_, 12, 1);
                listing();
                deleteDialogue();
                return std::nullopt;
            case 'E':
                CURSORAT(k_, 12, 1);
                listing();
                editDialogue();
                return std::nullopt;
            case 'L':
            case '\r': return std::nullopt;
            case 'Q': return EditorEnd::Quit;
            case 'S': return EditorEnd::Save;
            case 'H':
                HELPSCREEN(d_, kEditorHelp);
                redrawTop_();
                return std::nullopt;
            default:
                // Only the sysop hears it: the caller just gets the prompt again.
                putLocal(k_, "\a");
                lineFeed = false;
            }
        }
    }

    void continueEntry()
    {
        CLRLNS(k_, 12, 20);
        CURSORAT(k_, 12, 1);
        banner();
        CURSORAT(k_, 15, 1);
        int onPage = 0;
        for (int n = 1; n <= count(); ++n) {
            // The check comes before the next line is printed, so seven lines go by without a key
            // and an eighth asks for one.
            if (onPage == kContinuePage) {
                NEWLINES(k_, 1);
                PRESSKEY(k_);
                CLRLNS(k_, 15, 23);
                CURSORAT(k_, 15, 1);
                onPage = 0;
            }
            putText(brightRed, (n < 10 ? " " : "") + std::to_string(n));
            putText(brightWhite, "> ");
            putText(cyan, line(n), 1);
            ++onPage;
        }
        // The entry goes on below the lines just listed, and its page ends where a new
        // message's would: at row 22.
        entryCounter_ = onPage + 1;
        textEntry();
    }

    void putExitPrompt(const char* question, const char* key, const char* keyColour)
    {
        NEWLINES(k_, 1);
        put({{brightYellow, question}, {brightWhite, "<"}, {keyColour, key}, {brightWhite, "> "},
             {brightYellow, "to exit "}});
        putText(brightRed, std::string(HEARTS) + " ");
        putText(brightWhite, "> ");
    }

    bool confirmed()
    {
        PROMPTLINE(d_, 23, 5);
        // Whatever is not N counts as yes, Enter included.
        return waitForKey(d_, "YN\r") != 'N';
    }

    void deleteDialogue()
    {
        putExitPrompt("Which Line(s) # to delete (i.e 2 or 3-6)  ", "Enter", brightGreen);
        // Five characters are just enough for two two-digit numbers, such as 12-15.
        const DeleteAnswer a = readDeleteAnswer(GETLINE(k_, 5));
        CLRLNS(k_, 12, 23);
        CURSORAT(k_, 12, 1);
        if (a.range) {
            for (int n = a.first; n <= a.last; ++n) {
                if (n < 1 || n > count()) return;
                putText(brightRed, std::string(HEARTS) + " ");
                putText(brightWhite, "> " + line(n), 1);
            }
        } else {
            if (a.first < 1 || a.first > count()) return;
            putText(brightRed, "\x03");
            putText(brightWhite, "> ");
            putText(brightCyan, line(a.first), 1);
        }
        // For 3-6 the count is 4. A range typed backwards, such as 6-3, prints no lines and gives
        // a count of -2, for which deleteLines removes nothing.
        if (confirmed()) deleteLines(lines_, a.first, a.last - a.first + 1);
    }

    void editDialogue()
    {
        for (;;) {
            int n;
            std::string answer;
            {
                // The inner block ends KeepCase before confirmed() waits for its capital Y or N.
                KeepCase keep(k_.session);
                putExitPrompt("Enter the line # to edit or ", "Return", green);
                const std::string number = GETLINE(k_, 2);
                if (number.empty()) return;
                CLRLNS(k_, 12, 23);
                CURSORAT(k_, 12, 1);
                n = typedLineNumber(number);
                // A number outside the message ends the dialogue, as Enter alone does; line(n)
                // below relies on this check.
                if (n < 1 || n > count()) return;
                NEWLINES(k_, 1);
                PUTSTR(k_, "   " + line(n), 0, 1);
                NEWLINES(k_, 1);
                put({{brightYellow, "Enter "}, {brightGreen, "TEXT "}, {brightYellow, "to replace"}, {brightWhite, ";"},
                     {brightGreen, "TEXT "}, {brightYellow, "to insert "}, {brightWhite, "("}, {brightBlue, "TEXT"},
                     {brightWhite, ";"}, {brightBlue, "TEXT"}, {brightWhite, ")"}});
                NEWLINES(k_, 1);
                putText(brightRed, std::string(HEARTS) + " ");
                putText(brightWhite, "> ");
                answer = getLineAsTyped(k_, 76);
            }
            const auto edited = editLine(line(n), answer);
            // No semicolon, or a search text that is not in the line, ends the dialogue with the
            // line unchanged.
            if (!edited) return;
            NEWLINES(k_, 1);
            PUTSTR(k_, "   " + *edited, 0, 1);
            NEWLINES(k_, 1);
            if (confirmed()) line(n) = *edited;
            CURSORAT(k_, 12, 1);
            // The lines are listed whether or not the change was accepted, and the next line
            // number is asked for below them.
            listing();
        }
    }

    DoorContext& d_;
    DoorKit& k_;
    std::vector<std::string>& lines_;
    const std::function<void()>& redrawTop_;
    int entryCounter_ = 1;  // lines entered on the entry area's current page, plus one
};

}  // namespace

EditorEnd editMessage(DoorContext& d, std::vector<std::string>& lines, const std::function<void()>& redrawTop)
{
    return MessageEditor(d, lines, redrawTop).run();
}

}  // namespace hw
