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

// Screen files are shown a block at a time and sent a line at a time; a line that runs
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

// One line of the file, or a block's share of one, to the caller and the local screen,
// then the page check and the abort keys.
AfterPiece showPiece(DoorKit& k, std::string_view piece, bool first)
{
    DoorSession& s = k.session;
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
    if (piece.back() == '\n') MORECHECK(k);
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
    const std::int64_t blocks = (length + kBlockSize - 1) / kBlockSize;
    beginShowing(k);

    bool first = true;
    bool ended = false;
    std::string read;  // blocks readFrom .. readFrom + kBlocksPerRead - 1
    std::int64_t readFrom = 0;
    for (std::int64_t block = 1; block <= blocks && s.stopOutput == 0 && !ended; ++block) {
        const std::int64_t size = block < blocks ? kBlockSize : length - kBlockSize * (blocks - 1);
        if (readFrom == 0 || block < readFrom || block >= readFrom + kBlocksPerRead) {
            readFrom = block;
            read = file.readAt((block - 1) * kBlockSize, static_cast<std::size_t>(kBlockSize * kBlocksPerRead));
        }
        const std::size_t at = static_cast<std::size_t>((block - readFrom) * kBlockSize);
        const std::string_view data =
            std::string_view(read).substr(std::min(at, read.size()), static_cast<std::size_t>(size));
        std::string_view::size_type pos = 0;
        while (pos < data.size()) {
            const auto lf = data.find('\n', pos);
            const auto end = lf == std::string_view::npos ? data.size() : lf + 1;
            const AfterPiece next = showPiece(k, data.substr(pos, end - pos), first);
            pos = end;
            first = false;
            if (next == AfterPiece::Stop) break;
            if (next == AfterPiece::Redisplay) {
                block = 0;  // the loop's step makes it the first block again
                break;
            }
            if (next == AfterPiece::Aborted) {
                ended = true;
                break;
            }
        }
    }
    endShowing(k);
    return 0;
}

}  // namespace hw
