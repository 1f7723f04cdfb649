/*
 * Tells the caller how much new and saved mail there is and how often their profile was read, then
 * resets the read counter. checkMailAndProfileReads takes the count from the member record held in
 * the context, hands it to MAILCHECK with the open mail index, and gives the same number to the
 * reset. MAILCHECK ends on a key prompt, so the reset comes after the report.
 */
#include "mail/mail_check.h"

#include <string>

#include "datafiles/mail_files.h"
#include "datafiles/member_files.h"
#include "datafiles/text_number.h"
#include "screenkit/door_context.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "mail/open_mail.h"
#include "doorlayer/scan_dots.h"

namespace hw {

namespace {

using namespace colour;

// The word brings its own trailing blank, because the text that follows starts directly with "of".
// A count of 0 takes the plural.
const char* pieces(long n) { return n == 1 ? "piece " : "pieces "; }

void savedLine(DoorKit& k, long saved)
{
    PUTANSI(k, cyan);
    PUTSTR(k, "You have");
    PUTANSI(k, brightWhite);
    PUTSTR(k, " " + std::to_string(saved));
    PUTANSI(k, cyan);
    PUTSTR(k, std::string(" ") + pieces(saved) + "of saved mail in your mailbox.", 0, 1);
}

}  // namespace

void MAILCHECK(DoorContext& d, const RecordFile& msgsIdx, int readCount)
{
    DoorKit& k = d.kit;
    CURSORAT(k, 9, 1);
    PUTANSI(k, brightYellow);
    PUTSTR(k, "Checking for new mail ");
    ScanDots dots(k, 15);
    // One call gives both the new and the saved count; the callback feeds the progress dots
    // meanwhile.
    const MailCounts mail = countMail(msgsIdx, memberKey(d.caller.callerName), [&](long n) { dots.add(n); });

    CURSORAT(k, 11, 1);
    if (mail.fresh > 0) {
        PUTANSI(k, brightBlue);
        PUTSTR(k, "You have");
        PUTANSI(k, brightWhite);
        PUTSTR(k, " " + std::to_string(mail.fresh), 1, 0);
        PUTANSI(k, brightBlue);
        PUTSTR(k, std::string(" new ") + pieces(mail.fresh) + "of mail in your mailbox!", 0, 1);
        NEWLINES(k, 1);
        savedLine(k, mail.saved);
    } else {
        savedLine(k, mail.saved);
        NEWLINES(k, 1);
        PUTANSI(k, brightBlue);
        PUTSTR(k, "Sorry, you don't have any new mail today!", 0, 1);
        PUTANSI(k, brightGreen);
        PUTSTR(k, "The best way to get mail is to leave some!");
    }
    NEWLINES(k, 2);
    PUTANSI(k, brightCyan);
    PUTSTR(k, "Your Heartwynder Profile has been read ");
    PUTANSI(k, brightMagenta);
    PUTSTR(k, std::to_string(readCount));
    PUTANSI(k, brightCyan);
    PUTSTR(k, " times since your last log-on.", 0, 1);
    CURSORAT(k, 18, 1);
    PRESSKEY(k);
}

void checkMailAndProfileReads(DoorContext& d)
{
    // The views counted when the log-on read the record; any since stay for next time.
    const int reads = static_cast<int>(readTextNumber(d.caller.member.readCount));
    {
        MailFiles mail(d.kit.os.files);
        MAILCHECK(d, mail.idx, reads);
    }
    RecordFile usersDat(d.kit.os.files, kUsersDatName, kUsersDatLength);
    // An exception from MAILCHECK skips this step, so views that were not reported are not reset.
    resetProfileReads(usersDat, d.caller.recNo, reads);
}

}  // namespace hw
