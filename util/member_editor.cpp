/*
 * Lets the sysop page through the member records, look at a member's answers, edit five fields or
 * delete the member. EDITUSERS opens the three files, checks the member count and then turns keys
 * into calls on one Editor, which holds the current record number. Records are read again for each
 * display, so the screen follows what is in the file. Edits and deletions both go through
 * Editor::change, which writes the member and its index entry together and notes how far a failed
 * write got.
 */
#include "util/member_editor.h"

#include <array>
#include <functional>

#include "datafiles/member_files.h"
#include "doorlayer/local_screen.h"
#include "util/edit_field.h"
#include "util/file_access.h"
#include "util/pictures.h"
#include "util/util_screen.h"

namespace hw {

namespace {

struct EditorField {
    int row, col, width;
};
// In edit order: name, lastDate, city, lastTime, password.
constexpr std::array<EditorField, 5> kFields = {{{4, 14, 32}, {4, 64, 10}, {5, 18, 30}, {6, 64, 5}, {7, 13, 12}}};
// The password's place in kFields and fieldsOf: show draws it as asterisks and edit tells
// EDITFIELD which field it is.
constexpr std::size_t kPassword = 4;

// The order must match kFields and setFields, since the three are tied together by index alone; a
// swap would write one field's text into another.
std::array<std::string, 5> fieldsOf(const MemberRecord& m) { return {m.name, m.lastDate, m.city, m.lastTime, m.password}; }

void setFields(MemberRecord& m, const std::array<std::string, 5>& f)
{
    m.name = f[0];
    m.lastDate = f[1];
    m.city = f[2];
    m.lastTime = f[3];
    m.password = f[4];
}

// Cuts a longer text as well as filling a shorter one, so a value stays inside its place on the
// screen and covers what the previous member left there.
std::string padded(std::string text, int width)
{
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
}

// Holds references only, so the files must stay open as long as it is used. n stays within 2 to
// total, record 1 being the header, and total is not read again while the editor runs.
struct Editor {
    UtilContext& u;
    RecordFile& usersDat;
    RecordFile& usersIdx;
    RecordFile& matchDat;
    long total;
    long n = 2;

    void show()
    {
        const MemberRecord m = readMember(usersDat, n);
        printRunsAt(u, 2, 10,
                    {{pc::white, " " + std::to_string(n) + " "},
                     {pc::brightCyan, "of "},
                     {pc::white, " " + std::to_string(total) + " "},
                     {pc::white, "   "}});
        const auto values = fieldsOf(m);
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            const std::string shown = i == kPassword ? std::string(values[i].size(), '*') : values[i];
            printAt(u, kFields[i].row, kFields[i].col, pc::white, padded(shown, kFields[i].width));
        }
        for (std::size_t i = 0; i < kBioLineCount; ++i)
            printAt(u, 11 + static_cast<int>(i), 3, pc::cyan, padded(m.bio[i], kBioLineWidth));
    }

    // Draws over the member screen and puts it back after a key, so the saved and restored corners
    // must be the same. `match` chooses the answers from MATCH.DAT instead of the member's own.
    void answersBox(bool match)
    {
        VideoMemory& v = u.screen.video();
        ScreenArea under;
        SAVEAREA(v, 4, 7, 20, 74, under);
        SHOWIMAGE(u, answersBoxPicture(match), 4, 7);
        const MemberRecord m = readMember(usersDat, n);
        const MatchRecord mr = readMatch(matchDat, n);
        for (std::size_t i = 0; i < kAnswerCount; ++i) {
            // Ten answers go down each column, and columns stand 8 apart: answer index 27 lands on
            // row 13 in the third column, k = 2, which is screen column 28 for match answers and
            // 29 for the member's own.
            const int row = 6 + static_cast<int>(i % 10), k = static_cast<int>(i / 10);
            const int colour = i < 3 ? pc::brightRed : pc::yellow;
            if (match) printAt(u, row, 12 + 8 * k, colour, padded(mr.answers[i], kMatchAnswerWidth));
            else printAt(u, row, 13 + 8 * k, colour, m.answers.substr(i, 1));
        }
        waitKey(u);
        RESTAREA(v, 4, 7, 20, 74, under);
    }

    // The five fields edited until ESC, then written into the record as it stands now.
    void edit()
    {
        // The values are gathered here and nothing reaches the file before the loop ends. Leaving
        // at the first field still writes: the values then go back as EDITFIELD returned them or
        // as they were read.
        auto values = fieldsOf(readMember(usersDat, n));
        bool keepGoing = true;
        // After the password the round starts again at the name. Once EDITFIELD clears keepGoing
        // both loops stop, and the text it returned for that field is kept.
        while (keepGoing) {
            for (std::size_t i = 0; i < kFields.size() && keepGoing; ++i) {
                u.screen.locate(kFields[i].row, kFields[i].col);
                values[i] = EDITFIELD(u, values[i], kFields[i].width, keepGoing, i == kPassword);
            }
        }
        u.screen.video().setCursorVisible(false);
        change([&](MemberRecord& m) { setFields(m, values); });
    }

