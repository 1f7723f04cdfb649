#include "match/save_answers.h"

#include <string>

#include "datafiles/member_files.h"
#include "door/door_context.h"
#include "door/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "platform/failure.h"

namespace hw {

namespace {

void updateRecord(const CallerProfile& c, Saved what, RecordFile& file)
{
    const int expected = what == Saved::MatchAnswers ? kMatchDatLength : kUsersDatLength;
    if (file.recordLength() != expected)
        fail(ErrorCode::BadFileMode, "saving answers into", file.name());
    // Record 1 is the file's header; a member is never stored there.
    if (c.recNo < 2) fail(ErrorCode::BadRecordNumber, "saving answers into record " + std::to_string(c.recNo) + " of",
                          file.name());
    if (what == Saved::MatchAnswers) {
        MatchRecord m = readMatch(file, c.recNo);
        m.answers = c.matchAnswers;
        writeMatch(file, c.recNo, m);
        return;
    }
    MemberRecord m = readMember(file, c.recNo);
    if (what == Saved::ProfileAnswers) m.answers = c.answers;
    else m.bio = c.bio;
    writeMember(file, c.recNo, m);
}

}  // namespace

void SAVEANSWERS(DoorContext& d, const SaveStep& step, RecordFile& file)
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
