// The watcher's list of the nodes in a call, as a picture of the 80 x 25 screen:
//
//    Heartwynder  ■  the nodes in a call                          watch
//
//      Node  Caller                          Used  Left  Screen                Page
//    ──────────────────────────────────────────────────────────────────────────────
//         1  JOHN SMITH                         3    57  Main Menu
//       > 2  ROSE MARLOW                       12    48  Yell For SysOp        PAGE!
//
//    Node 2 pages: NEED A CHAT
//
//    ↑↓ choose  Enter watches it  a number and Enter: that node  Q leaves
//    (what the sysop types, or what became of the last try)
#pragma once

#include <optional>
#include <string>

#include "doorlayer/watch_nodes.h"
#include "platform/video.h"

namespace hw {

struct NodeListView {
    const NodeList& list;
    std::optional<int> selected;  // the node chosen with the arrows
    std::string typed;    // a node's number being typed
    std::string message;  // what became of the last try, on the bottom row
};

// Rows of nodes the picture has room for; the chosen one is always among those shown.
inline constexpr int kListRows = 15;

void drawNodeList(VideoMemory& v, const NodeListView& view);

}  // namespace hw
