#include "convert/convert_screen.h"

#include <string>

#include "platform/clock.h"
#include "platform/console.h"

namespace hw {

namespace {

constexpr int kRefreshMs = 40;
// 64 records go by in well under a millisecond.
constexpr int kRecordsPerLook = 64;

// Where the member frame shows a member's fields, and how wide each place is blanked first.
struct Place {
    int row, col;
    std::size_t width;
};
constexpr Place kName{5, 17, 32}, kDoorName{7, 17, 18}, kLastDate{9, 17, 10}, kLastTime{9, 47, 5};
constexpr std::string_view kBlanks = "                                ";  // the widest place
static_assert(kBlanks.size() == kName.width);

}  // namespace

ConvertScreen::ConvertScreen(Console& console, Clock& clock)
    : console_(console), clock_(clock), screen_(console.video())
{
    screen_.setBellShownAsGlyph(true);
}

// The old program's CLS left its blanks with no foreground, on the background it had;
// the foreground is black afterwards.
void ConvertScreen::cls()
{
    screen_.foreground(pc::black);
    screen_.cls();
}

void ConvertScreen::memberFrame()
{
    cls();
    screen_.newLine();
    screen_.newLine();
    screen_.color(pc::darkGrey, pc::black);
    screen_.printLine(std::string(79, '\xdd'));
    screen_.newLine();
    screen_.foreground(pc::yellow);
    screen_.printLine("REAL USER NAME: ");
    screen_.newLine();
    screen_.printLine("     DOOR NAME: ");
    screen_.newLine();
    screen_.printLine("  LAST DATE ON: " + std::string(15, ' ') + "LAST TIME ON: ");
    screen_.foreground(pc::brightCyan);
    screen_.printLine(std::string(79, '_'));
    show(true);
}

// Records go by far faster than pictures are shown, and each one covers the places of the
// one before it: a record is drawn only when a picture is due, or before anything else is
// drawn, and the records between two pictures, which nobody would see, not at all.
void ConvertScreen::member(std::string_view record) { given(Pending::Member, record, 0); }
void ConvertScreen::message(long n, std::string_view record) { given(Pending::Message, record, n); }

void ConvertScreen::given(Pending kind, std::string_view record, long n)
{
    // Reading the clock costs more than a record: it is read for the first record after a
    // picture, then only every so many records until the next picture is due.
    const bool look = pending_ == Pending::None || ++unlooked_ >= kRecordsPerLook;
    pending_ = kind;
    pendingRecord_ = record;
    pendingNumber_ = n;
    if (!look) return;
    unlooked_ = 0;
    const std::int64_t t = clock_.millis();
    if (!due(t)) return;
    drawPending();
    shown(t);
}

void ConvertScreen::drawMember(std::string_view record)
{
    member_.read(record);
    const OldMemberRecord& m = member_;
    screen_.foreground(pc::red);
    const std::pair<Place, const std::string*> fields[] = {
        {kName, &m.name}, {kDoorName, &m.doorName}, {kLastDate, &m.lastDate}, {kLastTime, &m.lastTime}};
    for (const auto& [place, text] : fields) {
        screen_.locate(place.row, place.col);
        screen_.print(kBlanks.substr(0, place.width));
        screen_.locate(place.row, place.col);
        screen_.printLine(*text);
    }
}

void ConvertScreen::step(std::string_view text)
{
    drawPending();
    if (firstStep_) {
        screen_.locate(11, 1);
        screen_.color(pc::white, pc::blue);
        firstStep_ = false;
    }
    screen_.printLine(text);
    screen_.newLine();
    show(true);
}

void ConvertScreen::drawMessage(long n, std::string_view record)
{
    message_.read(record);
    const OldMessageRecord& m = message_;
    screen_.foreground(pc::brightBlue);
    screen_.locate(21, 1);
    screen_.print("Original Message #: " + std::string(n >= 0 ? " " : "") + std::to_string(n));
    screen_.foreground(pc::brightCyan);
    screen_.locate(19, 1);
    screen_.printLine("Message from: " + m.from + std::string(5, ' ') + "Message To: " + m.to + std::string(5, ' '));
}

void ConvertScreen::drawPending()
{
    switch (pending_) {
    case Pending::None: break;
    case Pending::Member: drawMember(pendingRecord_); break;
    case Pending::Message: drawMessage(pendingNumber_, pendingRecord_); break;
    }
    pending_ = Pending::None;
}

void ConvertScreen::done()
{
    drawPending();
    cls();
    screen_.foreground(pc::white);
    screen_.printLine("DONE!");
    console_.bell();
    console_.bell();
    show(true);
}

void ConvertScreen::show(bool now)
{
    const std::int64_t t = clock_.millis();
    drawPending();
    if (now || due(t)) shown(t);
}

bool ConvertScreen::due(std::int64_t t) const { return shownAt_ < 0 || t - shownAt_ >= kRefreshMs; }

void ConvertScreen::shown(std::int64_t t)
{
    console_.refresh();
    shownAt_ = t;
}

}  // namespace hw
