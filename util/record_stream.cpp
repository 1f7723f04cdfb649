#include "util/record_stream.h"

#include <algorithm>

namespace hw {

RecordReader::RecordReader(const RecordFile& file, long last, std::string& block)
    : file_(file),
      last_(last),
      length_(static_cast<std::size_t>(file.recordLength())),
      blockRecords_(std::max<long>(1, static_cast<long>(kStreamBlockBytes / length_))),
      block_(block),
      zeros_(length_, '\0')
{
}

std::string_view RecordReader::record(long r)
{
    if (r < 1 || r > last_) return zeros_;
    if (r < first_ || r >= first_ + count_) {
        // Once a record before the block is wanted, the block is the whole of them.
        const bool back = r < first_;
        first_ = back ? 1 : r;
        count_ = back ? last_ : std::min(blockRecords_, last_ - r + 1);
        file_.readRecords(first_, count_, block_);
    }
    return std::string_view(block_).substr(static_cast<std::size_t>(r - first_) * length_, length_);
}

std::string_view RecordReader::records(long first, long count)
{
    if (first < first_ || first + count > first_ + count_) {
        first_ = first;
        count_ = std::min(std::max(blockRecords_, count), last_ - first + 1);
        file_.readRecords(first_, count_, block_);
    }
    return std::string_view(block_).substr(static_cast<std::size_t>(first - first_) * length_,
                                           static_cast<std::size_t>(count) * length_);
}

PieceWriter::PieceWriter(FileLayer& files, std::string_view dosName, std::string& buffer)
    : file_(files, dosName), buffer_(buffer)
{
    buffer_.clear();
    // A piece passes the block by no more than the last thing appended (a record, or one
    // message's text) before it goes.
    buffer_.reserve(kPieceBytes + kPieceBytes / 8);
}

void PieceWriter::flush()
{
    if (buffer_.empty()) return;
    file_.write(buffer_);
    buffer_.clear();
}

}  // namespace hw
