// The door's configuration file: eleven lines. The door layer reads lines 1 to 4 and
// leaves the file open; the door's start-up reads lines 5 to 11 from it.
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"

namespace hw {

struct DoorConfig {
    std::string doorSysDir;   // 1: directory of DOOR.SYS, without a trailing backslash
    std::string bbsName;      // 2
    int commIrq = 0;          // 3: COM3/COM4 only
    int commBase = 0;         // 4: hexadecimal, COM3/COM4 only
    std::string line5;        // 5: read and not used
    std::string greetingWord; // 6
    std::string memberWord;   // 7
    std::string utilityDir;   // 8
    std::string utilityWorkDir;  // 9
    std::string notifyForum;  // 10
    int pagingEnabled = 0;    // 11

    std::string fileName;                 // as given on the command line
    std::unique_ptr<TextReader> openFile; // still open between lines 4 and 5
};

}  // namespace hw