    // The record and its index entry, which follows its name, as one change: a kill or a
    // failure between the two would leave a member no name logs on as.
    void change(const std::function<void(MemberRecord&)>& apply)
    {
        const std::string record = "Record " + std::to_string(n);
        // Set before the write, so that it holds if the failure comes before anything was
        // recorded. The catch replaces it when `reached` shows that the change was recorded or
        // completed.
        u.failureNote = record + " is as it was.";
        RecordSetState reached = RecordSetState::NotRecorded;
        try {
            updateMemberAndIndex(usersDat, usersIdx, n, apply, &reached);
        } catch (const Failure&) {
            if (reached == RecordSetState::Recorded) u.failureNote = record + " is changed when the files are next opened.";
            if (reached == RecordSetState::Completed) u.failureNote = record + " is changed all the same.";
            // Passed on to utilityMain, whose reportFailure ends the run, so the editor does not
            // go on after a failed write.
            throw;
        }
    }

    void clearDeleteRows()
    {
        blankAt(u, 18, 1, 55);
        blankAt(u, 19, 1, 80);
    }

    // Overwrites the record in place rather than taking it out, so the other members keep their
    // numbers and the deleted one can still be paged to. MATCH.DAT is not written here.
    void remove()
    {
        printAt(u, 18, 1, pc::brightRed + pc::blink, "You are about to DELETE this user.");
        printRunsAt(u, 19, 1,
                    {{pc::white, "Deleted records can NOT be recovered!"},
                     {pc::yellow, "  Continue? "},
                     {pc::white, "("},
                     {pc::brightRed, "Y"},
                     {pc::white, "/"},
                     {pc::brightRed, "n"},
                     {pc::white, ") "}});
        const PcKey k = waitKey(u);
        // Makes 'y' (121) into 'Y' (89). Only Y deletes; a key without a character gives 0 and,
        // like the rest, leaves the record alone.
        const char c = k.ch >= 'a' && k.ch <= 'z' ? static_cast<char>(k.ch - 32) : static_cast<char>(k.ch);
        if (c == 'Y') {
            clearDeleteRows();
            // The index entry is marked too: with the member's name still in it, the door
            // would find the deleted record at the next log-on under that name, with an
            // empty password that any caller of the name could give.
            change([](MemberRecord& m) {
                m.name = "*DELETED*";
                m.city = m.password = m.lastDate = m.lastTime = "";
                m.answers = std::string(kAnswerCount, '.');
                m.readCount = "";
                for (std::size_t i = 0; i + 1 < kBioLineCount; ++i) m.bio[i] = "";
                // Makes a last line of 75 characters, with END in the final three; the lines
                // before it are emptied.
                m.bio[kBioLineCount - 1] = std::string(72, ' ') + "END";
            });
            return;
        }
        beep(u);
        if (c == 'N') {
            printAt(u, 19, u.screen.col(), pc::brightGreen, "User NOT deleted!");
            PAUSE(u);
        }
        clearDeleteRows();
    }
};

// Draws the message box itself, because the main menu opens this item without one.
void noUsers(UtilContext& u)
{
    WORKBOX(u);
    printAt(u, 22, 5, pc::brightRed, "There are NO Users to Edit yet!");
    printRunsAt(u, 23, 5, kPressAnyKeyInside);
    beep(u, 3);
    waitKey(u);
}

}  // namespace

void EDITUSERS(UtilContext& u)
{
    u.screen.viewAll();
    u.screen.color(pc::lightGrey);
    u.screen.cls();
    // All three are checked before the first is opened, so a missing one stops the editor before
    // an open could create it.
    for (std::string_view name : {kUsersDatName, kUsersIdxName, kMatchDatName}) requireFile(name);
    RecordFile usersDat(u.os.files, kUsersDatName, kUsersDatLength);
    RecordFile usersIdx(u.os.files, kUsersIdxName, kUsersIdxLength);
    RecordFile matchDat(u.os.files, kMatchDatName, kMatchDatLength);
    const long total = checkedLastRecord(usersDat, checkedUsersHeader(usersDat).highestRec);
    SHOWIMAGE(u, memberEditorPicture(), 1, 1);
    // The header alone makes 1, so a total below 2 means there is no member to show and n = 2
    // would name no record.
    if (total < 2) {
        noUsers(u);
        return;
    }
    Editor e{u, usersDat, usersIdx, matchDat, total};
    for (;;) {
        e.show();
        showNow(u);
        const PcKey k = waitKey(u);
        // A key of two codes counts as its second read as a character: Up is H, Down P,
        // PgDn Q and PgUp I.
        const char c = static_cast<char>(k.ch != 0 ? k.ch : k.scan);
        // Letters count as capitals only; utilityMain keeps Caps Lock on for the run. By the same
        // mapping a typed H or P opens an answers box, and PgDn leaves the editor.
        switch (c) {
        // Paging wraps at both ends: with a total of 40, + on 40 goes to 2 and - on 2 goes to 40.
        case '+': e.n = e.n + 1 > total ? 2 : e.n + 1; break;
        case '-': e.n = e.n - 1 < 2 ? total : e.n - 1; break;
        case 'E': e.edit(); break;
        case 'D': e.remove(); break;
        // Nothing is left to save here, since each edit or deletion was written when it was made.
        case 'Q': return;
        case 'H': e.answersBox(false); break;
        case 'P': e.answersBox(true); break;
        default: beep(u, 3); break;
        }
    }
}

}  // namespace hw
