#include "util/hw_util.h"

#include <array>
#include <functional>

#include "datafiles/fields.h"
#include "datafiles/member_files.h"
#include "datafiles/member_names.h"
#include "platform/file_set.h"
#include "platform/read_check.h"
#include "util/create_files.h"
#include "util/export_users.h"
#include "util/file_access.h"
#include "util/member_editor.h"
#include "util/message_base.h"
#include "util/pack_users.h"
#include "util/pictures.h"
#include "util/rebuild_files.h"
#include "util/util_screen.h"

namespace hw {

namespace {

constexpr std::string_view kProgram = " The Heartwynder - Utility Program v2.2";

struct MenuItem {
    std::string_view key;
    bool messageBox;  // WORKBOX first
    std::function<void(UtilContext&)> run;
};

const std::array<MenuItem, 10>& menu()
{
    static const std::array<MenuItem, 10> items = {{
        {"1", true, [](UtilContext& u) { createFiles(u, "1"); }},
        {"2", true, [](UtilContext& u) { createFiles(u, "2"); }},
        {"3", true, [](UtilContext& u) { createFiles(u, "3"); }},
        {"4", true, [](UtilContext& u) { createFiles(u, "4"); }},
        {"5", true, REBUILDMATCH},
        {"6", true, REBUILDINDEX},
        {"A", false, messageBase},
        {"B", true, PACKUSERS},
        {"C", true, EXPORTUSERS},
        {"D", false, EDITUSERS},
    }};
    return items;
}

// The start's own stop: the message in the box, a pause, and the same on standard error.
[[noreturn]] void startStop(UtilContext& u, Runs message, std::string report)
{
    u.screen.viewAll();
    u.screen.color(pc::lightGrey);
    u.screen.cls();
    WORKBOX(u);
    beep(u, 3);
    printRunsAt(u, 22, 5, message);
    showNow(u);
    PAUSE(u);
    u.report = "HW-UTIL: " + std::move(report);
    endUtility(UtilExit::StartStop);
}

void readConfiguration(UtilContext& u, const std::string& name)
{
    try {
        TextReader config(name);
        // Lines 1 to 5 are the door's; the utility only needs them to be there.
        for (int i = 0; i < 5; ++i) config.requireLine();
    } catch (const Failure& f) {
        u.report = "HW-UTIL: " + f.describe();
        endUtility(UtilExit::StartStop);
    }
}

// The totals as the door keeps them, read as leniently as the door reads them: the menu
// must come up on any USERS.DAT, since re-creating a damaged one is among its items.
void readTotals(UtilContext& u)
{
    if (!fileExists(kUsersDatName)) return;
    try {
        RecordFile usersDat(u.os.files, kUsersDatName, kUsersDatLength);
        const UsersHeader h = readUsersHeader(usersDat);
        u.totalCalls = h.totalCalls;
        u.totalUsers = h.highestRec;
    } catch (const Failure&) {
        u.totalCalls = u.totalUsers = 0;
    }
}

void start(UtilContext& u, std::string_view argument)
{
    const std::string name(trimTrailingBlanks(argument));
    if (name.empty())
        startStop(u, {{pc::white, "Command Line Parameter Missing ... i.e heartwynder.CNF"}},
                  "Command Line Parameter Missing ... i.e heartwynder.CNF (no configuration file given; Try "
                  "'HW-UTIL --help')");
    if (!FILEEXISTS(name))
        startStop(u, {{pc::brightGreen, name + "not found."}}, "the configuration file " + unreadableReason(name));
    readConfiguration(u, name);
    // What a stopped run left unfinished is done or cleared before any file is read.
    if (const auto said = removeUnfinishedWork(u.os.files)) u.os.console.tellSysop("HW-UTIL: " + *said);
    readTotals(u);
    u.screen.viewAll();
    u.screen.color(pc::lightGrey);
    u.screen.cls();
    SHOWIMAGE(u, titlePicture(), 1, 1);
    waitKey(u);
}

void mainMenuScreen(UtilContext& u)
{
    u.screen.viewAll();
    u.screen.color(pc::lightGrey);
    u.screen.cls();
    SHOWIMAGE(u, mainMenuPicture(), 1, 1);
    printAt(u, 11, 68, pc::white, " " + std::to_string(u.totalCalls) + " ", pc::cyan);
    printAt(u, 12, 68, pc::white, " " + std::to_string(u.totalUsers) + " ", pc::cyan);
}

void mainLoop(UtilContext& u)
{
    for (;;) {
        mainMenuScreen(u);
        const std::string command = toCapitals(CMDPROMPT(u, 1));
        if (command.empty()) return;
        const MenuItem* item = nullptr;
        for (const MenuItem& m : menu())
            if (m.key == command) item = &m;
        if (!item) {
            beep(u, 3);
            continue;
        }
        u.failureNote = "No file was changed.";
        u.swap = UtilContext::Swap::NotRecorded;
        if (item->messageBox) WORKBOX(u);
        item->run(u);
    }
}

void farewell(UtilContext& u)
{
    u.screen.viewAll();
    u.screen.color(pc::lightGrey);
    u.screen.cls();
    printRunsAt(u, 1, 1, {{pc::white, "\xfe"}, {pc::cyan, kProgram}});
    u.screen.newLine();
    showNow(u);
}

// Caps Lock goes back as it was on every way out.
class CapsLockOn {
public:
    explicit CapsLockOn(UtilContext& u) : console_(u.os.console), was_(console_.capsLock())
    {
        u.capsLockWas = was_;
        console_.setCapsLock(true);
    }
    ~CapsLockOn() { console_.setCapsLock(was_); }

private:
    Console& console_;
    bool was_;
};

}  // namespace

int utilityMain(UtilContext& u, std::string_view argument)
{
    CapsLockOn caps(u);
    u.screen.video().setCursorVisible(false);
    try {
        try {
            if (!displayUsable(u)) {
                // With nothing to draw on and nothing named, the missing name is what the
                // sysop must mend first.
                if (trimTrailingBlanks(argument).empty()) {
                    u.report = "HW-UTIL: Command Line Parameter Missing ... i.e heartwynder.CNF (no configuration "
                               "file given; Try 'HW-UTIL --help')";
                    endUtility(UtilExit::StartStop);
                }
                unsupportedVideoMode(u);
            }
            start(u, argument);
            mainLoop(u);
            farewell(u);
        } catch (const Failure& f) {
            reportFailure(u, f);
        }
    } catch (const UtilEnd& end) {
        return static_cast<int>(end.code);
    }
    return static_cast<int>(UtilExit::Done);
}

}  // namespace hw
