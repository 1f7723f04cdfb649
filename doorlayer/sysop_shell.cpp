// The sysop's shell (F5) and the current directory it comes back to.
#include "doorlayer/sysop_console.h"

#include <string>

#include "doorlayer/door_kit.h"
#include "doorlayer/drain_line.h"
#include "doorlayer/output.h"
#include "doorlayer/time_limit.h"
#include "platform/directories.h"

namespace hw {

void DOSSHELL(DoorKit& k)
{
    if (k.os.console.headless()) return;
    DoorSession& s = k.session;
    // A shell from within a chat is chat time already: the chat's own credit covers it,
    // and a second mark would count the shell's minutes twice.
    const bool credit = s.chatActive == 0;
    if (credit) TIMCRED(k, 1);
    PUTSTR(k, "\r\n\r\n" + s.sysopName + " Has Exited To Dos, Please Wait ...", 1, 1);
    // The caller reads the notice while the shell runs, not after it.
    drainCallerLine(k);

    const std::string directory = GETDIR();
    k.os.console.suspend();
    k.os.processes.runShell();
    k.os.console.resume();
    SETDIR(directory);

    VideoMemory& v = k.os.console.video();
    v.fill(1, 1, kScreenRows, kScreenCols, Cell{' ', 0x07});
    v.setCursor(1, 1);
    STATUS(k, 0);
    s.lastActivity = GETTIME(k);
    if (credit) TIMCRED(k, 0);
    PUTSTR(k, "\r\nI'm Back!", 1, 1);
}


std::string GETDRIVE() { return "C:"; }

std::string GETDIR() { return currentDirectory(); }

void SETDIR(std::string_view path)
{
    if (path.empty()) return;
    // Nothing to report when it fails: the door goes on in the directory it is in, as
    // it did when DOS refused.
    changeDirectory(path);
}

}  // namespace hw
