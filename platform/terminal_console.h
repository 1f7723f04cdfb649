// The local console on a host terminal: the video memory drawn on it, its keys read as
// PC keys. While the console lives the terminal is in raw mode on the alternate
// screen; it gets its own settings and main screen back on destruction and for the
// time a program (the sysop's shell) runs on it between suspend() and resume(). On
// destruction the last picture is printed on the main screen, where it stays after
// the program ends, as a DOS program's last screen did; a program that wants to leave
// nothing behind clears its video memory first.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/key_decoder.h"
#include "platform/terminal_renderer.h"

namespace hw {

class TerminalConsole final : public Console {
    struct Key {};  // only attach() constructs

public:
    // Takes the terminal over; nothing when the descriptor is not a terminal. A console
    // started on first use leaves the terminal alone until it is first drawn or read,
    // so that one released before that never wrote to it.
    enum class Start { Now, OnFirstUse };
    static std::unique_ptr<TerminalConsole> attach(FileHandle terminal, Start start = Start::Now);
    TerminalConsole(Key, FileHandle terminal, const termios& saved, Start start);
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    // A lone ESC waits here for up to KeyDecoder::kEscTimeoutMs for the rest of its
    // sequence, so that the ESC key comes out when it is pressed, not at the next poll.
    std::optional<PcKey> peekKey() override;
    PcKey readKey() override;
    void refresh() override;
    int inputFd() const override { return broken_ || released_ ? -1 : fd_.get(); }
    void inputMayBeWaiting() override { lookNow_ = true; }
    bool keysMayCome() override;
    // While the program works (shows a screen) the keyboard is looked at this often at
    // most: each look is a system call.
    static constexpr std::int64_t kLookIntervalUs = 2000;
    void suspend() override;
    void resume() override;
    void bell() override;
    bool headless() const override { return released_; }
    void release() override;
    int terminalRows() const override { return renderer_.rows(); }
    int terminalCols() const override { return renderer_.cols(); }
    void tellSysop(std::string_view line) override;

    // For fatal-signal handlers: puts the terminal of the console that is active back
    // as it was (settings, main screen, cursor shown). Only async-signal-safe calls;
    // does nothing when no console holds a terminal.
    static void emergencyRestore() noexcept;

private:
    void enter();
    bool started();  // enters on first use; false once released
    enum class Picture { Drop, Keep };
    void leave(Picture picture = Picture::Drop);
    void writeHeldNotes();
    void pump();
    bool lookDue();
    bool lookIsDue() const;
    void readAvailable();
    void reclaimForeground();
    void querySize();
    void writeAll(std::string_view bytes);

    FileHandle fd_;
    termios saved_;
    struct sigaction previousWinch_ {};
    bool active_ = false;  // raw mode and alternate screen are on
    bool wasForeground_ = false;  // the terminal's foreground was ours when suspended
    bool broken_ = false;  // the terminal went away (hung up): stop talking to it
    bool pendingStart_ = false;
    bool released_ = false;
    unsigned seenResizes_ = 0;
    bool lookNow_ = true;
    std::int64_t lastLookUs_ = 0;
    TerminalRenderer renderer_;
    KeyDecoder decoder_;
    std::vector<std::string> heldNotes_;  // for standard error once the terminal is given back
};

}  // namespace hw
