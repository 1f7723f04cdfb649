#include "doorlayer/page_alert.h"

#include <string>
#include <vector>

#include "doorlayer/door_kit.h"
#include "doorlayer/sysop_notes.h"

namespace hw {

void announcePage(DoorKit& k, std::string_view callerName, std::string_view reason)
{
    k.sysop.pageReason = reason;
    const std::string& command = k.sysop.pageCommand;
    if (command.empty()) return;
    // Each an argument of its own: nothing the caller typed is read by a shell.
    const std::vector<std::string> argv = {command, std::to_string(k.session.node), std::string(callerName),
                                           std::string(reason)};
    if (!k.os.processes.start(argv, kPageCommandLimit)) tellSysop(k, "the page command " + command + " could not be started");
}

}  // namespace hw
