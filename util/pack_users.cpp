#include "util/pack_users.h"

#include <optional>

#include "datafiles/fields.h"
#include "datafiles/member_files.h"
#include "util/file_access.h"
#include "util/member_pack.h"
#include "util/record_stream.h"
#include "util/pictures.h"
#include "util/util_screen.h"

namespace hw {

namespace {

constexpr std::string_view kUsersWork = "USERS.TMP", kMatchWork = "MATCH.TMP", kIndexWork = "USERIDX.TMP",
                           kPurgeList = "PURGE.TMP";
constexpr char kSquare[] = "\xfe";

// The last record the pack covers: the one before the next free, or the highest record
// when that lies further (a header whose next free points back into the file would
// otherwise leave the members above it out of the new file).
long lastToPack(const UsersHeader& h) { return std::max({h.nextFree - 1, h.highestRec, 1L}); }

void pressAnyKeyOnRow6(UtilContext& u)
{
    printRunsAt(u, 6, 5, kPressAnyKey);
    beep(u, 3);
    waitKey(u);
}

// The cut-off asked until one is accepted; nothing when the sysop enters an empty line.
std::optional<std::pair<CutOff, std::string>> askCutOff(UtilContext& u)
{
    for (;;) {
        printAt(u, 22, 5, pc::cyan, "What cut off date would you like to use?");
        printRunsAt(u, 23, 5,
                    {{pc::white, "("},
                     {pc::brightMagenta, "MM"},
                     {pc::yellow, "-"},
                     {pc::brightMagenta, "DD"},
                     {pc::yellow, "-"},
                     {pc::brightMagenta, "YYYY"},
                     {pc::white, ") "}});
        u.screen.color(pc::yellow);
        const std::string line = lineInput(u);
        if (line.empty()) return std::nullopt;
        if (auto c = parseCutOff(line)) return std::pair(*c, line);
        printRunsAt(u, 23, 5, {{pc::brightRed, "Incorrect Date Format"}, {pc::yellow, "     Press Any Key To Continue"}});
        beep(u, 2);
        waitKey(u);
        blankAt(u, 23, 5, 73);
    }
}

void progressLine(UtilContext& u, int row, bool blinking, std::string_view text)
{
    u.screen.locate(row, 1);
    printRuns(u, {{pc::white, "  ", pc::blue},
                  {blinking ? pc::white + pc::blink : pc::white, kSquare, pc::blue},
                  {pc::white, text, pc::blue}});
    showNow(u);
}

void squareSteady(UtilContext& u, int row) { printAt(u, row, 3, pc::white, kSquare, pc::blue); }

// Tells the sysop, and true, when USERS.DAT holds nobody to pack.
bool noMembersYet(UtilContext& u)
{
    RecordFile usersDat(u.os.files, kUsersDatName, kUsersDatLength);
    if (lastToPack(checkedUsersHeader(usersDat)) >= 2) return false;
    printAt(u, 22, 5, pc::brightRed, "No Users in the Data Base Yet!");
    printRunsAt(u, 23, 5, kPressAnyKeyInside);
    beep(u, 3);
    waitKey(u);
    return true;
}

// The search: the pack's header with the cut-off, and each member last on before it.
std::vector<PurgedMember> showSearch(UtilContext& u, RecordReader& users,
                                     const std::pair<CutOff, std::string>& cutOff)
{
    u.screen.color(pc::lightGrey);
    u.screen.cls();
    SHOWIMAGE(u, packHeaderPicture(), 1, 1);
    printAt(u, 2, 16, pc::white, cutOff.second, pc::blue);
    printAt(u, 6, 1, pc::white + pc::blink, "Searching User File ... ");
    for (int row : {7, 21}) printAt(u, row, 1, pc::brightMagenta, std::string(80, '\x16'));
    u.screen.view(8, 20);
    u.screen.color(pc::cyan);
    std::vector<PurgedMember> purge = membersToPurge(users, cutOff.first);
    for (const PurgedMember& p : purge) {
        u.screen.printLine("   " + p.name + "  " + p.lastDate);
        showProgress(u);
    }
    return purge;
}

// The question; false when the sysop answers N.
bool confirmPack(UtilContext& u, std::size_t found)
{
    u.screen.view(6, 20);
    blankAt(u, 6, 1, 50);
    printRunsAt(u, 6, 3,
                {{pc::brightRed, " " + std::to_string(found)},
                 {pc::yellow, " Users Found To Delete - Continue With Pack? "},
                 {pc::white, "("},
                 {pc::brightRed, "Y"},
                 {pc::yellow, "/"},
                 {pc::brightRed, "N"}});
    u.screen.color(pc::white);
    const std::string answer = lineInput(u, ") ");
    return answer.empty() || (answer[0] != 'N' && answer[0] != 'n');
}

// The list of the members the copy leaves out.
void showDeleted(UtilContext& u, const std::vector<PurgedMember>& purge)
{
    u.screen.view(8, 20);
    u.screen.cls();
    for (const PurgedMember& p : purge) {
        const std::string name(trimTrailingBlanks(p.name));
        printRuns(u, {{pc::cyan, "   " + name},
                      {pc::white, std::string(33 - std::min<std::size_t>(name.size(), 33), '.')},
                      {pc::brightRed, "  Deleted"}});
        u.screen.newLine();
        showProgress(u);
    }
}

// The new files written under their work names, then put in place as one set. USERS.DAT
// is read a second time on the way: it passes through a small buffer twice rather than
// into a whole image of it once.
void writeAndSwap(UtilContext& u, RecordReader& users, const UsersHeader& header, RecordReader& match,
                  long matchLast, const std::vector<PurgedMember>& purge, HeldFiles& held, WorkFiles& work)
{
    std::string pieces;
    users.rewind();
    const std::string index =
        writePackedUsers(u.os.files, kUsersWork, users, header, purge, formatDate(u.os.clock.now()), pieces);
    u.screen.color(pc::white, pc::blue);
    u.screen.view(22, 25);
    u.screen.cls();
    progressLine(u, 22, true, " Rebuilding .IDX File...  ");
    writeWorkFile(u.os.files, kIndexWork, index);
    squareSteady(u, 22);
    progressLine(u, 23, true, " Rebuilding MATCH.DAT File...  ");
    writePackedMatch(u.os.files, kMatchWork, match, matchLast, purge, pieces);
    squareSteady(u, 23);
    progressLine(u, 24, true, " Renaming Files ... ");
    // PURGE.TMP, a work file of the pack too, goes with the swap.
    swapIn(u, work,
           {{std::string(kUsersWork), std::string(kUsersDatName), ""},
            {std::string(kMatchWork), std::string(kMatchDatName), ""},
            {std::string(kIndexWork), std::string(kUsersIdxName), ""}});
    u.failureNote = "The packed files are in place.";
    progressLine(u, 24, false, " Renaming Files ... DONE!");
    // Letting go of the old files frees them (no copy of them is kept), which takes the
    // kernel a while for a large club: the sysop is told first.
    held.release();
}

}  // namespace

void PACKUSERS(UtilContext& u)
{
    u.screen.viewAll();
    requireFile(kUsersDatName);
    if (noMembersYet(u)) return;
    const auto cutOff = askCutOff(u);
    if (!cutOff) return;

    // From here to the swap no door changes a member file under the pack.
    auto held = holdFiles(u, {{kUsersDatName, kUsersDatLength}, {kUsersIdxName, kUsersIdxLength},
                              {kMatchDatName, kMatchDatLength}});
    if (!held) return;
    RecordFile& usersDat = (*held)[0];
    RecordFile& matchDat = (*held)[2];
    const UsersHeader header = checkedUsersHeader(usersDat);
    const long last = checkedLastRecord(usersDat, lastToPack(header));
    // Not past the members counted: a sign-up stopped half way leaves one more.
    const long matchLast = countedLast(checkedMatchLast(matchDat), header);
    std::string block;
    RecordReader users(usersDat, last, block);
    u.failureNote = "Every old file is as it was.";
    WorkFiles work(u.os.files, {std::string(kUsersWork), std::string(kMatchWork), std::string(kIndexWork),
                    std::string(kPurgeList)});

    const std::vector<PurgedMember> purge = showSearch(u, users, *cutOff);
    writeWorkFile(u.os.files, kPurgeList, purgeList(purge));

    if (!confirmPack(u, purge.size())) {
        held->release();
        work.removeNow();
        blankAt(u, 6, 1, 80);
        pressAnyKeyOnRow6(u);
        return;
    }
    showDeleted(u, purge);
    // MATCH.DAT is read once USERS.DAT is read for the last time, through the same block.
    RecordReader match(matchDat, std::max(matchLast, 1L), block);
    writeAndSwap(u, users, header, match, matchLast, purge, *held, work);

    u.screen.viewAll();
    printAt(u, 6, 1, pc::yellow, std::string(80, ' '));
    pressAnyKeyOnRow6(u);
    u.screen.video().setCursorVisible(true);
}

}  // namespace hw
