// The dots that show a scan going: one bright white dot per record looked at, and after
// a cycle of them (five for the member index, fifteen for the message index) they are
// erased and the count starts again.
#pragma once

namespace hw {

struct DoorKit;

class ScanDots {
public:
    ScanDots(DoorKit& k, int cycle) : k_(k), cycle_(cycle) {}
    // Shows `records` more dots: the caller gets them byte for byte as one dot at a time
    // would send them, the local screen the same picture in a few bytes.
    void add(long records);

private:
    DoorKit& k_;
    int cycle_;
    int standing_ = 0;  // dots on the screen now
};

}  // namespace hw
