// The files the programs work on: fixed-length record files opened shared (a record
// read past the end reads as zero bytes), CR LF text files (LF alone is accepted on
// read), byte-range locks, and the small file operations (ACCESS, delete, rename).
// Every failure is a Failure with the DOS error number. Whatever creates or changes a file
// is given the program's FileLayer, which holds the mode new files get and the fault plan.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_layer.h"

namespace hw {

// An open descriptor, closed when it goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    FileHandle& operator=(FileHandle&& o) noexcept;
    ~FileHandle();
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// What readBlock got: `bytes` read into the start of the block, fewer than asked only at
// the end of the file or when `error` (an errno, 0 for none) stopped the read.
struct BlockRead {
    std::size_t bytes = 0;
    int error = 0;
};

// Reads the block of an open file that starts at `offset` into `into`, in as few system
// calls as the kernel allows: a read cut short (by a signal, or by a kernel that hands
// over less than asked) goes on where it stopped. Every read of a data file comes through
// here, so the callers only decide what a short block and an error mean to them.
BlockRead readBlock(int fd, std::span<char> into, std::int64_t offset);

// True when the file can be opened for reading (the door's ACCESS test is its inverse).
bool canOpenForReading(std::string_view dosName);
bool fileExists(std::string_view dosName);
void deleteFile(FileLayer& files, std::string_view dosName);  // a missing file is not an error
void renameFile(FileLayer& files, std::string_view from, std::string_view to);  // replaces `to` in one step
// A second name for the same file (a backup that costs no copy and no moment without the file).
void linkFile(FileLayer& files, std::string_view existing, std::string_view newName);
// Flushes a file, or the directory entry of a file (after a rename), to the disk.
void syncFile(FileLayer& files, std::string_view dosName);
void syncDirectoryOf(FileLayer& files, std::string_view dosName);
// Creates the file, or empties the one there, writes `data` and flushes it to the disk.
void writeNewFile(FileLayer& files, std::string_view dosName, std::string_view data);
// The same without the flush: a work file that a Replacement's commit flushes once with
// the rest of its set, or a scratch file that nobody needs after a crash.
void writeWorkFile(FileLayer& files, std::string_view dosName, std::string_view data);
// The same work file written piece by piece as it is made: created (or emptied) at once,
// each piece written after the last. A writer that makes a large file this way needs no
// buffer of the whole file, which the kernel would fault in page by page.
class WorkFileWriter {
public:
    WorkFileWriter(FileLayer& files, std::string_view dosName);
    // The same for a file that will hold `size` bytes: the room is asked of the file system
    // at once, so that it lays the file out whole rather than piece by piece as it comes.
    // Only asked: the file's size is still what is written, and a file system that cannot
    // set room aside writes the same file.
    WorkFileWriter(FileLayer& files, std::string_view dosName, std::int64_t size);
    void write(std::string_view piece);
    // A piece put over bytes written before, from `at` (a header whose counts are known
    // only once the records after it are written).
    void writeAt(std::int64_t at, std::string_view piece);

private:
    FileLayer& files_;
    std::string name_;
    FileHandle fd_;
    std::int64_t at_ = 0;
};

// An octal mode as a sysop writes it ("0664", "640"), or nothing when it is not one.
std::optional<unsigned> parseFileMode(std::string_view text);

// How a program shares a data file with the others that use it at the same time.
//
// Door copies open the data files Shared: any number of them at once. The utility's packs
// and rebuilds, and the converter, which replace whole files, open them Exclusive: only
// when no other program has them open, and no door opens them until they are closed. A
// door that opens a file while it is held Exclusive waits until it is let go. Either way
// the file opened is the one the name stands for once the wait is over: a file replaced
// in the meantime is opened anew, and a replacement a killed program left half done is
// completed first. Unguarded is for a program's own work files.
//
// The use is an advisory lock on one byte far past the end of any record (1 << 62), so it
// never stands in the way of the header locks a door takes for its updates.
enum class Sharing { Shared, Exclusive, Unguarded };

// The operation of the failure an Exclusive open gives while another program has the file
// (PermissionDenied, as DOS had it): the one failure worth waiting out. An Exclusive open
// of a file the program may not write fails at once, as "opening for writing".
inline constexpr std::string_view kInUseOperation = "opening (in use by another program)";

// A program that waits for files it will open Exclusive marks each of them meanwhile (a
// second advisory lock, one byte past the use). A door's Shared open of a marked file,
// when the door has no guarded file open yet, holds back until the mark goes (for up to
// kHoldBackMs): the doors' next commands then no longer keep the files from the waiting
// program for ever, while the commands under way run to their end and let go. A door
// that has a file open already (the next file of a command's group) never holds back,
// since the waiting program may be waiting for the very file it has.
inline constexpr int kHoldBackMs = 5000;

class WaitingMark {
public:
    // No mark (and no failure) when the file is missing or may not be written.
    explicit WaitingMark(std::string_view dosName);

private:
    FileHandle fd_;
};

// A random-access file of fixed-length records, numbered from 1. Opening a file that
// does not exist creates it empty; a directory where it cannot be created fails with
// PermissionDenied (70) naming the directory. A file the program may read but not write
// is opened for reading: it fails with PermissionDenied at requireWritable() or at the
// first write. Opening Exclusive while another program has the file open fails at once
// with PermissionDenied (70), the error DOS gave for a file in use; the utility shows it
// and tries again. A program must not open a file it holds Exclusive a second time: the
// two opens would wait for each other.
//
// A record write that fails part-way (a disk that fills) puts back what it replaced: the
// bytes it overwrote, and the file's length when it had grown the file. So a failed
// write leaves no torn record behind, and a file stays a whole number of records.

// What a scan of a record file reads ahead at once.
inline constexpr std::size_t kScanReadAhead = 64 * 1024;

class RecordFile {
public:
    RecordFile(FileLayer& files, std::string_view dosName, int recordLength, Sharing sharing = Sharing::Shared);

