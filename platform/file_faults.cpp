/*
 * Counts the changes to files and makes the planned one fail.
 */
#include "platform/file_faults.h"

#include <unistd.h>

namespace hw {

void FileFaults::plan(const FileFault& fault)
{
    plan_ = fault;
    seen_ = 0;
}

int FileFaults::point(FileChange change, std::size_t size, std::size_t* writeFirst)
{
    ++seen_;
    // Equality, not "at least": the fault strikes once, and later changes go through until a new
    // plan restarts the count.
    if (plan_.at == 0 || seen_ != plan_.at) return 0;
    switch (plan_.kind) {
    case FaultKind::Exit: ::_exit(plan_.exitCode);
    case FaultKind::ShortWrite:
        if (change == FileChange::Write && writeFirst) *writeFirst = size / 2;
        return plan_.error;
    case FaultKind::Error: break;
    }
    if (writeFirst) *writeFirst = 0;
    return plan_.error;
}

}  // namespace hw
