#include "platform/record_set.h"

#include <fcntl.h>

#include <cerrno>
#include <optional>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/journal_file.h"

namespace hw {

namespace {

constexpr const char* kMagic = "HEARTWYNDER RECORDS 1";
constexpr const char* kDraftName = "RECORDS.JNT";

struct Journal {
    std::string guardFile;
    std::int64_t guardStart = 0, guardLength = 0;
    struct Entry {
        std::string file;
        int recordLength = 0;
        std::int64_t recNo = 0;
        std::string record;
    };
    std::vector<Entry> entries;
};

std::string hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        text += kDigits[c >> 4];
        text += kDigits[c & 15];
    }
    return text;
}

std::optional<std::string> unhex(std::string_view text)
{
    if (text.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return bytes;
}

std::optional<std::int64_t> number(const std::string& text, std::int64_t largest)
{
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > largest) return std::nullopt;
    return n;
}

std::string journalText(const RecordGuard& guard, const std::vector<RecordWrite>& writes)
{
    std::string text = std::string(kMagic) + "\r\n" + baseNameOf(guard.file->name()) + "\r\n" +
                       std::to_string(guard.start) + "\r\n" + std::to_string(guard.length) + "\r\n" +
                       std::to_string(writes.size()) + "\r\n";
    for (const RecordWrite& w : writes) {
        std::string record = w.record.substr(0, static_cast<std::size_t>(w.file->recordLength()));
        record.resize(static_cast<std::size_t>(w.file->recordLength()), '\0');
        text += baseNameOf(w.file->name()) + "\r\n" + std::to_string(w.file->recordLength()) + "\r\n" +
                std::to_string(w.recNo) + "\r\n" + hex(record) + "\r\n";
    }
    return text;
}

// Nothing in a journal is followed that its own lines do not vouch for: the files it
// names lie beside it, and every record is as long as it says.
std::optional<Journal> parse(std::string_view text)
{
    const std::vector<std::string> lines = wholeLines(text);
    if (lines.size() < 5 || lines[0] != kMagic || !isPlainName(lines[1])) return std::nullopt;
    Journal j;
    j.guardFile = lines[1];
    const auto start = number(lines[2], std::int64_t{1} << 62), length = number(lines[3], std::int64_t{1} << 62);
    const auto count = number(lines[4], 64);
    if (!start || !length || !count || lines.size() != 5 + 4 * static_cast<std::size_t>(*count)) return std::nullopt;
    j.guardStart = *start;
    j.guardLength = *length;
    for (std::size_t i = 5; i < lines.size(); i += 4) {
        const auto recordLength = number(lines[i + 1], 65535), recNo = number(lines[i + 2], 16777215);
        auto record = unhex(lines[i + 3]);
        if (!isPlainName(lines[i]) || !recordLength || *recordLength < 1 || !recNo || *recNo < 1 || !record ||
            record->size() != static_cast<std::size_t>(*recordLength))
            return std::nullopt;
        j.entries.push_back({lines[i], static_cast<int>(*recordLength), *recNo, std::move(*record)});
    }
    return j;
}

std::optional<std::string> readIfThere(const std::string& name)
{
    try {
        ReadOnlyFile file(name);
        return file.readAt(0, static_cast<std::size_t>(file.size()));
    } catch (const Failure& f) {
        if (f.code == static_cast<int>(ErrorCode::FileNotFound)) return std::nullopt;
        throw;
    }
}

Journal readJournal(const std::string& name, const std::string& text)
{
    std::optional<Journal> j = parse(text);
    if (!j) fail(ErrorCode::BadFileMode, "completing the record writes recorded in", name);
    return *j;
}

// The records written from the journal and flushed, then the journal removed. Each file
// is opened as a work file is: the opening of a record file is what brought us here.
void complete(FileLayer& files, const std::string& directory, const Journal& j)
{
    for (const Journal::Entry& e : j.entries) {
        RecordFile file(files, inDirectory(directory, e.file), e.recordLength, Sharing::Unguarded);
        file.write(e.recNo, e.record);
        file.sync();
    }
    const std::string journal = inDirectory(directory, kRecordJournalName);
    deleteFile(files, journal);
    syncDirectoryOf(files, journal);
}

}  // namespace

