/*
 * Copies one part of the caller's profile into the caller's record, with a status text before the
 * write and a confirmation after it, then waits for a key. The SaveStep decides the texts, the
 * field and the cursor handling; the profile's record number finds the record in either file.
 */
#include "match/save_answers.h"

#include <string>

#include "datafiles/member_files.h"
#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "platform/failure.h"

namespace hw {

namespace {

void updateRecord(const CallerProfile& c, Saved what, RecordFile& file)
{
    const int expected = what == Saved::MatchAnswers ? kMatchDatLength : kUsersDatLength;
    // The record length tells the two files apart, so a file passed for the wrong kind of answers
    // is noticed before the update.
    if (file.recordLength() != expected)
        fail(ErrorCode::BadFileMode, "saving answers into", file.name());
    if (what == Saved::MatchAnswers) {
        updateMatch(file, c.recNo, [&](MatchRecord& m) { m.answers = c.match.answers; });
        return;
    }
    updateMember(file, c.recNo, [&](MemberRecord& m) {
        if (what == Saved::ProfileAnswers) m.answers = c.member.answers;
        else m.bio = c.member.bio;
    });
}

}  // namespace

void saveAnswers(DoorContext& d, const SaveStep& step, RecordFile& file)
{
    using namespace colour;
    DoorKit& k = d.kit;
    if (!step.logOnForm) CURSORAT(k, 8, 1);
    PUTANSI(k, brightGreen);
    PUTSTR(k, step.status);
    PUTANSI(k, brightWhite);
    PUTSTR(k, "....");
    updateRecord(d.caller, step.what, file);
    if (step.logOnForm) {
        CURSORAT(k, 8, 1);
        CLREOL(k);
        CURSORAT(k, 8, 1);
    } else {
        // No cursor move follows, so the confirmation starts where CLRLNS leaves the cursor.
        CLRLNS(k, 8, 8);
    }
    PUTANSI(k, brightRed);
    PUTSTR(k, HEARTS);
    PUTANSI(k, brightWhite);
    PUTSTR(k, step.confirmation, 1, 0);
    PUTANSI(k, brightRed);
    PUTSTR(k, HEARTS, 0, 1);
    NEWLINES(k, 1);
    PRESSKEY(k);
}

}  // namespace hw
