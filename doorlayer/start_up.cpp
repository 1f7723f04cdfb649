/*
 * Fills the session from the configuration and the drop file, then opens the caller's line.
 * READCONFIG must run before INITDOOR, because the drop file's path and the port's IRQ and address
 * come from the configuration lines it stores in k.config. INITDOOR prepares the local screen, has
 * READDOORSYS fill k.session, and opens the serial port unless that session came out local. Sysop
 * notes are held back for that stretch and released at its end, or by startupStop, which ends the
 * program when a file or the port cannot be used.
 */
#include "doorlayer/start_up.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "datafiles/text_number.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/leave.h"
#include "doorlayer/output.h"
#include "doorlayer/sysop_console.h"
#include "doorlayer/sysop_notes.h"
#include "doorlayer/time_limit.h"
#include "doorlayer/utilities.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/read_check.h"

namespace hw {

namespace {

constexpr const char* kDoorSys = "DOOR.SYS";

// The local message, and the sysop's line on standard error saying why.
[[noreturn]] void startupStop(DoorKit& k, std::string_view localMessage, int waitSeconds, std::string_view why)
{
    // Notes still held are printed first, since endCall does not return and nothing later would
    // release them.
    holdSysopNotes(k, false);
    putLocal(k, localMessage);
    if (waitSeconds > 0) WAIT(k, waitSeconds);
    k.config.openFile.reset();
    endCall(EndCause::StartupStop, std::string(why));
}

// A drop-file number as the door keeps it: rounded, and refused with "Overflow" when it
// does not fit the field, as the run-time did.
template <typename Int>
Int fieldNumber(std::string_view text, int line)
{
    const double v = basicVal(text);
    // The half on either side lets through values that may still round into range, and keeps huge
    // ones away from the integer conversion. For a 16-bit field 32767.5 passes here, rounds to the
    // even 32768 and is refused by the second test, while -32768.5 rounds to -32768 and is kept.
    if (!std::isfinite(v) || v < static_cast<double>(std::numeric_limits<Int>::min()) - 0.5 ||
        v > static_cast<double>(std::numeric_limits<Int>::max()) + 0.5)
        fail(ErrorCode::Overflow, "reading line " + std::to_string(line) + " of", kDoorSys);
    const long long r = roundHalfEven(v);
    if (r < std::numeric_limits<Int>::min() || r > std::numeric_limits<Int>::max())
        fail(ErrorCode::Overflow, "reading line " + std::to_string(line) + " of", kDoorSys);
    return static_cast<Int>(r);
}

// A drop-file number the door only shows (the status lines): one that does not fit its
// field is shown as the nearest value the field holds, and the sysop is told, so that a
// BBS that writes a level of 40000 can still run the door.
template <typename Int>
Int shownNumber(DoorKit& k, std::string_view text, int line, std::string_view what)
{
    constexpr auto low = static_cast<long long>(std::numeric_limits<Int>::min());
    constexpr auto high = static_cast<long long>(std::numeric_limits<Int>::max());
    double v = 0;
    try {
        v = basicVal(text);
    } catch (const Failure&) {
        // Beyond what a double holds: its sign is the first thing on the line.
        const auto first = text.find_first_not_of(" \t");
        v = first != std::string_view::npos && text[first] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    long long r = 0;
    // Values out of range become one step past the limit, so the test below fails on the right
    // side: 40000 in a 16-bit field gives 32768 here and is shown as 32767. Infinity from the
    // catch above takes the same way.
    if (v >= static_cast<double>(low) - 0.5 && v <= static_cast<double>(high) + 0.5) r = roundHalfEven(v);
    else r = v < 0 ? low - 1 : high + 1;
    if (r >= low && r <= high) return static_cast<Int>(r);
    const long long shown = r < low ? low : high;
    tellSysop(k, "DOOR.SYS line " + std::to_string(line) + " (" + std::string(what) + ") is " + TRIMSTR(text) +
                     ", beyond what the field holds: shown as " + std::to_string(shown));
    return static_cast<Int>(shown);
}

// "STDIO", "SOCKET5" or "HANDLE5" from a port line such as "COM0:SOCKET5", else empty.
std::string namedLine(const std::string& port)
{
    const auto colon = port.find(':');
    if (colon == std::string::npos) return {};
    std::string name = port.substr(colon + 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (name == "STDIO") return name;
    // At least one digit must follow the prefix and nothing else may, so "SOCKET" alone or
    // "HANDLE5X" gives an empty result and the port line is judged by its digit alone.
    for (const std::string prefix : {"SOCKET", "HANDLE"})
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            return name;
    return {};
}

// What stood in the way of the serial port, for the sysop's line.
std::string portFailure(const DoorKit& k)
{
    const DoorSession& s = k.session;
    const std::string com = "COM" + std::to_string(s.comPort) + ": ";
    // The first cause that applies is the one reported; the address line at the end is what
    // remains when the port number, IRQ, fitting and speed all pass. The IRQ is tested for COM3
    // and COM4 only, as INITDOOR zeroes it for the lower ports.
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
    if (k.dropFile.empty()) why += " (DOOR.SYS in the directory of line 1 of " + k.config.fileName + ")";
    return why;
}

}  // namespace

// Only the letters A to Z and a to z change, and only the first character of the whole text is
// raised: "VAN DYKE" becomes "Van dyke".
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
    // Local until READDOORSYS has seen the port line.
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
        // The address is written in hexadecimal without a prefix; the added "&H" makes basicVal
        // read it so, "3E8" giving 1000.
        if (auto hex = f.readLine()) k.config.commBase = static_cast<int>(roundHalfEven(basicVal("&H" + *hex)));
    }
}

std::optional<std::string> dropFilePath(const DoorKit& k)
{
    // A path given for the drop file is used as it stands; %N is replaced only in the configured
    // directory.
    if (!k.dropFile.empty()) return k.dropFile;
    std::string dir = k.config.doorSysDir;
    for (auto at = dir.find("%N"); at != std::string::npos; at = dir.find("%N", at)) {
        if (!k.nodeOption) return std::nullopt;
        const std::string node = std::to_string(*k.nodeOption);
        dir.replace(at, 2, node);
        at += node.size();
    }
    return dir + "\\DOOR.SYS";
}

// A return of 1 comes before any session field is touched. Once the file is open, a short file or
// an oversized number raises a failure instead.
int READDOORSYS(DoorKit& k)
{
    const std::optional<std::string> path = dropFilePath(k);
    if (!path || ACCESS(*path) != 0) return 1;
    TextReader f(*path);
    DoorSession& s = k.session;
    // One element more than the lines read, so that the index is the DOOR.SYS line number; element
    // 0 stays empty.
    std::string lines[53];
    for (int n = 1; n <= 52; ++n) {
        if (n <= 35) {
            std::string line = f.readLine().value_or(std::string());
            if (f.linesRead() < n) fail(ErrorCode::InputPastEnd, "reading line " + std::to_string(n) + " of", kDoorSys);
            lines[n] = std::move(line);
        } else if (auto line = f.readLine()) {
            lines[n] = std::move(*line);
        }
    }

    const std::string& port = lines[1];
    s.comPort = port.size() >= 4 ? fieldNumber<std::int16_t>(port.substr(3, 1), 1) : 0;
    // Door kits of BBSes that hand over a socket or standard input and output write
    // "COM0:SOCKETn", "COM0:HANDLEn" or "COM0:STDIO": a remote line although the digit
    // is 0, driven as COM1.
    s.portLine = namedLine(port);
    // Must come before localMode is worked out below, where a port of 0 would make this call
    // local.
    if (!s.portLine.empty() && s.comPort == 0) s.comPort = 1;
    s.baudRate = fieldNumber<std::int32_t>(lines[2], 2);
    s.node = fieldNumber<std::int16_t>(lines[4], 4);
    if (!lines[5].empty() && lines[5][0] == 'N') s.portSpeed = s.baudRate;
    else if (!lines[5].empty() && lines[5][0] == 'Y') s.portSpeed = 19200;
    else s.portSpeed = fieldNumber<std::int32_t>(lines[5], 5);
    s.pageBell = (!lines[8].empty() && lines[8][0] == 'Y') ? 1 : 0;
    s.userName = lines[10];
    s.callingFrom = lines[11];
    s.homePhone = lines[12];
    s.busPhone = lines[13];
    s.bbsPassword = TRIMSTR(lines[14]);
    s.securityLevel = shownNumber<std::int16_t>(k, lines[15], 15, "security level");
    s.timesOn = shownNumber<std::int32_t>(k, lines[16], 16, "times on");
    s.lastCallDate = lines[17];
    // Unlike the level and counts around it, a number too large here stops the door with Overflow
    // instead of being shown at the limit.
    s.minutesRemaining = fieldNumber<std::int16_t>(lines[19], 19);
    s.graphics = lines[20] == "GR" ? 1 : 0;
    s.pageLength = fieldNumber<std::int16_t>(lines[21], 21);
    s.callerExpert = lines[22] == "Y" ? 1 : 0;
    s.expires = lines[25];
    s.uploads = shownNumber<std::int32_t>(k, lines[28], 28, "uploads");
    s.downloads = shownNumber<std::int32_t>(k, lines[29], 29, "downloads");
    s.sysopName = lines[35];
    if (!lines[40].empty() && lines[40][0] == 'N') s.node = 0;

    const std::string& name = s.userName;
    // Splits at the first blank: "JOHN VAN DYKE" gives "John" and "Van dyke". Without a blank the
    // whole name is the first name.
    const auto blank = name.find(' ');
    if (blank != std::string::npos) {
        s.firstName = name.substr(0, blank);
        s.lastName = properCase(name.substr(blank + 1));
    } else {
        s.firstName = name;
        s.lastName.clear();
    }
    // Compared before properCase runs, which would turn it into "Sysop" and make the test fail.
    if (s.firstName == "SYSOP") s.firstName = TRIMSTR(s.sysopName);
    s.firstName = properCase(s.firstName);
    s.localMode = s.comPort == 0 ? 1 : 0;
    s.dropFileRead = true;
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
    // Scrolling text keeps to rows 1 to 23, leaving 24 and 25 to STATUS.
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
    // The drop file wins over the option; the sysop is only told of the difference.
    if (k.nodeOption && *k.nodeOption != s.node)
        tellSysop(k, "--node=" + std::to_string(*k.nodeOption) + ", but DOOR.SYS says node " + std::to_string(s.node) +
                         ": the call is node " + std::to_string(s.node));
    k.sysop.watch.open(k);
    if (s.localMode == 1 && !k.chosenLine.empty())
        tellSysop(k, "DOOR.SYS line 1 is COM0:, which makes the call local: the line " + k.chosenLine +
                         " is not used");
    if (s.localMode != 1) {
        if (s.comPort < 3) k.config.commIrq = k.config.commBase = 0;
        fitCommPort(k);
        bool ready = false;
        // COMINIT counts ports from 0, so COM1 is passed as 0. If the port opens but COMPARAMS
        // refuses, COMDONE closes it again before the stop.
        if (COMINIT(k, s.comPort - 1, s.portSpeed, k.config.commIrq, k.config.commBase) == 0) {
            if (COMPARAMS(k, 0, 8) == 0) ready = true;
            else COMDONE(k);
        }
        if (!ready) {
            // Marked local before stopping, as there is no working line to reach the caller on.
            s.localMode = 1;
            startupStop(k, "\r\n\r\nCould Not Initialize Communications Port\r\n", 0,
                        "Could Not Initialize Communications Port: " + portFailure(k));
        }
    }
    holdSysopNotes(k, false);
    // Page 0 shows the node, speed and name, so it has to follow READDOORSYS.
    STATUS(k, 0);
    NOBREAK(k);
    CLRWIN(k);
}

}  // namespace hw
