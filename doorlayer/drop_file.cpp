#include "doorlayer/drop_file.h"

#include <cstdint>
#include <vector>

#include "doorlayer/door_kit.h"
#include "doorlayer/drop_numbers.h"
#include "doorlayer/start_up.h"
#include "doorlayer/utilities.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace hw {

namespace {

// One line of a drop file and what the door takes from it, in the order of the file.
struct DropLine {
    int line;
    void (*take)(DoorKit& k, const std::string& text);
};

template <typename Int>
Int doorSysNumber(const std::string& text, int line)
{
    return fieldNumber<Int>(text, line, kDoorSysName);
}

template <typename Int>
Int door32Number(const std::string& text, int line)
{
    return fieldNumber<Int>(text, line, kDoor32SysName);
}

// "STDIO", "SOCKET5" or "HANDLE5" after the colon of a port line such as "COM0:SOCKET5":
// the line door kits of BBSes that hand over a socket or standard input and output name.
SerialRequest::NamedLine namedByPortLine(const std::string& port)
{
    SerialRequest::NamedLine named;
    const auto colon = port.find(':');
    if (colon == std::string::npos) return named;
    std::string name = TRIMSTR(port.substr(colon + 1));
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (name == "STDIO") {
        named.kind = SerialRequest::NamedLine::Kind::Stdio;
    } else {
        for (const std::string prefix : {"SOCKET", "HANDLE"})
            if (name.size() > prefix.size() && name.size() <= prefix.size() + 9 && name.compare(0, prefix.size(), prefix) == 0 &&
                name.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
                named.kind = SerialRequest::NamedLine::Kind::Descriptor;
                named.fd = std::stoi(name.substr(prefix.size()));
            }
    }
    if (named.kind != SerialRequest::NamedLine::Kind::None) named.where = "DOOR.SYS line 1 " + port;
    return named;
}

const DropLine kDoorSysLines[] = {
    {1,
     [](DoorKit& k, const std::string& v) {
         DoorSession& s = k.session;
         s.comPort = v.size() >= 4 ? doorSysNumber<std::int16_t>(v.substr(3, 1), 1) : 0;
         // "COM0:SOCKETn" and the like make a remote call although the digit is 0, on COM1.
         s.namedLine = namedByPortLine(v);
         if (s.namedLine.kind != SerialRequest::NamedLine::Kind::None && s.comPort == 0) s.comPort = 1;
     }},
    {2, [](DoorKit& k, const std::string& v) { k.session.baudRate = doorSysNumber<std::int32_t>(v, 2); }},
    {4, [](DoorKit& k, const std::string& v) { k.session.node = doorSysNumber<std::int16_t>(v, 4); }},
    {5,
     [](DoorKit& k, const std::string& v) {
         DoorSession& s = k.session;
         if (!v.empty() && v[0] == 'N') s.portSpeed = s.baudRate;
         else if (!v.empty() && v[0] == 'Y') s.portSpeed = 19200;
         else s.portSpeed = doorSysNumber<std::int32_t>(v, 5);
     }},
    {8, [](DoorKit& k, const std::string& v) { k.session.pageBell = !v.empty() && v[0] == 'Y' ? 1 : 0; }},
    {10, [](DoorKit& k, const std::string& v) { k.session.userName = v; }},
    {11, [](DoorKit& k, const std::string& v) { k.session.callingFrom = v; }},
    {12, [](DoorKit& k, const std::string& v) { k.session.homePhone = v; }},
    {13, [](DoorKit& k, const std::string& v) { k.session.busPhone = v; }},
    {14, [](DoorKit& k, const std::string& v) { k.session.bbsPassword = TRIMSTR(v); }},
    {15,
     [](DoorKit& k, const std::string& v) {
         k.session.securityLevel = shownNumber<std::int16_t>(k, v, 15, kDoorSysName, "security level");
     }},
    {16,
     [](DoorKit& k, const std::string& v) {
         k.session.timesOn = shownNumber<std::int32_t>(k, v, 16, kDoorSysName, "times on");
     }},
    {17, [](DoorKit& k, const std::string& v) { k.session.lastCallDate = v; }},
    {19, [](DoorKit& k, const std::string& v) { k.session.minutesRemaining = doorSysNumber<std::int16_t>(v, 19); }},
    {20, [](DoorKit& k, const std::string& v) { k.session.graphics = v == "GR" ? 1 : 0; }},
    {21, [](DoorKit& k, const std::string& v) { k.session.pageLength = doorSysNumber<std::int16_t>(v, 21); }},
    {22, [](DoorKit& k, const std::string& v) { k.session.callerExpert = v == "Y" ? 1 : 0; }},
    {25, [](DoorKit& k, const std::string& v) { k.session.expires = v; }},
    {28,
     [](DoorKit& k, const std::string& v) {
         k.session.uploads = shownNumber<std::int32_t>(k, v, 28, kDoorSysName, "uploads");
     }},
    {29,
     [](DoorKit& k, const std::string& v) {
         k.session.downloads = shownNumber<std::int32_t>(k, v, 29, kDoorSysName, "downloads");
     }},
    {35, [](DoorKit& k, const std::string& v) { k.session.sysopName = v; }},
    // Record locking: "N" means a single-node BBS, which the door shows as node 0.
    {40, [](DoorKit& k, const std::string& v) {
         if (!v.empty() && v[0] == 'N') k.session.node = 0;
     }},
};

// DOOR32.SYS line 1: the comm type. The handle on line 2 belongs to types 1 and 2, which
// are driven as COM1 as the "COM0:SOCKETn" forms of DOOR.SYS are.
void takeCommType(DoorKit& k, const std::string& v)
{
    DoorSession& s = k.session;
    s.commType = door32Number<std::int16_t>(v, 1);
    s.namedLine = {};
    if (s.commType == 0) {
        s.comPort = 0;
        return;
    }
    if (s.commType != 1 && s.commType != 2) {
        s.comPort = -1;  // no port: the call stops as for a COM port that is not there
        return;
    }
    s.comPort = 1;
    s.namedLine.kind = SerialRequest::NamedLine::Kind::Descriptor;
    s.namedLine.serialPort = s.commType == 1;
    s.namedLine.telnet = s.commType == 2;
    s.namedLine.where = "DOOR32.SYS comm type " + std::to_string(s.commType);
}

const DropLine kDoor32SysLines[] = {
    {1, takeCommType},
    {2,
     [](DoorKit& k, const std::string& v) {
         const std::int32_t handle = door32Number<std::int32_t>(v, 2);
         if (k.session.namedLine.kind == SerialRequest::NamedLine::Kind::Descriptor) k.session.namedLine.fd = handle;
     }},
    // A socket has no speed of its own and BBSes write 0 for one: the port is then
    // driven at 38400, which only paces the output until the far end's pace is known.
    {3,
     [](DoorKit& k, const std::string& v) {
         DoorSession& s = k.session;
         s.baudRate = door32Number<std::int32_t>(v, 3);
         s.portSpeed = s.baudRate >= 2 ? s.baudRate : 38400;
     }},
    {4, [](DoorKit& k, const std::string& v) { k.session.bbsSoftware = TRIMSTR(v); }},
    // Line 5, the caller's record number in the BBS's own files, is not used (nor is its
    // DOOR.SYS counterpart).
    {6, [](DoorKit& k, const std::string& v) { k.session.userName = v; }},
    // The alias stands in for a real name the BBS does not know.
    {7, [](DoorKit& k, const std::string& v) {
         if (TRIMSTR(k.session.userName).empty()) k.session.userName = v;
     }},
    {8,
     [](DoorKit& k, const std::string& v) {
         k.session.securityLevel = shownNumber<std::int16_t>(k, v, 8, kDoor32SysName, "security level");
     }},
    {9, [](DoorKit& k, const std::string& v) { k.session.minutesRemaining = door32Number<std::int16_t>(v, 9); }},
    // Emulation: 0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP, 4 Max Graphics; all but ASCII take ANSI.
    {10, [](DoorKit& k, const std::string& v) {
         const int emulation = door32Number<std::int16_t>(v, 10);
         k.session.graphics = emulation >= 1 && emulation <= 4 ? 1 : 0;
     }},
    {11, [](DoorKit& k, const std::string& v) { k.session.node = door32Number<std::int16_t>(v, 11); }},
};

// Lines 1 to `needed` of the file, and those up to `most` that are there.
std::vector<std::string> readLines(const std::string& path, const char* fileName, int needed, int most)
{
    TextReader f(path);
    std::vector<std::string> lines(static_cast<std::size_t>(most) + 1);
    for (int n = 1; n <= most; ++n) {
        std::optional<std::string> line = f.readLine();
        if (!line && n <= needed)
            fail(ErrorCode::InputPastEnd, "reading line " + std::to_string(n) + " of", fileName);
        if (!line) break;
        lines[static_cast<std::size_t>(n)] = std::move(*line);
    }
    return lines;
}

// The caller's names from the name line, as both files give it.
void splitNames(DoorSession& s)
{
    const std::string& name = s.userName;
    const auto blank = name.find(' ');
    if (blank != std::string::npos) {
        s.firstName = name.substr(0, blank);
        s.lastName = properCase(name.substr(blank + 1));
    } else {
        s.firstName = name;
        s.lastName.clear();
    }
    if (s.firstName == "SYSOP") s.firstName = TRIMSTR(s.sysopName);
    s.firstName = properCase(s.firstName);
}

}  // namespace

