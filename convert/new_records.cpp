/*
 * Gathers records in the caller's buffer and writes them out in pieces; the last piece reaches the
 * file only through finish.
 */
#include "convert/new_records.h"

namespace hw {

NewRecords::NewRecords(FileLayer& files, const std::string& path, int length, long records, std::string& buffer)
    : file_(files, path, std::int64_t{length} * records), length_(static_cast<std::size_t>(length)), bytes_(buffer)
{
    bytes_.clear();
    bytes_.reserve(kPiece);
}

void NewRecords::add(std::string_view record)
{
    std::string& bytes = next();
    // Taken after next, which may have emptied the buffer.
    const std::size_t at = bytes.size();
    bytes.append(record.substr(0, length_));
    bytes.resize(at + length_, '\0');
}

void NewRecords::flush()
{
    if (!bytes_.empty()) file_.write(bytes_);
    bytes_.clear();
}

}  // namespace hw
