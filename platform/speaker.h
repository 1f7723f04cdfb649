// The PC speaker: tones, as the terminal bell or as silence.
#pragma once

namespace hw {

class Speaker {
public:
    virtual ~Speaker() = default;
    // A tone of `hz` for `ms` milliseconds; returns when it is over.
    virtual void tone(int hz, int ms) = 0;
};

}  // namespace hw

#include "platform/clock.h"

namespace hw {

// No sound: the tone's time passes all the same, so a page rings as long as ever.
class SilentSpeaker final : public Speaker {
public:
    explicit SilentSpeaker(Clock& clock) : clock_(clock) {}
    void tone(int, int ms) override { clock_.sleepFor(ms); }

private:
    Clock& clock_;
};

}  // namespace hw
