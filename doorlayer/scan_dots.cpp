#include "doorlayer/scan_dots.h"

#include <string>

#include "doorlayer/colours.h"
#include "doorlayer/serial_driver.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/output.h"

namespace hw {

namespace {

constexpr std::string_view kErase = "\b \b";

// Every dot and every erase, as the caller receives them.
std::string everyByte(std::string_view colour, int cycle, int standing, long records)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(records) * (colour.size() + 1) + (records / cycle + 1) * cycle * 3);
    for (long i = 0; i < records; ++i) {
        if (standing == cycle) {
            for (int j = 0; j < cycle; ++j) bytes += kErase;
            standing = 0;
        }
        bytes += colour;
        bytes += '.';
        ++standing;
    }
    return bytes;
}

// What the local screen shows after every byte above, reached in at most three cycles'
// worth of bytes: once a cycle has been erased, its columns hold the last cycle's dots
// and blanks after them, and the cursor stands after the dots. A scan of 99,000 records
// would otherwise put 400,000 bytes through the local screen for 15 columns.
std::string sameScreen(std::string_view colour, int cycle, int standing, long records)
{
    if (standing + records <= cycle) return everyByte(colour, cycle, standing, records);
    const int last = static_cast<int>((standing + records - 1) % cycle) + 1;
    std::string bytes(colour);
    bytes.append(static_cast<std::size_t>(standing), '\b');
    bytes.append(static_cast<std::size_t>(last), '.');
    bytes.append(static_cast<std::size_t>(cycle - last), ' ');
    bytes.append(static_cast<std::size_t>(cycle - last), '\b');
    return bytes;
}

}  // namespace

void ScanDots::add(long records)
{
    if (records <= 0) return;
    const std::string_view colour = k_.session.graphics == 1 ? colour::brightWhite : "";
    putLocal(k_, sameScreen(colour, cycle_, standing_, records));
    if (!k_.session.localMode) COMSENDSTR(k_, everyByte(colour, cycle_, standing_, records));
    standing_ = static_cast<int>((standing_ + records - 1) % cycle_) + 1;
}

}  // namespace hw
