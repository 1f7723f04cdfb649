#include "doorlayer/show_file.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "doorlayer/colours.h"
#include "doorlayer/door_kit.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/sysop_console.h"
#include "doorlayer/utilities.h"
#include "platform/files.h"

namespace hw {

namespace {

// Screen files are shown a block at a time and sent a line at a time, or, while no key
// is waiting, as many whole lines at a time as the page has room for; a line that runs
// across two blocks goes as two pieces. The blocks are read from the file many at once.
constexpr std::int64_t kBlockSize = 1024;
constexpr std::int64_t kBlocksPerRead = 64;

constexpr char kNoPromptMarker = '{';
constexpr char kPressKeyMarker = '@';
constexpr std::string_view kClearScreen = "\x1b[2J";
constexpr int kCtrlK = 11, kCtrlX = 24;

bool abortKey(int code) { return code == kCtrlK || code == kCtrlX; }

// The first piece of the call: its marker, if any, becomes a NUL for both screens, and
// a clear-screen code is kept for the caller but done locally on the session window
// only, so the status lines stay.
struct FirstPiece {
    std::string::size_type clearAt = std::string::npos;
};

FirstPiece firstPiece(DoorKit& k, std::string& piece)
{
    DoorSession& s = k.session;
    FirstPiece f;
    f.clearAt = piece.find(kClearScreen);
    if (!piece.empty()) {
        if (piece[0] == kNoPromptMarker) {
            s.moreEnabled = 0;
            piece[0] = '\0';
        } else if (piece[0] == kPressKeyMarker) {
            s.promptStyle = 2;
            piece[0] = '\0';
        }
    }
    return f;
}

// A key waiting at either side: the local one, then (when remote) one received byte,
// unless the caller paged on continuously and the local key was no abort key.
bool abortRequested(DoorKit& k)
{
    const DoorSession& s = k.session;
    if (COMPEEK(k) == 0) return false;
    int last = 0;
    if (k.os.console.peekKey()) last = k.os.console.readKey().code();
    if (!s.localMode && !(s.continuous == 1 && !abortKey(last)) && !COMEMPTY(k)) last = COMREAD(k);
    return abortKey(last);
}

// The session state a file is shown with: page prompts on, nothing counted yet.
void beginShowing(DoorKit& k)
{
    DoorSession& s = k.session;
    PUTANSI(k, colour::brightYellow);
    s.stopOutput = 0;
    s.moreEnabled = 1;
    s.continuous = 0;
    s.lineCount = 0;
    s.promptStyle = 1;
    SHOWCURSOR(k, false);
}

void endShowing(DoorKit& k)
{
    DoorSession& s = k.session;
    s.moreEnabled = 0;
    s.stopOutput = 0;
    s.promptStyle = 0;
    s.redisplay = 0;
    STATUS(k, 0);
    SHOWCURSOR(k, true);
    NEWLINES(k, 1);
}

enum class AfterPiece { Next, Stop, Redisplay, Aborted };

// What goes out in one step: whole lines, or a line's share of a block.
struct Piece {
    std::string_view bytes;
    int lineEnds = 0;
};

// From the bytes ahead (which start `blockLeft` bytes before a block's end): up to
// `lines` whole lines, or, when no line ends in this block, the rest of the block.
Piece nextPiece(std::string_view ahead, std::size_t blockLeft, int lines)
{
    const auto lf = ahead.find('\n');
    if (lf == std::string_view::npos || lf >= blockLeft) return {ahead.substr(0, blockLeft), 0};
    std::size_t end = lf + 1;
    int n = 1;
    for (; n < lines; ++n) {
        const auto next = ahead.find('\n', end);
        if (next == std::string_view::npos) break;
        end = next + 1;
    }
    return {ahead.substr(0, end), n};
}

// A piece to the caller and the local screen, then the page check and the abort keys.
AfterPiece showPiece(DoorKit& k, Piece p, bool first)
{
    DoorSession& s = k.session;
    std::string_view piece = p.bytes;
    std::string firstCopy;
    FirstPiece f;
    if (first) {
        firstCopy = std::string(piece);
        f = firstPiece(k, firstCopy);
        piece = firstCopy;
    }
    if (!s.localMode) COMSENDSTR(k, piece);
    if (first && f.clearAt != std::string::npos) {
        firstCopy.replace(f.clearAt, kClearScreen.size(), kClearScreen.size(), '\0');
        piece = firstCopy;
        VideoMemory& v = k.os.console.video();
        v.fill(1, 1, 23, kScreenCols, Cell{' ', 0x07});
        v.setCursor(1, 1);
    }
    // The caller has it already: this copy is for the local screen alone.
    putLocal(k, piece);

    // Each line is an interrupt point (MORECHECK passes one at a line's end).
    if (p.lineEnds > 0) MORECHECK(k, p.lineEnds);
    else k.os.ports.interruptPoint();
    if (s.stopOutput != 0) return AfterPiece::Stop;
    if (s.redisplay != 0) {
        s.redisplay = 0;
        return AfterPiece::Redisplay;
    }
    if (s.promptStyle != 2 && abortRequested(k)) {
        s.lineCount = 0;
        NEWLINES(k, 1);
        return AfterPiece::Aborted;
    }
    return AfterPiece::Next;
}

// The file's bytes from a position on, read many blocks at a time.
class BlockReader {
public:
    explicit BlockReader(ReadOnlyFile& file) : file_(file) {}
    // What was read from `at` on; empty at the end of what the file holds.
    std::string_view from(std::int64_t at)
    {
        if (at < readFrom_ || at >= readFrom_ + static_cast<std::int64_t>(read_.size())) {
            readFrom_ = at - at % kBlockSize;
            read_ = file_.readAt(readFrom_, static_cast<std::size_t>(kBlockSize * kBlocksPerRead));
        }
        const auto offset = static_cast<std::size_t>(at - readFrom_);
        return std::string_view(read_).substr(std::min(offset, read_.size()));
    }

private:
    ReadOnlyFile& file_;
    std::string read_;
    std::int64_t readFrom_ = 0;
};

}  // namespace

int SHOWFILE(DoorKit& k, std::string_view fileName)
{
    DoorSession& s = k.session;
    std::string chosen(fileName);
    if (s.graphics == 1 && ACCESS(chosen + "G") == 0) chosen += "G";
    if (ACCESS(chosen) != 0) return 1;

    NEWLINES(k, 1);
    CLOCKTICK(k);
    // Other nodes may show the same file at the same time; opening for reading on the
    // host never keeps them out.
    ReadOnlyFile file(chosen);
    const std::int64_t length = file.size();
    beginShowing(k);

    BlockReader reader(file);
    bool first = true;
    for (std::int64_t at = 0; at < length && s.stopOutput == 0;) {
        const std::string_view ahead = reader.from(at).substr(0, static_cast<std::size_t>(length - at));
        if (ahead.empty()) break;  // the file was cut short while it was shown
        const auto blockLeft = static_cast<std::size_t>(kBlockSize - at % kBlockSize);
        // Keys are looked for after every line, as the abort keys and the page prompt's
        // continuous mode expect. While none is waiting and neither side's look for
        // one is due, no key can come before the next look, and the lines up to then
        // or to the page's end go out as one piece.
        const bool linePerPiece = first || COMPEEK(k) != 0 || k.os.ports.inputMayArrive() || k.os.console.keysMayCome();
        const Piece piece = nextPiece(ahead, blockLeft, linePerPiece ? 1 : lineEndsToPageEnd(k));
        const AfterPiece next = showPiece(k, piece, first);
        at += static_cast<std::int64_t>(piece.bytes.size());
        first = false;
        if (next == AfterPiece::Stop || next == AfterPiece::Aborted) break;
        if (next == AfterPiece::Redisplay) at = 0;
    }
    endShowing(k);
    return 0;
}

}  // namespace hw
