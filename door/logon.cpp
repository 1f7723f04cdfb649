#include "door/logon.h"

#include <algorithm>

#include "datafiles/fields.h"
#include "datafiles/member_files.h"
#include "screenkit/door_context.h"
#include "screenkit/logoff.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/scan_dots.h"
#include "doorlayer/utilities.h"
#include "screenkit/prompt_timer.h"
#include "match/new_member.h"

namespace hw {

namespace {

constexpr int kPasswordTries = 4;

std::string today(DoorContext& d) { return formatDate(d.kit.os.clock.now()); }
std::string hoursMinutes(DoorContext& d) { return formatHoursMinutes(d.kit.os.clock.now()); }

bool memberHolds(FileLayer& files, long n, const std::string& key)
{
    return nameMatches(readMember(RecordFile(files, kUsersDatName, kUsersDatLength), n).name, key);
}

// The record number of the first index record that holds the caller, or 0. A dot per
// record shows the scan going, one to five dots and round again.
//
// An index record counts only when the member record of the same number holds the same
// name. The two can disagree for a moment while a new member takes a deleted record (see
// datafiles/member_files.cpp), and for good after the utility's editor deleted a member,
// which leaves the index as it was: in both cases the record holds nobody of that name,
// and taking it would give the caller someone else's record.
int findCaller(DoorContext& d)
{
    const RecordFile usersIdx(d.kit.os.files, kUsersIdxName, kUsersIdxLength);
    const std::string key = memberKey(d.caller.callerName);
    const NameKey sought(key);
    // The dots go out sixteen records at a time, in one string: the caller gets the same
    // bytes as from a dot per record. A block is about a screen line of bytes (208 with
    // colour), so on a slow line a hang-up is seen and the local screen keeps up with
    // the caller's as closely as during a screen file.
    constexpr long kDotBlock = 16;
    // The index is read a block of records at a time, each record looked at in place.
    constexpr long kReadBlock = static_cast<long>(kScanReadAhead) / kUsersIdxLength;
    ScanDots dots(d.kit, 5);
    std::string block;
    long firstUnshown = 2;
    for (long first = 2; first <= d.highestRec; first += kReadBlock) {
        const long count = std::min(kReadBlock, d.highestRec - first + 1);
        usersIdx.readRecords(first, count, block);
        for (long i = 0; i < count; ++i) {
            const long n = first + i;
            const auto at = static_cast<std::size_t>(i) * kUsersIdxLength;
            const bool candidate = sought.heldBy(indexNameField(std::string_view(block).substr(at, kUsersIdxLength)));
            // A candidate's dot is out before its member record is read, as it always was.
            if (candidate || n - firstUnshown + 1 == kDotBlock) {
                dots.add(n - firstUnshown + 1);
                firstUnshown = n + 1;
            }
            if (candidate && memberHolds(d.kit.os.files, n, key)) return static_cast<int>(n);
        }
    }
    dots.add(d.highestRec - firstUnshown + 1);
    return 0;
}

void firstVisit(DoorContext& d)
{
    DoorKit& k = d.kit;
    PUTANSI(k, colour::brightWhite);
    PUTSTR(k, "...Couldn't find 'em!", 0, 1);
    PUTANSI(k, colour::brightGreen);
    PUTSTR(k, "I guess this is your first visit.", 0, 1);
    PRESSKEY(k);
    {
        RecordFile usersDat(d.kit.os.files, kUsersDatName, kUsersDatLength);
        RecordFile matchDat(d.kit.os.files, kMatchDatName, kMatchDatLength);
        RecordFile usersIdx(d.kit.os.files, kUsersIdxName, kUsersIdxLength);
        std::string city = k.session.callingFrom;
        k.sysop.screen = "Sign-up";
        NEWMEMBER(d, city, usersDat, usersIdx, matchDat);
    }
    d.caller.member.lastDate = today(d);
    d.caller.member.lastTime = hoursMinutes(d);
}

void readMemberForLogOn(DoorContext& d)
{
    CallerProfile& c = d.caller;
    RecordFile usersDat(d.kit.os.files, kUsersDatName, kUsersDatLength);
    RecordFile matchDat(d.kit.os.files, kMatchDatName, kMatchDatLength);
    // The record as it was before this log-on: its date and time are the last call's.
    c.member = updateMember(usersDat, c.recNo, [&](MemberRecord& r) {
        r.lastDate = today(d);
        r.lastTime = hoursMinutes(d);
    });
    c.match = readMatch(matchDat, c.recNo);
}

void askPassword(DoorContext& d)
{
    using namespace colour;
    DoorKit& k = d.kit;
    CallerProfile& c = d.caller;
    CLRLNS(k, 21, 23);
    CURSORAT(k, 21, 1);
    PUTANSI(k, brightGreen);
    PUTSTR(k, "Enter your ");
    putProductName(k, "Heartwynder ");
    PUTANSI(k, brightGreen);
    PUTSTR(k, "Password");
    PUTSTR(k, ":", 0, 1);
    putHeartsPrompt(k);

    for (;;) {
        std::string typed;
        int key = 0;
        PUTANSI(k, brightRed);
        std::int32_t start = promptTimerStart(d);
        while (key != 13) {
            key = GETKEY(k);
            if (key >= 33 && key <= 126) {
                PUTCHAR(k, 3);
                typed.push_back(static_cast<char>(key));
            } else if (key == 8 && !typed.empty()) {
                BACKSPACE(k, 1);
                typed.pop_back();
            }
            promptTimer(d, start);
        }
        TRIMBOTH(typed);
        if (typed == trimBlanks(c.member.password)) return;

        CURSORAT(k, 23, 1);
        PUTANSI(k, brightRed);
        PUTSTR(k, "Incorrect Password!", 1, 0);
        WAIT(k, 2);
        CURSORAT(k, 23, 20);
        BACKSPACE(k, 19);
        // Nothing typed leaves nothing to erase (a BACKSPACE of 0 would eat the blank
        // after "> " and shift the next try's hearts).
        if (!typed.empty()) {
            CURSORAT(k, 22, static_cast<int>(typed.size()) + 5);
            BACKSPACE(k, static_cast<int>(typed.size()));
        } else {
            CURSORAT(k, 22, 5);
        }
        if (++c.passwordTries >= kPasswordTries) {
            CURSORAT(k, 23, 1);
            PUTANSI(k, brightRed);
            PUTSTR(k, "Incorrect Heartwynder account and Password match!", 1, 0);
            WAIT(k, 2);
            logOff(d, EndCause::WrongPassword);
        }
    }
}

}  // namespace

std::string deriveCallerName(const DoorSession& s)
{
    if (toCapitals(TRIMSTR(s.userName)) == "SYSOP") {
        const std::string& sysop = s.sysopName;
        const auto blank = sysop.find(' ');
        if (blank == std::string::npos) return sysop;
        std::string second = TRIMSTR(sysop.substr(blank + 1));
        if (second.empty()) return sysop;
        if (second[0] >= 'a' && second[0] <= 'z') second[0] = static_cast<char>(second[0] - 32);
        return sysop.substr(0, blank) + " " + second;
    }
    return s.lastName.empty() ? s.firstName : s.firstName + " " + s.lastName;
}

void logOn(DoorContext& d)
{
    using namespace colour;
    DoorKit& k = d.kit;
    CallerProfile& c = d.caller;
    c.callerName = deriveCallerName(k.session);
    PUTANSI(k, brightYellow);
    PUTSTR(k, "Hi " + c.callerName + "!", 0, 1);
    PUTANSI(k, brightCyan);
    PUTSTR(k, "Looking up your stats...just a sec");

    c.recNo = findCaller(d);
    CURSORAT(k, 20, 22);
    if (c.recNo == 0) {
        firstVisit(d);
    } else {
        PUTANSI(k, brightWhite);
        PUTSTR(k, "...Found 'em!" + std::string(10, ' '), 0, 1);
        c.passwordTries = 0;
        readMemberForLogOn(d);
        askPassword(d);
    }

    RecordFile userLog(d.kit.os.files, kUserLogName, kUserLogLength);
    appendCall(userLog, memberKey(c.callerName), trimBlanks(c.member.city), today(d), hoursMinutes(d));
}

}  // namespace hw
