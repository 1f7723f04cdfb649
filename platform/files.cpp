#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_set.h"

namespace hw {

namespace {

[[noreturn]] void failErrno(int err, const std::string& op, const std::string& name)
{
    fail(errorForErrno(err), op, name);
}

// The error for a file that could not be opened: a missing directory is "Path not found".
ErrorCode openError(int err, const std::string& path)
{
    if (err == ENOENT) {
        auto slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0) {
            struct stat st;
            if (::stat(path.substr(0, slash).c_str(), &st) != 0) return ErrorCode::PathNotFound;
        }
        return ErrorCode::FileNotFound;
    }
    return errorForErrno(err);
}

// The directory a file's path lies in, as the sysop would find it.
std::string directoryOfPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (dir[0] != '/') {
        char here[4096];
        if (::getcwd(here, sizeof here)) dir = dir == "." ? std::string(here) : std::string(here) + "/" + dir;
    }
    return dir;
}

// A file that could not be made. When permissions refuse it, the sysop is told which
// directory (or, when the file is there after all, which file) they have to change.
[[noreturn]] void failCreating(int err, const std::string& path, const std::string& name)
{
    if (err == EACCES || err == EPERM || err == EROFS) {
        if (::access(path.c_str(), F_OK) == 0) fail(ErrorCode::PermissionDenied, "opening", name);
        fail(ErrorCode::PermissionDenied, "creating " + name + " in the directory", directoryOfPath(path));
    }
    fail(openError(err, path), "creating", name);
}

void writeAll(FileLayer& files, int fd, const char* data, std::size_t size, std::int64_t offset, const std::string& op,
              const std::string& name)
{
    std::size_t first = 0;
    if (const int err = files.faults.point(FileChange::Write, size, &first)) {
        if (first > 0) {
            if (offset >= 0) {
                [[maybe_unused]] ssize_t n = ::pwrite(fd, data, first, offset);
            } else {
                [[maybe_unused]] ssize_t n = ::write(fd, data, first);
            }
        }
        failErrno(err, op, name);
    }
    // A whole file in one call is many times slower than the same bytes in pieces of a
    // megabyte: the kernel throttles one huge dirtying write instead of streaming it.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    while (size > 0) {
        const std::size_t piece = std::min(size, kPiece);
        ssize_t n = offset >= 0 ? ::pwrite(fd, data, piece, offset) : ::write(fd, data, piece);
        if (n < 0) {
            if (errno == EINTR) continue;
            failErrno(errno, op, name);
        }
        if (n == 0) fail(ErrorCode::DiskFull, op, name);
        data += n;
        size -= static_cast<std::size_t>(n);
        if (offset >= 0) offset += n;
    }
}

// Puts back what a failed record write replaced: the bytes it overwrote, and the file's
// length when the write had grown it (unless a writer beyond it has grown it further
// meanwhile). It is part of the change that failed, so it passes no fault point of its
// own; when the disk refuses even this, the error already on its way says so.
void undoWrite(int fd, std::int64_t offset, const std::string& replaced, std::int64_t sizeBefore,
               std::size_t length)
{
    if (!replaced.empty()) {
        [[maybe_unused]] ssize_t n = ::pwrite(fd, replaced.data(), replaced.size(), offset);
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > sizeBefore &&
        st.st_size <= offset + static_cast<std::int64_t>(length)) {
        [[maybe_unused]] int rc = ::ftruncate(fd, sizeBefore);
    }
}

}  // namespace

BlockRead readBlock(int fd, std::span<char> into, std::int64_t offset)
{
    BlockRead got;
    while (got.bytes < into.size()) {
        const ssize_t n = ::pread(fd, into.data() + got.bytes, into.size() - got.bytes,
                                  static_cast<off_t>(offset + static_cast<std::int64_t>(got.bytes)));
        if (n < 0) {
            if (errno == EINTR) continue;
            got.error = errno;
            break;
        }
        if (n == 0) break;  // the end of the file
        got.bytes += static_cast<std::size_t>(n);
    }
    return got;
}

