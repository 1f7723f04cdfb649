// The dots that show a scan of the message index going: one bright white dot per record
// looked at, and after fifteen the fifteen are erased and the count starts again.
#pragma once

namespace hw {

struct DoorKit;

class ScanDots {
public:
    explicit ScanDots(DoorKit& k) : k_(k) {}
    // Shows `records` more dots: the caller gets them byte for byte as one dot at a time
    // would send them, the local screen the same picture in a few bytes.
    void add(long records);

private:
    DoorKit& k_;
    int standing_ = 0;  // dots on the screen now
};

}  // namespace hw
