/*
 * Lists recent callers by walking the log backwards from its last record, pausing after each full
 * page. Record 1 is not a caller: it holds the number of the last record, and callers start at
 * record 2. The file belongs to the calling code, so read-ahead is switched off again on both ways
 * out.
 */
#include "door/user_log_display.h"

#include <algorithm>
#include <string>

#include "datafiles/member_files.h"
#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "screenkit/prompt_timer.h"

namespace hw {

namespace {

constexpr int kShownAtMost = 200;  // records last - 200 to last
constexpr int kPage = 12;

// Waits at "MORE?" for Enter, Y or N; true to go on.
bool more(DoorContext& d)
{
    DoorKit& k = d.kit;
    PROMPTLINE(d, 23, 2);
    std::int32_t start = promptTimerStart(d);
    int key;
    do {
        key = GETKEY(k);
        promptTimer(d, start);
    } while (key != 13 && key != 'Y' && key != 'N');
    CURSORAT(k, 23, 20);
    BACKSPACE(k, 20);
    // Enter counts as yes; only N stops the list.
    return key != 'N';
}

}  // namespace

void USERLOG(DoorContext& d, RecordFile& userLog)
{
    using namespace colour;
    DoorKit& k = d.kit;
    showTitledHeader(d, "UserLog Display", 33);

    const int last = readCallerLog(userLog, 1).last;
    // With last at 500 the list goes down to 300; at 202 or less it goes down to 2. A log with
    // last at 1 has no callers, so the loop does not run and only the key prompt follows.
    const int low = last > kShownAtMost + 2 ? last - kShownAtMost : 2;

    CURSORAT(k, 8, 1);
    PUTANSI(k, brightCyan);
    PUTSTR(k, "Heartwynder Member" + std::string(14, ' ') + "City/Province" + std::string(15, ' ') +
                  "Last Date & Time On",
           0, 1);
    PUTANSI(k, brightMagenta);
    PUTSTR(k, std::string(79, '\x16'), 0, 1);

    int lines = 0;
    // The records shown, read at once.
    userLog.setReadAhead(std::min<std::size_t>(kScanReadAhead, static_cast<std::size_t>(last - low + 1) * kUserLogLength));
    for (int n = last; n >= low; --n) {
        const CallerLogRecord r = readCallerLog(userLog, n);
        // The raw fields, trailing blanks included, as the log holds them.
        const std::string& b = r.bytes;
        const std::string_view name = rawField(b, &CallerLogRecord::name);
        // A record whose name is all zero bytes is passed over and takes no line of the page.
        if (name.find_first_not_of('\0') == std::string_view::npos) continue;
        PUTANSI(k, brightBlue);
        PUTSTR(k, name);
        PUTANSI(k, brightGreen);
        PUTSTR(k, rawField(b, &CallerLogRecord::city).substr(0, 29));
        PUTANSI(k, yellow);
        PUTSTR(k, std::string(rawField(b, &CallerLogRecord::date)) + "  " + std::string(rawField(b, &CallerLogRecord::time)),
               0, 1);
        if (++lines == kPage) {
            userLog.dropReadAhead();  // another node may log a call while the caller reads
            if (!more(d)) {
                userLog.setReadAhead(0);
                return;
            }
            // Rows 10 to 21 are the twelve lines of kPage, below the headings on rows 8 and 9; the
            // numbers must change together.
            CLRLNS(k, 10, 21);
            CURSORAT(k, 10, 1);
            lines = 0;
        }
    }
    userLog.setReadAhead(0);
    CURSORAT(k, 23, 1);
    CLREOL(k);
    PRESSKEY(k);
}

}  // namespace hw
