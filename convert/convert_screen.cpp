#include "convert/convert_screen.h"

#include <string>

#include "doorlayer/local_screen.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace hw {

namespace {

// The PC colours the screens use.
constexpr int kBlack = 0, kBlue = 1, kRed = 4, kDarkGrey = 8, kBrightBlue = 9, kBrightCyan = 11, kYellow = 14,
              kBrightWhite = 15;

constexpr int kRefreshMs = 40;

// Where step 1.3 shows a member's fields, and how wide each place is blanked first.
struct Place {
    int row, col;
    std::size_t width;
};
constexpr Place kName{5, 17, 32}, kDoorName{7, 17, 18}, kLastDate{9, 17, 10}, kLastTime{9, 47, 5};

}  // namespace

void ConvertScreen::color(int foreground)
{
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF0) | (foreground & 0x0F));
}

void ConvertScreen::color(int foreground, int background)
{
    attribute_ = static_cast<std::uint8_t>(((background & 0x07) << 4) | (foreground & 0x0F));
}

void ConvertScreen::locate(int row, int col) { console_.video().setCursor(row, col); }

void ConvertScreen::print(std::string_view text, bool newline)
{
    VideoMemory& v = console_.video();
    VIDWRITE(v, text, v.cursorRow(), v.cursorCol(), attribute_);
    if (newline)
        v.setCursor(v.cursorRow() + 1, 1);
    else
        v.setCursor(v.cursorRow(), v.cursorCol() + static_cast<int>(text.size()));
}

void ConvertScreen::cls()
{
    VideoMemory& v = console_.video();
    v.fill(1, 1, kScreenRows, kScreenCols, Cell{' ', static_cast<std::uint8_t>(attribute_ & 0xF0)});
    v.setCursor(1, 1);
}

void ConvertScreen::memberFrame()
{
    cls();
    print("");
    print("");
    color(kDarkGrey, kBlack);
    print(std::string(79, '\xdd'));
    print("");
    color(kYellow);
    print("REAL USER NAME: ");
    print("");
    print("     DOOR NAME: ");
    print("");
    print("  LAST DATE ON: " + std::string(15, ' ') + "LAST TIME ON: ");
    color(kBrightCyan);
    print(std::string(79, '_'));
    show(true);
}

void ConvertScreen::member(const OldMemberRecord& m)
{
    color(kRed);
    const std::pair<Place, const std::string*> fields[] = {
        {kName, &m.name}, {kDoorName, &m.doorName}, {kLastDate, &m.lastDate}, {kLastTime, &m.lastTime}};
    for (const auto& [place, text] : fields) {
        locate(place.row, place.col);
        print(std::string(place.width, ' '), false);
        locate(place.row, place.col);
        print(*text);
    }
    show();
}

void ConvertScreen::step(std::string_view text)
{
    if (firstStep_) {
        locate(11, 1);
        color(kBrightWhite, kBlue);
        firstStep_ = false;
    }
    print(text);
    print("");
    show(true);
}

void ConvertScreen::message(long n, const OldMessageRecord& m)
{
    color(kBrightBlue);
    locate(21, 1);
    print("Original Message #: " + std::string(n >= 0 ? " " : "") + std::to_string(n), false);
    color(kBrightCyan);
    locate(19, 1);
    print("Message from: " + m.from + std::string(5, ' ') + "Message To: " + m.to + std::string(5, ' '));
    show();
}

void ConvertScreen::done()
{
    cls();
    color(kBrightWhite);
    print("DONE!");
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
