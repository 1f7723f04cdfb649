#include "door/welcome.h"

#include <string>

#include "datafiles/fields.h"
#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/show_file.h"
#include "doorlayer/utilities.h"

namespace hw {

void showWelcomeLine(DoorContext& d)
{
    using namespace colour;
    DoorKit& k = d.kit;
    // A returning member's last call as the record held it, blank fields and all; a
    // member who has just signed up has it set to now by the log-on.
    const CallerProfile& c = d.caller;

    CLRSCR(k);
    showHeaderBar(d);
    CURSORAT(k, 3, 7);
    PUTANSI(k, brightGreen);
    PUTSTR(k, "Welcome " + k.session.firstName + ".");
    PUTSTR(k, "  You last called on ");
    PUTANSI(k, brightBlue);
    PUTSTR(k, trimBlanks(c.member.lastDate));
    PUTANSI(k, brightGreen);
    PUTSTR(k, " at ");
    PUTANSI(k, brightBlue);
    PUTSTR(k, trimBlanks(c.member.lastTime));
    PUTANSI(k, brightGreen);
    PUTSTR(k, ".");
}

namespace {

void showSysopFile(DoorKit& k, const char* name, bool clearAfterNotice)
{
    CLRSCR(k);
    // The plain file decides: a "G" twin alone is not shown.
    if (ACCESS(name) == 0) {
        CURSORAT(k, 1, 1);
        SHOWFILE(k, name);
        PRESSKEY(k);
    } else {
        NOTFOUND(k, name);
        if (clearAfterNotice) CLRSCR(k);
    }
}

}  // namespace

void showWelcomeAndNews(DoorContext& d)
{
    showSysopFile(d.kit, kWelcomeFileName, false);
    showSysopFile(d.kit, kNewsFileName, true);
}

}  // namespace hw
