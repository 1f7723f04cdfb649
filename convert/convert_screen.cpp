#include "convert/convert_screen.h"

#include <string>

#include "platform/clock.h"
#include "platform/console.h"

namespace hw {

namespace {

constexpr int kRefreshMs = 40;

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

void ConvertScreen::member(const OldMemberRecord& m)
{
    screen_.foreground(pc::red);
    const std::pair<Place, const std::string*> fields[] = {
        {kName, &m.name}, {kDoorName, &m.doorName}, {kLastDate, &m.lastDate}, {kLastTime, &m.lastTime}};
    for (const auto& [place, text] : fields) {
        screen_.locate(place.row, place.col);
        screen_.print(kBlanks.substr(0, place.width));
        screen_.locate(place.row, place.col);
        screen_.printLine(*text);
    }
    show();
}

void ConvertScreen::step(std::string_view text)
{
    if (firstStep_) {
        screen_.locate(11, 1);
        screen_.color(pc::white, pc::blue);
        firstStep_ = false;
    }
    screen_.printLine(text);
    screen_.newLine();
    show(true);
}

void ConvertScreen::message(long n, const OldMessageRecord& m)
{
    screen_.foreground(pc::brightBlue);
    screen_.locate(21, 1);
    screen_.print("Original Message #: " + std::string(n >= 0 ? " " : "") + std::to_string(n));
    screen_.foreground(pc::brightCyan);
    screen_.locate(19, 1);
    // In pieces rather than joined: the line is drawn for every message.
    for (std::string_view piece : {std::string_view("Message from: "), std::string_view(m.from), kBlanks.substr(0, 5),
                                   std::string_view("Message To: "), std::string_view(m.to), kBlanks.substr(0, 5)})
        screen_.print(piece);
    screen_.newLine();
    show();
}

void ConvertScreen::done()
{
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
    if (!now && shownAt_ >= 0 && t - shownAt_ < kRefreshMs) return;
    console_.refresh();
    shownAt_ = t;
}

}  // namespace hw
