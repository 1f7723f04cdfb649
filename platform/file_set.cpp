#include "platform/file_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/record_set.h"

namespace hw {

namespace {

constexpr const char* kJournalMagic = "HEARTWYNDER REPLACE 1";
constexpr const char* kWorkMagic = "HEARTWYNDER WORK 1";

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return ::stat(resolveDosPath(a).c_str(), &sa) == 0 && ::stat(resolveDosPath(b).c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The name stands for the open file `fd`.
bool names(const std::string& name, int fd)
{
    struct stat named, open;
    return ::stat(resolveDosPath(name).c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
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

std::string noteText(const std::vector<std::string>& work)
{
    std::string text = std::string(kWorkMagic) + "\r\n" + std::to_string(work.size()) + "\r\n";
    for (const std::string& w : work) text += w + "\r\n";
    return text;
}

std::string setText(const std::vector<FileReplacement>& set)
{
    std::string text = std::string(kJournalMagic) + "\r\n" + std::to_string(set.size()) + "\r\n";
    // Only the names within the directory: the journal then means the same from every path
    // to the directory (another host's mount of it, a symlink).
    for (const FileReplacement& r : set)
        text += baseNameOf(r.from) + "\r\n" + baseNameOf(r.to) + "\r\n" + baseNameOf(r.backup) + "\r\n";
    return text;
}

std::optional<long> count(const std::string& text)
{
    long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || n > 1000) return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (text.empty()) return std::nullopt;
    return n;
}

// What a note or a journal holds: the work files, as far as they were written whole, and
// the set, once it was added whole (a journal without one is no journal).
struct Recorded {
    std::vector<std::string> work;
    std::optional<std::vector<FileReplacement>> set;
};

Recorded parseRecorded(std::string_view text)
{
    Recorded r;
    const std::vector<std::string> lines = wholeLines(text);
    std::size_t at = 0;
    if (at < lines.size() && lines[at] == kWorkMagic) {
        const auto n = at + 1 < lines.size() ? count(lines[at + 1]) : std::nullopt;
        at += 2;
        for (long i = 0; n && i < *n && at < lines.size(); ++i, ++at)
            if (isPlainName(lines[at])) r.work.push_back(lines[at]);
        if (!n || at > lines.size()) return r;
    }
    if (at + 1 >= lines.size() || lines[at] != kJournalMagic) return r;
    const auto n = count(lines[at + 1]);
    if (!n || lines.size() < at + 2 + 3 * static_cast<std::size_t>(*n)) return r;
    std::vector<FileReplacement> set;
    for (long i = 0; i < *n; ++i) {
        const std::size_t k = at + 2 + 3 * static_cast<std::size_t>(i);
        if (lines[k].empty() || lines[k + 1].empty()) return r;
        set.push_back({lines[k], lines[k + 1], lines[k + 2]});
    }
    r.set = std::move(set);
    return r;
}

// Nothing from a journal is trusted but what its own lines vouch for; one without a
// whole set is refused.
Recorded readJournal(const std::string& directory, const std::string& journalName)
{
    ReadOnlyFile file(journalName);
    Recorded r = parseRecorded(file.readAt(0, static_cast<std::size_t>(file.size())));
    if (!r.set) fail(ErrorCode::BadFileMode, "completing the file replacement recorded in", journalName);
    // Every file lies beside the journal, by whatever path this program reaches it. A
    // directory a journal names (as older ones did, in full) is not followed: it may be
    // another host's mount point, or no place of the door's at all.
    for (FileReplacement& f : *r.set)
        for (std::string* name : {&f.from, &f.to, &f.backup})
            if (!name->empty()) *name = inDirectory(directory, baseNameOf(*name));
    return r;
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::vector<std::string> targetsOf(const std::vector<FileReplacement>& set)
{
    std::vector<std::string> targets;
    for (const FileReplacement& r : set) targets.push_back(baseNameOf(r.to));
    return targets;
}

// What the completion of a journal removed besides renaming (the work files that were not
// new files of the set).
struct Completion {
    std::vector<std::string> replaced, removed;
};

// The renames of a recorded set, then the other work files, the note when it is the
// journal's own file, and the journal. The caller holds the journal's lock. The sync
// points: perform's flush of the directory after the renames, and the last one here.
Completion completeJournal(FileLayer& files, const std::string& directory, int journalFd, const Recorded& r)
{
    Completion c;
    perform(files, *r.set);
    c.replaced = targetsOf(*r.set);
    for (const std::string& w : r.work) {
        const std::string name = inDirectory(directory, w);
        if (!fileExists(name)) continue;
        deleteFile(files, name);
        c.removed.push_back(w);
    }
    const std::string journal = inDirectory(directory, kReplaceJournalName);
    const std::string note = inDirectory(directory, kReplaceNoteName);
    if (names(note, journalFd)) deleteFile(files, note);
    deleteFile(files, journal);
    syncDirectoryOf(files, journal);
    return c;
}

// A journal a stopped program left, completed under its lock; nothing when there is none
// (or another program completed it while this one waited for the lock).
std::optional<Completion> completeStoppedJournal(FileLayer& files, const std::string& directory)
{
    const std::string journalName = inDirectory(directory, kReplaceJournalName);
    if (!fileExists(journalName)) return std::nullopt;
    FileHandle journal(::open(resolveDosPath(journalName).c_str(), O_RDWR | O_CLOEXEC));
    if (!journal) {
        if (errno == ENOENT) return std::nullopt;
        fail(errorForErrno(errno), "opening", journalName);
    }
    // The program writing it holds this lock until the journal is gone, so a program that
    // finds it while the renames go on waits for them instead of joining in.
    RangeLock lock(journal.get(), 0, 1, journalName);
    if (!names(journalName, journal.get())) return std::nullopt;
    return completeJournal(files, directory, journal.get(), readJournal(directory, journalName));
}

struct Cleared {
    std::vector<std::string> removed;
    bool wentIn = false;
    std::optional<Completion> completed;
};

// The note of a replacement whose program stopped: its journal completed, when the note is
// one; otherwise the work files it lists removed, but for one a journal still needs, and
// the note with them.
Cleared clearLeftNote(FileLayer& files, const std::string& directory, HeldFile& note)
{
    Cleared c;
    const std::string journalName = inDirectory(directory, kReplaceJournalName);
    if (names(journalName, note.fd())) {
        c.completed = completeJournal(files, directory, note.fd(), readJournal(directory, journalName));
        return c;
    }
    const Recorded r = parseRecorded(note.contents());
    std::vector<std::string> needed;
    if (fileExists(journalName))
        if (const Recorded other = parseRecorded(ReadOnlyFile(journalName).readAt(0, 1 << 20)); other.set)
            for (const FileReplacement& f : *other.set) needed.push_back(baseNameOf(f.from));
    // Its set was added once every new file was written: with none of them left, the
    // renames were made and only the clearing up was cut short.
    c.wentIn = r.set && std::none_of(r.set->begin(), r.set->end(), [&](const FileReplacement& f) {
                   return fileExists(inDirectory(directory, baseNameOf(f.from)));
               });
    for (const std::string& w : r.work) {
        const std::string name = inDirectory(directory, w);
        if (std::find(needed.begin(), needed.end(), w) != needed.end() || !fileExists(name)) continue;
        deleteFile(files, name);
        c.removed.push_back(w);
    }
    deleteFile(files, note.name());
    c.removed.push_back(kReplaceNoteName);
    syncDirectoryOf(files, note.name());
    return c;
}

std::string completedText(const Completion& c)
{
    std::string text = "completed the replacement of " + listed(c.replaced) +
                       " that a stopped program had recorded in " + kReplaceJournalName;
    if (!c.removed.empty()) text += ", and removed its work file" + std::string(c.removed.size() > 1 ? "s " : " ") + listed(c.removed);
    return text;
}

}  // namespace

Replacement::Replacement(FileLayer& files, std::vector<std::string> workFiles) : files_(files)
{
    if (!workFiles.empty()) directory_ = directoryOf(workFiles.front());
    for (const std::string& w : workFiles) work_.push_back(baseNameOf(w));
    // A stopped program's journal first: its set was made before this one.
    finishInterruptedReplacement(files_, directory_);
    HeldFile note = HeldFile::take(files_, inDirectory(directory_, kReplaceNoteName),
                                   [this](HeldFile& left) { clearLeftNote(files_, directory_, left); });
    try {
        // Flushed with the set: until then its name is on no disk either (the directory is
        // first flushed once the journal's name is added), so a flush now would keep
        // nothing a power cut could take; a kill takes nothing written.
        note.append(noteText(work_), HeldFile::Flush::WithTheNext);
    } catch (const Failure&) {
        deleteFile(files_, note.name());
        throw;
    }
    note_ = std::move(note);
}

Replacement::~Replacement()
{
    try {
        abandon();
    } catch (const Failure&) {
        // Left behind, the next program to start removes them.
    }
    note_.reset();
}

void Replacement::abandon()
{
    // A recorded set is completed from the work files by the next program to open them.
    if (state_ != State::NotRecorded || !note_) return;
    for (const std::string& w : work_) deleteFile(files_, inDirectory(directory_, w));
    deleteFile(files_, note_->name());
    note_.reset();
}

void Replacement::commit(const std::vector<FileReplacement>& set)
{
    if (set.empty() || !note_) return;
    // The sync points: each new file; the note, with the set; the directory with the
    // journal's name, before any rename; then completeJournal's, the directory after the
    // renames and once the journal is gone. Each directory flush orders what a power cut
    // may leave, on any file system: without the first a rename could reach the disk
    // before the journal that completes the others, without the second the journal's
    // removal before a rename, and without the third a removed journal could come back
    // once the next replacement has begun work files of the same names, and put them in
    // place half written.
    for (const FileReplacement& r : set) {
        keepMode(files_, r);
        syncFile(files_, r.from);
    }
    note_->append(setText(set));
    const std::string journal = inDirectory(directory_, kReplaceJournalName);
    linkFile(files_, note_->name(), journal);
    state_ = State::Recorded;
    const Recorded recorded{work_, set};
    try {
        syncDirectoryOf(files_, journal);
        completeJournal(files_, directory_, note_->fd(), recorded);
    } catch (const Failure&) {
        try {
            completeJournal(files_, directory_, note_->fd(), recorded);
        } catch (const Failure&) {
            // The next program to open the files completes it.
        }
        if (!fileExists(journal)) state_ = State::Completed;
        note_.reset();
        throw;
    }
    state_ = State::Completed;
    note_.reset();
}

void replaceFiles(FileLayer& files, const std::vector<FileReplacement>& set)
{
    if (set.empty()) return;
    std::vector<std::string> work;
    for (const FileReplacement& r : set) work.push_back(r.from);
    Replacement replacement(files, work);
    replacement.commit(set);
}

bool finishInterruptedReplacement(FileLayer& files, const std::string& directory)
{
    const bool replaced = completeStoppedJournal(files, directory).has_value();
    finishInterruptedRecordWrites(files, directory);
    return replaced;
}

std::optional<std::string> removeUnfinishedWork(FileLayer& files, const std::string& directory)
{
    std::vector<std::string> said;
    if (const auto c = completeStoppedJournal(files, directory)) said.push_back(completedText(*c));
    if (finishInterruptedRecordWrites(files, directory))
        said.push_back(std::string("wrote the records that a stopped program had recorded in ") + kRecordJournalName);
    if (std::optional<HeldFile> left = HeldFile::takeIfLeft(files, inDirectory(directory, kReplaceNoteName))) {
        const Cleared c = clearLeftNote(files, directory, *left);
        if (c.completed) said.push_back(completedText(*c.completed));
        else
            said.push_back("removed " + listed(c.removed) + ", left by a replacement that was stopped " +
                           (c.wentIn ? "after its new files were in place"
                                     : "before it was made (the files it was to replace are as they were)"));
    }
    if (removeStoppedRecordDraft(files, directory))
        said.push_back("removed RECORDS.JNT, the draft of a change of records that was stopped before it was "
                       "recorded (the records are as they were)");
    if (said.empty()) return std::nullopt;
    std::string line;
    for (const std::string& s : said) line += (line.empty() ? "" : "; ") + s;
    return line;
}

}  // namespace hw
