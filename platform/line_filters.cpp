#include "platform/line_filters.h"

namespace hw {

TelnetLine::TelnetLine(std::unique_ptr<Line> inner, bool offerOptions) : FilterLine(std::move(inner))
{
    if (!offerOptions) return;
    for (unsigned char option : {kEcho, kSuppressGoAhead, kBinary}) {
        weDo_[option] = true;
        reply(kWill, option);
    }
    for (unsigned char option : {kSuppressGoAhead, kBinary}) {
        theyDo_[option] = true;
        reply(kDo, option);
    }
}

void TelnetLine::reply(unsigned char verb, unsigned char option)
{
    const char seq[3] = {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
    inner().send(std::string_view(seq, 3));
}

// Each side says yes to what it supports and no to the rest, and only answers a request
// that changes something, so two parties never ping-pong.
void TelnetLine::answer(unsigned char verb, unsigned char option)
{
    const bool weSupport = option == kEcho || option == kSuppressGoAhead || option == kBinary;
    const bool theySupport = option == kSuppressGoAhead || option == kBinary;
    switch (verb) {
    case kDo:
        if (weSupport && !weDo_[option]) {
            weDo_[option] = true;
            reply(kWill, option);
        } else if (!weSupport) {
            reply(kWont, option);
        }
        break;
    case kDont:
        if (weDo_[option]) {
            weDo_[option] = false;
            reply(kWont, option);
        }
        break;
    case kWill:
        if (theySupport && !theyDo_[option]) {
            theyDo_[option] = true;
            reply(kDo, option);
        } else if (!theySupport) {
            reply(kDont, option);
        }
        break;
    case kWont:
        if (theyDo_[option]) {
            theyDo_[option] = false;
            reply(kDont, option);
        }
        break;
    default: break;
    }
}

std::size_t TelnetLine::receive(char* into, std::size_t size)
{
    raw_.resize(size);
    raw_.resize(inner().receive(raw_.data(), raw_.size()));
    std::size_t n = 0;
    for (const char ch : raw_) {
        const auto c = static_cast<unsigned char>(ch);
        switch (state_) {
        case State::AfterCr:
            state_ = State::Data;
            if (c == '\n' || c == 0) break;  // the rest of the client's Enter
            [[fallthrough]];
        case State::Data:
            if (c == kIac) {
                state_ = State::Iac;
            } else {
                into[n++] = ch;
                if (c == '\r') state_ = State::AfterCr;
            }
            break;
        case State::Iac:
            if (c == kIac) {
                into[n++] = ch;
                state_ = State::Data;
            } else if (c >= kWill && c <= kDont) {
                verb_ = c;
                state_ = State::Option;
            } else if (c == kSb) {
                state_ = State::Sub;
            } else {
                state_ = State::Data;  // NOP, GA, AYT and the other two-byte commands
            }
            break;
        case State::Option:
            answer(verb_, c);
            state_ = State::Data;
            break;
        case State::Sub:
            if (c == kIac) state_ = State::SubIac;
            break;
        case State::SubIac: state_ = c == kSe ? State::Data : State::Sub; break;
        }
    }
    return n;
}

void TelnetLine::send(std::string_view bytes)
{
    // Runs without an IAC go on as they are; each IAC is doubled.
    while (!bytes.empty()) {
        const std::size_t iac = bytes.find(static_cast<char>(kIac));
        if (iac == std::string_view::npos) {
            inner().send(bytes);
            return;
        }
        inner().send(bytes.substr(0, iac + 1));
        inner().send(bytes.substr(iac, 1));
        bytes.remove_prefix(iac + 1);
    }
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
