/*
 * Creates, locks, reads and extends the small journal files, and takes apart the names and lines
 * they hold. A HeldFile is handed out only after its first byte is locked and its name is then
 * found to still lead to the same file. That order matters: another program may remove the file
 * while this one waits for the lock. Where the name has moved on, create() and waitFor() return
 * nothing, and take() goes round again.
 */
#include "platform/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_path.h"
#include "platform/failure.h"

namespace hw {

namespace {

// The lock on the first byte that says the file's maker is still at work. It belongs to
// the open file, not the process, so that a program that takes a journal it made itself
// (to complete it after a failure) never mistakes its own lock for another's.
bool lockFirstByte(int fd, bool wait)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    // A lock may lie beyond the end of a file, so this works on a new file that is still empty.
    fl.l_len = 1;
    int rc;
    while ((rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl)) != 0 && errno == EINTR) {}
    // A kernel without open-file locks answers EINVAL; the per-process lock on the same byte is
    // used instead.
    if (rc != 0 && errno == EINVAL) {
        fl.l_pid = 0;
        while ((rc = ::fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl)) != 0 && errno == EINTR) {}
    }
    return rc == 0;
}

// The file of the name opened for reading and writing; an empty handle when there is none.
FileHandle openIfThere(const std::string& name)
{
    FileHandle fd(::open(resolveDosPath(name).c_str(), O_RDWR | O_CLOEXEC));
    // Only a missing file is an ordinary answer; any other error goes to fail().
    if (!fd && errno != ENOENT) fail(errorForErrno(errno), "opening", name);
    return fd;
}

}  // namespace

std::string inDirectory(const std::string& directory, std::string_view name)
{
    return directory.empty() ? std::string(name) : directory + "/" + std::string(name);
}

std::string directoryOf(const std::string& name)
{
    const auto sep = name.find_last_of("/\\");
    // A separator in first place is kept, as it is the root itself: "/A" gives "/", while "DOOR\A"
    // gives "DOOR".
    return sep == std::string::npos ? std::string() : name.substr(0, sep == 0 ? 1 : sep);
}

std::string baseNameOf(const std::string& name)
{
    const auto sep = name.find_last_of("/\\");
    return sep == std::string::npos ? name : name.substr(sep + 1);
}

bool isPlainName(std::string_view name)
{
    // A NUL is refused because the system calls take C strings and would see only the part before
    // it.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::vector<std::string> wholeLines(std::string_view text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find("\r\n", at);
        // Whatever follows the last CR LF is dropped: "A\r\nB\r\nC" gives "A" and "B". An empty
        // line between two ends is kept as an empty string.
        if (end == std::string_view::npos) return lines;
        lines.emplace_back(text.substr(at, end - at));
        at = end + 2;
    }
}

std::optional<HeldFile> HeldFile::create(FileLayer& files, const std::string& name)
{
    const std::string path = resolveDosPath(name);
    if (const int err = files.faults.point(FileChange::Create)) fail(errorForErrno(err), "creating", name);
    // O_EXCL lets just one of several programs make the file; the others get EEXIST and go on to
    // wait for it.
    FileHandle fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, files.newFileMode()));
    if (!fd) {
        if (errno == EEXIST) return std::nullopt;
        fail(errorForErrno(errno), "creating", name);
    }
    HeldFile made(files, name, std::move(fd));
    // A program that found the new file before the lock was on may have taken it for a
    // stopped one's and removed it: then it is made again.
    if (!lockFirstByte(made.fd(), true)) fail(errorForErrno(errno), "locking", name);
    if (!made.stillNamed()) return std::nullopt;
    return made;
}

std::optional<HeldFile> HeldFile::waitFor(FileLayer& files, const std::string& name)
{
    FileHandle fd = openIfThere(name);
    if (!fd) return std::nullopt;
    HeldFile there(files, name, std::move(fd));
    if (!lockFirstByte(there.fd(), true)) fail(errorForErrno(errno), "locking", name);
    // A maker that finished its work may have removed the file while this program waited, and the
    // lock is then on a file without that name.
    if (!there.stillNamed()) return std::nullopt;
    return there;
}

std::optional<HeldFile> HeldFile::takeIfLeft(FileLayer& files, const std::string& name)
{
    FileHandle fd = openIfThere(name);
    if (!fd) return std::nullopt;
    HeldFile there(files, name, std::move(fd));
    // Does not wait: a lock that cannot be had at once counts as held by somebody.
    if (!lockFirstByte(there.fd(), false) || !there.stillNamed()) return std::nullopt;
    return there;
}

std::string HeldFile::contents() const
{
    constexpr std::size_t kPiece = 4096;
    std::string text;
    for (;;) {
        const std::size_t at = text.size();
        text.resize(at + kPiece);
        const BlockRead got = readBlock(fd_.get(), std::span<char>(text).subspan(at), static_cast<std::int64_t>(at));
        // Cuts off the part of the piece that was not filled. A short piece means the end: 5000
        // bytes come as 4096 and 904, while exactly 4096 need a second, empty read.
        text.resize(at + got.bytes);
        if (got.error) fail(errorForErrno(got.error), "reading", name_);
        if (got.bytes < kPiece) return text;
    }
}

void HeldFile::append(std::string_view text, Flush flush)
{
    // The size before the write is both where the text goes and where the file is cut back to if
    // the write fails.
    struct stat st;
    if (::fstat(fd_.get(), &st) != 0) fail(errorForErrno(errno), "writing", name_);
    // point() may lower this along with returning an error; that many bytes are then written
    // before the failure is handled, as in a real write cut short.
    std::size_t first = text.size();
    const int err = files_->faults.point(FileChange::Write, text.size(), &first);
    std::size_t done = 0;
    while (done < first) {
        const ssize_t n = ::pwrite(fd_.get(), text.data() + done, first - done, st.st_size + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The code is settled before ftruncate(), which may overwrite errno.
            const ErrorCode code = n == 0 ? ErrorCode::DiskFull : errorForErrno(errno);
            [[maybe_unused]] int rc = ::ftruncate(fd_.get(), st.st_size);
            fail(code, "writing", name_);
        }
        done += static_cast<std::size_t>(n);
    }
    if (err) {
        [[maybe_unused]] int rc = ::ftruncate(fd_.get(), st.st_size);
        fail(errorForErrno(err), "writing", name_);
    }
    // The later append's fsync() covers the whole file, this text included.
    if (flush == Flush::WithTheNext) return;
    if (const int e = files_->faults.point(FileChange::Sync)) fail(errorForErrno(e), "flushing", name_);
    if (::fsync(fd_.get()) != 0) fail(errorForErrno(errno), "flushing", name_);
}

bool HeldFile::stillNamed() const
{
    struct stat open, named;
    // Device and inode together identify a file, so a new file under the old name does not pass
    // for this one. A failed stat() counts as no longer named.
    return ::fstat(fd_.get(), &open) == 0 && open.st_nlink > 0 &&
           ::stat(resolveDosPath(name_).c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

}  // namespace hw
