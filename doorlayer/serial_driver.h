// The serial port driver: the caller's line for a remote session. Local sessions never
// start it, and its send operations do nothing while it is not installed.
#pragma once

#include <cstdint>
#include <string_view>

namespace hw {

struct DoorKit;

struct SerialDriver {
    int installed = 0;
};

int COMINIT(DoorKit& k, int portIndex, std::int32_t speed, int irq, int base);
int COMPARAMS(DoorKit& k, int parity, int dataBits);
void COMDONE(DoorKit& k);
void COMSEND(DoorKit& k, std::uint8_t byte);
void COMSENDSTR(DoorKit& k, std::string_view text);
int COMREAD(DoorKit& k);   // the oldest received byte, or -1
int COMEMPTY(DoorKit& k);  // 1 when nothing was received
int COMPEEK(DoorKit& k);   // a waiting local key, else the oldest received byte, else 0

}  // namespace hw
