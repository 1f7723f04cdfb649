/*
 * Runs the caller's stay at the main menu: draw, read one character, look it up in a table, run
 * the matching action, draw again. Actions that work on record files open them as locals and pass
 * them to the screen they call, so the files live no longer than the command. The expert flag in
 * the context decides how much of the menu is drawn. The loop has no exit of its own; the call
 * ends by an exception that unwinds through it.
 */
#include "door/main_menu.h"

#include <string>

#include "datafiles/member_files.h"
#include "screenkit/door_context.h"
#include "screenkit/help_screens.h"
#include "screenkit/logoff.h"
#include "door/menu_screen.h"
#include "door/page_request.h"
#include "screenkit/screen_pieces.h"
#include "door/user_log_display.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/utilities.h"
#include "mail/browse.h"
#include "mail/open_mail.h"
#include "screenkit/prompt_timer.h"
#include "mail/read_mail.h"
#include "mail/send_mail.h"
#include "match/match_search.h"
#include "match/redo_menu.h"

namespace hw {

namespace {

void showMenu(DoorContext& d)
{
    DoorKit& k = d.kit;
    CLRSCR(k);
    if (d.expertMode == 1) {
        showHeaderBar(d);
        CURSORAT(k, 3, 25);
        if (k.session.graphics == 1) {
            PUTANSI(k, colour::brightGreen);
            PUTSTR(k, "The ");
            putProductName(k);
            PUTSTR(k, "  ");
            PUTANSI(k, colour::brightGreen);
            PUTSTR(k, "- Expert Mode");
        } else {
            PUTSTR(k, "The Heartwynder - Expert Mode");
        }
    } else {
        // Already composed by runDoor for this caller, so a redraw only sends the string.
        PUTSTR(k, d.menuScreen, 0, 1);
    }
}

// A message on row 21 in the menu's error style, held and erased.
void flashNotice(DoorContext& d, const std::string& text, int seconds)
{
    DoorKit& k = d.kit;
    CURSORAT(k, 21, 9);
    PUTANSI(k, colour::brightRed);
    PUTSTR(k, text, 1, 0);
    WAIT(k, seconds);
    // Wipes one position per character of the text, so a notice must hold no colour codes or line
    // breaks.
    BACKSPACE(k, static_cast<int>(text.size()));
}

void toggleExpert(DoorContext& d)
{
    DoorKit& k = d.kit;
    if (d.expertMode == 1) {
        d.expertMode = 0;
        PUTANSI(k, colour::brightWhite);
        PUTAT(k, 21, 9, "Expert Mode Off");
        WAIT(k, 2);
        // 15 is the length of "Expert Mode Off", and the other branch wipes 14 for "Expert Mode
        // On"; a changed text needs its count changed too.
        BACKSPACE(k, 15);
    } else {
        d.expertMode = 1;
        PUTANSI(k, colour::brightWhite);
        PUTAT(k, 21, 9, "Expert Mode On");
        WAIT(k, 2);
        BACKSPACE(k, 14);
    }
}

void help(DoorContext& d)
{
    DoorKit& k = d.kit;
    // An expert caller has no command list on screen to choose from, so the full menu is drawn
    // first.
    if (d.expertMode == 1) {
        CLRSCR(k);
        PUTSTR(k, d.menuScreen, 0, 1);
    } else {
        CURSORAT(k, 19, 1);
        CLREOL(k);
    }
    CURSORAT(k, 19, 9);
    PUTANSI(k, colour::brightCyan);
    PUTSTR(k, "Enter the Command you need help with: ");
    putHeartsPrompt(k);
    std::int32_t start = promptTimerStart(d);
    int key;
    // Codes below 65 ('A') are passed over, so Enter (13) or '5' (53) keeps the wait going, with
    // promptTimer run after each poll.
    do {
        key = GETKEY(k);
        promptTimer(d, start);
    } while (key < 65);
    // 74 is 'J', the last menu letter; 'K' (75) ends the wait with no help screen.
    if (key <= 74) HELPSCREEN(d, key);
}

void userLog(DoorContext& d)
{
    CLRSCR(d.kit);
    RecordFile log(d.kit.os.files, kUserLogName, kUserLogLength);
    USERLOG(d, log);
}

void redoQuestionnaires(DoorContext& d)
{
    CLRSCR(d.kit);
    RecordFile usersDat(d.kit.os.files, kUsersDatName, kUsersDatLength);
    RecordFile matchDat(d.kit.os.files, kMatchDatName, kMatchDatLength);
    REDOMENU(d, usersDat, matchDat);
}

// The search clears the screen itself.
void callTheHeartwynder(DoorContext& d)
{
    RecordFile usersDat(d.kit.os.files, kUsersDatName, kUsersDatLength);
    RecordFile usersIdx(d.kit.os.files, kUsersIdxName, kUsersIdxLength);
    RecordFile matchDat(d.kit.os.files, kMatchDatName, kMatchDatLength);
    MATCHSEARCH(d, usersDat, usersIdx, matchDat);
}

void browseQuestionnaires(DoorContext& d)
{
    CLRSCR(d.kit);
    RecordFile usersDat(d.kit.os.files, kUsersDatName, kUsersDatLength);
    RecordFile usersIdx(d.kit.os.files, kUsersIdxName, kUsersIdxLength);
    Browse(d, usersDat, usersIdx);
}

void readPrivateMail(DoorContext& d)
{
    CLRSCR(d.kit);
    RecordFile usersDat(d.kit.os.files, kUsersDatName, kUsersDatLength);
    RecordFile usersIdx(d.kit.os.files, kUsersIdxName, kUsersIdxLength);
    MailFiles mail(d.kit.os.files);
    ReadMail(d, usersDat, usersIdx, mail);
}

void sendPrivateMail(DoorContext& d)
{
    CLRSCR(d.kit);
    RecordFile usersDat(d.kit.os.files, kUsersDatName, kUsersDatLength);
    RecordFile usersIdx(d.kit.os.files, kUsersIdxName, kUsersIdxLength);
    MailFiles mail(d.kit.os.files);
    SendMail(d, usersDat, usersIdx, mail);
}

struct MenuCommand {
    char key;
    const char* name;  // as the menu shows it, for the sysop's watchers
    void (*action)(DoorContext&);
};

constexpr const char* kMenuName = "Main Menu";

// The letters must agree with the item texts in menu_screen.cpp and with the A to J range in help.
// J has no row because mainMenu handles it before the lookup. G carries the menu's own name, so
// the sysop's label stays "Main Menu" while the mode flips.
const MenuCommand kCommands[] = {
    {'A', "Redo Questionnaires", redoQuestionnaires},
    {'B', "Browse Questionnaires", browseQuestionnaires},
    {'C', "Read Private Mail", readPrivateMail},
    {'D', "Send Private Mail", sendPrivateMail},
    {'E', "User Log Display", userLog},
    {'F', "Call The Heartwynder", callTheHeartwynder},
    {'G', kMenuName, toggleExpert},
    {'H', "Yell For SysOp", PAGE},
    {'I', "Help!", help},
};

}  // namespace

void mainMenu(DoorContext& d)
{
    DoorKit& k = d.kit;
    bool drawMenu = true;
    for (;;) {
        k.sysop.screen = kMenuName;
        if (drawMenu) showMenu(d);
        // A refused entry skips the redraw for one pass only.
        drawMenu = true;
        PROMPTLINE(d, 19, 1);
        PUTANSI(k, colour::brightWhite);
        std::string entry = GETLINE(k, 1);
        for (char& c : entry)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        // An empty entry becomes '\0', which matches no row and gets the notice.
        const char key = entry.size() == 1 ? entry[0] : '\0';
        if (key == 'J') logOff(d);
        if (key == '?') {
            d.expertMode = 0;
            continue;
        }
        const MenuCommand* command = nullptr;
        // By reference, because the pointer kept must point into the table and not at a loop copy.
        for (const MenuCommand& c : kCommands)
            if (c.key == key) command = &c;
        if (!command) {
            flashNotice(d, "Can't Fool Me!  Try a valid Command.", 3);
            drawMenu = false;
            continue;
        }
        k.sysop.screen = command->name;
        command->action(d);
    }
}

}  // namespace hw
