// Making a change to a file fail on purpose, for the tests that prove an update survives a
// failure (or a kill) at any of its steps: the n-th change the program makes after a plan
// is set fails the way the system would fail it, or ends the process on the spot as a
// kill would.
//
// The plan belongs to the program's FileLayer, which every change to a file passes, so two
// programs run in one process (a test's) each have their own. With no plan set it only
// counts.
#pragma once

#include <cstddef>

namespace hw {

enum class FileChange { Write, Create, Remove, Rename, Link, Resize, Sync, Mode };

enum class FaultKind {
    Error,       // the change is not made; it fails with `error`
    ShortWrite,  // a write puts half its bytes down, then fails with `error` (a disk that fills)
    Exit,        // the process ends before the change, with `exitCode`, as if killed
};

struct FileFault {
    long at = 0;  // which change fails, counted from 1 after the plan is set; 0: none
    FaultKind kind = FaultKind::Error;
    int error = 5;  // EIO
    int exitCode = 99;
};

class FileFaults {
public:
    void plan(const FileFault& fault);
    void clear() { plan(FileFault{}); }
    // The changes counted since the last plan or clear: a test runs an update once to learn
    // how many steps it has, then fails each in turn.
    long changesSeen() const { return seen_; }

    // The file layer asks before every change. 0: go on. Otherwise the errno to fail with;
    // for a write, `*writeFirst` is how many of its `size` bytes to write before failing.
    int point(FileChange change, std::size_t size = 0, std::size_t* writeFirst = nullptr);

private:
    FileFault plan_;
    long seen_ = 0;
};

}  // namespace hw
