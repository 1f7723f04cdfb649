/*
 * Takes one message from the caller, stores it and tells the BBS about it. run() goes through the
 * steps in a fixed order and leaves at the first that fails: room in the message file, recipient,
 * subject, editor. No message is written until the editor ends with something other than Quit;
 * then store() saves it and notify() follows, so a failed notice leaves the mail stored. toName_
 * and subject_ must be set before messageHeader() runs, because it reads them on the first drawing
 * and whenever the editor asks for the top again.
 */
#include "mail/send_mail.h"

#include <optional>
#include <string>
#include <vector>

#include "datafiles/mail_files.h"
#include "datafiles/member_files.h"
#include "screenkit/door_context.h"
#include "screenkit/screen_pieces.h"
#include "doorlayer/colours.h"
#include "doorlayer/input.h"
#include "doorlayer/output.h"
#include "doorlayer/utilities.h"
#include "mail/bbs_notice.h"
#include "mail/labelled_field.h"
#include "mail/member_lookup.h"
#include "mail/message_editor.h"
#include "mail/open_mail.h"

namespace hw {

namespace {

using namespace colour;

constexpr int kFailuresAllowed = 4;
// The most MSGS.DAT's next free may be for another message to be taken.
constexpr long kLastRoomyNextFree = 99950;

// The two can differ: when the member found is the SysOp, the notice goes to SYSOP while the
// message keeps the name that was typed.
struct Recipient {
    std::string toName;      // as the index holds it
    std::string noticeName;  // whom the BBS notice is for
};

class MailSender {
public:
    MailSender(DoorContext& d, RecordFile& usersDat, const RecordFile& usersIdx, MailFiles& mail)
        : d_(d), k_(d.kit), usersDat_(usersDat), usersIdx_(usersIdx), mail_(mail), fromName_(memberKey(d.caller.callerName))
    {
    }

    void run()
    {
        title();
        if (!roomForMail()) return;
        const auto recipient = askRecipient();
        if (!recipient) return;
        subject_ = askSubject();
        // askSubject() trims its answer, so a subject of blanks alone also ends here.
        if (subject_.empty()) return;
        toName_ = recipient->toName;
        CLRLNS(k_, 8, 10);
        messageHeader();
        std::vector<std::string> lines;
        // Quit leaves before store(), so the typed lines go no further than this vector.
        if (editMessage(d_, lines, [this] { redrawTop(); }) == EditorEnd::Quit) return;
        store(std::move(lines));
        notify(recipient->noticeName);
    }

private:
    void title()
    {
        CLRSCR(k_);
        showHeaderBar(d_);
        CURSORAT(k_, 3, 36);
        PUTANSI(k_, brightGreen);
        PUTSTR(k_, "Send Mail");
    }

    // The screen top the editor asks for again after its help screen.
    void redrawTop()
    {
        title();
        messageHeader();
    }

    bool roomForMail()
    {
        // A next free number of 99950 still passes; 99951 is refused.
        if (readMailNextFree(mail_.dat) <= kLastRoomyNextFree) return true;
        CURSORAT(k_, 8, 1);
        PUTANSI(k_, brightRed);
        PUTSTR(k_, "Sorry ... There is no room for more mail!", 1, 1);
        PUTSTR(k_, "Please notify the SysOp that the Message Base needs to be packed!", 1, 0);
        NEWLINES(k_, 1);
        PRESSKEY(k_);
        return false;
    }

    std::optional<Recipient> askRecipient()
    {
        // Counts misses in a row. The fourth ends the dialogue; a name that is found sets it back
        // to 0, and the caller's own name then leaves it at 1, so three more misses are enough.
        int failures = 0;
        for (;;) {
            CURSORAT(k_, 8, 1);
            PUTANSI(k_, brightYellow);
            PUTSTR(k_, "Send Message TO: ");
            putHeartsPrompt(k_);
            const std::string answer = GETLINE(k_, 32);
            if (answer.empty()) return std::nullopt;
            const long n = findMemberByName(usersIdx_, lastMemberRecord(d_, usersDat_), answer);
            // n is 0 when no member matches; the record is then an empty one and is not looked at,
            // as the test below stops at n.
            const MemberRecord member = n ? readMember(usersDat_, n) : MemberRecord{};
            // A member the utility has deleted and whose index entry is not rebuilt yet
            // gets no mail either.
            if (n == 0 || isDeletedName(member.name)) {
                CURSORAT(k_, 8, 1);
                CLREOL(k_);
                CURSORAT(k_, 8, 1);
                PUTANSI(k_, brightRed);
                PUTSTR(k_, answer + " is not a user yet!", 1, 0);
                NEWLINES(k_, 2);
                PRESSKEY(k_);
                if (++failures >= kFailuresAllowed) return std::nullopt;
                CLRLNS(k_, 8, 10);
                continue;
            }
            failures = 0;
            const std::string sysop = toCapitals(TRIMSTR(k_.session.sysopName));
            Recipient r{answer, member.name == sysop ? "SYSOP" : member.name};
            // The record number decides whether the recipient is the caller, so another spelling
            // that finds the same member is caught too.
            if (n != d_.caller.recNo) return r;
            CURSORAT(k_, 10, 1);
            PUTANSI(k_, brightRed);
            PUTSTR(k_, "You cannot send mail to yourself!", 1, 1);
            NEWLINES(k_, 1);
            PRESSKEY(k_);
            CLRLNS(k_, 8, 10);
            ++failures;
        }
    }

