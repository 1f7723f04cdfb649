// The two listings of the message base: every header, and every message with its text.
#include <string>

#include "datafiles/fields.h"
#include "datafiles/mail_files.h"
#include "util/file_access.h"
#include "util/message_base.h"
#include "util/pictures.h"
#include "util/util_screen.h"

namespace hw {

namespace {

constexpr char kSquare[] = "\xfe";

// The number as the run-time prints one: a blank in the place of the sign.
std::string printed(long n) { return " " + std::to_string(n); }

std::string padded(std::string text, std::size_t width)
{
    text.resize(width, ' ');
    return text;
}

// True, after telling the sysop, when the base holds no message.
bool noMail(UtilContext& u, long lastMessage, bool withSquare)
{
    if (lastMessage >= 2) return false;
    WORKBOX(u);
    u.screen.locate(22, 5);
    if (withSquare) printRuns(u, {{pc::white + pc::blink, kSquare}, {pc::white, " "}});
    printRuns(u, {{pc::brightGreen, "Searching Message Base..."}});
    printAt(u, 23, 5, pc::white, "Please Wait a Sec!");
    showNow(u);
    PAUSE(u);
    blankAt(u, 22, 5, 27);
    blankAt(u, 23, 5, 18);
    printAt(u, 22, 5, pc::brightRed, "No Mail In Message Base Yet!");
    printAt(u, 23, 5, pc::yellow, "Press Any Key To Continue");
    beep(u);
    waitKey(u);
    return true;
}

void stateText(UtilContext& u, float state)
{
    if (state == kStateRead) printRuns(u, {{pc::brightCyan, "Yes"}});
    else if (state == kStateNew) printRuns(u, {{pc::brightCyan, "No"}});
    else if (state == kStateKilled) printRuns(u, {{pc::brightRed, "Delete Flagged"}});
}

// MORE - (Y)es (N)o on row 25; true for Y. The cursor goes back where the text stood.
bool more(UtilContext& u)
{
    const int row = u.screen.row(), col = u.screen.col();
    printRunsAt(u, 25, 1,
                {{pc::brightRed, "MORE "},
                 {pc::yellow, "- ("},
                 {pc::brightRed, "Y"},
                 {pc::yellow, ")es ("},
                 {pc::brightRed, "N"},
                 {pc::yellow, ")o "}});
    const char c = CHOOSEKEY(u, "YN");
    blankAt(u, 25, 1, 19);
    u.screen.locate(row, col);
    return c == 'Y';
}

// Opening a record file makes one that is missing, so the two are looked for first, in a
// base that is built before the files are opened.
struct MailFilesThere {
    MailFilesThere()
    {
        requireFile(kMsgsIdxName);
        requireFile(kMsgsDatName);
    }
};

struct MailFiles : MailFilesThere {
    explicit MailFiles(FileLayer& files)
        : msgsIdx(files, kMsgsIdxName, kMsgsIdxLength), msgsDat(files, kMsgsDatName, kMsgsDatLength)
    {
    }
    RecordFile msgsIdx;
    RecordFile msgsDat;
};

// The message's fields in the template's upper part.
void showMessageHeader(UtilContext& u, const MessageIndexRecord& r, long m)
{
    u.screen.viewAll();
    printAt(u, 4, 11, pc::brightGreen, padded(r.to, 32));
    printAt(u, 4, 64, pc::brightGreen, r.date);
    printAt(u, 5, 11, pc::brightGreen, padded(r.from, 32));
    printAt(u, 5, 64, pc::brightGreen, r.time);
    printAt(u, 6, 11, pc::brightGreen, padded(r.subject, kSubjectWidth));
    blankAt(u, 6, 64, 14);
    u.screen.locate(6, 64);
    stateText(u, r.state);
    printAt(u, 8, 7, pc::white, printed(m - 1) + "   ");
}

// The text from `pointer` to the line that ends it, 13 lines a page; `pointer` is left at
// the next message's first line.
void showMessageText(UtilContext& u, const RecordFile& msgsDat, long& pointer, long datNextFree)
{
    PrintScreen& s = u.screen;
    s.view(10, 23);
    s.color(pc::lightGrey);
    s.cls();
    int row = 10, pageLines = 1;
    bool inText = true;
    while (inText && pointer < datNextFree) {
        const MessageLineRecord line = MessageLineRecord::decode(msgsDat.read(pointer), pointer);
        ++pointer;
        inText = line.continuation > 0;
        printAt(u, row++, 1, pc::cyan, line.text);
        if (++pageLines > 13) {
            pageLines = 1;
            const bool go = more(u);
            row = 10;
            s.color(pc::lightGrey);
            s.cls();
            if (!go) {
                // The rest of this message is passed over, up to its last line.
                while (inText && pointer < datNextFree) {
                    inText = MessageLineRecord::decode(msgsDat.read(pointer), pointer).continuation > 0;
                    ++pointer;
                }
            }
        }
    }
}

// NEXT MESSAGE, with D (or U for a message flagged for deletion) and its question; false
// when the sysop answers N.
bool nextMessage(UtilContext& u, RecordFile& msgsIdx, const MessageIndexRecord& r, long m)
{
    u.screen.view(24, 25);
    const bool killed = r.state == kStateKilled;
    printRunsAt(u, 25, 1,
                {{pc::brightGreen, "NEXT MESSAGE "}, {pc::yellow, "- "}, {pc::white, "("}, {pc::brightRed, "Y"},
                 {pc::white, ")"}, {pc::yellow, "es "}, {pc::white, "("}, {pc::brightRed, "N"}, {pc::white, ")"},
                 {pc::yellow, "o "}, {pc::white, "("}, {pc::brightRed, killed ? "U" : "D"}, {pc::white, ")"},
                 {pc::yellow, killed ? "ndelete Message " : "elete Message "}});
    const char c = CHOOSEKEY(u, killed ? "YNU" : "YND");
    if (c == 'N') return false;
    if (c != 'Y') {
        blankAt(u, 25, 1, 80);
        printRunsAt(u, 25, 1,
                    {{pc::brightCyan, killed ? "Undelete this Message? " : "Delete this Message? "}, {pc::white, "("},
                     {pc::brightRed, "Y/N"}, {pc::white, ")"}});
        if (CHOOSEKEY(u, "YN") == 'Y') {
            u.failureNote = "Message #" + std::to_string(m - 1) + " may keep its old state.";
            setMessageState(msgsIdx, m, killed ? kStateNew : kStateKilled);
        }
    }
    blankAt(u, 25, 1, 80);
    return true;
}

}  // namespace

void showHeaders(UtilContext& u)
{
    requireFile(kMsgsIdxName);
    RecordFile msgsIdx(u.os.files, kMsgsIdxName, kMsgsIdxLength);
    const long last = lastMessageRecord(msgsIdx);
    if (noMail(u, last, true)) return;
    PrintScreen& s = u.screen;
    s.viewAll();
    s.color(pc::lightGrey);
    s.cls();
    SHOWIMAGE(u, headersTemplatePicture(), 1, 1);
    s.view(6, 23);
    s.color(pc::yellow);
    int counter = 6;
    for (long m = 2; m <= last; ++m) {
        const MessageIndexRecord r = readMessage(msgsIdx, m);
        s.newLine();
        printRuns(u, {{pc::yellow, "   FROM: "}, {pc::green, padded(r.from, 32)}, {pc::yellow, std::string(13, ' ') + "Date: "},
                      {pc::green, r.date}});
        s.newLine();
        printRuns(u, {{pc::yellow, "     TO: "}, {pc::green, padded(r.to, 32)}, {pc::yellow, std::string(13, ' ') + "Time: "},
                      {pc::green, r.time}});
        s.newLine();
        printRuns(u, {{pc::yellow, "SUBJECT: "}, {pc::green, padded(r.subject, kSubjectWidth)}, {pc::yellow, "Read: "}});
        stateText(u, r.state);
        s.newLine();
        printRuns(u, {{pc::yellow, "Msg #" + printed(m - 1)}});
        s.newLine();
        printRuns(u, {{pc::brightCyan, std::string(12, '\x16')}});
        s.newLine();
        s.color(pc::yellow);
        counter += 6;
        if (counter > 20) {
            counter = 6;
            if (!more(u)) return;
        }
    }
    s.view(22, 25);
    printRunsAt(u, 23, 1,
                {{pc::brightRed + pc::blink, "  ** "}, {pc::brightCyan + pc::blink, "End Of Messages"},
                 {pc::brightRed + pc::blink, " **"}});
    printRunsAt(u, 24, 1,
                {{pc::brightCyan, "Press "}, {pc::white, "<"}, {pc::brightRed, "Any Key"}, {pc::white, ">"},
                 {pc::brightCyan, " To Continue"}});
    beep(u, 3);
    waitKey(u);
}

void showMessages(UtilContext& u)
{
    MailFiles f(u.os.files);
    const long last = lastMessageRecord(f.msgsIdx);
    if (noMail(u, last, false)) return;
    // Texts follow one another from record 2 in the order of their messages; none lies at
    // or past the next free, so a text that never ends stops there.
    const long datNextFree = readMailNextFree(f.msgsDat);
    PrintScreen& s = u.screen;
    s.viewAll();
    s.color(pc::lightGrey);
    s.cls();
    SHOWIMAGE(u, messageTemplatePicture(), 1, 1);
    long pointer = 2;
    bool ended = true;
    for (long m = 2; m <= last; ++m) {
        const MessageIndexRecord r = readMessage(f.msgsIdx, m);
        showMessageHeader(u, r, m);
        showMessageText(u, f.msgsDat, pointer, datNextFree);
        if (!nextMessage(u, f.msgsIdx, r, m)) {
            ended = false;
            break;
        }
        s.color(pc::lightGrey);
        s.cls();
    }
    if (ended)
        printRunsAt(u, 24, 1,
                    {{pc::brightRed + pc::blink, "  ** "}, {pc::brightCyan + pc::blink, "End Of Messages"},
                     {pc::brightRed + pc::blink, " **"}});
    printAt(u, 25, 1, pc::yellow, "Press Any Key To Continue");
    beep(u);
    waitKey(u);
}

}  // namespace hw
