// The pack of the message base: its screen, around the work of mail_pack.h.
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "datafiles/mail_files.h"
#include "datafiles/member_files.h"
#include "util/file_access.h"
#include "util/mail_pack.h"
#include "util/message_base.h"
#include "util/message_scan.h"
#include "util/record_stream.h"
#include "util/util_screen.h"

namespace hw {

namespace {

constexpr std::string_view kDatWork = "MSGS.TMP", kIdxWork = "IDX.TMP", kDatBackup = "MSGS.BAK",
                           kIdxBackup = "IDX.BAK";
constexpr char kSquare[] = "\xfe";

void blankRows(UtilContext& u)
{
    blankAt(u, 22, 5, 73);
    blankAt(u, 23, 5, 73);
}

// At most the first n characters of a field; a shorter field comes back whole and is not padded,
// so the columns of the purged list may shift.
std::string first(std::string_view field, std::size_t n) { return std::string(field.substr(0, n)); }

// The scan: each message checked against the members, the packable ones counted on the
// way. Index m of the result is true for a message the pack removes. The scan's two rows
// change with every message; they are drawn when a picture is due and once at the end.
std::vector<bool> scanForPackable(UtilContext& u, RecordReader& messages, const IndexNames& names, long& count)
{
    printRunsAt(u, 22, 5, {{pc::white + pc::blink, kSquare}, {pc::yellow, " Scanning Message Base..."}});
    // The total goes back to the caller through `count`, so it is cleared here whatever it held
    // before.
    count = 0;
    const long last = messages.last();
    // Indexed by message record number, so the entries 0 and 1 exist but stay false, as messages
    // begin at record 2. With last at 0 or 1 the vector still has two entries and the loop below
    // does not run.
    std::vector<bool> purge(static_cast<std::size_t>(std::max(last, 1L)) + 1, false);
    MessageScan scan(u.screen);
    // The messages are checked a batch at a time.
    constexpr std::size_t kBatch = IndexNames::kBatch / 2;
    std::array<std::string_view, kBatch> views;
    std::array<MessageCheck, kBatch> checks;
    for (long batch = 2; batch <= last; batch += static_cast<long>(kBatch)) {
        // The last batch may be short: with last 10 and a batch starting at 8, at most 3 records
        // remain (8, 9 and 10).
        const auto n = static_cast<std::size_t>(std::min<long>(static_cast<long>(kBatch), last - batch + 1));
        const std::string_view records = messages.records(batch, static_cast<long>(n));
        // The batch arrives as one run of bytes; slice k of it is message batch + k. The slices
        // point into that run and copy nothing, so they are used up before the next batch is read.
        for (std::size_t k = 0; k < n; ++k) views[k] = records.substr(k * kMsgsIdxLength, kMsgsIdxLength);
        checkMessages(std::span(views.data(), n), names, std::span(checks.data(), n));
        for (std::size_t k = 0; k < n; ++k) {
            const long m = batch + static_cast<long>(k);
            const MessageCheck& check = checks[k];
            scan.message(m, check.searchedTo);
            purge[static_cast<std::size_t>(m)] = check.packable;
            // Counted up before the call, so the row shows the total with this message included.
            if (check.packable) scan.packable(++count);
            if (progressDue(u)) {
                scan.draw();
                showNow(u);
            }
        }
    }
    // Whatever was written since the last picture is still only kept in `scan`; without this draw
    // the final message and count might not appear.
    scan.draw();
    return purge;
}

void nothingToPack(UtilContext& u)
{
    u.screen.view(20, 25);
    printAt(u, 22, 5, pc::brightMagenta, "Message Base Does Not Need Packing At This Time!");
    beep(u, 3);
    printAt(u, 23, 5, pc::yellow, "Press Any Key To Continue");
    waitKey(u);
}

// The question; false when the sysop answers N.
bool confirmPack(UtilContext& u)
{
    blankAt(u, 22, 5, 73);
    printRunsAt(u, 22, 5,
                {{pc::yellow, " Do you wish to continue with Pack? "}, {pc::white, "("}, {pc::brightRed, "Y"},
                 {pc::yellow, "/"}, {pc::brightRed, "N"}, {pc::white, ")"}});
    return CHOOSEKEY(u, "YN") == 'Y';
}

void packAborted(UtilContext& u)
{
    blankRows(u);
    printAt(u, 22, 5, pc::brightMagenta, "Pack Aborted By User...");
    printAt(u, 23, 5, pc::white, "Please Wait a Sec");
    showNow(u);
    PAUSE(u);
}

// The purged records, one after the other.
void showPurged(UtilContext& u, std::string_view purged)
{
    // Steps through whole index records only; an empty text prints nothing and a tail shorter than
    // one record is left out.
    for (std::size_t at = 0; at + kMsgsIdxLength <= purged.size(); at += kMsgsIdxLength) {
        const std::string_view r = purged.substr(at, kMsgsIdxLength);
        printRuns(u, {{pc::white, "\x10"}, {pc::yellow, "   TO: "},
                      {pc::lightGrey, first(rawField(r, &MessageIndexRecord::to), 15) + "   "}, {pc::yellow, "FROM: "},
                      {pc::lightGrey, first(rawField(r, &MessageIndexRecord::from), 15) + "   "}, {pc::yellow, "SUB: "},
                      {pc::brown, first(rawField(r, &MessageIndexRecord::subject), 10)},
                      {pc::white, " ... "}, {pc::brightRed, "Purged"}});
        u.screen.newLine();
        showProgress(u);
    }
}

}  // namespace

// Holds both message files, scans for packable messages, asks, writes the packed pair under work
// names and swaps it in. The hold lasts from before the scan until after the swap, because the
// purge flags go by record number and fit only the files as they were scanned. Each way out after
// the hold is taken releases it before the screen that ends the run, so the files are not kept
// while the sysop reads.
void packMessages(UtilContext& u)
{
    // Looked for before anything is opened, since opening a record file makes one that is missing.
    requireFile(kUsersIdxName);
    requireFile(kMsgsDatName);
    requireFile(kMsgsIdxName);
    auto held = holdFiles(u, {{kMsgsIdxName, kMsgsIdxLength}, {kMsgsDatName, kMsgsDatLength}});
    if (!held) return;
    // The order follows the list given to holdFiles: the index first, the texts second.
    RecordFile& msgsIdx = (*held)[0];
    RecordFile& msgsDat = (*held)[1];
    // Filled inside the block below, so that the member files are open only while their entries
    // are read; the scan then works from memory.
    std::string indexRecords;
    long highest;
    {
        RecordFile usersIdx(u.os.files, kUsersIdxName, kUsersIdxLength);
        highest = checkedIndexHighest(usersIdx);
        // Not past the members counted: a sign-up stopped half way leaves one more.
        if (fileExists(kUsersDatName))
            highest = countedLast(highest, readUsersHeader(RecordFile(u.os.files, kUsersDatName, kUsersDatLength)));
        indexRecords = readRecords(usersIdx, 1, highest);
    }
    // Takes over the text of the index, so `indexRecords` is not to be read after this line.
    const IndexNames names(std::move(indexRecords), highest);
    const long last = checkedLastMessage(msgsIdx);
    const long datNextFree = checkedMailNextFree(msgsDat);
    // Working space lent to the readers and to the writing. Each reader has a block of its own, as
    // both are in use during the rebuild, and the blocks are declared first so that they outlive
    // the readers.
    std::string blocks[2], pieces[2];
    RecordReader messages(msgsIdx, last, blocks[0]);
    // True up to the swap: the scan only reads, and the rebuild writes under the work names.
    u.failureNote = "Every old file is as it was.";

    long count = 0;
    const std::vector<bool> purge = scanForPackable(u, messages, names, count);
    if (count == 0) {
        held->release();
        nothingToPack(u);
        return;
    }
    if (!confirmPack(u)) {
        held->release();
        packAborted(u);
        return;
    }
    blankRows(u);
    printRunsAt(u, 22, 5, {{pc::white, kSquare}, {pc::yellow + pc::blink, " Rebuilding Index File..."}});
    u.screen.view(9, 17);
    u.screen.color(pc::lightGrey);
    u.screen.cls();

    WorkFiles work(u.os.files, {std::string(kDatWork), std::string(kIdxWork)});
    // The lines before the next free that the file holds; any further read as zeros.
    RecordReader lines(msgsDat, std::min<long>(datNextFree - 1, static_cast<long>(msgsDat.recordCount())), blocks[1]);
    // The scan has already run this reader to its end; the rebuild goes through the same messages
    // again from the start.
    messages.rewind();
    // Returns the removed index records one after the other, which serve both the list on the
    // screen and the total at the end.
    const std::string purged =
        writePackedMail(u.os.files, kDatWork, kIdxWork, messages, lines, datNextFree, purge, pieces);
    showPurged(u, purged);
    // Each entry gives the work name, the name it takes and the backup name. Both files go in one
    // call because they belong together: texts are found by their order in the index, so a new
    // index beside the old texts would pair messages with the wrong lines.
    swapIn(u, work,
           {{std::string(kDatWork), std::string(kMsgsDatName), std::string(kDatBackup)},
            {std::string(kIdxWork), std::string(kMsgsIdxName), std::string(kIdxBackup)}});
    held->release();
    // Replaces the earlier note, which no longer holds once the swap is done.
    u.failureNote = "The packed files are in place.";

    u.screen.view(20, 25);
    // Bytes divided by the record length give the number of messages removed.
    printRunsAt(u, 22, 5,
                {{pc::brightCyan, std::to_string(purged.size() / kMsgsIdxLength)},
                 {pc::green, " Messages Have Been Removed."}});
    printRunsAt(u, 23, 5, {{pc::green, "Packing and Rebuilding Complete"}, {pc::yellow, "    Press Any Key To Continue"}});
    waitKey(u);
}

}  // namespace hw
