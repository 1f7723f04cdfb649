/*
 * Lets the caller look up members' profiles by typed name or page through the member list. Browse
 * draws the title and asks in a loop; a name goes through the index file to a record number and
 * then to the full member record, which decides between showing the profile and refusing the name.
 * Showing a profile also raises that member's read counter in the users file. Questions, list and
 * profile share the rows from 8 down, so the paths clear rows there before the next question.
 */
#include "mail/browse.h"

#include <string>

#include "datafiles/member_files.h"
#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/utilities.h"
#include "mail/member_lookup.h"
#include "mail/profile_display.h"
#include "screenkit/key_wait.h"

namespace hw {

namespace {

using namespace colour;

constexpr int kFailuresAllowed = 4;
constexpr int kMembersPerPage = 11;
constexpr char kRule = '\x16';

void title(DoorKit& k)
{
    CURSORAT(k, 3, 25);
    PUTANSI(k, brightGreen);
    PUTSTR(k, "Browse Other Members' Profiles");
}

std::string askName(DoorKit& k)
{
    CURSORAT(k, 8, 1);
    PUTANSI(k, brightCyan);
    PUTSTR(k, "Enter the NAME of the Member you wish to browse. ");
    PUTANSI(k, brightWhite);
    PUTSTR(k, "<");
    PUTANSI(k, brightMagenta);
    PUTSTR(k, "? To List");
    PUTANSI(k, brightWhite);
    PUTSTR(k, "> ");
    putHeartsPrompt(k);
    return GETLINE(k, 32);
}

// The member list, eleven to a page.
void listMembers(DoorContext& d, const RecordFile& usersDat)
{
    DoorKit& k = d.kit;
    CLRLNS(k, 8, 9);
    CURSORAT(k, 8, 1);
    PUTANSI(k, brightBlue);
    PUTSTR(k, "Member's Name" + std::string(19, ' ') + "City/Province" + std::string(18, ' ') + "Last Date On", 0, 1);
    PUTANSI(k, brightMagenta);
    PUTSTR(k, std::string(79, kRule), 0, 1);
    NEWLINES(k, 1);
    const long last = lastMemberRecord(d, usersDat);
    int onPage = 0;
    for (long n = 2; n <= last; ++n) {
        const MemberRecord m = readMember(usersDat, n);
        // Skipped before the page check, so a deleted record uses up no row.
        if (isDeletedName(m.name)) continue;
        // The question waits until a further member turns up: exactly 11 members are listed
        // without it, and the twelfth brings it up.
        if (onPage == kMembersPerPage) {
            PROMPTLINE(d, 23, 2);
            const int key = waitForKey(d, "YN\r");
            CURSORAT(k, 23, 20);
            BACKSPACE(k, 20);
            if (key == 'N') {
                CLRLNS(k, 8, 21);
                return;
            }
            // Clearing starts at row 11, so the headings above it stay for the next page.
            CLRLNS(k, 11, 21);
            CURSORAT(k, 11, 1);
            onPage = 0;
        }
        std::string name = m.name, city = m.city;
        // Taking the larger of the two lengths pads a short field with blanks and leaves a longer
        // one whole.
        name.resize(std::max(name.size(), kNameWidth), ' ');
        city.resize(std::max(city.size(), kCityWidth), ' ');
        PUTANSI(k, yellow);
        PUTSTR(k, name);
        PUTANSI(k, brightYellow);
        PUTSTR(k, city + "  ");
        PUTANSI(k, green);
        PUTSTR(k, m.lastDate, 0, 1);
        ++onPage;
    }
    CURSORAT(k, 23, 1);
    PRESSKEY(k);
    CLRLNS(k, 8, 21);
}

// A name that leads nowhere, held on row 11 and erased.
void refuse(DoorKit& k, const std::string& text)
{
    CURSORAT(k, 11, 1);
    PUTANSI(k, brightRed);
    PUTSTR(k, text, 1, 0);
    WAIT(k, 3);
    // For a text of 20 characters the cursor goes to column 22, and 21 backspaces take it back to
    // column 1.
    CURSORAT(k, 11, static_cast<int>(text.size()) + 2);
    BACKSPACE(k, static_cast<int>(text.size()) + 1);
}

}  // namespace

void CountRead(DoorContext&, RecordFile& usersDat, long n) { countProfileRead(usersDat, n); }

void Browse(DoorContext& d, RecordFile& usersDat, const RecordFile& usersIdx)
{
    DoorKit& k = d.kit;
    showHeaderBar(d);
    for (;;) {
        title(k);
        // A list or a shown profile breaks out to the outer loop, so the count of refused names
        // starts again from 0 after it.
        int failures = 0;
        for (;;) {
            const std::string answer = askName(k);
            if (answer.empty()) return;
            if (answer == "?") {
                listMembers(d, usersDat);
                break;
            }
            const long n = findMemberByName(usersIdx, lastMemberRecord(d, usersDat), answer);
            // With no index match n is 0 and there is no record to read. A name found in the index
            // can still belong to a deleted member record, so both are tested and the refusal
            // differs.
            const MemberRecord member = n ? readMember(usersDat, n) : MemberRecord{};
            if (n && !isDeletedName(member.name)) {
                // The member record was read before this, so the profile shown comes from the copy
                // without this view.
                CountRead(d, usersDat, n);
                ShowProfile(d, profileOf(member, false));
                CURSORAT(k, 22, 1);
                PRESSKEY(k);
                CLRLNS(k, 8, 23);
                break;
            }
            refuse(k, answer + (n ? " is no longer a member here!" : " is not a user yet!"));
            if (++failures >= kFailuresAllowed) return;
            CLRLNS(k, 8, 9);
        }
    }
}

}  // namespace hw
