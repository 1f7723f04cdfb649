// A new file's records, each padded or cut to the file's record length, written to its
// work file a megabyte at a time as they are made: a buffer of the whole file (24 MB for
// the largest club's members) would be faulted in by the kernel page by page, and a
// megabyte is the piece the file layer writes at a time anyway. One buffer serves the five
// files in turn.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace hw {

class NewRecords {
public:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;

    // A file of `records` records of `length` bytes.
    NewRecords(FileLayer& files, const std::string& path, int length, long records, std::string& buffer);

    void add(std::string_view record);
    // The records so far, to append the next one to (one record of the file's length).
    std::string& next()
    {
        // At most a piece at a time, which the file layer writes in one call.
        if (bytes_.size() + length_ > kPiece) flush();
        return bytes_;
    }
    void finish() { flush(); }

private:
    void flush();

    WorkFileWriter file_;
    std::size_t length_;
    std::string& bytes_;
};

}  // namespace hw
