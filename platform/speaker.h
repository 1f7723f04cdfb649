// The PC speaker: tones, as the terminal bell or as silence.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/console.h"

namespace hw {

class Speaker {
public:
    virtual ~Speaker() = default;
    // A tone of `hz` for `ms` milliseconds; returns when it is over.
    virtual void tone(int hz, int ms) = 0;
};

// No sound: the tone's time passes all the same, so a page rings as long as ever.
class SilentSpeaker final : public Speaker {
public:
    explicit SilentSpeaker(Clock& clock) : clock_(clock) {}
    void tone(int, int ms) override { clock_.sleepFor(ms); }

private:
    Clock& clock_;
};

// The local terminal's bell. A terminal has no pitch, and thirty bells in under two
// seconds are one long buzz or, on most terminals, dropped: a run of tones that follow
// one another rings once, when it starts. The tones' time passes as with a speaker.
class BellSpeaker final : public Speaker {
public:
    // Tones closer together than this belong to one run.
    static constexpr std::int64_t kRunGapMs = 250;

    BellSpeaker(Clock& clock, Console& console) : clock_(clock), console_(console) {}
    void tone(int, int ms) override
    {
        if (!rang_ || clock_.millis() - lastEnd_ > kRunGapMs) {
            console_.bell();
            console_.refresh();
            rang_ = true;
        }
        clock_.sleepFor(ms);
        lastEnd_ = clock_.millis();
    }

private:
    Clock& clock_;
    Console& console_;
    bool rang_ = false;
    std::int64_t lastEnd_ = 0;
};

}  // namespace hw
