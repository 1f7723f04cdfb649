// The PC's text screen: 80 x 25 cells of (character code, attribute), a cursor with a
// shape and visibility, and a teletype that writes text the way a DOS console with
// ANSI.SYS does. Direct cell writes bypass the teletype.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/video_skip.h"

namespace hw {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;  // background in bits 4-6, blink in bit 7, foreground in bits 0-3
    bool operator==(const Cell&) const = default;
};

// Text a teletype has taken but not yet drawn (see Teletype): the video memory brings it
// in before anybody reads or changes a cell, the cursor or anything else of the picture.
class DeferredText {
public:
    virtual void bringIn() = 0;

protected:
    ~DeferredText() = default;
};

class VideoMemory {
public:
    VideoMemory();
    // A copy is of the picture as it stands with all text drawn, and has nobody's text
    // waiting for it (see DeferredLink).
    VideoMemory(const VideoMemory&) = default;
    VideoMemory& operator=(const VideoMemory&) = default;

    // `text` is to be brought in before the next look at the picture.
    void defer(DeferredText* text) const { link_.text = text; }
    // Brings in what waits; the looks below do it themselves.
    void catchUp() const { link_.catchUp(); }

    // Rows and columns are 1-based, as on the screen; cells outside are ignored.
    Cell cell(int row, int col) const;
    void setCell(int row, int col, Cell c);
    void fill(int top, int left, int bottom, int right, Cell c);
    // Characters into one row from (row, col) on, all with `attr`; what runs past the
    // row's end is not written.
    void writeRun(int row, int col, std::string_view chars, std::uint8_t attr);
    // Rows top..bottom move up by one; the freed bottom row is filled with `blank`.
    void scrollUp(int top, int bottom, Cell blank);

    int cursorRow() const { return catchUp(), row_; }
    int cursorCol() const { return catchUp(), col_; }
    void setCursor(int row, int col);
    bool cursorVisible() const { return catchUp(), cursorVisible_; }
    void setCursorVisible(bool on) { catchUp(), cursorVisible_ = on; }
    // Cursor scan lines, as the video BIOS sets them (6-7 is the underline of a colour adapter).
    int cursorStart() const { return catchUp(), cursorStart_; }
    int cursorEnd() const { return catchUp(), cursorEnd_; }
    void setCursorShape(int start, int end) { catchUp(), cursorStart_ = start, cursorEnd_ = end; }

    // 3 for 80-column colour text, 7 for monochrome; other modes are not text.
    int mode() const { return catchUp(), mode_; }
    void setMode(int m) { catchUp(), mode_ = m; }

    // The characters of a row as code page 437 bytes (for tests and the log).
    std::string rowText(int row) const;
    // Bumped on every change, so a renderer can tell whether it has anything to do.
    std::uint64_t generation() const { return catchUp(), generation_; }

private:
    // Declared first, so that a copy of the picture (member by member, in this order)
    // brings in the text waiting for either side before any cell is copied; the copy
    // itself links to nobody.
    struct DeferredLink {
        mutable DeferredText* text = nullptr;
        DeferredLink() = default;
        DeferredLink(const DeferredLink& from) { from.catchUp(); }
        DeferredLink& operator=(const DeferredLink& from)
        {
            catchUp();
            from.catchUp();
            return *this;
        }
        // The link is cut before the text comes in, so that the teletype's own writes
        // while it draws do not come back here.
        void catchUp() const
        {
            if (text) std::exchange(text, nullptr)->bringIn();
        }
    };
    DeferredLink link_;
    int idx(int row, int col) const { return rowAt_[static_cast<std::size_t>(row - 1)] * kScreenCols + (col - 1); }
    std::array<Cell, kScreenRows * kScreenCols> cells_;
    // Where each screen row's cells are kept, so that a scroll moves no cells.
    std::array<std::uint8_t, kScreenRows> rowAt_;
    int row_ = 1, col_ = 1;
    bool cursorVisible_ = true;
    int cursorStart_ = 6, cursorEnd_ = 7;
    int mode_ = 3;
    std::uint64_t generation_ = 0;
};

