// Filters over another line: UTF-8 (the caller's terminal shows UTF-8 rather than code
// page 437) and bytes held back; telnet is in platform/telnet_line.h.
#pragma once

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
    RoomWait roomWait(int waitMs) override { return inner_->roomWait(waitMs); }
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
    bool needsTimedLooks() const override { return inner_->needsTimedLooks(); }

protected:
    Line& inner() { return *inner_; }

private:
    std::unique_ptr<Line> inner_;
};

// Bytes taken from a line before the door was ready for them (what a client said
// first, what a caller typed while the door asked about the terminal), given back
// before anything newer.
class HeldInputLine final : public FilterLine {
public:
    HeldInputLine(std::unique_ptr<Line> inner, std::string held) : FilterLine(std::move(inner)), held_(std::move(held)) {}
    std::size_t receive(char* into, std::size_t size) override;
    void send(std::string_view bytes) override { inner().send(bytes); }
    bool lookDue() override { return !held_.empty() || FilterLine::lookDue(); }

private:
    std::string held_;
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
