/*
 * Paints the whole node list afresh on each call, from the NodeList and the selection, typed
 * digits and message in the view. Each field goes through put and fit, which hold it to its
 * column, so the headings and the node rows line up. Page notices and the help rows have fixed
 * places below the list. Nothing is kept between calls.
 */
#include "doorlayer/watch_list_screen.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace hw {

namespace {

constexpr std::uint8_t kTitleAttr = 0x1F;    // bright white on blue
constexpr std::uint8_t kHeadingAttr = 0x0E;  // yellow
constexpr std::uint8_t kRuleAttr = 0x06;
constexpr std::uint8_t kRowAttr = 0x07;
constexpr std::uint8_t kChosenAttr = 0x70;
constexpr std::uint8_t kPageAttr = 0xCF;     // blinking bright white on red
constexpr std::uint8_t kNoticeAttr = 0x0C;   // bright red
constexpr std::uint8_t kHelpAttr = 0x70;

constexpr int kFirstRow = 5;
constexpr int kPageRows[] = {21, 22};

// The columns of a node's row: where each field starts and how wide it is.
struct Column {
    // Screen columns count from 1.
    int at;
    int width;
    bool right;  // numbers stand to the right
};
constexpr Column kNode{1, 6, true}, kCaller{9, 30, false}, kUsed{41, 4, true}, kLeft{47, 4, true},
    kScreen{53, 20, false}, kPage{75, 5, false};

// Cuts the text to the column's width, then pads it to exactly that width: "57" in the Used column
// becomes two blanks and "57". Since the cut comes first, pad can't go below zero.
std::string fit(std::string_view text, const Column& c)
{
    std::string s(text.substr(0, static_cast<std::size_t>(c.width)));
    const std::size_t pad = static_cast<std::size_t>(c.width) - s.size();
    return c.right ? std::string(pad, ' ') + s : s + std::string(pad, ' ');
}

void put(VideoMemory& v, int row, const Column& c, std::string_view text, std::uint8_t attr)
{
    v.writeRun(row, c.at, fit(text, c), attr);
}

void rowOf(VideoMemory& v, int row, const ListedNode& n, bool chosen)
{
    const std::uint8_t attr = chosen ? kChosenAttr : kRowAttr;
    v.fill(row, 1, row, kScreenCols, Cell{' ', attr});
    // The marker is part of the right-aligned text, so it stands directly before the number, and
    // both share the six places of the column.
    put(v, row, kNode, (chosen ? "> " : "") + std::to_string(n.node), attr);
    if (!n.problem.empty()) {
        // Written without fit, because a reason may run on across the columns that stay empty for
        // such a node.
        v.writeRun(row, kCaller.at, n.problem, attr);
        return;
    }
    if (!n.client || !n.client->hasStatus()) {
        put(v, row, kCaller, "(the door is starting)", attr);
        return;
    }
    const watch::NodeStatus& s = n.client->status();
    put(v, row, kCaller, s.caller, attr);
    put(v, row, kUsed, std::to_string(s.minutesUsed), attr);
    put(v, row, kLeft, std::to_string(s.minutesLeft), attr);
    put(v, row, kScreen, s.chat ? "Chat" : s.screen, attr);
    if (s.page != 0) put(v, row, kPage, "PAGE!", kPageAttr);
}

}  // namespace

void drawNodeList(VideoMemory& v, const NodeListView& view)
{
    v.fill(1, 1, kScreenRows, kScreenCols, Cell{' ', kRowAttr});
    v.fill(1, 1, 1, kScreenCols, Cell{' ', kTitleAttr});
    v.writeRun(1, 2, "Heartwynder  \xfe  the nodes in a call", kTitleAttr);
    const std::string& folder = view.list.folder();
    // A long path keeps its end: three dots and the last 33 characters make 36 again.
    const std::string shownFolder = folder.size() > 36 ? "..." + folder.substr(folder.size() - 33) : folder;
    // Ends one column short of the right edge: 36 characters start at column 44 and end at 79.
    v.writeRun(1, kScreenCols - static_cast<int>(shownFolder.size()), shownFolder, kTitleAttr);

    put(v, 3, kNode, "Node", kHeadingAttr);
    put(v, 3, kCaller, "Caller", kHeadingAttr);
    put(v, 3, kUsed, "Used", kHeadingAttr);
    put(v, 3, kLeft, "Left", kHeadingAttr);
    put(v, 3, kScreen, "Screen", kHeadingAttr);
    put(v, 3, kPage, "Page", kHeadingAttr);
    v.writeRun(4, 2, std::string(78, '\xc4'), kRuleAttr);

    const auto& nodes = view.list.nodes();
    if (nodes.empty()) v.writeRun(kFirstRow, 3, "No node is in a call.", kRowAttr);
    // The rows shown start where the chosen node is among them.
    int chosenAt = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (view.selected == nodes[i].node) chosenAt = static_cast<int>(i);
    // Scrolls only as far as needed to make the chosen node the last row. With chosenAt 17 and 15
    // rows, first is 3 and the entries 3 to 17 are shown; up to chosenAt 14 the list starts at its
    // top.
    const int first = std::max(0, chosenAt - kListRows + 1);
    for (int i = first; i < static_cast<int>(nodes.size()) && i < first + kListRows; ++i)
        rowOf(v, kFirstRow + i - first, nodes[static_cast<std::size_t>(i)], view.selected == nodes[static_cast<std::size_t>(i)].node);
    if (first > 0 || first + kListRows < static_cast<int>(nodes.size()))
        v.writeRun(kFirstRow + kListRows, 3, "(" + std::to_string(nodes.size()) + " nodes: the arrows show the others)", kRowAttr);

    std::vector<std::string> pages;
    // NodeList sets paging only on a node that has a client with a status, so client needs no
    // check here.
    for (const ListedNode& n : nodes)
        if (n.paging) pages.push_back("Node " + std::to_string(n.node) + " pages: " + n.client->status().pageReason);
    for (std::size_t i = 0; i < pages.size() && i < std::size(kPageRows); ++i) {
        std::string line = pages[i];
        // The last of the two rows also counts the pages that have no row: with three pages, i is
        // 1 and the line ends in "(and 1 more)".
        if (i + 1 == std::size(kPageRows) && pages.size() > std::size(kPageRows))
            line += "  (and " + std::to_string(pages.size() - i - 1) + " more)";
        v.writeRun(kPageRows[i], 3, line, kNoticeAttr);
    }

    v.fill(24, 1, 25, kScreenCols, Cell{' ', kHelpAttr});
    v.writeRun(24, 2, "\x18\x19 choose   Enter watches it   a number and Enter: that node   Q leaves", kHelpAttr);
    // A number being typed hides the message until it is entered or deleted.
    const std::string bottom = view.typed.empty() ? view.message : "Node: " + view.typed + "_";
    v.writeRun(25, 2, bottom, kHelpAttr);
    v.setCursorVisible(false);
}

}  // namespace hw
