#include "util/rebuild_files.h"

#include "datafiles/fields.h"
#include "datafiles/member_files.h"
#include "util/file_access.h"
#include "util/util_screen.h"

namespace hw {

namespace {

std::string_view nameField(std::string_view usersRecord) { return rawField(usersRecord, &MemberRecord::name); }

// Holds USERS.DAT and the file a rebuild replaces, reads USERS.DAT records 1 to its
// highest, writes the new file under its work name and swaps it in, the old one kept
// under `backup` (none when empty).
void rebuild(UtilContext& u, std::string_view target, int targetLength, std::string_view workName,
             std::string_view backup, void (*build)(RecordReader&, PieceWriter&))
{
    requireFile(kUsersDatName);
    // Seen before it is held: holding makes a missing one, and an empty copy keeps nothing.
    if (!FILEEXISTS(target)) backup = "";
    auto held = holdFiles(u, {{kUsersDatName, kUsersDatLength}, {target, targetLength}});
    if (!held) return;
    RecordFile& usersDat = (*held)[0];
    const UsersHeader header = checkedUsersHeader(usersDat);
    const long last = checkedLastRecord(usersDat, std::max(header.highestRec, 1L));
    u.failureNote = "Every old file is as it was.";
    WorkFiles work(u.os.files, {std::string(workName)});
    {
        std::string block, pieces;
        RecordReader users(usersDat, last, block);
        PieceWriter out(u.os.files, workName, pieces);
        build(users, out);
        out.finish();
    }
    swapIn(u, work, {{std::string(workName), std::string(target), std::string(backup)}});
}

}  // namespace

void writeRebuiltMatch(RecordReader& users, PieceWriter& out)
{
    // Record 1 begins with the six characters of USERS.DAT's highestRec as they stand.
    std::string top(usersHeaderCounter(users.record(1), &UsersHeader::highestRec));
    top.resize(kMatchDatLength, '\0');
    out.append(top);
    const std::string blankAnswers(kAnswerCount * kMatchAnswerWidth, ' ');
    for (long n = 2; n <= users.last(); ++n) {
        out.append(nameField(users.record(n)));
        out.append(blankAnswers);
    }
}

std::string indexTop(long highest)
{
    NameIndexRecord top;
    top.header = true;
    top.highest = static_cast<int>(highest);
    return top.encode();
}

IndexEntries::IndexEntries() : bytes_(NameIndexRecord().encode()) {}

const std::string& IndexEntries::entry(std::string_view nameField, long recNo)
{
    setIndexEntry(bytes_, nameField, recNo);
    return bytes_;
}

void writeRebuiltIndex(RecordReader& users, PieceWriter& out)
{
    out.append(indexTop(users.last()));
    IndexEntries entries;
    for (long n = 2; n <= users.last(); ++n) out.append(entries.entry(nameField(users.record(n)), n));
}

void REBUILDMATCH(UtilContext& u)
{
    printAt(u, 22, 5, pc::brightGreen, "Rebuilding MATCH.DAT File");
    pleaseWait(u);
    // Every member's match answers go: the file they were in is kept as MATCH.BAK.
    rebuild(u, kMatchDatName, kMatchDatLength, "MATCH.TMP", "MATCH.BAK", writeRebuiltMatch);
}

void REBUILDINDEX(UtilContext& u)
{
    printRunsAt(u, 22, 5, {{pc::yellow + pc::blink, "\xfe"}, {pc::yellow, " Rebuilding USERS.IDX File"}});
    showNow(u);
    // The index is made from USERS.DAT alone and loses nothing: no copy of the old one.
    rebuild(u, kUsersIdxName, kUsersIdxLength, "USERIDX.TMP", "", writeRebuiltIndex);
}

}  // namespace hw
