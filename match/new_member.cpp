/*
 * Takes a first-time caller from the invitation to a stored member. NEWMEMBER fills CallerProfile
 * step by step, with the name, city and password first, then the bio and the answers to both
 * questionnaires, and writes the records only when all of it is there. The password is typed again
 * after the storing, so that last step changes nothing in the files. The helpers work on screen
 * rows 8 to 23 and clear what they used for the next one.
 */
#include "match/new_member.h"

#include <algorithm>

#include "datafiles/member_files.h"
#include "datafiles/quest_file.h"
#include "screenkit/door_context.h"
#include "screenkit/logoff.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/utilities.h"
#include "match/bio_editor.h"
#include "match/heart_boxes.h"
#include "screenkit/key_wait.h"
#include "match/questionnaires.h"

namespace hw {

namespace {

using namespace colour;

void joining(DoorContext& d)
{
    DoorKit& k = d.kit;
    CLRSCR(k);
    showTitledHeader(d, "New User Log-On", 33);
    CURSORAT(k, 8, 1);
    putHeartBox(k, kJoinBox);
    // The box leaves the cursor on row 18, so these two newlines put the question on row 20, the
    // row cleared below after any other answer.
    NEWLINES(k, 1);
    NEWLINES(k, 1);
    for (;;) {
        PUTANSI(k, brightCyan);
        PUTSTR(k, "Do You Wish To Continue? ");
        PUTANSI(k, brightYellow);
        PUTSTR(k, "(");
        PUTANSI(k, brightRed);
        PUTSTR(k, "Y");
        PUTANSI(k, brightWhite);
        PUTSTR(k, "/");
        PUTANSI(k, brightRed);
        PUTSTR(k, "n");
        PUTANSI(k, brightYellow);
        PUTSTR(k, ") ");
        putHeartsPrompt(k);
        const std::string answer = toCapitals(GETLINE(k, 1));
        // ENTER counts as yes, and small letters are accepted because the answer is raised to
        // capitals first.
        if (answer.empty() || answer == "Y") break;
        if (answer == "N") {
            NEWLINES(k, 1);
            PUTANSI(k, brightWhite);
            PUTSTR(k, "Too Bad!  Maybe Later.", 1, 0);
            WAIT(k, 2);
            // The call ends here, so the loop does not go round again after a no.
            logOff(d, EndCause::Declined);
        }
        CURSORAT(k, 20, 1);
        CLREOL(k);
    }
    CLRLNS(k, 8, 23);
}

// Returns the password chosen, trimmed.
std::string choosePassword(DoorContext& d, const std::string& dropCity)
{
    DoorKit& k = d.kit;
    for (;;) {
        CURSORAT(k, 8, 1);
        PUTANSI(k, brightYellow);
        PUTSTR(k, "Heartwynder Name: ");
        PUTANSI(k, brightGreen);
        PUTSTR(k, toCapitals(d.caller.callerName), 0, 1);
        PUTANSI(k, brightYellow);
        PUTSTR(k, "    Calling From: ");
        PUTANSI(k, brightGreen);
        PUTSTR(k, dropCity, 0, 1);
        NEWLINES(k, 1);
        PUTANSI(k, brightCyan);
        PUTSTR(k, "Enter the PASSWORD you would like to use ");
        PUTANSI(k, brightWhite);
        PUTSTR(k, "(");
        PUTANSI(k, brightMagenta);
        PUTSTR(k, "12 letters max.");
        PUTANSI(k, brightWhite);
        PUTSTR(k, ") ");
        putHeartsPrompt(k);
        std::string password = GETLINE(k, 12);
        // ENTER alone is not accepted as a password: the rows are cleared and the form is drawn
        // again.
        if (password.empty()) {
            CLRLNS(k, 8, 11);
            continue;
        }
        // Trimmed here and again on the retyped entry in passwordCheck, so that blanks around
        // either one cannot make them differ. The limit of 12 has to stay the same in both places
        // too.
        TRIMBOTH(password);
        CURSORAT(k, 11, 1);
        CLREOL(k);
        PUTANSI(k, brightYellow);
        PUTSTR(k, "        PASSWORD: ");
        PUTANSI(k, brightGreen);
        PUTSTR(k, password, 0, 1);
        PROMPTLINE(d, 13, 5);
        // Only capitals answer: small letters are not raised while the wait runs.
        const int was = k.session.keepCase;
        // The setting belongs to the session, so it is put back straight after the wait; otherwise
        // later input would be read with it.
        k.session.keepCase = 1;
        const int key = waitForKey(d, "NY\r");
        k.session.keepCase = was;
        // ENTER is shown as Y. Only N goes round for another password; any other result accepts
        // this one.
        PUTCHAR(k, key == 'N' ? 'N' : 'Y');
        BACKSPACE(k, 28);
        CLRLNS(k, 8, 11);
        if (key != 'N') return password;
    }
}

void passwordCheck(DoorContext& d, const std::string& city)
{
    DoorKit& k = d.kit;
    const CallerProfile& c = d.caller;
    // There is no limit on tries. After a wrong entry the loop begins again with the box and the
    // password on show, so the caller can read it once more.
    for (;;) {
        CURSORAT(k, 8, 1);
        putHeartBox(k, kClosingBox);
        NEWLINES(k, 2);
        PUTANSI(k, brightCyan);
        PUTSTR(k, "Heartwynder Name: ");
        PUTANSI(k, brightGreen);
        PUTSTR(k, c.callerName);
        PUTANSI(k, brightCyan);
        PUTSTR(k, std::string(10, ' ') + "Calling From: ");
        PUTANSI(k, brightGreen);
        PUTSTR(k, city, 0, 1);
        PUTANSI(k, brightCyan);
        PUTSTR(k, " Your PASSWORD is: ");
        PUTANSI(k, brightGreen);
        PUTSTR(k, c.member.password);
        NEWLINES(k, 1);
        PRESSKEY(k);

        CLRLNS(k, 8, 23);
        CURSORAT(k, 8, 1);
        PUTANSI(k, brightYellow);
        PUTSTR(k, "Let's see if you have it right!", 0, 1);
        NEWLINES(k, 1);
        PUTANSI(k, brightCyan);
        PUTSTR(k, "Enter your PASSWORD: ");
        std::string typed = GETLINE(k, 12);
        TRIMBOTH(typed);
        NEWLINES(k, 2);
        // The comparison is exact, so capitals and small letters count as different.
        if (typed == c.member.password) {
            PUTANSI(k, brightGreen);
            PUTSTR(k, "That's correct!  Welcome to the world of The Heartwynder.", 0, 1);
            NEWLINES(k, 1);
            PRESSKEY(k);
            return;
        }
        PUTANSI(k, brightRed);
        PUTSTR(k, "You don't seem to quite have it right!", 1, 0);
        WAIT(k, 3);
        CLRLNS(k, 8, 17);
    }
}

}  // namespace

void NEWMEMBER(DoorContext& d, std::string& city, RecordFile& usersDat, RecordFile& usersIdx, RecordFile& matchDat)
{
    DoorKit& k = d.kit;
    CallerProfile& c = d.caller;
    joining(d);
    // A QUEST.DAT the questionnaires cannot be asked from stops the call here, before
    // the caller has typed a password and a bio that would then be lost.
    readQuestionnaire(QuestKeep::CountsOnly);
    // Kept as it came for the display in choosePassword, while the member's own copy is trimmed.
    // The parameter itself is overwritten near the end.
    const std::string dropCity = city;
    c.member.name = memberKey(c.callerName);
    c.member.city = dropCity;
    TRIMBOTH(c.member.city);
    c.member.password = choosePassword(d, dropCity);

    CURSORAT(k, 8, 1);
    // The result is not needed: whether the lines were saved or abandoned, CallerProfile holds the
    // ones to store. The editor needs the cursor at row 8, column 1, hence the line before.
    BIOEDIT(d);
    ASKPROFILE(d);
    CLRLNS(k, 8, 23);
    CURSORAT(k, 8, 1);
    putHeartBox(k, kMatchIntroBox);
    NEWLINES(k, 1);
    NEWLINES(k, 1);
    PRESSKEY(k);
    CLRLNS(k, 8, 17);
    ASKMATCH(d);

    // Set before the storing so that the time goes into the record; the date is handed over
    // separately.
    c.member.lastTime = formatHoursMinutes(k.os.clock.now());
    // The record number is known only once the member is stored. MATCHSEARCH later uses it to
    // leave the caller out of their own results.
    c.recNo = storeNewMember(usersDat, usersIdx, matchDat, c.member, c.match, formatDate(k.os.clock.now()));
    // The search runs to the highest record; a member who took a deleted record below
    // it must not shorten that.
    d.highestRec = static_cast<int>(std::max<long>(d.highestRec, readUsersHeader(usersDat).highestRec));
    // Hands the trimmed city back to the log-on in place of the drop file's line.
    city = c.member.city;

    passwordCheck(d, c.member.city);
}

}  // namespace hw
