#include "platform/file_image.h"

#include <sys/mman.h>

#include <algorithm>

#include "platform/files.h"

namespace hw {

FileImage::FileImage(const RecordFile& file, std::int64_t length)
{
    length = std::max<std::int64_t>(0, std::min(length, file.size()));
    // mmap refuses a length of zero, so an empty view is left.
    if (length == 0) return;
    const auto size = static_cast<std::size_t>(length);
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.fd(), 0);
    if (p != MAP_FAILED) {
        mapped_ = p;
        mappedLength_ = size;
        bytes_ = std::string_view(static_cast<const char*>(p), size);
        return;
    }
    const std::int64_t record = file.recordLength();
    // Whole records are read, rounded up, then cut: 1000 bytes of 128-byte records take (1000 +
    // 127) / 128 = 8 records, 1024 bytes, trimmed to 1000.
    read_ = file.readRecords(1, (length + record - 1) / record);
    read_.resize(size);
    bytes_ = read_;
}

FileImage::~FileImage()
{
    if (mapped_) ::munmap(mapped_, mappedLength_);
}

}  // namespace hw
