/*
 * Asks which of the three parts to redo, runs that questionnaire or the bio editor, and saves the
 * result. The answers travel in d.caller, from which saveAnswers copies them to the file. One
 * valid choice ends the menu, Enter alone ends it with nothing saved, and another letter brings a
 * message and the question again.
 */
#include "match/redo_menu.h"

#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/utilities.h"
#include "match/bio_editor.h"
#include "match/questionnaires.h"
#include "match/save_answers.h"

namespace hw {

namespace {

void askWhat(DoorKit& k)
{
    const bool ansi = k.session.graphics == 1;
    CURSORAT(k, 8, 1);
    if (ansi)
        PUTANSI(k, "\x1b[0;1;36mDo you want to redo \x1b[34mYOUR \x1b[36mprofile, your \x1b[34mMATCH \x1b[36mprofile, "
                   "or your \x1b[34mBIO\x1b[36m?");
    else
        PUTSTR(k, "Do you want to redo YOUR profile, your MATCH profile, or your BIO?");
    NEWLINES(k, 1);
    // The first call ends row 8 and this one leaves row 9 blank, so the choices stand on row 10,
    // the last row REDOMENU clears.
    NEWLINES(k, 1);
    if (ansi)
        PUTANSI(k, "\x1b[33m(\x1b[37m[\x1b[31mY\x1b[37m]\x1b[0;33mour profile\x1b[1m/\x1b[37m[\x1b[31mM\x1b[37m]\x1b[0;33match "
                   "profile\x1b[1m/\x1b[37m[\x1b[31mB\x1b[37m]\x1b[0;33mio\x1b[1;33)  \x1b[37m<\x1b[32mENTER \x1b[0;33mto "
                   "quit\x1b[1;37m>  \x1b[31m" +
                       std::string(HEARTS) + "\x1b[37m> ");
    else
        PUTSTR(k, std::string("([Y]our profile/[M]atch profile/[B]io)  <ENTER to quit> ") + HEARTS + "> ");
}

}  // namespace

void REDOMENU(DoorContext& d, RecordFile& usersDat, RecordFile& matchDat)
{
    using namespace colour;
    DoorKit& k = d.kit;
    showTitledHeader(d, "Redo Your Heartwynder Questionnaires", 24);
    for (;;) {
        askWhat(k);
        const std::string choice = GETLINE(k, 1);
        if (choice.empty()) return;
        if (choice == "Y" || choice == "M" || choice == "B") {
            CLRLNS(k, 8, 10);
            CURSORAT(k, 8, 1);
            if (choice == "Y") {
                ASKPROFILE(d);
                // The step and the file must belong together: saveAnswers checks the record length
                // against the kind of answers.
                saveAnswers(d, kSaveNewProfile, usersDat);
            } else if (choice == "M") {
                ASKMATCH(d);
                saveAnswers(d, kSaveNewMatch, matchDat);
            } else if (BIOEDIT(d) == BioEnd::Saved) {
                saveAnswers(d, kSaveNewBio, usersDat);
            }
            return;
        }
        CURSORAT(k, 11, 1);
        PUTANSI(k, brightRed);
        PUTSTR(k, "Please Enter Y or M ", 1, 0);
        WAIT(k, 3);
        // 20 is the length of the message with its closing blank, so the two change together.
        BACKSPACE(k, 20);
        CLRLNS(k, 8, 10);
    }
}

}  // namespace hw
