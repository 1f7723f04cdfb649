#include "doorlayer/start_up.h"

#include <cstdio>
#include <optional>
#include <string>

#include "datafiles/text_number.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/drop_file.h"
#include "doorlayer/leave.h"
#include "doorlayer/output.h"
#include "doorlayer/sysop_console.h"
#include "doorlayer/sysop_notes.h"
#include "doorlayer/time_limit.h"
#include "doorlayer/utilities.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/read_check.h"

namespace hw {

namespace {

// The local message, and the sysop's line on standard error saying why.
[[noreturn]] void startupStop(DoorKit& k, std::string_view localMessage, int waitSeconds, std::string_view why)
{
    holdSysopNotes(k, false);
    putLocal(k, localMessage);
    if (waitSeconds > 0) WAIT(k, waitSeconds);
    k.config.openFile.reset();
    endCall(EndCause::StartupStop, std::string(why));
}

// What stood in the way of the serial port, for the sysop's line.
std::string portFailure(const DoorKit& k)
{
    const DoorSession& s = k.session;
    if (s.dropFile == kDoor32SysName && s.commType != 1 && s.commType != 2)
        return "comm type " + std::to_string(s.commType) + " is not 0, 1 or 2 (DOOR32.SYS line 1)";
    const std::string com = "COM" + std::to_string(s.comPort) + ": ";
    if (s.comPort < 1 || s.comPort > 4) return com + "no such port (DOOR.SYS line 1)";
    if (s.comPort >= 3 && (k.config.commIrq < 2 || k.config.commIrq > 7))
        return com + "IRQ " + std::to_string(k.config.commIrq) + " (line 3 of " + k.config.fileName +
               ") is not 2 to 7";
    if (!k.os.ports.fitFailure().empty()) return com + k.os.ports.fitFailure();
    if (s.portSpeed < 2) return com + "a port speed of " + std::to_string(s.portSpeed) + " (DOOR.SYS line 5, or 2)";
    char address[8];
    std::snprintf(address, sizeof address, "%Xh", static_cast<unsigned>(k.serial.base));
    return com + "no serial port answers at address " + address;
}

// The sysop's reason for a drop file that could not be read: where it was looked for.
std::string whyNoDropFile(const DoorKit& k)
{
    const std::optional<std::string> path = dropFilePath(k);
    if (!path)
        return "line 1 of " + k.config.fileName + " holds %N, which stands for the node, but no --node was given";
    std::string why = unreadableReason(*path);
    if (why.empty()) why = resolveDosPath(*path) + ": cannot be read";
    if (k.dropFile.empty())
        why += " (DOOR.SYS, or DOOR32.SYS where there is none, in the directory of line 1 of " + k.config.fileName + ")";
    return why;
}

// What the door made of the call, in one line for the sysop: the drop file, the
// caller's line and the caller's character set, each with how it was found.
std::string callFound(const DoorKit& k)
{
    const DoorSession& s = k.session;
    std::string line = s.dropFile;
    if (!s.bbsSoftware.empty()) line += " from " + s.bbsSoftware;
    if (s.localMode == 1) return line + ": a local call";
    const FittedLine& f = k.os.ports.fitted();
    line += ": COM" + std::to_string(s.comPort);
    if (!f.line.empty()) line += " on " + f.line;
    if (!f.charset.empty()) line += "; " + f.charset;
    return line;
}

}  // namespace

std::string properCase(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 32);
    return s;
}

void READCONFIG(DoorKit& k, std::string_view fileName)
{
    k.session.localMode = 1;
    k.config.fileName = std::string(fileName);
    if (ACCESS(fileName) != 0)
        startupStop(k, "\r\n\r\nCould Not Read " + std::string(fileName), 5,
                    "Could Not Read " + std::string(fileName) + ": " + unreadableReason(fileName));
    k.config.openFile = std::make_unique<TextReader>(fileName);
    TextReader& f = *k.config.openFile;
    k.config.doorSysDir = f.requireLine();
    k.config.bbsName = f.requireLine();
    if (auto line = f.readLine()) {
        k.config.commIrq = static_cast<int>(roundHalfEven(basicVal(*line)));
        if (auto hex = f.readLine()) k.config.commBase = static_cast<int>(roundHalfEven(basicVal("&H" + *hex)));
    }
}

