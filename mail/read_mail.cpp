/*
 * Walks the message index in stored order and shows the caller the messages addressed to them that
 * are not killed. scan() runs first and sets the two numbers the walk depends on: last_, where it
 * stops, and pending_, the messages still to be dealt with. For each message show() draws header
 * and text, waits for a key and writes the new state to the index, and its Outcome tells run()
 * whether to go on. Browsing a sender stays inside show(), which then draws the same message
 * again.
 */
#include "mail/read_mail.h"

#include <string>

#include "datafiles/mail_files.h"
#include "datafiles/member_files.h"
#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/utilities.h"
#include "mail/browse.h"
#include "mail/labelled_field.h"
#include "mail/member_lookup.h"
#include "mail/open_mail.h"
#include "mail/profile_display.h"
#include "doorlayer/scan_dots.h"
#include "screenkit/key_wait.h"

namespace hw {

namespace {

using namespace colour;

constexpr int kFirstTextRow = 13;
// Rows 13 to 21, which leaves row 22 for the end notice and row 23 for the prompts.
constexpr int kTextRows = 9;
constexpr char kRule = '\x16';


class MailReader {
public:
    MailReader(DoorContext& d, RecordFile& usersDat, const RecordFile& usersIdx, MailFiles& mail)
        : d_(d), k_(d.kit), usersDat_(usersDat), usersIdx_(usersIdx), mail_(mail), name_(memberKey(d.caller.callerName))
    {
    }

    void run()
    {
        showHeaderBar(d_);
        title();
        if (!scan()) return;
        // Record 2 is the first message, since an empty file has 2 as its next free number. Each
        // index entry is read afresh here, so a message killed since the scan is passed over.
        for (long record = 2; record <= last_; ++record) {
            const MessageIndexRecord m = readMessage(mail_.idx, record);
            if (!addressedTo(m, name_) || m.state == kStateKilled) continue;
            switch (show(record)) {
            case Outcome::Quit: return;
            case Outcome::Next:
                // With three messages waiting, leaving the third brings pending_ to 0 and ends the
                // walk without reading the rest of the index.
                if (pending_ == 0) return endOfMessages();
                CLRLNS(k_, 13, 22);
                break;
            }
        }
        // The records ran out with pending_ above 0, as happens when another node kills a message
        // that the scan had counted.
        endOfMessages();
    }

private:
    enum class Outcome { Next, Quit };

    void title()
    {
        // Thirty blanks from column 25 cover exactly the heading that browseSender() writes there.
        PUTAT(k_, 3, 25, std::string(30, ' '));
        CURSORAT(k_, 3, 33);
        PUTANSI(k_, brightGreen);
        PUTSTR(k_, "Read Your Mail");
    }

    // Counts the caller's messages that are not killed; false when there are none.
    bool scan()
    {
        CURSORAT(k_, 8, 1);
        PUTANSI(k_, brightCyan);
        PUTSTR(k_, "Searching the mail bag ... ");
        PUTANSI(k_, brightMagenta);
        PUTSTR(k_, "Please Wait ");
        // Messages stored by other nodes from now on are for the next run.
        last_ = lastMessageRecord(mail_.idx);
        ScanDots dots(k_, 15);
        pending_ = countMail(mail_.idx, name_, [&](long n) { dots.add(n); }).pending;
        if (pending_ == 0) {
            NEWLINES(k_, 2);
            PUTANSI(k_, brightRed);
            PUTSTR(k_, "Sorry, you don't have any mail today.", 1, 1);
            PUTANSI(k_, brightMagenta);
            PUTSTR(k_, "Have you replied to all your old mail?", 0, 1);
            NEWLINES(k_, 1);
            PRESSKEY(k_);
            return false;
        }
        CURSORAT(k_, 8, 1);
        CLREOL(k_);
        return true;
    }

    void labelled(const char* label, const std::string& value) { putLabelled(k_, label, value); }

