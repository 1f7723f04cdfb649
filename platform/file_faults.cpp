#include "platform/file_faults.h"

#include <unistd.h>

namespace hw {

namespace {

struct FaultState {
    FileFault plan;
    long seen = 0;
};

FaultState& state()
{
    static FaultState s;
    return s;
}

}  // namespace

void planFileFault(const FileFault& fault)
{
    state().plan = fault;
    state().seen = 0;
}

void clearFileFault() { planFileFault(FileFault{}); }

long fileChangesSeen() { return state().seen; }

int fileFaultPoint(FileChange change, std::size_t size, std::size_t* writeFirst)
{
    FaultState& s = state();
    ++s.seen;
    if (s.plan.at == 0 || s.seen != s.plan.at) return 0;
    switch (s.plan.kind) {
    case FaultKind::Exit: ::_exit(s.plan.exitCode);
    case FaultKind::ShortWrite:
        if (change == FileChange::Write && writeFirst) *writeFirst = size / 2;
        return s.plan.error;
    case FaultKind::Error: break;
    }
    if (writeFirst) *writeFirst = 0;
    return s.plan.error;
}

}  // namespace hw
