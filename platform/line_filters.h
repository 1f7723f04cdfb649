// Filters over another line: telnet (the caller's client negotiates) and UTF-8 (the
// caller's terminal shows UTF-8 rather than code page 437).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/cp437.h"
#include "platform/line.h"

namespace hw {

// A line carrying base class behaviour through: everything goes to the inner line.
class FilterLine : public Line {
public:
    explicit FilterLine(std::unique_ptr<Line> inner) : inner_(std::move(inner)) {}
    void flush(int waitMs) override { inner_->flush(waitMs); }
    std::size_t pending() const override { return inner_->pending(); }
    bool waitsForHost() const override { return inner_->waitsForHost(); }
    std::size_t room() override { return inner_->room(); }
    bool drained() override { return inner_->drained(); }
    bool lookDue() override { return inner_->lookDue(); }
    bool lookIsDue() const override { return inner_->lookIsDue(); }
    std::string describe() override { return inner_->describe(); }
    ModemLines modemLines() override { return inner_->modemLines(); }
    void refreshModemLines(int waitMs) override { inner_->refreshModemLines(waitMs); }
    void setModemControl(bool dtr, bool rts) override { inner_->setModemControl(dtr, rts); }
    void setSpeed(long bps) override { inner_->setSpeed(bps); }
    int inputFd() const override { return inner_->inputFd(); }

protected:
    Line& inner() { return *inner_; }

private:
    std::unique_ptr<Line> inner_;
};

// Telnet: the client's option negotiation is answered and taken out of the input, so
// no IAC sequence reaches a prompt as keys; an IAC IAC is one 0xFF; the CR LF or CR NUL
// of a client's Enter is one CR. On output 0xFF is doubled.
//
// The door offers to echo and to suppress go-ahead (character-at-a-time input) and
// binary in both directions when it opens the connection itself; on a connection the
// BBS handed over it only answers what the client asks.
class TelnetLine final : public FilterLine {
public:
    TelnetLine(std::unique_ptr<Line> inner, bool offerOptions);
    std::size_t receive(char* into, std::size_t size) override;
    void send(std::string_view bytes) override;

    static constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                                   kSe = 240;
    static constexpr unsigned char kBinary = 0, kEcho = 1, kSuppressGoAhead = 3;

private:
    enum class State { Data, Iac, Option, Sub, SubIac, AfterCr };
    void answer(unsigned char verb, unsigned char option);
    void reply(unsigned char verb, unsigned char option);

    State state_ = State::Data;
    unsigned char verb_ = 0;
    std::array<bool, 256> weDo_{};    // options in effect on our side (WILL)
    std::array<bool, 256> theyDo_{};  // options in effect on the client's side
    std::string raw_;
};

// UTF-8: each code-page-437 byte the door sends is sent as the character it shows
// (hearts included), except the controls a terminal acts on (NUL, BEL, BS, TAB, LF,
// FF, CR, ESC), so escape sequences pass unchanged. What the caller types is read as
// UTF-8 and given to the door as code page 437; characters it has none for are dropped.
class Utf8Line final : public FilterLine {
public:
    explicit Utf8Line(std::unique_ptr<Line> inner) : FilterLine(std::move(inner)) {}
    std::size_t receive(char* into, std::size_t size) override;
    void send(std::string_view bytes) override;

private:
    Utf8Decoder decoder_;
    std::string raw_;
    std::string out_;
};

}  // namespace hw
