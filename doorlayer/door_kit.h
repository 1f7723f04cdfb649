// Everything the door layer keeps for one call, in one record that the program's main
// creates and passes by reference: the platform, the configuration, the session, the
// serial driver and the sysop console's state.
#pragma once

#include "doorlayer/config.h"
#include "doorlayer/serial_driver.h"
#include "doorlayer/session.h"
#include "doorlayer/sysop_console.h"
#include "platform/platform.h"

namespace hw {

struct DoorKit {
    explicit DoorKit(Platform& platform) : os(platform) {}
    DoorKit(const DoorKit&) = delete;
    DoorKit& operator=(const DoorKit&) = delete;

    Platform& os;
    DoorConfig config;
    DoorSession session;
    SerialDriver serial;
    SysopConsoleState sysop;
};

}  // namespace hw
