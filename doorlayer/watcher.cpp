/*
 * Runs the sysop's watching terminal as two nested loops. The outer one in run draws the node list
 * and reads its keys; attach takes over for one node, copies that node's picture to the console
 * and passes keys to its door, then returns a sentence that run shows as the list's message. Both
 * loops keep calling list_.update, so pages from other nodes are noticed while one is being
 * watched.
 */
#include "doorlayer/watcher.h"

#include <cerrno>
#include <memory>
#include <vector>

#include "doorlayer/watch_list_screen.h"
#include "doorlayer/watch_nodes.h"
#include "platform/waiting.h"
#include "platform/watch_client.h"

namespace hw {

namespace {

constexpr std::uint8_t kInfoAttr = 0x1F;  // bright white on blue
constexpr std::uint8_t kEndAttr = 0x4F;   // bright white on red
constexpr std::int64_t kAttachNoticeMs = 4000;
constexpr std::int64_t kNoticeMs = 6000;
// A door busy with something long (a program it runs) answers late, but answers.
constexpr std::int64_t kAnswerWithinMs = 10000;
// How long the last picture of a call stays when no key is pressed.
constexpr std::int64_t kEndShownMs = 30000;
constexpr int kListWaitMs = 250;
// Also bounds how long a notice that has run out stays up, since the picture is redrawn after each
// wait.
constexpr int kAttachedWaitMs = 100;

// Besides Q these are Esc (27) and Ctrl-C (3). They count only in the list; while attached, such
// keys go to the door.
bool isQuit(PcKey k) { return k.ch == 'q' || k.ch == 'Q' || k.ch == 27 || k.ch == 3; }

std::string nodeText(int node) { return "Node " + std::to_string(node); }

// A bottom row over the node's picture, for a while.
struct Notice {
    std::string text;
    std::uint8_t attr = kInfoAttr;
    // A time on the watcher's clock in milliseconds; setting it to 0 takes the notice down at the
    // next draw.
    std::int64_t until = 0;
};

class Watcher {
public:
    Watcher(Console& console, Clock& clock, std::string folder)
        : console_(console), clock_(clock), list_(std::move(folder))
    {
    }
    int run(std::optional<int> node);

private:
    std::int64_t now() const { return clock_.millis(); }
    void wait(std::vector<int> fds, int ms);
    void ringForPages(int watchedNode, Notice* notice);
    // Watches one node until the sysop detaches or the call ends; what the list says
    // afterwards.
    std::string attach(int node);
    // The door's hello and whole picture; empty when they came, else what went wrong.
    std::string answer(WatchClient& client, int node);
    void draw(const VideoMemory& picture, const Notice& notice);
    // The call's last picture with a line saying what became of it, until a key.
    void showEnd(const VideoMemory& picture, const std::string& line);
    std::string whyNot(int node, int error) const;

