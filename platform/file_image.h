// The first bytes of a record file as they stand, read-only, for a program that reads a
// whole file of megabytes before it writes anything: the file's own pages mapped into its
// memory, so that nothing is copied, nothing cleared first and no page faulted in one by
// one. Where the file cannot be mapped, they are read as readRecords reads them.
//
// The program holds the file (Sharing::Exclusive) for as long as it looks at the bytes, so
// no program of the door's changes them meanwhile. One that ignores the hold and cuts the
// file short ends this one with SIGBUS: like any kill, before the new files are recorded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hw {

class RecordFile;

class FileImage {
public:
    // The first `length` bytes of `file`, or all of it when it is shorter. Fails as
    // readRecords does.
    FileImage(const RecordFile& file, std::int64_t length);
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;
    ~FileImage();

    std::string_view bytes() const { return bytes_; }

private:
    void* mapped_ = nullptr;
    std::size_t mappedLength_ = 0;
    std::string read_;  // where the file could not be mapped
    std::string_view bytes_;
};

}  // namespace hw
