// The pack of the message base: its screen, around the work of mail_pack.h.
#include <string>

#include "datafiles/mail_files.h"
#include "datafiles/member_files.h"
#include "util/file_access.h"
#include "util/mail_pack.h"
#include "util/message_base.h"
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

std::string first(std::string_view field, std::size_t n) { return std::string(field.substr(0, n)); }

MessageIndexRecord messageAt(const std::string& records, long m)
{
    return MessageIndexRecord::decode(
        std::string_view(records).substr(static_cast<std::size_t>(m - 1) * kMsgsIdxLength, kMsgsIdxLength), m);
}

// The scan: each message checked against the members, the packable ones counted on the
// way. Index m of the result is true for a message the pack removes.
std::vector<bool> scanForPackable(UtilContext& u, const std::string& messages, long last, const IndexNames& names,
                                  long& count)
{
    printRunsAt(u, 22, 5, {{pc::white + pc::blink, kSquare}, {pc::yellow, " Scanning Message Base..."}});
    count = 0;
    std::vector<bool> purge(static_cast<std::size_t>(std::max(last, 1L)) + 1, false);
    for (long m = 2; m <= last; ++m) {
        const MessageCheck check = checkMessage(
            std::string_view(messages).substr(static_cast<std::size_t>(m - 1) * kMsgsIdxLength, kMsgsIdxLength), names);
        printRunsAt(u, 22, 29,
                    {{pc::white, "  Msg. #"}, {pc::brightBlue, " " + std::to_string(m) + " "}, {pc::white, "  "},
                     {pc::white, "User #"}, {pc::brightCyan, std::to_string(check.searchedTo) + "   "}});
        purge[static_cast<std::size_t>(m)] = check.packable;
        if (check.packable) {
            ++count;
            printRunsAt(u, 23, 5, {{pc::yellow, std::to_string(count)}, {pc::brightCyan, " Packable Messages Found"}});
        }
        showProgress(u);
    }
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

void showPurged(UtilContext& u, const std::string& messages, const std::vector<long>& purged)
{
    for (long m : purged) {
        const MessageIndexRecord r = messageAt(messages, m);
        printRuns(u, {{pc::white, "\x10"}, {pc::yellow, "   TO: "}, {pc::lightGrey, first(toField(r), 15) + "   "},
                      {pc::yellow, "FROM: "}, {pc::lightGrey, first(fromField(r), 15) + "   "}, {pc::yellow, "SUB: "},
                      {pc::brown, first(rawField(r.bytes, &MessageIndexRecord::subject), 10)},
                      {pc::white, " ... "}, {pc::brightRed, "Purged"}});
        u.screen.newLine();
        showProgress(u);
    }
}

}  // namespace

void packMessages(UtilContext& u)
{
    requireFile(kUsersIdxName);
    requireFile(kMsgsDatName);
    requireFile(kMsgsIdxName);
    auto held = holdFiles(u, {{kMsgsIdxName, kMsgsIdxLength}, {kMsgsDatName, kMsgsDatLength}});
    if (!held) return;
    RecordFile& msgsIdx = (*held)[0];
    RecordFile& msgsDat = (*held)[1];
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
    const IndexNames names(std::move(indexRecords), highest);
    const long last = checkedLastMessage(msgsIdx);
    const long datNextFree = checkedMailNextFree(msgsDat);
    const std::string messages = readRecords(msgsIdx, 1, last);
    u.failureNote = "Every old file is as it was.";

    long count = 0;
    const std::vector<bool> purge = scanForPackable(u, messages, last, names, count);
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
    const PackedMail packed = packMail(messages, last, readRecords(msgsDat, 1, std::min<long>(datNextFree - 1,
                                                                                               msgsDat.recordCount())),
                                       datNextFree, purge);
    showPurged(u, messages, packed.purged);
    writeWorkFile(u.os.files, kDatWork, packed.msgsDat);
    writeWorkFile(u.os.files, kIdxWork, packed.msgsIdx);
    swapIn(u, work,
           {{std::string(kDatWork), std::string(kMsgsDatName), std::string(kDatBackup)},
            {std::string(kIdxWork), std::string(kMsgsIdxName), std::string(kIdxBackup)}});
    held->release();
    u.failureNote = "The packed files are in place.";

    u.screen.view(20, 25);
    printRunsAt(u, 22, 5,
                {{pc::brightCyan, std::to_string(packed.purged.size())}, {pc::green, " Messages Have Been Removed."}});
    printRunsAt(u, 23, 5, {{pc::green, "Packing and Rebuilding Complete"}, {pc::yellow, "    Press Any Key To Continue"}});
    waitKey(u);
}

}  // namespace hw