std::optional<unsigned> parseFileMode(std::string_view text)
{
    if (text.empty() || text.size() > 4) return std::nullopt;
    unsigned mode = 0;
    for (char c : text) {
        if (c < '0' || c > '7') return std::nullopt;
        mode = mode * 8 + static_cast<unsigned>(c - '0');
    }
    if (mode > 0777) return std::nullopt;
    return mode;
}

FileHandle& FileHandle::operator=(FileHandle&& o) noexcept
{
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (fd_ >= 0) ::close(fd_);
}

bool canOpenForReading(std::string_view dosName)
{
    const std::string path = resolveDosPath(dosName);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return regular;
}

void deleteFile(FileLayer& files, std::string_view dosName)
{
    const std::string path = resolveDosPath(dosName);
    if (::access(path.c_str(), F_OK) != 0) return;
    if (const int err = files.faults.point(FileChange::Remove)) failErrno(err, "deleting", std::string(dosName));
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) failErrno(errno, "deleting", std::string(dosName));
}

void renameFile(FileLayer& files, std::string_view from, std::string_view to)
{
    const std::string a = resolveDosPath(from), b = resolveDosPath(to);
    if (const int err = files.faults.point(FileChange::Rename)) failErrno(err, "renaming", std::string(from));
    if (::rename(a.c_str(), b.c_str()) != 0) failErrno(errno, "renaming", std::string(from));
}

void linkFile(FileLayer& files, std::string_view existing, std::string_view newName)
{
    const std::string a = resolveDosPath(existing), b = resolveDosPath(newName);
    if (const int err = files.faults.point(FileChange::Link)) failErrno(err, "linking", std::string(newName));
    if (::link(a.c_str(), b.c_str()) != 0) failErrno(errno, "linking", std::string(newName));
}

bool fileExists(std::string_view dosName)
{
    const std::string path = resolveDosPath(dosName);
    return ::access(path.c_str(), F_OK) == 0;
}

void syncFile(FileLayer& files, std::string_view dosName)
{
    const std::string path = resolveDosPath(dosName);
    FileHandle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) failErrno(errno, "flushing", std::string(dosName));
    if (const int err = files.faults.point(FileChange::Sync)) failErrno(err, "flushing", std::string(dosName));
    if (::fsync(fd.get()) != 0) failErrno(errno, "flushing", std::string(dosName));
}

void syncDirectoryOf(FileLayer& files, std::string_view dosName)
{
    std::string path = resolveDosPath(dosName);
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    FileHandle fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) failErrno(errno, "flushing the directory of", std::string(dosName));
    if (const int err = files.faults.point(FileChange::Sync))
        failErrno(err, "flushing the directory of", std::string(dosName));
    // Some file systems cannot flush a directory; the rename is then as safe as they make it.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS)
        failErrno(errno, "flushing the directory of", std::string(dosName));
}

namespace {

// Created, or emptied when it is there.
FileHandle createEmpty(FileLayer& files, std::string_view dosName)
{
    const std::string path = resolveDosPath(dosName), name(dosName);
    if (const int err = files.faults.point(FileChange::Create)) failCreating(err, path, name);
    FileHandle fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, files.newFileMode()));
    if (!fd) failCreating(errno, path, name);
    return fd;
}

FileHandle writeWhole(FileLayer& files, std::string_view dosName, std::string_view data)
{
    FileHandle fd = createEmpty(files, dosName);
    writeAll(files, fd.get(), data.data(), data.size(), 0, "writing", std::string(dosName));
    return fd;
}

}  // namespace

void writeNewFile(FileLayer& files, std::string_view dosName, std::string_view data)
{
    const FileHandle fd = writeWhole(files, dosName, data);
    const std::string name(dosName);
    if (const int err = files.faults.point(FileChange::Sync)) failErrno(err, "flushing", name);
    if (::fsync(fd.get()) != 0) failErrno(errno, "flushing", name);
}