    const std::string& name() const { return name_; }
    // The file layer it was opened through, which its writes pass.
    FileLayer& files() const { return *files_; }
    int recordLength() const { return length_; }
    // Records wholly or partly in the file (a short last record counts).
    std::int64_t recordCount() const;
    // The file's length in bytes, for a reader that must tell whole records from a short one.
    std::int64_t size() const;
    std::string read(std::int64_t recNo) const;  // always recordLength bytes
    // Records first .. first + count - 1 in one piece, zeros past the end: for the scans
    // over a whole file, which would otherwise cost a system call per record.
    std::string readRecords(std::int64_t first, std::int64_t count) const;
    // The same into `block`, whose storage a scan that reads block after block keeps.
    void readRecords(std::int64_t first, std::int64_t count, std::string& block) const;
    // The same bytes as read(), valid until the next read, write or change of the read-ahead.
    std::string_view view(std::int64_t recNo) const;
    // A scan that goes record after record (either way) asks for a read-ahead: records
    // then come from blocks of about this many bytes read at once. Any write through this
    // file drops what was read ahead, and so does dropReadAhead(), which a scan calls
    // before it waits for the caller (another program may write meanwhile). 0 turns it off.
    void setReadAhead(std::size_t bytes);
    void dropReadAhead() const { aheadLength_ = 0; }
    void write(std::int64_t recNo, std::string_view record);  // padded or cut to the length
    void sync();  // everything written so far is on the disk
    int fd() const { return fd_.get(); }

    bool writable() const { return writable_; }
    // Fails with PermissionDenied (70) naming the file when it is open for reading only:
    // an update asks this of every file it will write before it writes any.
    void requireWritable() const;
    // Makes room on the disk for records `from` to `records` (holes included) without
    // changing the file's length, so that a full disk fails here, before an update has
    // written anything, rather than half-way through it. A file system that keeps no such
    // reserve is left to the writes themselves (which undo themselves when they fail).
    // An update of one record asks for that record alone: the file system's work grows
    // with the range, and a large file's whole length costs a log-on a good part of its
    // time.
    void reserve(std::int64_t records, std::int64_t from = 1);

private:
    // Counts the file among the guarded files the program has open (FileLayer), for the
    // hold-back above, while it is open.
    class Use {
    public:
        Use() = default;
        explicit Use(FileLayer& files) : files_(&files) { files.guardedOpened(); }
        Use(Use&& o) noexcept : files_(o.files_) { o.files_ = nullptr; }
        Use& operator=(Use&& o) noexcept;
        ~Use()
        {
            if (files_) files_->guardedClosed();
        }

    private:
        FileLayer* files_ = nullptr;
    };
    std::int64_t offsetOf(std::int64_t recNo, const char* op) const;
    int openFile(const std::string& path);
    // Up to `length` bytes at `offset` into `into`; fewer only at the end of the file.
    std::size_t readBytes(char* into, std::size_t length, std::int64_t offset, std::int64_t recNo) const;
    FileLayer* files_;
    std::string name_;
    int length_;
    FileHandle fd_;
    Use use_;
    bool writable_ = true;
    // The read-ahead: file bytes [aheadAt_, aheadAt_ + aheadLength_) in ahead_.
    std::size_t aheadSize_ = 0;
    mutable std::string ahead_;
    mutable std::int64_t aheadAt_ = 0;
    mutable std::size_t aheadLength_ = 0;
    mutable std::int64_t lastViewed_ = 0;
    mutable std::string record_;  // a record that view() pads with zeros
};

// A file opened for reading only, read in pieces at any offset (the screen files the
// door shows). Opening never creates anything.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::string_view dosName);  // fails with 53 when it cannot be opened

    const std::string& name() const { return name_; }
    std::int64_t size() const;
    // Up to `length` bytes from `offset`; fewer only at the end of the file.
    std::string readAt(std::int64_t offset, std::size_t length) const;

private:
    std::string name_;
    FileHandle fd_;
};

// Reads a text file line by line: CR LF or LF ends a line, a CR alone as well, and a
// Ctrl-Z ends the file as it did on DOS. A line longer than kMaxLine is cut there and
// the rest of it skipped.
class TextReader {
public:
    static constexpr std::size_t kMaxLine = 32767;
    explicit TextReader(std::string_view dosName);  // fails with 53 when it cannot be opened

    const std::string& name() const { return name_; }
    int linesRead() const { return lines_; }
    std::optional<std::string> readLine();
    // The next line, or a failure "Input past end of file" naming the line number.
    std::string requireLine();

private:
    int fill();
    std::string name_;
    FileHandle fd_;
    char buf_[8192];
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    int lines_ = 0;
};

// Appends CR LF lines to a text file, creating it when needed.
class TextAppender {
public:
    TextAppender(FileLayer& files, std::string_view dosName);
    void line(std::string_view text);  // text and CR LF
    void flush();
    ~TextAppender();

private:
    FileLayer* files_;
    std::string name_;
    FileHandle fd_;
    std::string pending_;
};

// An exclusive lock on a byte range of an open file, held until it goes. Other door
// copies and the utility wait for it; readers that take no lock are not held up.
class RangeLock {
public:
    RangeLock(int fd, std::int64_t start, std::int64_t length, const std::string& fileName);
    RangeLock(const RangeLock&) = delete;
    RangeLock& operator=(const RangeLock&) = delete;
    ~RangeLock();

private:
    int fd_;
    std::int64_t start_, length_;
    bool ofd_;
};

}  // namespace hw