// Writes text at the cursor: printable bytes with the current attribute, CR, LF, BS,
// BEL and TAB as the DOS console does them, and the ANSI.SYS escape subset (cursor
// moves, SGR colours, erase, save and restore). Erase and cursor moves stay inside
// the window rows; LF below the window's last row scrolls the window only when the
// cursor is already on the screen's last row, as the BIOS teletype does.
//
// Text is drawn when somebody looks, not as it comes: write() keeps it, and the video
// memory has it drawn before any read or change of the picture (a frame for a watcher
// or the terminal, the status lines, a saved screen, the cursor asked for). A long
// screen nobody looks at meanwhile is drawn only from where it can still show (see
// video_skip.h), found from its end when it ends in lines (video_tail.h). BEL rings as
// it is written, so the bell keeps its place. What waits is bounded by kMostWaiting
// bytes: past it, the text its last lines settle is dropped undrawn, or, when it does
// not end so, all of it is drawn.
class Teletype final : private DeferredText {
public:
    static constexpr std::size_t kMostWaiting = 256 * 1024;
    // The buffer is made as large as what may wait at once and kept, so that a long
    // screen grows it once instead of doubling it into fresh memory on every round.
    static constexpr std::size_t kWaitingRoom = kMostWaiting + kMostWaiting / 4;

    explicit Teletype(VideoMemory& video) : video_(video) {}
    ~Teletype();
    Teletype(const Teletype&) = delete;
    Teletype& operator=(const Teletype&) = delete;

    void write(std::string_view bytes);
    // Makes room for all that may wait at once, for a moment with nothing else to do:
    // the host maps fresh memory in page by page as it is first written, and the first
    // long screen would wait on that (0.15-0.2 ms for the whole bound) if it came then.
    void prepareRoom();
    // One byte, drawn at once.
    void put(std::uint8_t byte);

    // Nobody will ever see this screen (a console without a terminal): what is written
    // goes to the tap and no further, so a call nobody watches does not pay for drawing.
    void setUnseen(bool on);
    bool unseen() const { return unseen_; }
    void setWindow(int top, int bottom);
    // With this set, a character about to be written while the cursor stands below the
    // window first scrolls the window up one line and puts the cursor at the start of
    // its last row; the door keeps its text off the sysop's status rows this way.
    void setHoldToWindow(bool on);
    int windowTop() const { return top_; }
    int windowBottom() const { return bottom_; }

    std::uint8_t attribute() const { return video_.catchUp(), attr_; }
    void setAttribute(std::uint8_t a);

    // Bytes written and not yet drawn (for tests).
    std::size_t waitingBytes() const { return waiting_.size(); }

    // Called with every byte written, for the test rig's transcript.
    void setTap(std::function<void(std::string_view)> tap) { tap_ = std::move(tap); }
    // Called for BEL.
    void setBell(std::function<void()> bell) { bell_ = std::move(bell); }

private:
    void bringIn() override;
    // What write() did before text waited: interprets the bytes at once.
    void draw(std::string_view bytes);
    // A long stretch: passes over what cannot show, and draws the rest.
    void drawSkipping(std::string_view bytes);
    std::size_t settle(std::string_view bytes);
    void dropSettled();
    void coloursBetween(std::string_view bytes, std::size_t from, std::size_t to);
    void step(std::uint8_t byte);
    void printable(std::uint8_t byte);
    void printableRun(std::string_view run);
    void lineFeed();
    void escape(std::uint8_t byte);
    void runSequence(std::string_view params, std::uint8_t final);
    void colours(std::string_view params);
    static constexpr bool isParameterByte(std::uint8_t b)
    {
        return (b >= '0' && b <= '9') || b == ';' || b == '?' || b == '=';
    }
    static constexpr std::size_t kMaxParameterBytes = kMaxSequenceParameters;
    void sgr(int code);
    void recomputeAttribute();

    VideoMemory& video_;
    void holdToWindow()
    {
        if (hold_ && video_.cursorRow() > bottom_) scrollIntoWindow();
    }
    void scrollIntoWindow();

    int top_ = 1, bottom_ = kScreenRows;
    bool hold_ = false;
    bool unseen_ = false;
    std::uint8_t attr_ = 0x07;
    // ANSI state: colours are kept as ANSI numbers so that bold and reverse combine.
    int fg_ = 7, bg_ = 0;
    bool bold_ = false, blink_ = false, reverse_ = false, concealed_ = false;
    int savedRow_ = 1, savedCol_ = 1;
    enum class Esc { None, Escape, Bracket } esc_ = Esc::None;
    std::string params_;
    std::function<void(std::string_view)> tap_;
    std::function<void()> bell_;
    // Written, not yet drawn; `drawing_` holds what is being drawn while more may come.
    std::string waiting_, drawing_;
    bool busy_ = false;
};

}  // namespace hw