DropFileKind dropFileKindOf(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string capitals(base);
    for (char& c : capitals)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return capitals == kDoor32SysName ? DropFileKind::Door32Sys : DropFileKind::DoorSys;
}

void setDoor32Defaults(DoorSession& s)
{
    s.pageBell = 0;  // the configuration's line 11 decides anyway
    s.callingFrom.clear();
    s.homePhone.clear();
    s.busPhone.clear();
    s.bbsPassword.clear();
    s.timesOn = 0;
    s.lastCallDate.clear();
    s.pageLength = 24;
    s.callerExpert = 0;
    s.expires.clear();
    s.uploads = s.downloads = 0;
    s.sysopName = "SysOp";
}

void readDropFile(DoorKit& k, const std::string& path, DropFileKind kind)
{
    DoorSession& s = k.session;
    const bool door32 = kind == DropFileKind::Door32Sys;
    s.dropFile = door32 ? kDoor32SysName : kDoorSysName;
    const std::vector<std::string> lines =
        door32 ? readLines(path, kDoor32SysName, 11, 11) : readLines(path, kDoorSysName, 35, 52);
    if (door32) setDoor32Defaults(s);
    const auto take = [&](const auto& table) {
        for (const DropLine& l : table) l.take(k, lines[static_cast<std::size_t>(l.line)]);
    };
    if (door32) take(kDoor32SysLines);
    else take(kDoorSysLines);
    splitNames(s);
    s.localMode = s.comPort == 0 ? 1 : 0;
    s.dropFileRead = true;
}

}  // namespace hw
