/*
 * Handles a caller's request to chat with the sysop. With paging on, it asks for a reason, appends
 * an entry to the page log, then announces and rings; with paging off, it shows an apology and
 * writes nothing. Both paths end at a key press, so the text stays up until the caller has read
 * it.
 */
#include "door/page_request.h"

#include <string>

#include "datafiles/member_names.h"
#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/page_alert.h"
#include "doorlayer/sysop_console.h"
#include "doorlayer/utilities.h"
#include "platform/files.h"

namespace hw {

namespace {

constexpr int kLogWidth = 80;

void pagingRefused(DoorKit& k)
{
    CURSORAT(k, 8, 1);
    PUTANSI(k, colour::brightRed);
    PUTSTR(k, "Sorry! ... ", 1, 1);
    PUTANSI(k, colour::brightYellow);
    PUTSTR(k, k.session.sysopName);
    PUTANSI(k, colour::brightCyan);
    PUTSTR(k, " is not around right now to answer your page.", 0, 1);
    NEWLINES(k, 1);
    PUTANSI(k, colour::brightGreen);
    PUTSTR(k, "You can leave a comment, if you wish, when you return to the BBS.", 0, 1);
    NEWLINES(k, 1);
}

}  // namespace

void logPageRequest(FileLayer& files, std::string_view callerName, std::string_view when, std::string_view at,
                    std::string_view reason)
{
    // Asked before the appender is opened, because opening could create the file and hide that it
    // was new.
    const bool isNew = ACCESS(kPageLogName) != 0;
    TextAppender log(files, kPageLogName);
    if (isNew) {
        log.line(std::string(kLogWidth, '\x16'));
        // 30 blanks and 20 characters of title leave 30 of the 80 columns, so the title is
        // centred.
        log.line(std::string(30, ' ') + "Heartwynder Page Log");
        log.line(std::string(kLogWidth, '\x16'));
        log.line("");
    }
    log.line("");
    log.line(toCapitals(callerName) + " paged you on " + std::string(when) + " at " + std::string(at) + ".");
    log.line("");
    log.line("Reason for Page: > " + std::string(reason));
    log.line(std::string(kLogWidth, '='));
    // Written out here, so that a full disk is the error handler's to report.
    log.flush();
}

void PAGE(DoorContext& d)
{
    DoorKit& k = d.kit;
    CLRSCR(k);
    showTitledHeader(d, "Paging " + k.session.sysopName);

    if (k.config.pagingEnabled != 0) {
        CURSORAT(k, 8, 1);
        PUTANSI(k, colour::brightGreen);
        PUTSTR(k, "Reason For Page: ");
        putHeartsPrompt(k);
        PUTANSI(k, colour::cyan);
        const std::string reason = GETLINE(k, kPageReasonLength);
        NEWLINES(k, 1);
        // One reading of the clock serves both date and time, so an entry made at midnight cannot
        // pair the old date with the new time.
        const LocalTime now = k.os.clock.now();
        // Logged before the ring, so the entry is already written if the call ends during the page
        // or the chat. An empty reason is logged as well.
        logPageRequest(d.kit.os.files, d.caller.callerName, formatDate(now), formatHoursMinutes(now), reason);
        announcePage(k, toCapitals(d.caller.callerName), reason);
        SYSPAGE(k);
    } else {
        pagingRefused(k);
    }
    PRESSKEY(k);
}

}  // namespace hw
