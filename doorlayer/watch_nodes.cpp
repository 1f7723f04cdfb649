#include "doorlayer/watch_nodes.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace hw {

void NodeList::update(std::int64_t nowMs)
{
    if (nowMs - lastScanMs_ >= kRescanMs) {
        lastScanMs_ = nowMs;
        rescan();
    }
    for (ListedNode& n : nodes_) {
        if (!n.client) continue;
        n.client->pump();
        if (!n.client->refusal().empty()) n.problem = n.client->refusal();
        const bool paging = n.client->hasStatus() && n.client->status().page != 0 && !n.client->status().ended;
        if (paging && !n.paging) newPages_.push_back({n.node, n.client->status().page == 1});
        n.paging = paging;
    }
    // A door that ended, or went: its call is no longer listed. One that refused stays
    // with the reason.
    std::erase_if(nodes_, [](const ListedNode& n) {
        return n.client && !n.client->open() && n.problem.empty();
    });
}

void NodeList::rescan()
{
    const auto sockets = nodeSockets(folder_);
    std::erase_if(nodes_, [&](const ListedNode& n) {
        return std::none_of(sockets.begin(), sockets.end(), [&](const auto& s) { return s.first == n.node; });
    });
    for (const auto& [node, path] : sockets) {
        if (find(node)) continue;
        ListedNode n;
        n.node = node;
        n.path = path;
        int error = 0;
        n.client = WatchClient::connect(path, watch::Want::Status, error);
        if (!n.client) {
            // Nobody accepts on it (a door that was killed), or it went meanwhile, or the
            // door is too busy to take a connection now: not a call to list at this look.
            if (error == ECONNREFUSED || error == ENOENT || error == EAGAIN) continue;
            n.problem = error == EACCES ? "its socket does not let this user in (permission denied)"
                                        : "its socket cannot be reached";
        }
        nodes_.push_back(std::move(n));
    }
    std::sort(nodes_.begin(), nodes_.end(), [](const ListedNode& a, const ListedNode& b) { return a.node < b.node; });
}

const ListedNode* NodeList::find(int node) const
{
    for (const ListedNode& n : nodes_)
        if (n.node == node) return &n;
    return nullptr;
}

std::vector<NodeList::NewPage> NodeList::takeNewPages() { return std::exchange(newPages_, {}); }

std::vector<int> NodeList::fds() const
{
    std::vector<int> out;
    for (const ListedNode& n : nodes_)
        if (n.client && n.client->open()) out.push_back(n.client->fd());
    return out;
}

}  // namespace hw
