// The dots that show a scan going: one bright white dot per record looked at, and after
// a cycle of them (five for the member index, fifteen for the message index) they are
// erased and the count starts again.
#pragma once

#include <string>

namespace hw {

struct DoorKit;

class ScanDots {
public:
    ScanDots(DoorKit& k, int cycle);
    // Shows `records` more dots: the caller gets them byte for byte as one dot at a time
    // would send them, the local screen the same picture in a few bytes.
    void add(long records);

private:
    DoorKit& k_;
    int cycle_;
    int standing_ = 0;  // dots on the screen now
    std::string dot_;     // one dot in the caller's colour
    std::string period_;  // from a full cycle standing: its erase, then a cycle of dots
    std::string bytes_;   // what goes to the caller, kept between adds for its storage
};

}  // namespace hw
