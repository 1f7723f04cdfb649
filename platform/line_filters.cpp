/*
 * Stateful halves of the line filters: replay of held bytes, and recoding whose partial characters
 * carry over between calls.
 */
#include "platform/line_filters.h"

namespace hw {

std::size_t HeldInputLine::receive(char* into, std::size_t size)
{
    // One call never mixes held and new bytes: with 3 held and room for 10 it returns 3, and the
    // next call reads the inner line.
    if (held_.empty()) return inner().receive(into, size);
    const std::size_t n = held_.copy(into, size);
    held_.erase(0, n);
    return n;
}

namespace {
bool passesUnchanged(unsigned char c)
{
    if (c >= 0x20 && c < 0x7F) return true;
    switch (c) {
    case 0: case 7: case 8: case 9: case 10: case 12: case 13: case 27: return true;
    default: return false;
    }
}
}  // namespace

void Utf8Line::send(std::string_view bytes)
{
    out_.clear();
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (passesUnchanged(c)) out_.push_back(ch);
        else appendCp437AsUtf8(out_, c);
    }
    inner().send(out_);
}

std::size_t Utf8Line::receive(char* into, std::size_t size)
{
    raw_.resize(size);
    raw_.resize(inner().receive(raw_.data(), raw_.size()));
    // A byte completes at most one character, which becomes one byte, so `n` cannot pass `size`; 0
    // may only mean a character is unfinished.
    std::size_t n = 0;
    for (const char ch : raw_) {
        const auto cp = decoder_.feed(static_cast<unsigned char>(ch));
        if (!cp) continue;
        if (*cp < 0x80) into[n++] = static_cast<char>(*cp);
        else if (const auto b = unicodeToCp437(*cp)) into[n++] = static_cast<char>(*b);
    }
    return n;
}

}  // namespace hw
