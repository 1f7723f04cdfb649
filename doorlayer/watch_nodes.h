// The watcher's list of the nodes in a call: a connection to each door's console
// socket in the folder that asks for the call's status only, kept up to date as doors
// start and end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/watch_client.h"

namespace hw {

struct ListedNode {
    int node = 0;
    std::string path;
    std::unique_ptr<WatchClient> client;
    // Why this node cannot be watched (its door refused this watcher, say); empty when it can.
    std::string problem;
    bool paging = false;  // as last seen, to tell a page that has just started
};

class NodeList {
public:
    // The folder is looked at again this often for doors that started.
    static constexpr std::int64_t kRescanMs = 1000;

    explicit NodeList(std::string folder) : folder_(std::move(folder)) {}
    const std::string& folder() const { return folder_; }

    // Takes in what the doors sent, and looks at the folder again when that is due.
    void update(std::int64_t nowMs);
    // The nodes whose door answered, by number; those still starting have no status yet.
    const std::vector<ListedNode>& nodes() const { return nodes_; }
    const ListedNode* find(int node) const;
    // The nodes whose page started since the last call, with whether it rings.
    struct NewPage {
        int node;
        bool bell;
    };
    std::vector<NewPage> takeNewPages();
    std::vector<int> fds() const;

private:
    void rescan();

    std::string folder_;
    std::vector<ListedNode> nodes_;
    std::int64_t lastScanMs_ = -kRescanMs;
    std::vector<NewPage> newPages_;
};

}  // namespace hw
