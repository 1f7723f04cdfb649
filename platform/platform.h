// The PC the programs were written for, as one bundle of references that a program's
// main builds (real) or a test builds (virtual). Nothing above this layer calls the OS
// except through these and the file classes, which are given `files`.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_layer.h"
#include "platform/port_bus.h"
#include "platform/processes.h"
#include "platform/speaker.h"
#include "platform/waiting.h"

namespace hw {

struct Platform {
    Clock& clock;
    Console& console;
    Waiter& waiter;
    PortBus& ports;
    Processes& processes;
    Speaker& speaker;
    FileLayer& files;

    // Nothing to do until some input comes or `maxMs` pass: bring the terminal and the
    // caller's line up to date, then wait. Both ends of the wait are interrupt points.
    // While the caller's line still holds output its host would not take yet (the end
    // of a long screen), the wait is one for the host to take it, which any input ends
    // as well (the caller's key, the sysop's, a watcher's or a new watcher): the rest of
    // the screen goes out as fast as the line takes it, not at the end of the wait, and
    // a line that takes nothing holds up nobody else.
    void idle(int maxMs)
    {
        // The line first: what the caller's host takes now is sent before the terminal
        // is drawn, so that a frame (and the text it brings in) never holds up the end
        // of a screen.
        const bool input = ports.poll();
        console.refresh();
        // Drawing for the watchers reads what they sent: a key of theirs is then held
        // by the console, not waiting on a descriptor.
        if (input || console.holdsKey()) return;
        console.teletype().prepareRoom();
        if (ports.holdsOutput()) waiter.waitForInputOrRoom(ports.roomWait(maxMs), maxMs);
        else waiter.waitForInput(maxMs);
        console.inputMayBeWaiting();
        ports.poll();
    }
    // Let time pass without looking at input (a timed message on the screen); what was
    // sent goes out first.
    void pause(int ms)
    {
        console.refresh();
        ports.poll();
        clock.sleepFor(ms);
    }
};

}  // namespace hw
