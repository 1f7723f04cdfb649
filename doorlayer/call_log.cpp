/*
 * Composes the single line that sums up a finished call. Both entry points pass their fields to
 * one formatter, so a stop before the door kit exists reads like any other call. Fields not yet
 * known become "?".
 */
#include "doorlayer/call_log.h"

#include <algorithm>

#include "doorlayer/door_kit.h"
#include "doorlayer/time_limit.h"

namespace hw {

namespace {

std::string howItEnded(const CallEnd& end)
{
    switch (end.cause) {
    case EndCause::Quit: return "quit";
    case EndCause::WrongPassword: return "wrong password";
    case EndCause::Declined: return "declined to join";
    case EndCause::NoResponse: return "no response";
    case EndCause::TimeUp: return "time up";
    case EndCause::SysopHangUp: return "sysop hang-up";
    case EndCause::LostCarrier: return "carrier lost";
    case EndCause::StartupStop: return "start-up stop: " + end.detail;
    case EndCause::Error: return end.detail;
    }
    return end.detail;
}

std::string lineOf(const DoorKit& k)
{
    const DoorSession& s = k.session;
    // Port 0 means a caller at the local console, with no speed to report.
    if (s.comPort == 0) return "local";
    std::string line = "COM" + std::to_string(s.comPort);
    if (!k.os.ports.fittedLine().empty()) line += " " + k.os.ports.fittedLine();
    return line + " at " + std::to_string(s.portSpeed) + " bps";
}

std::string joined(const std::string& node, const std::string& caller, const std::string& line, int minutes,
                   const std::string& how, ExitCode code)
{
    return "node " + node + ", caller " + caller + ", " + line + ", " + std::to_string(minutes) + " min, " + how +
           ", exit " + std::to_string(static_cast<int>(code));
}

}  // namespace

std::string stopBeforeTheCallLine(std::optional<int> node, std::string_view why)
{
    return joined(node ? std::to_string(*node) : "?", "?", "?", 0, "start-up stop: " + std::string(why),
                  ExitCode::StartupStop);
}

std::string callLogLine(DoorKit& k, const CallEnd& end)
{
    const DoorSession& s = k.session;
    // The drop file's node wins over the one from the options, which serves only while no drop
    // file has been read.
    std::string node = "?";
    if (s.dropFileRead) node = std::to_string(s.node);
    else if (k.nodeOption) node = std::to_string(*k.nodeOption);
    const std::string caller = s.dropFileRead && !s.userName.empty() ? s.userName : "?";
    int minutes = 0;
    // Minutes used are the allowance less what is left: 60 at the start, no adjustment and 46 left
    // give 14. Without a started session the count stays 0, and it is never negative.
    if (s.dropFileRead && s.sessionStart != 0)
        minutes = std::max(0, s.minutesRemaining + s.timeAdjust - minutesLeftNow(k));
    return joined(node, caller, s.dropFileRead ? lineOf(k) : "?", minutes, howItEnded(end), end.code);
}

}  // namespace hw
