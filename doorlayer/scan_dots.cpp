#include "doorlayer/scan_dots.h"

#include <algorithm>
#include <string>

#include "doorlayer/colours.h"
#include "doorlayer/serial_driver.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/output.h"

namespace hw {

namespace {

constexpr std::string_view kErase = "\b \b";

// What the local screen shows after every dot and erase the caller gets, reached in at
// most three cycles' worth of bytes: once a cycle has been erased, its columns hold the
// last cycle's dots and blanks after them, and the cursor stands after the dots. A scan of
// 99,000 records would otherwise put 400,000 bytes through the local screen for 15
// columns. Dots that fit in the cycle standing go as they are.
std::string sameScreen(std::string_view colour, int cycle, int standing, long records)
{
    if (standing + records <= cycle) {
        std::string bytes;
        for (long i = 0; i < records; ++i) (bytes += colour) += '.';
        return bytes;
    }
    const int last = static_cast<int>((standing + records - 1) % cycle) + 1;
    std::string bytes(colour);
    bytes.append(static_cast<std::size_t>(standing), '\b');
    bytes.append(static_cast<std::size_t>(last), '.');
    bytes.append(static_cast<std::size_t>(cycle - last), ' ');
    bytes.append(static_cast<std::size_t>(cycle - last), '\b');
    return bytes;
}

}  // namespace

ScanDots::ScanDots(DoorKit& k, int cycle) : k_(k), cycle_(cycle)
{
    dot_ = k_.session.graphics == 1 ? colour::brightWhite : "";
    dot_ += '.';
    for (int j = 0; j < cycle_; ++j) period_ += kErase;
    for (int j = 0; j < cycle_; ++j) period_ += dot_;
}

void ScanDots::add(long records)
{
    if (records <= 0) return;
    const std::string_view colour = std::string_view(dot_).substr(0, dot_.size() - 1);
    putLocal(k_, sameScreen(colour, cycle_, standing_, records));
    if (!k_.session.localMode) {
        // Every dot and every erase, as the caller receives them: the dots that still fit
        // before the next erase, then whole cycles, then what is left of one.
        bytes_.clear();
        const long before = std::min<long>(records, cycle_ - standing_);
        for (long i = 0; i < before; ++i) bytes_ += dot_;
        long rest = records - before;
        for (; rest >= cycle_; rest -= cycle_) bytes_ += period_;
        if (rest > 0) bytes_.append(period_, 0, kErase.size() * static_cast<std::size_t>(cycle_) + dot_.size() * static_cast<std::size_t>(rest));
        COMSENDSTR(k_, bytes_);
    }
    standing_ = static_cast<int>((standing_ + records - 1) % cycle_) + 1;
}

}  // namespace hw