    Console& console_;
    Clock& clock_;
    NodeList list_;
};

// Waits on the list's connections and the keyboard along with the given descriptors, so a page
// from another node can end the wait too.
void Watcher::wait(std::vector<int> fds, int ms)
{
    for (const int fd : list_.fds()) fds.push_back(fd);
    fds.push_back(console_.inputFd());
    waitForAnyInput(fds, ms);
    console_.inputMayBeWaiting();
}

// A page on a node other than the one watched rings here and says so on the bottom row.
void Watcher::ringForPages(int watchedNode, Notice* notice)
{
    // Taking the pages empties the list's store, so each one is handled once. With several at a
    // time, the last leaves its text in the notice.
    for (const NodeList::NewPage& p : list_.takeNewPages()) {
        // The watched node's own bells come through takeBells in attach.
        if (p.node == watchedNode) continue;
        if (p.bell) console_.bell();
        if (!notice) continue;
        // The node may have left the list since its page was noted; the notice then goes without a
        // reason.
        const ListedNode* n = list_.find(p.node);
        const std::string reason = n && n->client ? n->client->status().pageReason : std::string();
        *notice = {nodeText(p.node) + " pages: " + reason + "  (Ctrl-] goes back to the list)", kInfoAttr,
                   now() + kNoticeMs};
    }
}

int Watcher::run(std::optional<int> node)
{
    std::string message;
    std::optional<int> selected = node;
    std::string typed;
    // A node asked for at the start is attached before the list is drawn for the first time.
    if (node) message = attach(*node);
    for (;;) {
        list_.update(now());
        ringForPages(0, nullptr);
        const auto& nodes = list_.nodes();
        // When the chosen node is gone, the choice falls to the first one listed, or to none if
        // the list is empty.
        if (!selected || !list_.find(*selected))
            selected = nodes.empty() ? std::nullopt : std::optional(nodes.front().node);
        drawNodeList(console_.video(), NodeListView{list_, selected, typed, message});
        console_.refresh();
        wait({}, kListWaitMs);
        while (console_.peekKey()) {
            const PcKey k = console_.readKey();
            if (isQuit(k)) {
                // Nothing of the list stays on the terminal.
                console_.video().fill(1, 1, kScreenRows, kScreenCols, Cell{' ', 0x07});
                console_.video().setCursor(1, 1);
                console_.refresh();
                return 0;
            }
            // Five digits at most keep the number within 99999, so std::stoi below can't overflow.
            if (k.ch >= '0' && k.ch <= '9' && typed.size() < 5) {
                typed += static_cast<char>(k.ch);
            } else if (k.ch == 8 && !typed.empty()) {
                typed.pop_back();
            } else if (k.ch == 13) {
                // A typed number wins over the node chosen with the arrows.
                const std::optional<int> target = typed.empty() ? selected : std::optional(std::stoi(typed));
                typed.clear();
                message = target ? attach(*target) : "No node is in a call.";
                // A number that isn't listed leaves the choice where it was.
                if (target && list_.find(*target)) selected = target;
            } else if (k.ch == 0 && (k.scan == scan::Up || k.scan == scan::Down) && !nodes.empty()) {
                std::size_t i = 0;
                while (i < nodes.size() && nodes[i].node != selected) ++i;
                if (k.scan == scan::Up && i > 0) --i;
                if (k.scan == scan::Down && i + 1 < nodes.size()) ++i;
                selected = nodes[i].node;
            }
        }
    }
}

std::string Watcher::whyNot(int node, int error) const
{
    // These are the errno values that WatchClient::connect leaves in error.
    switch (error) {
    case ENOENT: return nodeText(node) + " is not in a call.";
    case ECONNREFUSED: return nodeText(node) + " is not in a call (its door was stopped and left its socket).";
    case EACCES: return "Only the user the door runs as and root may watch " + nodeText(node) + " (permission denied).";
    case EAGAIN: return nodeText(node) + "'s door is busy and takes no watcher now; try again.";
    default: return nodeText(node) + "'s socket cannot be reached.";
    }
}

std::string Watcher::answer(WatchClient& client, int node)
{
    const std::int64_t until = now() + kAnswerWithinMs;
    while (!client.hasPicture()) {
        // A refusal is given in the door's own words; without one, a closed connection is taken as
        // the end of the call.
        if (!client.pump())
            return client.refusal().empty() ? nodeText(node) + "'s call ended." : client.refusal();
        // Checked after pump, so a picture that has come in by the deadline is still accepted.
        if (now() >= until) return nodeText(node) + "'s door does not answer.";
        std::vector<int> fds = {client.fd()};
        // Only the door's socket is waited on here: keys stay unread and the list isn't updated
        // until the door answers or time runs out.
        waitForAnyInput(fds, kAttachedWaitMs);
    }
    return {};
}

void Watcher::draw(const VideoMemory& picture, const Notice& notice)
{
    VideoMemory& v = console_.video();
    // The whole picture is copied each time, so the node's own bottom row comes back by itself
    // once the notice has run out.
    v = picture;
    if (now() < notice.until) {
        v.fill(kScreenRows, 1, kScreenRows, kScreenCols, Cell{' ', notice.attr});
        v.writeRun(kScreenRows, 2, notice.text, notice.attr);
    }
    console_.refresh();
}

void Watcher::showEnd(const VideoMemory& picture, const std::string& line)
{
    const Notice end{line + "  Press a key for the list.", kEndAttr, now() + kEndShownMs};
    while (now() < end.until) {
        draw(picture, end);
        // The list is kept up to date and pages still ring while the last picture stands.
        list_.update(now());
        ringForPages(0, nullptr);
        wait({}, kListWaitMs);
        if (console_.peekKey()) {
            // The key is used up here, so that the list doesn't act on it as well: a Q would
            // otherwise leave the watcher.
            console_.readKey();
            return;
        }
    }
}

std::string Watcher::attach(int node)
{
    const std::string path = list_.folder() + "/" + watch::socketName(node);
    int error = 0;
    std::unique_ptr<WatchClient> client = WatchClient::connect(path, watch::Want::Console, error);
    if (!client) return whyNot(node, error);
    if (std::string why = answer(*client, node); !why.empty()) return why;
    // What came of the list meanwhile is not news.
    list_.update(now());
    list_.takeNewPages();

    Notice notice{"Watching " + nodeText(node) + ".  Ctrl-] goes back to the list.", kInfoAttr, now() + kAttachNoticeMs};
    for (;;) {
        // The result is only acted on further down, so bells that came with the last data still
        // ring.
        const bool open = client->pump();
        for (int bells = client->takeBells(); bells > 0; --bells) console_.bell();
        list_.update(now());
        ringForPages(node, &notice);
        if (!open) {
            // A door that finished its call says so in its status; a connection that closed
            // without that is tried once more.
            if (client->status().ended) {
                showEnd(client->picture(), "The call on " + nodeText(node) + " has ended.");
                return "The call on " + nodeText(node) + " ended.";
            }
            // Its door still takes watchers: this one fell behind and was let go.
            auto again = WatchClient::connect(path, watch::Want::Console, error);
            if (again && answer(*again, node).empty()) {
                // The old client is replaced only after the new one has a picture; until then its
                // last picture is needed for showEnd.
                client = std::move(again);
                notice = {"This watcher fell behind and is shown the screen afresh.", kInfoAttr, now() + kNoticeMs};
                continue;
            }
            showEnd(client->picture(), "The door on " + nodeText(node) + " went away.");
            return "The door on " + nodeText(node) + " went away.";
        }
        draw(client->picture(), notice);
        wait({client->fd()}, kAttachedWaitMs);
        while (console_.peekKey()) {
            const PcKey k = console_.readKey();
            // Tested before anything is sent, so the detach key never reaches the door.
            if (k.ch == kDetachKey) {
                client->detach();
                return "Back from " + nodeText(node) + "; its call goes on.";
            }
            if (k == extendedKey(scan::F5)) {
                notice = {"The sysop's shell needs the door's own terminal: Ctrl-] and use your own.", kInfoAttr,
                          now() + kNoticeMs};
                continue;
            }
            // A key for the door: the node's own bottom row is what the sysop wants to see.
            notice.until = 0;
            client->sendKey(k);
        }
        // One flush serves all the keys read in this round.
        client->flush();
    }
}

}  // namespace

// The console and the clock are held by reference and must last until run returns.
int runWatcher(Console& console, Clock& clock, const WatcherOptions& options)
{
    Watcher w(console, clock, options.folder);
    return w.run(options.node);
}

}  // namespace hw
