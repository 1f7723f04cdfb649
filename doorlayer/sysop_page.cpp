// The page that rings the sysop for about 30 seconds.
#include "doorlayer/sysop_console.h"

#include <string>

#include "doorlayer/colours.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/utilities.h"

namespace hw {

namespace {

constexpr int kCtrlK = 11;
constexpr int kAnswerPage = 256 + scan::CtrlF10;
constexpr int kPageRounds = 30;
constexpr int kPageTonePairs = 15;
constexpr int kToneLowHz = 523, kToneHighHz = 659;
constexpr int kClockTickMs = 55;  // one tick of the PC's clock

// The page rings from here until it is answered, aborted or given up, however that
// comes about: the watchers' list shows it meanwhile.
class Ringing {
public:
    explicit Ringing(SysopConsoleState& c) : c_(c) { c_.paging = true; }
    ~Ringing() { stop(); }
    Ringing(const Ringing&) = delete;
    Ringing& operator=(const Ringing&) = delete;
    void stop() { c_.paging = false; }

private:
    SysopConsoleState& c_;
};

}  // namespace

void SYSPAGE(DoorKit& k)
{
    DoorSession& s = k.session;
    const bool ansi = s.graphics == 1;
    NEWLINES(k, 1);
    // The sysop's own line, on the local screen only.
    if (ansi) putLocal(k, colour::brightWhite);
    putLocal(k, s.sysopName);
    putLocal(k, ansi ? "\x1b[1;33;40m, Press [\x1b[31mCtrl F10\x1b[33m] To Answer Page" : ", Press [Ctrl F10] To Answer Page");
    putLocal(k, "\r\n");

    PUTANSI(k, colour::brightGreen);
    PUTSTR(k, "\r\n\r\nPage Ends In 30 Seconds.  [CTRL K] To Abort", 0, 1);
    PUTANSI(k, colour::brightYellow);
    PUTSTR(k, "Paging Sysop .", 0, 0);

    Ringing ringing(k.sysop);
    for (int round = 1; round <= kPageRounds; ++round) {
        const int key = GETKEY(k);
        if (key == kCtrlK) {
            NEWLINES(k, 2);
            return;
        }
        if (key == kAnswerPage) {
            ringing.stop();
            NEWLINES(k, 1);
            DOCHAT(k);
            NEWLINES(k, 2);
            return;
        }
        if (!s.localMode) {
            COMSEND(k, '.');
            COMSEND(k, 7);
        }
        if (s.pageBell == 1 && round % 2 == 0) {
            // The tones hold the program as WAIT does: the dot goes out first, and the
            // next round's key poll keeps the short wait.
            k.os.pause(0);
            ++k.polls.activity;
            for (int i = 0; i < kPageTonePairs; ++i) {
                k.os.speaker.tone(kToneLowHz, kClockTickMs);
                k.os.speaker.tone(kToneHighHz, kClockTickMs);
            }
        } else {
            WAIT(k, 1);
        }
        putLocal(k, ".");
    }
    ringing.stop();

    NEWLINES(k, 2);
    PUTANSI(k, colour::brightGreen);
    PUTSTR(k, s.sysopName + " is not in at the moment.", 0, 1);
    PUTANSI(k, colour::brightYellow);
    NEWLINES(k, 1);
    if (s.callerExpert != 1) PRESSKEY(k);
}

}  // namespace hw