void writeWorkFile(FileLayer& files, std::string_view dosName, std::string_view data)
{
    writeWhole(files, dosName, data);
}

WorkFileWriter::WorkFileWriter(FileLayer& files, std::string_view dosName)
    : files_(files), name_(dosName), fd_(createEmpty(files, dosName))
{
}

WorkFileWriter::WorkFileWriter(FileLayer& files, std::string_view dosName, std::int64_t size)
    : WorkFileWriter(files, dosName)
{
    if (size > 0) ::fallocate(fd_.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
}

void WorkFileWriter::write(std::string_view piece)
{
    writeAll(files_, fd_.get(), piece.data(), piece.size(), at_, "writing", name_);
    // The disk starts on the piece now, while the next is made, rather than all of the
    // file at the flush that keeps it. Only a start: the flush still reports a failure.
    ::sync_file_range(fd_.get(), at_, static_cast<off_t>(piece.size()), SYNC_FILE_RANGE_WRITE);
    at_ += static_cast<std::int64_t>(piece.size());
}

void WorkFileWriter::writeAt(std::int64_t at, std::string_view piece)
{
    writeAll(files_, fd_.get(), piece.data(), piece.size(), at, "writing", name_);
    at_ = std::max(at_, at + static_cast<std::int64_t>(piece.size()));
}

int RecordFile::openFile(const std::string& path)
{
    writable_ = true;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (const int err = files_->faults.point(FileChange::Create)) failCreating(err, path, name_);
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, files_->newFileMode());
        if (fd < 0) failCreating(errno, path, name_);
    }
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        writable_ = false;
    }
    if (fd < 0) fail(openError(errno, path), "opening", name_);
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fail(ErrorCode::PathFileAccessError, "opening", name_);
    }
    return fd;
}

namespace {

constexpr std::int64_t kInUseAt = std::int64_t{1} << 62;
constexpr std::int64_t kWaitingAt = kInUseAt + 1;
constexpr int kHoldBackStepMs = 10;

struct flock byteLock(short type, std::int64_t at)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    return fl;
}

// A door's open waits while a program that replaces files has marked this one.
void holdBackForWaitingMark(int fd)
{
    for (int waited = 0; waited < kHoldBackMs; waited += kHoldBackStepMs) {
        struct flock probe = byteLock(F_RDLCK, kWaitingAt);
        if (::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type == F_UNLCK) return;
        const timespec step{0, kHoldBackStepMs * 1'000'000L};
        ::nanosleep(&step, nullptr);
    }
}

// Takes the use of the file: shared waits for an exclusive holder to let go, exclusive
// does not wait. False when exclusive use is refused because others have the file.
bool takeUse(int fd, Sharing sharing, const std::string& name)
{
    const bool exclusive = sharing == Sharing::Exclusive;
    struct flock fl = byteLock(exclusive ? F_WRLCK : F_RDLCK, kInUseAt);
    const int cmd = exclusive ? F_OFD_SETLK : F_OFD_SETLKW;
    int rc;
    while ((rc = ::fcntl(fd, cmd, &fl)) != 0 && errno == EINTR) {}
    if (rc == 0) return true;
    if (errno == EAGAIN || errno == EACCES) return false;
    // A read-only file cannot be held exclusive; a shared use needs nothing it cannot have.
    if (errno == EBADF) return !exclusive;
    // Where the lock that belongs to the open file is unknown, the use goes unguarded.
    if (errno == EINVAL) return true;
    failErrno(errno, "opening", name);
}

// The name still stands for the open file: it was not replaced or removed meanwhile.
bool stillNamed(int fd, const std::string& path)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

std::string directoryPart(const std::string& dosName)
{
    const auto sep = dosName.find_last_of("/\\");
    return sep == std::string::npos ? std::string() : dosName.substr(0, sep == 0 ? 1 : sep);
}

}  // namespace

