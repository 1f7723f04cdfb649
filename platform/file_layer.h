// What the file layer keeps for one program: the mode of the files it creates, the plan
// of a fault to inject and the count of the guarded files it has open. The program's main creates it (a test creates its own) and hands it
// to the platform; every operation that creates or changes a file is given it, so that two
// programs in one process can have different plans and modes.
#pragma once

#include "platform/file_faults.h"

namespace hw {

// The permissions every file the programs create gets, before the umask takes its share:
// 0660 unless the program's main was told otherwise. USERS.DAT holds the members'
// passwords as the format has them, in clear, so other local users get no access at all.
// Files that exist keep the mode they have.
inline constexpr unsigned kDefaultNewFileMode = 0660;

class FileLayer {
public:
    unsigned newFileMode() const { return newFileMode_; }
    void setNewFileMode(unsigned mode) { newFileMode_ = mode & 0666; }  // only the read and write bits count

    // The guarded record files (Shared or Exclusive) the program has open: a door's open
    // holds back for a program waiting on the files only while it has none (files.h).
    int openGuarded() const { return openGuarded_; }
    void guardedOpened() { ++openGuarded_; }
    void guardedClosed() { --openGuarded_; }

    FileFaults faults;

private:
    unsigned newFileMode_ = kDefaultNewFileMode;
    int openGuarded_ = 0;
};

}  // namespace hw