    void header(const MessageIndexRecord& m)
    {
        CURSORAT(k_, 8, 1);
        // The header rows are not cleared between messages, so the padding wipes what a longer
        // earlier value left; it also keeps DATE and TIME in one column.
        labelled("      FROM: ", padded(m.from, 32));
        labelled("             DATE: ", padded(m.date, 10));
        NEWLINES(k_, 1);
        labelled("        TO: ", padded(m.to, 32));
        labelled("             TIME: ", padded(m.time, 5));
        NEWLINES(k_, 1);
        labelled("   SUBJECT: ", padded(m.subject, kSubjectWidth));
        PUTANSI(k_, brightYellow);
        PUTSTR(k_, "READ: ");
        PUTANSI(k_, brightCyan);
        // A state the door never writes counts as not read yet: the caller's N or Q mends it.
        if (m.state == kStateRead) PUTSTR(k_, "Yes", 0, 1);
        else PUTSTR(k_, "No", 1, 1);
        PUTANSI(k_, brightMagenta);
        PUTSTR(k_, std::string(80, kRule));
        NEWLINES(k_, 1);
    }

    void text(const MessageIndexRecord& m)
    {
        int row = kFirstTextRow;
        for (const std::string& line : readMessageText(mail_.dat, m)) {
            // Nine lines fill the page; the key is asked for only when a tenth is there, so a text
            // of exactly nine goes straight to the prompt.
            if (row == kFirstTextRow + kTextRows) {
                CURSORAT(k_, 23, 1);
                PRESSKEY(k_);
                CLRLNS(k_, 13, 22);
                row = kFirstTextRow;
            }
            CURSORAT(k_, row++, 1);
            PUTANSI(k_, cyan);
            PUTSTR(k_, line);
        }
    }

    // The message of `record` until the caller leaves it; Browse shows it again after.
    Outcome show(long record)
    {
        for (;;) {
            // Read again on each pass, so that the state shown after browsing is the one now in
            // the index.
            const MessageIndexRecord m = readMessage(mail_.idx, record);
            header(m);
            text(m);
            PROMPTLINE(d_, 23, 3);
            const int key = waitForKey(d_, "NQKB");
            BACKSPACE(k_, 62);
            switch (key) {
            case 'K':
                setMessageState(mail_.idx, record, kStateKilled);
                --pending_;
                return Outcome::Next;
            case 'N':
                --pending_;
                setMessageState(mail_.idx, record, kStateRead);
                return Outcome::Next;
            case 'Q':
                // pending_ can stay as it is, because Quit ends run() without looking at it.
                setMessageState(mail_.idx, record, kStateRead);
                return Outcome::Quit;
            default:
                if (browseSender(m)) title();
            }
        }
    }

    // True when the sender's profile was shown; otherwise the caller was told why not.
    bool browseSender(const MessageIndexRecord& m)
    {
        CLRSCR(k_);
        showHeaderBar(d_);
        CURSORAT(k_, 3, 25);
        PUTANSI(k_, brightGreen);
        PUTSTR(k_, "Browse Other Members' Profiles");
        const std::string from(rawField(m.bytes, &MessageIndexRecord::from));
        const long n = findMemberByField(usersIdx_, lastMemberRecord(d_, usersDat_), from);
        // 0 means no match, and then no record is read. A match can still be a deleted member
        // whose index entry remains, hence the second test on the name.
        const MemberRecord sender = n ? readMember(usersDat_, n) : MemberRecord{};
        if (n && !isDeletedName(sender.name)) {
            ShowProfile(d_, profileOf(sender, true));
            CountRead(d_, usersDat_, n);
            CLRLNS(k_, 8, 22);
            return true;
        }
        CURSORAT(k_, 23, 1);
        PUTANSI(k_, brightRed);
        PUTSTR(k_, m.from + " is no longer an active user!", 1, 0);
        WAIT(k_, 4);
        CLRLNS(k_, 8, 23);
        return false;
    }

    void endOfMessages()
    {
        CURSORAT(k_, 22, 1);
        PUTANSI(k_, brightRed);
        PUTSTR(k_, HEARTS);
        PUTANSI(k_, brightWhite);
        PUTSTR(k_, " END OF MESSAGES ");
        PUTANSI(k_, brightRed);
        PUTSTR(k_, HEARTS, 0, 1);
        PRESSKEY(k_);
    }

    DoorContext& d_;
    DoorKit& k_;
    RecordFile& usersDat_;
    const RecordFile& usersIdx_;
    MailFiles& mail_;
    const std::string name_;
    long last_ = 0;
    // Counted by scan(), lowered by N and K, not by Q or B.
    long pending_ = 0;
};

}  // namespace

void ReadMail(DoorContext& d, RecordFile& usersDat, const RecordFile& usersIdx, MailFiles& mail)
{
    MailReader(d, usersDat, usersIdx, mail).run();
}

}  // namespace hw
