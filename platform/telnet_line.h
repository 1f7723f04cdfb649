// Telnet over another line: the client's option negotiation answered by the RFC 1143
// method (Debian's libtelnet), which never lets two parties ping-pong over an option,
// and taken out of the input, so no IAC sequence reaches a prompt as keys; an IAC IAC
// is one 0xFF; the CR LF or CR NUL of a client's Enter is one CR. On output 0xFF is
// doubled.
//
// The door offers to echo, to suppress go-ahead (character-at-a-time input) and binary
// in both directions, so that a telnet client goes to character mode and does not echo
// what the caller types (a password). It also asks, when told to, what the client's
// terminal shows: its character set (CHARSET, RFC 2066, asking for UTF-8) and its
// terminal type (TTYPE, RFC 1091).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/line_filters.h"

struct telnet_t;
union telnet_event_t;

namespace hw {

// Character set names as telnet CHARSET gives them, without regard to case.
bool isUtf8Name(std::string_view name);
bool isCp437Name(std::string_view name);

class TelnetLine final : public FilterLine {
public:
    // `offerOptions`: send the door's offers at once; otherwise only answer the client.
    TelnetLine(std::unique_ptr<Line> inner, bool offerOptions);
    ~TelnetLine() override;
    TelnetLine(const TelnetLine&) = delete;
    TelnetLine& operator=(const TelnetLine&) = delete;

    std::size_t receive(char* into, std::size_t size) override;
    void send(std::string_view bytes) override;

    static constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                                   kSe = 240;
    static constexpr unsigned char kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kTimingMark = 6,
                                   kTerminalType = 24, kCharset = 42;

    // What the client said of its terminal once askAboutTerminal() was sent.
    struct TerminalAnswers {
        // The timing mark asked for last came back: the client has answered everything
        // asked before it, so an option it has not agreed to by now it refused.
        bool marked = false;
        bool charsetAgreed = false;     // CHARSET on, one way or the other
        bool charsetRequested = false;  // the door asked for UTF-8
        std::optional<std::string> charsetChosen;  // the name a request settled on
        bool charsetRejected = false;   // the client had none of the door's
        bool terminalTypeAgreed = false;
        std::optional<std::string> terminalType;
        // Nothing more is coming: everything asked was answered or refused.
        bool settled() const
        {
            return marked && (!charsetRequested || charsetChosen || charsetRejected) &&
                   (!terminalTypeAgreed || terminalType);
        }
    };
    // WILL CHARSET, DO TTYPE and DO TIMING-MARK, in that order; the answers come in as the
    // line is read.
    void askAboutTerminal();
    const TerminalAnswers& answers() const { return answers_; }

private:
    static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void takeData(const char* bytes, std::size_t size);
    void takeCharset(const char* bytes, std::size_t size);
    void requestCharset();

    struct Free {
        void operator()(telnet_t* t) const;
    };
    std::unique_ptr<telnet_t, Free> telnet_;
    bool afterCr_ = false;  // the last byte given to the door was a CR
    bool asking_ = false;
    TerminalAnswers answers_;
    std::string raw_;
    std::string data_;
};

}  // namespace hw
