/*
 * Builds the bytes for a batch of dots in one string and sends them with a single call, carrying
 * the number still standing over to the next batch.
 */
#include "mail/scan_dots.h"

#include <string>

#include "doorlayer/colours.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/output.h"

namespace hw {

namespace {
constexpr int kCycle = 15;
constexpr std::string_view kErase = "\b \b";
}  // namespace

void ScanDots::add(long records)
{
    if (records <= 0) return;
    const std::string_view colour = k_.session.graphics == 1 ? colour::brightWhite : "";
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(records) * (colour.size() + 1) + (records / kCycle + 1) * kCycle * 3);
    for (long i = 0; i < records; ++i) {
        // A full row of fifteen stays until another dot comes.
        if (standing_ == kCycle) {
            for (int j = 0; j < kCycle; ++j) bytes += kErase;
            standing_ = 0;
        }
        bytes += colour;
        bytes += '.';
        ++standing_;
    }
    PUTRAW(k_, bytes);
}

}  // namespace hw
