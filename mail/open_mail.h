// The mail pair as the door's screens open it: MSGS.DAT, then MSGS.IDX, shared with the
// other nodes, for as long as one command runs.
#pragma once

#include "platform/files.h"

namespace hw {

struct MailFiles {
    // A file that does not exist yet is created as an empty one (next free 2).
    explicit MailFiles(FileLayer& files);
    RecordFile dat, idx;
};

}  // namespace hw
