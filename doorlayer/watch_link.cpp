/*
 * Ties the console's publisher to the state of the call. Once open succeeds, the publisher holds a
 * callback that builds a NodeStatus afresh from the session and sysop fields, until the destructor
 * drops it.
 */
#include "doorlayer/watch_link.h"

#include "doorlayer/door_kit.h"
#include "doorlayer/sysop_notes.h"
#include "platform/console_publisher.h"

namespace hw {

void WatchLink::open(DoorKit& k)
{
    ConsolePublisher* p = k.os.console.publisher();
    if (!p || publisher_) return;
    if (const std::string why = p->open(k.session.node); !why.empty()) {
        tellSysop(k, "the console of node " + std::to_string(k.session.node) + " cannot be watched: " + why);
        return;
    }
    // The shell runs on the terminal the door was started from, which is not a watcher's.
    p->refuseKey(extendedKey(scan::F5));
    // The callback keeps a reference to k, so k must outlive this link.
    p->setStatusSource([&k] { return callStatus(k); });
    publisher_ = p;
}

WatchLink::~WatchLink()
{
    if (publisher_) publisher_->dropStatusSource();
}

watch::NodeStatus callStatus(const DoorKit& k)
{
    const DoorSession& s = k.session;
    watch::NodeStatus out;
    out.node = s.node;
    out.caller = s.userName;
    out.minutesUsed = s.minutesUsed();
    out.minutesLeft = s.minutesLeft;
    out.screen = k.sysop.screen;
    out.chat = s.chatActive == 1;
    if (k.sysop.paging) {
        // 1 is a page that rings and 2 a silent one; NodeList passes the difference on as its bell
        // flag.
        out.page = s.pageBell == 1 ? 1 : 2;
        out.pageReason = k.sysop.pageReason;
    }
    return out;
}

}  // namespace hw
