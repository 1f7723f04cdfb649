#include "doorlayer/serial_driver.h"

#include "doorlayer/door_kit.h"

namespace hw {

// No UART is wired to this build yet: every port reads as an empty slot, so a remote
// session stops at start-up with "Could Not Initialize Communications Port".
int COMINIT(DoorKit&, int, std::int32_t, int, int) { return 1; }
int COMPARAMS(DoorKit&, int, int) { return 1; }
void COMDONE(DoorKit& k) { k.serial.installed = 0; }
void COMSEND(DoorKit&, std::uint8_t) {}
void COMSENDSTR(DoorKit&, std::string_view) {}
int COMREAD(DoorKit&) { return -1; }
int COMEMPTY(DoorKit&) { return 1; }

int COMPEEK(DoorKit& k)
{
    if (auto key = k.os.console.peekKey()) return key->code();
    return 0;
}

}  // namespace hw
