// The notice to the BBS that mail waits in the door: a short private message imported
// into the BBS's own message base through its two utilities, UTIHIGH (the forum's
// highest message number) and UTIIMPRT (the import), while the sysop's screen shows a
// " DOS SHELL " window with each step.
#pragma once

#include <chrono>
#include <string>

namespace hw {

struct DoorContext;

// How long each utility may run before it is stopped, so that a utility that hangs never
// holds the node for ever.
inline constexpr std::chrono::seconds kUtilityTimeLimit{60};

struct NoticeResult {
    bool imported = false;
    // When not imported: what was not there, as the configuration names it (a utility, or
    // the HIGH file UTIHIGH should have left); empty when a utility was stopped at its
    // time limit or the HIGH file held no message number.
    std::string missing;
};

// Hands the notice for `noticeName` to the BBS; the local screen is as it was after.
NoticeResult bbsNotice(DoorContext& d, const std::string& noticeName);

// The 14 lines of the work file UTIIMPRT reads, CR LF after each.
std::string noticeMessage(const std::string& noticeName, long long number, const std::string& date,
                          const std::string& time, const std::string& greetingWord);

// The utility `baseName` (UTIHIGH, UTIIMPRT) in the configured directory: BASENAME.EXE or
// basename without an extension, in any case. Empty when neither is there.
std::string findUtility(const std::string& utilityDir, const std::string& baseName);

}  // namespace hw