bool recordWritesPending(const std::string& directory)
{
    return fileExists(inDirectory(directory, kRecordJournalName));
}

bool finishRecordWritesUnderGuard(FileLayer& files, const std::string& directory)
{
    const std::string journal = inDirectory(directory, kRecordJournalName);
    const std::optional<std::string> text = fileExists(journal) ? readIfThere(journal) : std::nullopt;
    // A draft never renamed was never the record of anything; under the guard nobody else
    // is writing one.
    deleteFile(files, inDirectory(directory, kDraftName));
    if (!text) return false;
    complete(files, directory, readJournal(journal, *text));
    return true;
}

bool finishInterruptedRecordWrites(FileLayer& files, const std::string& directory)
{
    const std::string journal = inDirectory(directory, kRecordJournalName);
    if (!fileExists(journal)) return false;
    const std::optional<std::string> text = readIfThere(journal);
    if (!text) return false;
    // A journal under its own name is whole (it got the name once written): the guard it
    // names can be read before the guard is held. Its writer holds the guard until the
    // journal is gone, so once this program holds it the journal is a stopped one's.
    const Journal first = readJournal(journal, *text);
    const std::string guardName = inDirectory(directory, first.guardFile);
    FileHandle guardFd(::open(resolveDosPath(guardName).c_str(), O_RDWR | O_CLOEXEC));
    if (!guardFd) fail(errorForErrno(errno), "opening", guardName);
    RangeLock guard(guardFd.get(), first.guardStart, first.guardLength, guardName);
    return finishRecordWritesUnderGuard(files, directory);
}

void writeRecordsAsOne(const RecordGuard& guard, const std::vector<RecordWrite>& writes, RecordSetState* reached)
{
    RecordSetState state = RecordSetState::NotRecorded;
    const auto reach = [&](RecordSetState s) {
        state = s;
        if (reached) *reached = s;
    };
    reach(state);
    if (writes.empty()) return;
    FileLayer& files = guard.file->files();
    const std::string directory = directoryOf(guard.file->name());
    const std::string journal = inDirectory(directory, kRecordJournalName);
    // A stopped writer's change comes first: it was made before this one.
    finishRecordWritesUnderGuard(files, directory);
    for (const RecordWrite& w : writes) w.file->requireWritable();

    // The sync points: the journal and its name; the records; the journal's removal.
    HeldFile draft = HeldFile::take(files, inDirectory(directory, kDraftName),
                                    [&files](HeldFile& left) { deleteFile(files, left.name()); });
    try {
        draft.append(journalText(guard, writes));
        renameFile(files, draft.name(), journal);
    } catch (const Failure&) {
        deleteFile(files, draft.name());
        throw;
    }
    reach(RecordSetState::Recorded);
    try {
        syncDirectoryOf(files, journal);
        for (const RecordWrite& w : writes) w.file->write(w.recNo, w.record);
        for (const RecordWrite& w : writes) w.file->sync();
        deleteFile(files, journal);
        reach(RecordSetState::Completed);
        syncDirectoryOf(files, journal);
    } catch (const Failure&) {
        if (state == RecordSetState::Completed) throw;
        // Recorded, so the change stands: once more from the journal now, or by the next program.
        draft.release();
        bool done = false;
        try {
            done = finishRecordWritesUnderGuard(files, directory);
        } catch (const Failure&) {
        }
        if (!done) throw;
        reach(RecordSetState::Completed);
    }
}

bool removeStoppedRecordDraft(FileLayer& files, const std::string& directory)
{
    std::optional<HeldFile> left = HeldFile::takeIfLeft(files, inDirectory(directory, kDraftName));
    if (!left) return false;
    deleteFile(files, left->name());
    return true;
}

}  // namespace hw
