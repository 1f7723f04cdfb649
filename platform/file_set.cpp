#include "platform/file_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace hw {

namespace {

constexpr const char* kJournalDraftName = "REPLACE.JNT";

std::string inDirectory(const std::string& directory, const char* name)
{
    return directory.empty() ? std::string(name) : directory + "/" + name;
}

// The directory part of a file's name as the programs write it, without the separator.
std::string directoryOf(const std::string& name)
{
    const auto sep = name.find_last_of("/\\");
    return sep == std::string::npos ? std::string() : name.substr(0, sep == 0 ? 1 : sep);
}
constexpr const char* kJournalMagic = "HEARTWYNDER REPLACE 1";

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return ::stat(resolveDosPath(a).c_str(), &sa) == 0 && ::stat(resolveDosPath(b).c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Keeps the old file under its backup name without a moment in which `to` is missing: a
// second link where the file system has them, a flushed copy where it has not.
void keepBackup(FileLayer& files, const FileReplacement& r)
{
    if (r.backup.empty() || !fileExists(r.to) || sameFile(r.to, r.backup)) return;
    deleteFile(files, r.backup);
    try {
        linkFile(files, r.to, r.backup);
        return;
    } catch (const Failure& f) {
        if (f.code != static_cast<int>(ErrorCode::PermissionDenied)) throw;
    }
    ReadOnlyFile old(r.to);
    writeNewFile(files, r.backup, old.readAt(0, static_cast<std::size_t>(old.size())));
}

// A new file takes the permissions of the one it replaces: the sysop's choice for a data
// file outlives every pack and conversion.
void keepMode(FileLayer& files, const FileReplacement& r)
{
    struct stat old;
    if (::stat(resolveDosPath(r.to).c_str(), &old) != 0) return;
    if (const int err = files.faults.point(FileChange::Mode)) fail(errorForErrno(err), "setting the mode of", r.from);
    if (::chmod(resolveDosPath(r.from).c_str(), old.st_mode & 07777) != 0)
        fail(errorForErrno(errno), "setting the mode of", r.from);
}

// The renames themselves. An entry whose new file is gone has been renamed already.
void perform(FileLayer& files, const std::vector<FileReplacement>& set)
{
    for (const FileReplacement& r : set) {
        if (!fileExists(r.from)) continue;
        keepBackup(files, r);
        renameFile(files, r.from, r.to);
    }
    if (!set.empty()) syncDirectoryOf(files, set.front().to);
}

std::string journalText(const std::vector<FileReplacement>& set)
{
    std::string text = std::string(kJournalMagic) + "\r\n" + std::to_string(set.size()) + "\r\n";
    for (const FileReplacement& r : set) text += r.from + "\r\n" + r.to + "\r\n" + r.backup + "\r\n";
    return text;
}

// Nothing from a journal is trusted but what its own first lines vouch for; a draft that
// was never completed is no journal at all.
bool readJournal(const std::string& journalName, std::vector<FileReplacement>& set)
{
    TextReader in(journalName);
    auto magic = in.readLine();
    auto count = in.readLine();
    if (!magic || *magic != kJournalMagic || !count) return false;
    long n = 0;
    for (char c : *count) {
        if (c < '0' || c > '9' || n > 1000) return false;
        n = n * 10 + (c - '0');
    }
    for (long i = 0; i < n; ++i) {
        auto from = in.readLine(), to = in.readLine(), backup = in.readLine();
        if (!from || !to || !backup || from->empty() || to->empty()) return false;
        set.push_back({*from, *to, *backup});
    }
    return true;
}

}  // namespace

void replaceFiles(FileLayer& files, const std::vector<FileReplacement>& set)
{
    if (set.empty()) return;
    const std::string dir = directoryOf(set.front().to);
    const std::string journal = inDirectory(dir, kReplaceJournalName), draft = inDirectory(dir, kJournalDraftName);
    for (const FileReplacement& r : set) {
        keepMode(files, r);
        syncFile(files, r.from);
    }
    // The journal is locked before it exists under its name and until it is gone, so a
    // program that finds it while the renames go on waits for them instead of joining in.
    FileHandle held;
    std::optional<RangeLock> lock;
    try {
        writeNewFile(files, draft, journalText(set));
        held = FileHandle(::open(resolveDosPath(draft).c_str(), O_RDWR | O_CLOEXEC));
        if (!held) fail(errorForErrno(errno), "opening", draft);
        lock.emplace(held.get(), 0, 1, draft);
        renameFile(files, draft, journal);
    } catch (const Failure&) {
        // Nothing was replaced: the old files stand, and so should no trace of the attempt.
        ::unlink(resolveDosPath(draft).c_str());
        throw;
    }
    syncDirectoryOf(files, journal);
    perform(files, set);
    deleteFile(files, journal);
    syncDirectoryOf(files, journal);
}

bool finishInterruptedReplacement(FileLayer& files, const std::string& directory)
{
    const std::string journalName = inDirectory(directory, kReplaceJournalName);
    // A draft left behind was never the record of anything (its set had not begun to
    // replace) and the next replacement writes over it.
    if (!fileExists(journalName)) return false;
    FileHandle journal(::open(resolveDosPath(journalName).c_str(), O_RDWR | O_CLOEXEC));
    if (!journal) {
        if (errno == ENOENT) return false;
        fail(errorForErrno(errno), "opening", journalName);
    }
    RangeLock lock(journal.get(), 0, 1, journalName);
    struct stat st, named;
    // Another program finished it while this one waited for the lock.
    if (::fstat(journal.get(), &st) != 0 || st.st_nlink == 0) return false;
    if (::stat(resolveDosPath(journalName).c_str(), &named) != 0 || named.st_ino != st.st_ino) return false;
    std::vector<FileReplacement> set;
    if (!readJournal(journalName, set))
        fail(ErrorCode::BadFileMode, "completing the file replacement recorded in", journalName);
    // A name recorded without its directory lies beside the journal, wherever the program
    // completing it runs.
    for (FileReplacement& r : set)
        for (std::string* name : {&r.from, &r.to, &r.backup})
            if (!name->empty() && directoryOf(*name).empty()) *name = inDirectory(directory, name->c_str());
    perform(files, set);
    deleteFile(files, journalName);
    syncDirectoryOf(files, journalName);
    return true;
}

}  // namespace hw
