// The call as the sysop's watchers see it: from the moment DOOR.SYS names the node, a
// console that is served on a socket (see platform/published_console.h) is served as
// that node, and the watchers' list is told who is on, the minutes used and left, what
// the caller is doing, the chat and a waiting page.
#pragma once

#include "platform/watch_protocol.h"

namespace hw {

class ConsolePublisher;
struct DoorKit;

class WatchLink {
public:
    WatchLink() = default;
    // What the call last said of itself stays with the watchers to the end.
    ~WatchLink();
    WatchLink(const WatchLink&) = delete;
    WatchLink& operator=(const WatchLink&) = delete;

    // Serves the console as the drop file's node; when it cannot, the sysop is told why
    // on standard error and the call goes on unwatched. Nothing for a console that is
    // not served.
    void open(DoorKit& k);

private:
    ConsolePublisher* publisher_ = nullptr;
};

// The status of the call for the watchers' list.
watch::NodeStatus callStatus(const DoorKit& k);

}  // namespace hw
