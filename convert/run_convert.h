// The converter's run: the previous generation's USERS.DAT, MSGS.DAT and MSGS.IDX of the
// door's directory become the current USERS.DAT, USERS.IDX, MATCH.DAT, MSGS.DAT and
// MSGS.IDX, the old files staying beside them as backups.
//
// The old files are held (Sharing::Exclusive) from the start to the end, so no door opens
// them meanwhile; a door that has one open stops the run before anything is read. They
// are read and checked whole before anything is written. Each new file is written whole
// under a work name of its own and flushed; then the set replaces the old one through
// replaceFiles, so that a failure or a kill at any moment leaves the old set or the new
// set in place, never a mix.
#pragma once

#include <string>

#include "convert/convert_stop.h"
#include "datafiles/mail_records.h"
#include "datafiles/member_records.h"
#include "platform/file_layer.h"

namespace hw {

class Clock;
class Console;

struct ConvertContext {
    Console& console;
    Clock& clock;
    FileLayer& files;
    std::string directory;  // the door's directory; empty for the current one
};

// The files a conversion makes and keeps, by the name it replaces.
struct ConvertedFile {
    const char* file;    // the current file
    const char* work;    // the name it is written under first
    const char* backup;  // the name the file it replaces is kept under
    int workLength;      // the current record length
};
inline constexpr ConvertedFile kConvertedFiles[] = {
    {"USERS.DAT", "USERS.NEW", "USERSDAT.OLD", kUsersDatLength},
    {"USERS.IDX", "USERSIDX.CVT", "USERSIDX.OLD", kUsersIdxLength},
    {"MATCH.DAT", "MATCHDAT.CVT", "MATCHDAT.OLD", kMatchDatLength},
    {"MSGS.DAT", "MSGSDAT.DAT", "MSGSDAT.OLD", kMsgsDatLength},
    {"MSGS.IDX", "MSGSIDX.CVT", "MSGSIDX.OLD", kMsgsIdxLength},
};

// The pause between the last record and the replacement: a short counting loop on the
// machines the old files come from, well under a millisecond there, so the least the
// clock can wait here.
inline constexpr int kConvertPauseMs = 1;

struct ConvertOutcome {
    ConvertExit code = ConvertExit::Done;
    std::string message;  // for the sysop, after the console has given the terminal back
};

ConvertOutcome runConvert(ConvertContext& c);

}  // namespace hw
