#include "door/error_handler.h"

#include <string>

#include "screenkit/door_context.h"
#include "datafiles/member_names.h"
#include "doorlayer/call_end.h"
#include "doorlayer/output.h"
#include "doorlayer/sysop_notes.h"
#include "doorlayer/utilities.h"

namespace hw {

namespace {

// "error 53: opening QUEST.DAT: File not found", and for the one file the sysop writes
// by hand, what it is and where an example is.
std::string failureDetail(const Failure& f)
{
    std::string s = "error " + std::to_string(f.code) + ": " + f.operation;
    if (!f.file.empty()) s += " " + f.file;
    s += ": ";
    s += errorName(f.code);
    if (f.code == static_cast<int>(ErrorCode::FileNotFound) && toCapitals(f.file) == "QUEST.DAT")
        s += " (QUEST.DAT is the club's questionnaire, which the sysop writes: see quest.dat(5); an example is "
             HW_EXAMPLE_DOOR_DIR "/QUEST.DAT)";
    return s;
}

}  // namespace

void handleError(DoorContext& d, const Failure& failure)
{
    DoorKit& k = d.kit;
    // A failure while the door started (a short DOOR.SYS) lets out what was held.
    holdSysopNotes(k, false);
    try {
        VideoMemory& v = k.os.console.video();
        v.fill(1, 1, 23, kScreenCols, Cell{' ', 0x07});
        v.setCursor(1, 1);
        // The run-time wrote a number with a blank in the place of its sign: after the
        // text's own blank, a non-negative code stands two blanks from the "=".
        const std::string number = (failure.code >= 0 ? " " : "") + std::to_string(failure.code);
        PUTRAW(k, "\r\n\r\nError in Module DORLINK. Error # = " + number + "\r\n\r\n");
        WAIT(k, 5);
        if (!k.session.localMode) COMDONE(k);
    } catch (const Failure&) {
        // The report itself failed (the line is gone, say); the call ends all the same.
    }
    k.config.openFile.reset();
    endCall(EndCause::Error, failureDetail(failure));
}

}  // namespace hw
