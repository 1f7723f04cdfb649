/*
 * Holds the utility's shared guards round the data files: taking files for exclusive use, checking
 * the numbers in their headers before other code relies on them, swapping new files in and telling
 * the sysop about a failure. The checks throw a Failure through fail instead of returning a
 * doubtful number. swapIn notes in the context how far a failed swap got, and reportFailure later
 * turns that note into the sentence shown on the screen and kept in the report.
 */
#include "util/file_access.h"

#include <algorithm>

#include "datafiles/mail_files.h"
#include "util/util_screen.h"

namespace hw {

namespace {

// Doors hold back their next opens while the files are marked, so the moment the last
// command under way lets go is soon taken.
constexpr int kRetryMs = 100;
constexpr int kMessageWidth = 73;  // inside the message box, from column 5

// Also true for an empty view.
bool neverWritten(std::string_view record)
{
    return std::all_of(record.begin(), record.end(), [](char c) { return c == '\0'; });
}

// Blanks and digits only: what every program of the system writes into a counter.
bool isTextNumber(std::string_view field)
{
    return std::all_of(field.begin(), field.end(), [](char c) { return c == ' ' || (c >= '0' && c <= '9'); });
}

// Records in the file, a short last one included (it reads as if filled up with zeros).
long recordsIn(const RecordFile& file) { return static_cast<long>(file.recordCount()); }

void clearMessageRows(UtilContext& u)
{
    blankAt(u, 22, 5, kMessageWidth);
    blankAt(u, 23, 5, kMessageWidth);
}

// Cuts text that would run past the message box; 73 characters from column 5 end in column 77.
std::string fitted(std::string text)
{
    if (text.size() > static_cast<std::size_t>(kMessageWidth)) text.resize(static_cast<std::size_t>(kMessageWidth));
    return text;
}

// Waits up to `ms` for a key; true when one came (it is taken).
bool keyWithin(UtilContext& u, int ms)
{
    const std::int64_t until = u.os.clock.millis() + ms;
    for (;;) {
        if (pollKey(u)) return true;
        // The time left is worked out afresh in each round, so an idle that ends early does not
        // shorten the wait.
        const std::int64_t left = until - u.os.clock.millis();
        if (left <= 0) return false;
        u.os.idle(static_cast<int>(left));
    }
}

}  // namespace

// Takes all the files or none. If the second of two is busy, the first is let go again, both are
// marked as waited for, and the whole set is tried anew after about 100 ms. An empty result means
// the sysop gave up and has already been told, so the caller should just return.
std::optional<HeldFiles> holdFiles(UtilContext& u, std::vector<FileWanted> files)
{
    bool shown = false;
    std::vector<WaitingMark> marks;
    for (;;) {
        HeldFiles held;
        std::string busy;
        try {
            for (const FileWanted& f : files)
                held.add(RecordFile(u.os.files, f.name, f.recordLength, Sharing::Exclusive));
        } catch (const Failure& f) {
            // Any other failure to open goes up to the caller; waiting would not cure it.
            if (f.operation != kInUseOperation) throw;
            busy = f.file;
        }
        if (busy.empty()) {
            if (shown) clearMessageRows(u);
            // The marks go along with the files, so they last beyond this function.
            held.keepMarks(std::move(marks));
            return held;
        }
        // Made once, at the first refusal, and kept through the later rounds.
        if (marks.empty())
            for (const FileWanted& f : files) marks.emplace_back(f.name);
        // Whatever this one holds may be what the program holding `busy` waits for.
        held.release();
        if (!shown) {
            clearMessageRows(u);
            printAt(u, 22, 5, pc::brightRed, fitted(busy + " is in use by another program (error 70). Waiting..."));
            printRunsAt(u, 23, 5,
                        {{pc::brightCyan, "Press "},
                         {pc::white, "<"},
                         {pc::brightRed + pc::blink, "Any Key"},
                         {pc::white, ">"},
                         {pc::brightCyan, " To Give Up"}});
            showNow(u);
            shown = true;
        }
        if (keyWithin(u, kRetryMs)) {
            clearMessageRows(u);
            // Names the file that was busy in the latest round, which may differ from the one in
            // the waiting message.
            printAt(u, 22, 5, pc::brightRed, fitted("Given up: " + busy + " is in use. No file was changed."));
            printRunsAt(u, 23, 5, kPressAnyKey);
            beep(u);
            waitKey(u);
            clearMessageRows(u);
            return std::nullopt;
        }
    }
}

void requireFile(std::string_view name)
{
    if (!fileExists(name)) fail(ErrorCode::FileNotFound, "opening", std::string(name));
}

UsersHeader checkedUsersHeader(const RecordFile& usersDat)
{
    const std::string top = usersDat.read(1);
    // A record of zero bytes is not text, so it skips the digit test and goes straight to decode.
    if (!neverWritten(top)) {
        static constexpr struct {
            std::size_t at;
            const char* name;
        } kCounters[] = {{0, "next free record"}, {6, "call count"}, {12, "member count"}, {34, "highest record"}};
        // Blanks pass as well as digits, so a counter never filled in is accepted; a letter or a
        // zero byte is not.
        for (const auto& c : kCounters)
            if (!isTextNumber(std::string_view(top).substr(c.at, kHeaderNumberWidth)))
                fail(ErrorCode::TypeMismatch, std::string("reading the ") + c.name + " in record 1 of", usersDat.name());
    }
    return UsersHeader::decode(top);
}

// Returns last unchanged if it can be read. With 10 records in the file, 10 passes and 11 fails.
long checkedLastRecord(const RecordFile& file, long last)
{
    // Record 1 is there even in a file never written: it reads as a new file's header.
    if (last > 1 && (last > kLargestRecNo || last > recordsIn(file)))
        fail(ErrorCode::BadRecordNumber,
             "reading record " + std::to_string(last) + " (past the end of the file) of", file.name());
    return last;
}

// Tests the number against the largest record number, not against the length of the file.
long checkedMatchLast(const RecordFile& matchDat)
{
    const std::string top = matchDat.read(1);
    if (neverWritten(top)) return 1;
    if (!isTextNumber(std::string_view(top).substr(0, kHeaderNumberWidth)))
        fail(ErrorCode::TypeMismatch, "reading the last record in record 1 of", matchDat.name());
    const long last = MatchRecord::decode(top, 1).last;
    if (last > kLargestRecNo)
        fail(ErrorCode::BadRecordNumber, "reading record " + std::to_string(last) + " of", matchDat.name());
    return last;
}

long checkedIndexHighest(const RecordFile& usersIdx)
{
    const long highest = NameIndexRecord::decode(usersIdx.read(1), 1).highest;
    // An empty file counts as one record, so entry 1 is accepted there.
    const long records = std::max(1L, recordsIn(usersIdx));
    if (highest < 1 || highest > records)
        fail(ErrorCode::BadRecordNumber, "reading entry " + std::to_string(highest) + " of", usersIdx.name());
    return highest;
}

long checkedMailNextFree(const RecordFile& mailFile)
{
    constexpr long kLargestMailNextFree = 99950 + kMaxMessageLines + 1;
    const long next = readMailNextFree(mailFile);
    if (next > kLargestMailNextFree)
        fail(ErrorCode::BadRecordNumber,
             "reading the next free record " + std::to_string(next) + " (past what a message base holds) in record 1 of",
             mailFile.name());
    return next;
}

long checkedLastMessage(const RecordFile& msgsIdx)
{
    // Called for its failure alone: a next free record that is too high must stop the work before
    // the last message is looked for.
    checkedMailNextFree(msgsIdx);
    return lastMessageRecord(msgsIdx);
}

std::string readRecords(const RecordFile& file, long first, long last)
{
    // An empty range gives an empty string without touching the file.
    if (last < first) return {};
    return file.readRecords(first, last - first + 1);
}

void swapIn(UtilContext& u, WorkFiles& work, const std::vector<FileReplacement>& set)
{
    // Cleared first, so that the outcome of an earlier swap is not reported for this one.
    u.swap = UtilContext::Swap::NotRecorded;
    try {
        work.replacement().commit(set);
    } catch (const Failure&) {
        switch (work.replacement().state()) {
        case Replacement::State::Completed: u.swap = UtilContext::Swap::Completed; break;
        case Replacement::State::Recorded: u.swap = UtilContext::Swap::Recorded; break;
        case Replacement::State::NotRecorded: break;
        }
        throw;
    }
}

// What the swap itself recorded comes before the caller's note, because a failure after that point
// no longer means that the old files stay.
std::string failureOutcome(UtilContext& u)
{
    switch (u.swap) {
    case UtilContext::Swap::Completed: return "The new files are in place all the same.";
    case UtilContext::Swap::Recorded: return "The new files go in when next opened.";
    case UtilContext::Swap::NotRecorded: break;
    }
    return u.failureNote;
}

void reportFailure(UtilContext& u, const Failure& f)
{
    const std::string outcome = failureOutcome(u);
    WORKBOX(u);
    printAt(u, 22, 5, pc::brightRed, fitted(f.describe()));
    u.screen.locate(23, 5);
    printRuns(u, {{pc::white, outcome}, {pc::white, "  "}});
    printRuns(u, kPressAnyKey);
    beep(u, 3);
    waitKey(u);
    // The report carries the full description, while the line on the screen may have been cut to
    // fit.
    u.report = "HW-UTIL: " + f.describe() + ". " + outcome;
    endUtility(UtilExit::FileError);
}

}  // namespace hw