RecordFile::RecordFile(FileLayer& files, std::string_view dosName, int recordLength, Sharing sharing)
    : files_(&files), name_(dosName), length_(recordLength)
{
    const std::string path = resolveDosPath(dosName);
    // A file replaced again and again while this open waits is taken as it is in the end;
    // the bound only keeps a file system that never reports the same file twice from
    // holding the program here.
    for (int attempt = 0;; ++attempt) {
        fd_ = FileHandle(openFile(path));
        if (sharing == Sharing::Unguarded) return;
        if (sharing == Sharing::Exclusive && !writable_) fail(ErrorCode::PermissionDenied, "opening for writing", name_);
        if (sharing == Sharing::Shared && files.openGuarded() == 0) holdBackForWaitingMark(fd_.get());
        if (!takeUse(fd_.get(), sharing, name_)) fail(ErrorCode::PermissionDenied, std::string(kInUseOperation), name_);
        if (finishInterruptedReplacement(files, directoryPart(name_))) continue;
        if (stillNamed(fd_.get(), path) || attempt >= 100) break;
    }
    use_ = Use(files);
}

RecordFile::Use& RecordFile::Use::operator=(Use&& o) noexcept
{
    if (this != &o) {
        if (files_) files_->guardedClosed();
        files_ = o.files_;
        o.files_ = nullptr;
    }
    return *this;
}

WaitingMark::WaitingMark(std::string_view dosName)
{
    const std::string path = resolveDosPath(dosName);
    FileHandle fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd) return;
    struct flock fl = byteLock(F_WRLCK, kWaitingAt);
    // Another program's mark does as well as this one's.
    if (::fcntl(fd.get(), F_OFD_SETLK, &fl) == 0) fd_ = std::move(fd);
}

std::int64_t RecordFile::recordCount() const
{
    return (size() + length_ - 1) / length_;
}

std::int64_t RecordFile::size() const
{
    struct stat st;
    if (::fstat(fd_.get(), &st) != 0) failErrno(errno, "reading", name_);
    return st.st_size;
}

std::int64_t RecordFile::offsetOf(std::int64_t recNo, const char* op) const
{
    // Record numbers go up to what a DOS random file allowed.
    if (recNo < 1 || recNo > 16777215)
        fail(ErrorCode::BadRecordNumber, std::string(op) + " record " + std::to_string(recNo) + " of", name_);
    return (recNo - 1) * length_;
}

std::size_t RecordFile::readBytes(char* into, std::size_t length, std::int64_t offset, std::int64_t recNo) const
{
    const BlockRead got = readBlock(fd_.get(), {into, length}, offset);
    if (got.error)
        failErrno(got.error,
                  "reading record " + std::to_string(recNo + static_cast<std::int64_t>(got.bytes) / length_) + " of",
                  name_);
    return got.bytes;
}

std::string RecordFile::read(std::int64_t recNo) const { return std::string(view(recNo)); }

std::string RecordFile::readRecords(std::int64_t first, std::int64_t count) const
{
    std::string rec;
    readRecords(first, count, rec);
    return rec;
}

void RecordFile::readRecords(std::int64_t first, std::int64_t count, std::string& block) const
{
    const std::int64_t offset = offsetOf(first, "reading");
    if (count < 1) {
        block.clear();
        return;
    }
    offsetOf(first + count - 1, "reading");
    // Only what lies past the end of the file is cleared: a block of the same size as the
    // last is read over without being cleared first.
    block.resize(static_cast<std::size_t>(count * length_));
    const std::size_t got = readBytes(block.data(), block.size(), offset, first);
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(got), block.end(), '\0');
}

