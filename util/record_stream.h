// Record files read a block at a time and work files written a piece at a time, for the
// packs. A pack that held whole files as images paid for every megabyte of fresh memory it
// touched, more than for the reads and writes themselves; through these each file is read
// through a block of a quarter of a megabyte and written from a buffer of one, which the
// pack keeps from file to file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace hw {

// About what a block read holds, and a piece written: the file layer asks the disk to
// start on each piece as it is written, and pieces smaller than a megabyte fill the
// disk's queue with small writes that the writer then waits on.
inline constexpr std::size_t kStreamBlockBytes = std::size_t{256} << 10;
inline constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// Records 1 to `last` of a file, zeros past the file's end, read into `block`. Going
// forward each block is read once. A record before the block read last (texts stored out
// of order) makes the reader take records 1 to `last` at once and keep them: a file
// visited out of order is then still read once, not a block for every visit.
class RecordReader {
public:
    RecordReader(const RecordFile& file, long last, std::string& block);
    // Record r, 1 <= r; past `last` a record of zeros. Valid until the next call.
    std::string_view record(long r);
    // Records first to first + count - 1 (within 1 to last, and no more than a block holds)
    // in one piece, valid until the next call.
    std::string_view records(long first, long count);
    long last() const { return last_; }
    // For a second pass from the start: the next record read starts a block again.
    void rewind() { first_ = count_ = 0; }

private:
    const RecordFile& file_;
    long last_;
    std::size_t length_;
    long blockRecords_;
    long first_ = 0, count_ = 0;  // the records in block_
    std::string& block_;
    std::string zeros_;
};

// A work file made of pieces appended in order, gathered in `buffer` and written about
// kPieceBytes at a time. Bytes at its start may be written again once the rest is
// (a header whose counts are known only at the end).
class PieceWriter {
public:
    PieceWriter(FileLayer& files, std::string_view dosName, std::string& buffer);
    void append(std::string_view bytes)
    {
        buffer_.append(bytes);
        if (buffer_.size() >= kPieceBytes) flush();
    }
    void appendZeros(std::size_t bytes) { buffer_.append(bytes, '\0'); }
    // Everything appended written.
    void finish() { flush(); }
    // After finish: the bytes from `at` replaced.
    void overwrite(std::int64_t at, std::string_view bytes) { file_.writeAt(at, bytes); }

private:
    void flush();
    WorkFileWriter file_;
    std::string& buffer_;
};

}  // namespace hw
