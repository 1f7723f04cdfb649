// A caller's telnet client and the terminal behind it, played by a test. It answers
// what the door sends as the client it is told to be: which options it agrees to, the
// character set it takes by CHARSET, the terminal type it gives, whether it answers a
// timing mark; and its terminal answers "where is the cursor?" (ESC [ 6 n) with the
// column a code-page-437 or a UTF-8 terminal would be at. Just enough telnet to
// answer, written apart from the door's so that each checks the other.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hw::test {

class ScriptedTelnetClient {
public:
    enum class Terminal { Silent, Cp437, Utf8 };
    struct Script {
        bool telnet = true;                       // false: a terminal with no telnet client in front
        std::optional<std::string> charset;       // taken by CHARSET when offered; nothing: CHARSET refused
        std::optional<std::string> terminalType;  // given by TTYPE; nothing: TTYPE refused
        bool answersTimingMark = true;
        Terminal terminal = Terminal::Silent;     // Silent never says where its cursor is
    };

    explicit ScriptedTelnetClient(Script script) : script_(std::move(script)) {}

    // Takes what the door sent; returns what the client sends back at once.
    std::string take(std::string_view fromDoor)
    {
        std::string reply;
        for (const char ch : fromDoor) {
            const auto c = static_cast<unsigned char>(ch);
            if (!script_.telnet) {
                show(ch, reply);
                continue;
            }
            switch (state_) {
            case State::Data:
                if (c == kIac) state_ = State::Iac;
                else show(ch, reply);
                break;
            case State::Iac:
                if (c == kIac) {
                    show(ch, reply);
                    state_ = State::Data;
                } else if (c >= kWill && c <= kDont) {
                    verb_ = c;
                    state_ = State::Option;
                } else if (c == kSb) {
                    sub_.clear();
                    state_ = State::Sub;
                } else {
                    state_ = State::Data;
                }
                break;
            case State::Option:
                commands.push_back(std::string(verbName(verb_)) + " " + std::to_string(c));
                negotiate(verb_, c, reply);
                state_ = State::Data;
                break;
            case State::Sub:
                if (c == kIac) state_ = State::SubIac;
                else sub_.push_back(ch);
                break;
            case State::SubIac:
                if (c == kSe) {
                    subnegotiate(reply);
                    state_ = State::Data;
                } else {
                    sub_.push_back(ch);  // IAC IAC inside: one 0xFF
                    state_ = State::Sub;
                }
                break;
            }
        }
        return reply;
    }

    // The bytes the terminal was given (telnet taken out), and its cursor's column.
    const std::string& shown() const { return shown_; }
    int column() const { return column_; }
    // Every option command the door sent, as "WILL 1", "DO 24", and subnegotiations as
    // "SB 24 1" (TTYPE SEND) or "SB 42 1;UTF-8" (CHARSET REQUEST), in order.
    std::vector<std::string> commands;

    static constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                                   kSe = 240;
    static constexpr unsigned char kEcho = 1, kBinary = 0, kSga = 3, kTimingMark = 6, kTtype = 24, kCharset = 42;

private:
    enum class State { Data, Iac, Option, Sub, SubIac };

    static const char* verbName(unsigned char v)
    {
        return v == kWill ? "WILL" : v == kWont ? "WONT" : v == kDo ? "DO" : "DONT";
    }

    static void command(std::string& out, unsigned char verb, unsigned char option)
    {
        out += static_cast<char>(kIac);
        out += static_cast<char>(verb);
        out += static_cast<char>(option);
    }

    // Yes or no once for each option and side: a repeated request gets no second answer.
    void negotiate(unsigned char verb, unsigned char option, std::string& reply)
    {
        const bool doorWill = verb == kWill || verb == kWont;
        std::optional<bool>& known = doorWill ? doorSide_[option] : ourSide_[option];
        const bool asked = verb == kWill || verb == kDo;
        if (option == kTimingMark && verb == kDo) {
            if (script_.answersTimingMark) command(reply, kWill, kTimingMark);
            return;
        }
        if (!asked) {
            known = false;
            return;
        }
        bool yes = false;
        if (doorWill) yes = option == kEcho || option == kSga || option == kBinary || (option == kCharset && script_.charset);
        else yes = option == kSga || option == kBinary || (option == kTtype && script_.terminalType) ||
                   (option == kCharset && script_.charset);
        if (known == yes) return;
        known = yes;
        command(reply, doorWill ? (yes ? kDo : kDont) : (yes ? kWill : kWont), option);
    }

    void subnegotiate(std::string& reply)
    {
        if (sub_.empty()) return;
        const auto option = static_cast<unsigned char>(sub_[0]);
        commands.push_back("SB " + std::to_string(option) + " " + std::to_string(sub_.size() > 1 ? sub_[1] : -1) +
                           (sub_.size() > 2 ? sub_.substr(2) : std::string()));
        std::string answer;
        if (option == kTtype && sub_.size() >= 2 && sub_[1] == 1 && script_.terminalType) {
            answer = std::string("\x18\x00", 2) + *script_.terminalType;  // IS
        } else if (option == kCharset && sub_.size() >= 3 && sub_[1] == 1) {
            const char separator = sub_[2];
            bool offered = false;
            for (std::size_t at = 3; at <= sub_.size();) {
                const std::size_t end = std::min(sub_.find(separator, at), sub_.size());
                if (script_.charset && sub_.compare(at, end - at, *script_.charset) == 0) offered = true;
                at = end + 1;
            }
            answer = offered ? "\x2a\x02" + *script_.charset : std::string("\x2a\x03");  // ACCEPTED, REJECTED
        }
        if (answer.empty()) return;
        reply += static_cast<char>(kIac);
        reply += static_cast<char>(kSb);
        reply += answer;
        reply += static_cast<char>(kIac);
        reply += static_cast<char>(kSe);
    }

    // The terminal: CR goes to column 1, BS one back; a code-page-437 terminal moves one
    // column for every other byte it shows, a UTF-8 one for every character; escape
    // sequences move nothing here, and ESC [ 6 n is answered.
    void show(char ch, std::string& reply)
    {
        shown_.push_back(ch);
        const auto c = static_cast<unsigned char>(ch);
        if (!escape_.empty() || c == 0x1b) {
            escape_.push_back(ch);
            if (escape_.size() > 1 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
                if (escape_ == "\x1b[6n" && script_.terminal != Terminal::Silent)
                    reply += "\x1b[1;" + std::to_string(column_) + "R";
                escape_.clear();
            }
            return;
        }
        if (c == '\r') column_ = 1;
        else if (c == '\b') column_ = std::max(1, column_ - 1);
        else if (c < 0x20 || c == 0x7f) return;
        else if (script_.terminal != Terminal::Utf8 || c < 0x80 || c >= 0xc0) ++column_;
    }

    Script script_;
    State state_ = State::Data;
    unsigned char verb_ = 0;
    std::string sub_;
    std::optional<bool> doorSide_[256], ourSide_[256];
    std::string shown_;
    std::string escape_;
    int column_ = 1;
};

}  // namespace hw::test