std::string_view RecordFile::view(std::int64_t recNo) const
{
    const std::int64_t offset = offsetOf(recNo, "reading");
    const auto length = static_cast<std::size_t>(length_);
    const bool forward = recNo >= lastViewed_;
    lastViewed_ = recNo;
    if (aheadSize_ > length) {
        const auto in = [&] {
            return offset >= aheadAt_ && offset + static_cast<std::int64_t>(length) <=
                                             aheadAt_ + static_cast<std::int64_t>(aheadLength_);
        };
        if (!in()) {
            // A scan going down reads the block that ends with this record.
            const std::int64_t span = static_cast<std::int64_t>(aheadSize_ / length * length);
            aheadAt_ = forward ? offset : std::max<std::int64_t>(0, offset + static_cast<std::int64_t>(length) - span);
            ahead_.resize(static_cast<std::size_t>(span));
            aheadLength_ = readBytes(ahead_.data(), ahead_.size(), aheadAt_, recNo);
        }
        if (in()) return std::string_view(ahead_).substr(static_cast<std::size_t>(offset - aheadAt_), length);
    }
    // Past the end the rest of the record is zeros.
    record_.assign(length, '\0');
    readBytes(record_.data(), length, offset, recNo);
    return record_;
}

void RecordFile::setReadAhead(std::size_t bytes)
{
    aheadSize_ = bytes;
    aheadLength_ = 0;
    if (bytes == 0) std::string().swap(ahead_);
}

void RecordFile::write(std::int64_t recNo, std::string_view record)
{
    const std::int64_t offset = offsetOf(recNo, "writing");
    const std::string op = "writing record " + std::to_string(recNo) + " of";
    if (!writable_) fail(ErrorCode::PermissionDenied, op, name_);
    aheadLength_ = 0;  // what was read ahead may be what this write changes
    std::string rec(record.substr(0, static_cast<std::size_t>(length_)));
    rec.resize(static_cast<std::size_t>(length_), '\0');
    // What the write replaces, kept so that a write the disk cuts short is taken back.
    struct stat st;
    if (::fstat(fd_.get(), &st) != 0) failErrno(errno, op, name_);
    const std::int64_t sizeBefore = st.st_size;
    // Read past the read-ahead, which must not keep the bytes this write replaces.
    std::string replaced;
    if (sizeBefore > offset) {
        replaced.resize(static_cast<std::size_t>(std::min<std::int64_t>(length_, sizeBefore - offset)));
        replaced.resize(readBytes(replaced.data(), replaced.size(), offset, recNo));
    }
    try {
        writeAll(*files_, fd_.get(), rec.data(), rec.size(), offset, op, name_);
    } catch (const Failure&) {
        undoWrite(fd_.get(), offset, replaced, sizeBefore, rec.size());
        throw;
    }
}

void RecordFile::requireWritable() const
{
    if (!writable_) fail(ErrorCode::PermissionDenied, "writing", name_);
}

void RecordFile::reserve(std::int64_t records, std::int64_t from)
{
    requireWritable();
    from = std::max<std::int64_t>(from, 1);
    if (records < from) return;
    if (const int err = files_->faults.point(FileChange::Resize)) failErrno(err, "making room in", name_);
    const std::int64_t offset = (from - 1) * length_, length = (records - from + 1) * length_;
    int rc;
    while ((rc = ::fallocate(fd_.get(), FALLOC_FL_KEEP_SIZE, offset, length)) != 0 && errno == EINTR) {}
    if (rc != 0 && errno != EOPNOTSUPP && errno != ENOSYS) failErrno(errno, "making room in", name_);
}

void RecordFile::sync()
{
    if (const int err = files_->faults.point(FileChange::Sync)) failErrno(err, "flushing", name_);
    if (::fsync(fd_.get()) != 0) failErrno(errno, "flushing", name_);
}

ReadOnlyFile::ReadOnlyFile(std::string_view dosName) : name_(dosName)
{
    const std::string path = resolveDosPath(dosName);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(openError(errno, path), "opening", name_);
    fd_ = FileHandle(fd);
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) fail(ErrorCode::PathFileAccessError, "opening", name_);
}

std::int64_t ReadOnlyFile::size() const
{
    struct stat st;
    if (::fstat(fd_.get(), &st) != 0) failErrno(errno, "reading", name_);
    return st.st_size;
}