std::optional<std::string> dropFilePath(const DoorKit& k)
{
    if (!k.dropFile.empty()) return k.dropFile;
    std::string dir = k.config.doorSysDir;
    for (auto at = dir.find("%N"); at != std::string::npos; at = dir.find("%N", at)) {
        if (!k.nodeOption) return std::nullopt;
        const std::string node = std::to_string(*k.nodeOption);
        dir.replace(at, 2, node);
        at += node.size();
    }
    // DOOR.SYS wins over a DOOR32.SYS beside it: it has all the door shows.
    const std::string doorSys = dir + "\\" + kDoorSysName, door32Sys = dir + "\\" + kDoor32SysName;
    return !fileExists(doorSys) && fileExists(door32Sys) ? door32Sys : doorSys;
}

int READDOORSYS(DoorKit& k)
{
    const std::optional<std::string> path = dropFilePath(k);
    if (!path || ACCESS(*path) != 0) return 1;
    readDropFile(k, *path, dropFileKindOf(*path));
    return 0;
}

void INITDOOR(DoorKit& k)
{
    DoorSession& s = k.session;
    s.lineCount = 0;
    s.warnState = 0;
    s.keepCase = 0;
    VideoMemory& v = k.os.console.video();
    v.fill(1, 1, kScreenRows, kScreenCols, Cell{' ', 0x07});
    v.setCursor(1, 1);
    Teletype& tty = k.os.console.teletype();
    tty.setWindow(1, 23);
    tty.setHoldToWindow(true);
    putLocal(k, "\x1b[0;1;33m");
    SHOWCURSOR(k, true);

    s.sessionStart = s.lastClock = GETTIME(k);
    s.timeOn = formatHoursMinutes(k.os.clock.now());

    // What the drop file makes the sysop hear waits until the caller's line is open.
    holdSysopNotes(k, true);
    if (READDOORSYS(k) != 0)
        startupStop(k, "\r\n\r\nCould Not Read DOOR.SYS\r\n", 0, "Could Not Read DOOR.SYS: " + whyNoDropFile(k));
    if (k.nodeOption && *k.nodeOption != s.node)
        tellSysop(k, "--node=" + std::to_string(*k.nodeOption) + ", but " + s.dropFile + " says node " +
                         std::to_string(s.node) + ": the call is node " + std::to_string(s.node));
    k.sysop.watch.open(k);
    if (s.localMode == 1 && !k.chosenLine.empty())
        tellSysop(k, s.dropFile == kDoor32SysName
                         ? "DOOR32.SYS line 1 is comm type 0, which makes the call local: the line " + k.chosenLine +
                               " is not used"
                         : "DOOR.SYS line 1 is COM0:, which makes the call local: the line " + k.chosenLine +
                               " is not used");
    if (s.localMode != 1) {
        if (s.comPort < 3) k.config.commIrq = k.config.commBase = 0;
        fitCommPort(k);
        bool ready = false;
        if (COMINIT(k, s.comPort - 1, s.portSpeed, k.config.commIrq, k.config.commBase) == 0) {
            if (COMPARAMS(k, 0, 8) == 0) ready = true;
            else COMDONE(k);
        }
        if (!ready) {
            s.localMode = 1;
            startupStop(k, "\r\n\r\nCould Not Initialize Communications Port\r\n", 0,
                        "Could Not Initialize Communications Port: " + portFailure(k));
        }
    }
    holdSysopNotes(k, false);
    k.callFound = callFound(k);
    tellSysop(k, k.callFound);
    STATUS(k, 0);
    NOBREAK(k);
    CLRWIN(k);
}

}  // namespace hw
