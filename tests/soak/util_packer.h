// The sysop beside the soak's doors: HW-UTIL in a pseudo-terminal of its own, packing the
// member files (B, with a cut-off date no soak member is older than) and the mail (A, 3)
// over and over while the doors call, as a sysop would who packs during the day.
//
// Each pack's wait for its files is timed from the key that starts it to the first screen
// it shows with the files in hand (or its "in use ... Waiting..." box), so that the soak
// reports how long a sysop waits on busy doors.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace hw::soak {

struct PackerSettings {
    std::string util;    // the HW-UTIL program
    std::string dir;     // the door directory
    std::string config;  // a configuration file in it
    // Words put before HW-UTIL on its command line: a tracer that kills it at a given
    // moment, say.
    std::vector<std::string> launcher;
    std::chrono::seconds runFor{120};
    // A pack that is not back at the menu after this long counts as stuck, and the
    // packer stops there.
    std::chrono::seconds stuckAfter{120};
};

struct PackerTally {
    long memberPacks = 0, mailPacks = 0;
    long waitedForFiles = 0;        // packs that showed the "in use" box first
    double longestWaitSeconds = 0;  // from the pack's key to its files in hand
    double totalWaitSeconds = 0;
    long odd = 0;                   // a pack stuck, a failure box, an exit code other than 0
};

// Runs the packer until runFor has passed, then leaves HW-UTIL's menu. What went wrong is
// said on standard error and counted in `odd`.
PackerTally runPacker(const PackerSettings& s);

// One line for the soak's report.
std::string describe(const PackerTally& t);

// The tally as text numbers and back, for a packer run in a child process.
std::string encode(const PackerTally& t);
bool decode(const std::string& text, PackerTally& t);

}  // namespace hw::soak
