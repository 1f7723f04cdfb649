/*
 * Gathers the scan's row and count writes and puts them on the screen only when asked. message()
 * and packable() just record what was written and which came last; draw() replays what is kept in
 * that order and empties the store for the next picture.
 */
#include "util/message_scan.h"

#include <algorithm>
#include <charconv>

namespace hw {

namespace {

// A number with texts around it, written into `into`.
using NumberText = std::array<char, 32>;
std::string_view numbered(NumberText& into, std::string_view before, long n, std::string_view after)
{
    char* at = std::copy(before.begin(), before.end(), into.data());
    // Stops short of the buffer's end by the length of `after`, so the copy that follows has room.
    at = std::to_chars(at, into.data() + into.size() - after.size(), n).ptr;
    at = std::copy(after.begin(), after.end(), at);
    return std::string_view(into.data(), static_cast<std::size_t>(at - into.data()));
}

// The characters of a number as written, its sign included.
std::size_t digits(long n)
{
    std::size_t d = n < 0 ? 2 : 1;
    // Negated as unsigned, since the lowest long has no positive counterpart. For -12, d starts at
    // 2 and one division makes it 3.
    for (unsigned long v = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n); v >= 10; v /= 10)
        ++d;
    return d;
}

constexpr std::string_view kMsg = "  Msg. #", kGap = "  ", kUser = "User #", kAfterNumber = " ",
                           kAfterMember = "   ";
constexpr std::size_t kRowText = kMsg.size() + 2 * kAfterNumber.size() + kGap.size() + kUser.size() + kAfterMember.size();

}  // namespace

void MessageScan::message(long m, long searchedTo)
{
    // Must equal the width draw() prints: message 12 searched to 345 gives 21 + 2 + 3 = 26.
    const std::size_t length = kRowText + digits(m) + digits(searchedTo);
    while (!rows_.empty() && rows_.back().length <= length) rows_.pop_back();
    rows_.push_back({m, searchedTo, length});
    countLast_ = false;
}

void MessageScan::packable(long found)
{
    found_ = found;
    counted_ = countLast_ = true;
}

void MessageScan::draw()
{
    NumberText number, member, count;
    auto drawCount = [&] {
        if (counted_)
            line_.printAt(23, 5,
                          {{pc::yellow, numbered(count, "", found_, "")}, {pc::brightCyan, " Packable Messages Found"}});
    };
    // A count followed by a later row is drawn ahead of the rows, otherwise after them.
    if (!countLast_) drawCount();
    for (const Row& r : rows_)
        line_.printAt(22, 29,
                      {{pc::white, kMsg}, {pc::brightBlue, numbered(number, kAfterNumber, r.m, kAfterNumber)},
                       {pc::white, kGap}, {pc::white, kUser},
                       {pc::brightCyan, numbered(member, "", r.searchedTo, kAfterMember)}});
    if (countLast_) drawCount();
    line_.draw();
    rows_.clear();
    counted_ = countLast_ = false;
}

}  // namespace hw
