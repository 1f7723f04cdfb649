/*
 * Asks a member without a bio to write one, and saves it. The caller's record number must be set
 * first, as it selects the record read; a bio already there ends the function before anything is
 * drawn.
 */
#include "door/bio_reminder.h"

#include <string>

#include "datafiles/member_files.h"
#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "match/bio_editor.h"
#include "match/save_answers.h"

namespace hw {

void bioReminder(DoorContext& d)
{
    using namespace colour;
    DoorKit& k = d.kit;
    RecordFile usersDat(d.kit.os.files, kUsersDatName, kUsersDatLength);
    // The field is read without its trailing blanks: 75 blanks read as nothing.
    const std::string first = readMember(usersDat, d.caller.recNo).bio[0];
    // Only the first line decides: text in later lines alone still brings the reminder.
    if (!first.empty() && first != std::string(kBioLineWidth, '.')) return;

    CLRSCR(k);
    showTitledHeader(d, "Your Heartwynder Bio", 30);
    CURSORAT(k, 8, 1);
    PUTANSI(k, brightMagenta);
    PUTSTR(k, "You have not yet filled out a Bio for yourself!", 1, 1);
    NEWLINES(k, 1);
    PUTANSI(k, brightYellow);
    PUTSTR(k, "You should do this now as it will give you the chance to tell folks a little", 0, 1);
    PUTSTR(k, "something more about the kinky side of you.", 0, 1);
    NEWLINES(k, 1);
    PRESSKEY(k);
    CLRLNS(k, 8, 12);
    CURSORAT(k, 8, 1);
    // Any other way out of the editor skips the save here.
    if (BIOEDIT(d) == BioEnd::Saved) saveAnswers(d, kSaveRemindedBio, usersDat);
}

}  // namespace hw