    std::string askSubject()
    {
        NEWLINES(k_, 1);
        // The session's own setting is kept and put back as soon as the line is read, so the
        // change holds for the subject alone.
        const int keepCase = k_.session.keepCase;
        k_.session.keepCase = 1;
        PUTANSI(k_, brightYellow);
        PUTSTR(k_, "SUBJECT: ");
        PUTANSI(k_, brightWhite);
        PUTSTR(k_, "(");
        PUTANSI(k_, magenta);
        PUTSTR(k_, "45 letters max.");
        PUTANSI(k_, brightWhite);
        PUTSTR(k_, ") ");
        putHeartsPrompt(k_);
        std::string subject = GETLINE(k_, static_cast<int>(kSubjectWidth));
        k_.session.keepCase = keepCase;
        TRIMBOTH(subject);
        return subject;
    }

    void labelled(const char* label, const std::string& value) { putLabelled(k_, label, value); }

    // The names stand in 35 columns, so that DATE: and TIME: start at column 45.
    static std::string inColumns(const std::string& name)
    {
        // A name of 12 letters gets 23 blanks. One of 35 or more gets none and is not cut; without
        // the test the unsigned subtraction would wrap to a huge count.
        return name + std::string(name.size() < 35 ? 35 - name.size() : 0, ' ');
    }

    void messageHeader()
    {
        // The clock is read on every drawing, so date and time can change when the top is redrawn.
        const LocalTime now = k_.os.clock.now();
        CURSORAT(k_, 8, 1);
        labelled("     TO: ", inColumns(toName_));
        labelled("DATE: ", formatDate(now));
        NEWLINES(k_, 1);
        labelled("   FROM: ", inColumns(fromName_));
        labelled("TIME: ", formatHoursMinutes(now));
        NEWLINES(k_, 1);
        labelled("SUBJECT: ", subject_);
        NEWLINES(k_, 2);
    }

    void store(std::vector<std::string> lines)
    {
        CLRLNS(k_, 8, 23);
        CURSORAT(k_, 8, 1);
        PUTANSI(k_, brightCyan);
        PUTSTR(k_, "Saving Your Message .........");
        // A message saved before a line was typed still says what its subject says: it is
        // stored with one empty line, as every message has at least one.
        if (lines.empty()) lines.emplace_back();
        // The time of saving, which can be later than the one on the screen.
        const LocalTime now = k_.os.clock.now();
        storeMessage(mail_.dat, mail_.idx, {fromName_, toName_, formatDate(now), formatHoursMinutes(now), subject_, lines});
        PUTANSI(k_, brightYellow);
        PUTSTR(k_, " Saved!", 0, 1);
        NEWLINES(k_, 2);
    }

    void notify(const std::string& noticeName)
    {
        const std::string sending = "Sending Message To " + toName_ + " Regarding Your Mail";
        PUTANSI(k_, brightGreen);
        PUTSTR(k_, sending);
        PUTANSI(k_, brightWhite);
        PUTSTR(k_, "...");
        const NoticeResult notice = bbsNotice(d_, noticeName);
        if (notice.imported) {
            // The text starts in column 1 and three dots follow it: for a name of 10 letters it is
            // 49 long, the dots take columns 50 to 52, and Sent! starts at 53.
            CURSORAT(k_, 11, static_cast<int>(sending.size()) + 4);
            PUTANSI(k_, brightYellow);
            PUTSTR(k_, "Sent!");
            SHOWCURSOR(k_, true);
            WAIT(k_, 2);
            return;
        }
        SHOWCURSOR(k_, true);
        // The message is stored all the same: only the BBS does not hear of it.
        if (!notice.missing.empty()) NOTFOUND(k_, notice.missing);
        NEWLINES(k_, 2);
        PUTANSI(k_, brightRed);
        PUTSTR(k_, "Message Has Been Saved in The Heartwynder.  Can Not Import", 1, 1);
        PUTSTR(k_, "Notification Message To " + noticeName + " in BBS!", 1, 1);
        NEWLINES(k_, 1);
        PRESSKEY(k_);
    }

    DoorContext& d_;
    DoorKit& k_;
    RecordFile& usersDat_;
    const RecordFile& usersIdx_;
    MailFiles& mail_;
    const std::string fromName_;
    std::string toName_, subject_;
};

}  // namespace

void SendMail(DoorContext& d, RecordFile& usersDat, const RecordFile& usersIdx, MailFiles& mail)
{
    MailSender(d, usersDat, usersIdx, mail).run();
}

}  // namespace hw
