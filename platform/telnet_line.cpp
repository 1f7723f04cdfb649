#include "platform/telnet_line.h"

#include <cstddef>  // libtelnet.h uses size_t without including it

#include <libtelnet.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace hw {

namespace {

// What the door does itself (us) and lets the client do (him). Anything else is
// refused, and the negotiation answers a request only when it changes something.
const telnet_telopt_t kOptions[] = {
    {TelnetLine::kEcho, TELNET_WILL, TELNET_DONT},
    {TelnetLine::kSuppressGoAhead, TELNET_WILL, TELNET_DO},
    {TelnetLine::kBinary, TELNET_WILL, TELNET_DO},
    {TelnetLine::kCharset, TELNET_WILL, TELNET_DO},
    {TelnetLine::kTerminalType, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};

// CHARSET subnegotiation commands (RFC 2066).
constexpr char kRequest = 1, kAccepted = 2, kRejected = 3;
constexpr std::string_view kTranslationTable = "[TTABLE ]";

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
               return up(x) == up(y);
           });
}

}  // namespace

bool isUtf8Name(std::string_view name) { return sameName(name, "UTF-8") || sameName(name, "UTF8"); }

bool isCp437Name(std::string_view name)
{
    return sameName(name, "IBM437") || sameName(name, "CP437") || sameName(name, "437");
}

void TelnetLine::Free::operator()(telnet_t* t) const { telnet_free(t); }

TelnetLine::TelnetLine(std::unique_ptr<Line> inner, bool offerOptions)
    : FilterLine(std::move(inner)), telnet_(telnet_init(kOptions, &TelnetLine::onEvent, 0, this))
{
    if (!offerOptions) return;
    for (unsigned char option : {kEcho, kSuppressGoAhead, kBinary}) telnet_negotiate(telnet_.get(), TELNET_WILL, option);
    for (unsigned char option : {kSuppressGoAhead, kBinary}) telnet_negotiate(telnet_.get(), TELNET_DO, option);
}

TelnetLine::~TelnetLine() = default;

void TelnetLine::askAboutTerminal()
{
    asking_ = true;
    telnet_negotiate(telnet_.get(), TELNET_WILL, kCharset);
    telnet_negotiate(telnet_.get(), TELNET_DO, kTerminalType);
    // A client answers in order, so the mark's answer comes after the others; one that
    // refused an option said so before it, without a word the negotiation passes on.
    telnet_negotiate(telnet_.get(), TELNET_DO, kTimingMark);
    // What the client agreed to before the door asked (in the bytes it sent first).
    if (answers_.charsetAgreed) requestCharset();
    if (answers_.terminalTypeAgreed) telnet_ttype_send(telnet_.get());
}

void TelnetLine::requestCharset()
{
    if (answers_.charsetRequested) return;
    answers_.charsetRequested = true;
    static constexpr char request[] = {kRequest, ';', 'U', 'T', 'F', '-', '8'};
    telnet_subnegotiation(telnet_.get(), kCharset, request, sizeof request);
}

void TelnetLine::onEvent(telnet_t*, telnet_event_t* e, void* self)
{
    auto& t = *static_cast<TelnetLine*>(self);
    switch (e->type) {
    case TELNET_EV_DATA: t.takeData(e->data.buffer, e->data.size); break;
    case TELNET_EV_SEND: t.inner().send(std::string_view(e->data.buffer, e->data.size)); break;
    case TELNET_EV_DO:
    case TELNET_EV_WILL:
        if (e->neg.telopt == kCharset) {
            t.answers_.charsetAgreed = true;
            if (t.asking_) t.requestCharset();
        } else if (e->type == TELNET_EV_WILL && e->neg.telopt == kTerminalType) {
            t.answers_.terminalTypeAgreed = true;
            if (t.asking_) telnet_ttype_send(t.telnet_.get());
        } else if (e->type == TELNET_EV_WILL && e->neg.telopt == kTimingMark) {
            t.answers_.marked = true;
        }
        break;
    case TELNET_EV_TTYPE:
        if (e->ttype.cmd == TELNET_TTYPE_IS && e->ttype.name && !t.answers_.terminalType)
            t.answers_.terminalType = e->ttype.name;
        break;
    case TELNET_EV_SUBNEGOTIATION:
        if (e->sub.telopt == kCharset) t.takeCharset(e->sub.buffer, e->sub.size);
        break;
    default: break;  // the other commands (NOP, AYT, GA ...) and what the parser warns of
    }
}

void TelnetLine::takeData(const char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (afterCr_) {
            afterCr_ = false;
            if (c == '\n' || c == '\0') continue;  // the rest of the client's Enter
        }
        data_.push_back(c);
        afterCr_ = c == '\r';
    }
}

// A REQUEST of the client's is answered with UTF-8 when it offers it, else with code
// page 437 by one of its names, else refused; the door's own is answered with the name
// the client took, or refused.
void TelnetLine::takeCharset(const char* bytes, std::size_t size)
{
    if (size == 0) return;
    std::string_view rest(bytes + 1, size - 1);
    switch (bytes[0]) {
    case kRequest: {
        // "[TTABLE ]" and its version byte offer a translation table too: not taken.
        if (rest.substr(0, kTranslationTable.size()) == kTranslationTable)
            rest.remove_prefix(std::min(rest.size(), kTranslationTable.size() + 1));
        if (rest.empty()) break;
        const char separator = rest[0];
        rest.remove_prefix(1);
        std::optional<std::string_view> utf8, cp437;
        for (;;) {
            const auto end = rest.find(separator);
            const std::string_view name = rest.substr(0, end);
            if (!utf8 && isUtf8Name(name)) utf8 = name;
            if (!cp437 && isCp437Name(name)) cp437 = name;
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
        const std::optional<std::string_view> taken = utf8 ? utf8 : cp437;
        std::string reply(1, taken ? kAccepted : kRejected);
        if (taken) {
            reply.append(*taken);
            answers_.charsetChosen = std::string(*taken);
        }
        telnet_subnegotiation(telnet_.get(), kCharset, reply.data(), reply.size());
        break;
    }
    case kAccepted: answers_.charsetChosen = std::string(rest); break;
    case kRejected: answers_.charsetRejected = true; break;
    default: break;  // translation tables: never asked for
    }
}

std::size_t TelnetLine::receive(char* into, std::size_t size)
{
    raw_.resize(size);
    raw_.resize(inner().receive(raw_.data(), raw_.size()));
    if (raw_.empty()) return 0;
    data_.clear();
    telnet_recv(telnet_.get(), raw_.data(), raw_.size());
    // Never more than came in: commands and the rest of an Enter only take bytes out.
    const std::size_t n = std::min(size, data_.size());
    std::memcpy(into, data_.data(), n);
    return n;
}

// Data needs nothing of the negotiation's state but its IACs doubled, which is done here
// a run at a time: libtelnet's telnet_send looks at each byte alone, which costs a
// screen sent to a telnet caller half as long again.
void TelnetLine::send(std::string_view bytes)
{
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

}  // namespace hw