std::string ReadOnlyFile::readAt(std::int64_t offset, std::size_t length) const
{
    std::string data(length, '\0');
    const BlockRead got = readBlock(fd_.get(), data, offset);
    if (got.error) failErrno(got.error, "reading", name_);
    data.resize(got.bytes);
    return data;
}

TextReader::TextReader(std::string_view dosName) : name_(dosName)
{
    const std::string path = resolveDosPath(dosName);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(openError(errno, path), "opening", name_);
    fd_ = FileHandle(fd);
}

int TextReader::fill()
{
    if (eof_) return 0;
    for (;;) {
        ssize_t n = ::read(fd_.get(), buf_, sizeof buf_);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EISDIR) fail(ErrorCode::PathFileAccessError, "reading", name_);
            failErrno(errno, "reading", name_);
        }
        pos_ = 0;
        end_ = static_cast<std::size_t>(n);
        if (n == 0) eof_ = true;
        return static_cast<int>(n);
    }
}

std::optional<std::string> TextReader::readLine()
{
    std::string line;
    bool any = false;
    for (;;) {
        if (pos_ == end_ && fill() == 0) break;
        const char c = buf_[pos_++];
        any = true;
        if (c == '\x1a') {  // Ctrl-Z: the end of a DOS text file
            eof_ = true;
            pos_ = end_;
            if (line.empty()) return std::nullopt;
            break;
        }
        if (c == '\n') break;
        if (c == '\r') {
            if (pos_ == end_) fill();
            if (pos_ < end_ && buf_[pos_] == '\n') ++pos_;
            break;
        }
        if (line.size() < kMaxLine) line.push_back(c);
    }
    if (!any) return std::nullopt;
    ++lines_;
    return line;
}

std::string TextReader::requireLine()
{
    auto line = readLine();
    if (!line) fail(ErrorCode::InputPastEnd, "reading line " + std::to_string(lines_ + 1) + " of", name_);
    return *line;
}

TextAppender::TextAppender(FileLayer& files, std::string_view dosName) : files_(&files), name_(dosName)
{
    const std::string path = resolveDosPath(dosName);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, files.newFileMode());
    if (fd < 0) failCreating(errno, path, name_);
    fd_ = FileHandle(fd);
}

void TextAppender::line(std::string_view text)
{
    pending_.append(text);
    pending_.append("\r\n");
}

void TextAppender::flush()
{
    if (pending_.empty()) return;
    // One write, so that an entry from another node never lands in the middle of ours.
    std::string data;
    data.swap(pending_);
    writeAll(*files_, fd_.get(), data.data(), data.size(), -1, "writing", name_);
}

TextAppender::~TextAppender()
{
    try {
        flush();
    } catch (...) {
        // Destructors run while a call is already ending; the error was the caller's to see.
    }
}

RangeLock::RangeLock(int fd, std::int64_t start, std::int64_t length, const std::string& fileName)
    : fd_(fd), start_(start), length_(length), ofd_(true)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    // Locks that belong to the open file, not the process, so that closing another
    // descriptor of the same file elsewhere in the program never drops this one.
    int rc;
    while ((rc = ::fcntl(fd, F_OFD_SETLKW, &fl)) != 0 && errno == EINTR) {}
    if (rc != 0 && errno == EINVAL) {
        ofd_ = false;
        fl.l_pid = 0;
        while ((rc = ::fcntl(fd, F_SETLKW, &fl)) != 0 && errno == EINTR) {}
    }
    if (rc != 0) {
        // A read-only file cannot take a write lock; the writes that follow fail properly.
        if (errno == EBADF) return;
        failErrno(errno, "locking", fileName);
    }
}

RangeLock::~RangeLock()
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start_;
    fl.l_len = length_;
    ::fcntl(fd_, ofd_ ? F_OFD_SETLK : F_SETLK, &fl);
}

}  // namespace hw
