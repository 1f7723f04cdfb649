/*
 * Carries one call from the configuration file through log-on to the main menu and turns its end
 * into an exit code. The steps depend on each other: the first configuration lines and the door
 * set-up come before the remaining lines, and log-on comes before the menu. Normal endings and
 * failures both arrive as exceptions, which are sorted out here.
 */
#include "door/run_door.h"

#include <string>

#include "datafiles/text_number.h"
#include "door/banner.h"
#include "door/bio_reminder.h"
#include "screenkit/door_context.h"
#include "door/error_handler.h"
#include "door/logon.h"
#include "door/main_menu.h"
#include "door/menu_screen.h"
#include "screenkit/screen_pieces.h"
#include "door/welcome.h"
#include "doorlayer/call_log.h"
#include "doorlayer/leave.h"
#include "doorlayer/output.h"
#include "doorlayer/start_up.h"
#include "doorlayer/sysop_notes.h"
#include "doorlayer/utilities.h"
#include "mail/mail_check.h"
#include "platform/read_check.h"

namespace hw {

namespace {

void noConfiguration(DoorContext& d)
{
    DoorKit& k = d.kit;
    VideoMemory& v = k.os.console.video();
    v.fill(1, 1, kScreenRows, kScreenCols, Cell{' ', 0x07});
    v.setCursor(1, 1);
    putLocal(k, "Configuration File Not Specified.    \r\n\r\n\r\n");
    WAIT(k, 3);
    endCall(EndCause::StartupStop, "Configuration File Not Specified. (Try 'heartwynder --help')");
}

// Lines 5 to 11, read by the door itself from the file the door layer left open.
void readRestOfConfiguration(DoorContext& d)
{
    DoorConfig& c = d.kit.config;
    TextReader& f = *c.openFile;
    c.line5 = f.requireLine();
    c.greetingWord = f.requireLine();
    c.memberWord = f.requireLine();
    c.utilityDir = f.requireLine();
    c.utilityWorkDir = f.requireLine();
    c.notifyForum = f.requireLine();
    const double paging = basicVal(f.requireLine());
    // Checked before the conversion to int: 40000 stops the start-up with an overflow failure
    // instead of becoming a paging setting.
    if (paging < -32768.5 || paging > 32767.5)
        fail(ErrorCode::Overflow, "reading line 11 of", c.fileName);
    c.pagingEnabled = static_cast<int>(roundHalfEven(paging));
    d.kit.session.pageBell = c.pagingEnabled;
    c.openFile.reset();
    TRIMBOTH(c.bbsName);
}

void logOnSequence(DoorContext& d)
{
    LOGONBANNER(d);
    countTheCall(d);
    d.headerBar = HEADERBAR(d.kit);
    showCountLine(d);
    // Has to come before the welcome line, which shows the last call's date and time from the
    // caller's record.
    logOn(d);
    d.kit.sysop.screen = "Welcome";
    showWelcomeLine(d);
    checkMailAndProfileReads(d);
    showWelcomeAndNews(d);
    bioReminder(d);
}

}  // namespace

int runDoor(DoorContext& d, std::string_view configPath)
{
    try {
        // Two nested blocks, because an exception thrown inside a handler is not caught by a
        // handler beside it. A CallEnd thrown by handleError therefore still reaches the outer
        // one.
        try {
            // noConfiguration ends the call by throwing, so the checks below never see an empty
            // path.
            if (configPath.empty()) noConfiguration(d);
            if (ACCESS(configPath) != 0) {
                const std::string why = "the configuration file " + unreadableReason(configPath);
                NOTFOUND(d.kit, configPath);
                LEAVE(d.kit, EndCause::StartupStop, why);
            }
            READCONFIG(d.kit, configPath);
            INITDOOR(d.kit);
            readRestOfConfiguration(d);
            d.expertMode = 0;
            logOnSequence(d);
            d.menuScreen = MENUSCREEN(d.kit);
            mainMenu(d);
        } catch (const Failure& f) {
            handleError(d, f);
        }
    } catch (const CallEnd& end) {
        // What the start held back goes out; the program's main logs the call's own line.
        holdSysopNotes(d.kit, false);
        d.kit.callLine = callLogLine(d.kit, end);
        return static_cast<int>(end.code);
    }
    // Reached only if handleError returns, since mainMenu never does.
    return 0;
}

}  // namespace hw
