#include "util/rebuild_files.h"

#include "datafiles/fields.h"
#include "datafiles/member_files.h"
#include "util/file_access.h"
#include "util/util_screen.h"

namespace hw {

namespace {

constexpr std::size_t kUsers = kUsersDatLength;

std::string_view nameField(const std::string& usersRecords, long n)
{
    return rawField(std::string_view(usersRecords).substr(static_cast<std::size_t>(n - 1) * kUsers), &MemberRecord::name);
}

// Holds USERS.DAT and the file a rebuild replaces, reads USERS.DAT records 1 to its
// highest, writes the new file under its work name and swaps it in, the old one kept
// under `backup` (none when empty).
void rebuild(UtilContext& u, std::string_view target, int targetLength, std::string_view workName,
             std::string_view backup, std::string (*build)(const std::string&, long))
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
    writeWorkFile(u.os.files, workName, build(readRecords(usersDat, 1, last), last));
    swapIn(u, work, {{std::string(workName), std::string(target), std::string(backup)}});
}

}  // namespace

std::string rebuiltMatchFile(const std::string& usersRecords, long last)
{
    // Record 1 begins with the six characters of USERS.DAT's highestRec as they stand.
    std::string file = std::string(usersHeaderCounter(usersRecords, &UsersHeader::highestRec));
    file.resize(kMatchDatLength, '\0');
    const std::string blankAnswers(kAnswerCount * kMatchAnswerWidth, ' ');
    file.reserve(static_cast<std::size_t>(last) * kMatchDatLength);
    for (long n = 2; n <= last; ++n) {
        file.append(nameField(usersRecords, n));
        file.append(blankAnswers);
    }
    return file;
}

IndexFileBuilder::IndexFileBuilder(long highest)
{
    NameIndexRecord top;
    top.header = true;
    top.highest = static_cast<int>(highest);
    file_ = top.encode();
    file_.reserve(static_cast<std::size_t>(std::max(highest, 1L)) * kUsersIdxLength);
}

void IndexFileBuilder::add(std::string_view nameField, long recNo)
{
    entry_.name.assign(nameField);
    entry_.recNo = static_cast<int>(recNo);
    file_.append(entry_.encode());
}

std::string rebuiltIndexFile(const std::string& usersRecords, long last)
{
    IndexFileBuilder index(last);
    for (long n = 2; n <= last; ++n) index.add(nameField(usersRecords, n), n);
    return std::move(index.file());
}

void REBUILDMATCH(UtilContext& u)
{
    printAt(u, 22, 5, pc::brightGreen, "Rebuilding MATCH.DAT File");
    pleaseWait(u);
    // Every member's match answers go: the file they were in is kept as MATCH.BAK.
    rebuild(u, kMatchDatName, kMatchDatLength, "MATCH.TMP", "MATCH.BAK", rebuiltMatchFile);
}

void REBUILDINDEX(UtilContext& u)
{
    printRunsAt(u, 22, 5, {{pc::yellow + pc::blink, "\xfe"}, {pc::yellow, " Rebuilding USERS.IDX File"}});
    showNow(u);
    // The index is made from USERS.DAT alone and loses nothing: no copy of the old one.
    rebuild(u, kUsersIdxName, kUsersIdxLength, "USERIDX.TMP", "", rebuiltIndexFile);
}

}  // namespace hw
