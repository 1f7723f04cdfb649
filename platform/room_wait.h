// What a wait for a line's host to take output waits for, besides input: the line's
// descriptor turning writable (fd >= 0), or only time (a line that paces itself waits
// until its host should have taken about half of what it holds, which no descriptor
// tells).
#pragma once

#include <cstdint>

namespace hw {

struct RoomWait {
    int fd = -1;
    std::int64_t us = 0;  // the longest wait
};

}  // namespace hw
