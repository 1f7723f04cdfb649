// The local console: the video memory the sysop sees and the local keyboard. A terminal
// console shows the video memory on the host terminal and decodes its keys; a headless
// console keeps the same video memory with nobody watching.
#pragma once

#include <optional>
#include <string_view>

#include "platform/pc_keys.h"
#include "platform/video.h"

namespace hw {

class ConsolePublisher;

class Console {
public:
    virtual ~Console() = default;

    VideoMemory& video() { return video_; }
    Teletype& teletype() { return teletype_; }

    // The key waiting at the local keyboard, left waiting; nothing when none.
    virtual std::optional<PcKey> peekKey() = 0;
    // Takes the waiting key; a zero key when none is waiting.
    virtual PcKey readKey() = 0;
    // Brings the terminal up to date with the video memory.
    virtual void refresh() {}
    // A descriptor that becomes readable when a key may be waiting, or -1.
    virtual int inputFd() const { return -1; }
    // A wait for input has just ended: the next look at the keyboard must not be put
    // off (a console may space out its looks while the program works).
    virtual void inputMayBeWaiting() {}
    // Whether peekKey() now may find a key: false only while none is waiting and the
    // console's next look at its keyboard is not due.
    virtual bool keysMayCome() { return true; }
    // A key the console has taken in from its descriptor (while bringing its watchers
    // up to date) and not handed on yet: no wait may begin then, since the descriptor
    // no longer says that a key is there.
    virtual bool holdsKey() const { return false; }
    // Gives the terminal back for a program run interactively (the sysop's shell), and
    // takes it again afterwards.
    virtual void suspend() {}
    virtual void resume() {}
    virtual void bell() {}
    // True when nobody sees this console (no terminal behind it).
    virtual bool headless() const = 0;
    // The terminal turned out to be the caller's own line: let go of it for good; the
    // console is headless from now on.
    virtual void release() {}
    // The rows and columns the terminal behind the console shows (the PC's own 25 x 80
    // where nothing says otherwise). A smaller one cannot show the whole screen.
    virtual int terminalRows() const { return kScreenRows; }
    virtual int terminalCols() const { return kScreenCols; }
    // The watchers' side of a console that is served on a socket as well (see
    // published_console.h); nothing for one that is not.
    virtual ConsolePublisher* publisher() { return nullptr; }

    // The keyboard's Caps Lock, as the BIOS kept it in its keyboard flags. A terminal's own
    // can be neither read nor set, so the console keeps one of its own, off at the start;
    // while it is on, the consoles deliver the letters a to z as capitals.
    bool capsLock() const { return capsLock_; }
    void setCapsLock(bool on) { capsLock_ = on; }

    // One line for the sysop on standard error (the newline is added): why the program
    // stopped, or what it made of a file it could not take as it stood. A console that
    // shows its picture on a terminal while standard error is a terminal holds the
    // lines back until it gives the terminal back, so that they neither garble the
    // picture nor vanish with it.
    virtual void tellSysop(std::string_view line);

protected:
    Console() : teletype_(video_) { teletype_.setBell([this] { bell(); }); }

private:
    VideoMemory video_;
    Teletype teletype_;
    bool capsLock_ = false;
};

class HeadlessConsole final : public Console {
public:
    HeadlessConsole() { teletype().setUnseen(true); }
    std::optional<PcKey> peekKey() override { return std::nullopt; }
    PcKey readKey() override { return {}; }
    bool keysMayCome() override { return false; }
    bool headless() const override { return true; }
};

}  // namespace hw
