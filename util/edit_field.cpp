/*
 * Runs a small line editor on one stretch of a screen row. EDITFIELD takes a key, translate turns
 * it into a single code, the switch changes the text and position held in Field, and Field::draw
 * repaints the whole field before the next key. The place is read from the screen cursor when
 * Field is made, so the caller must put the cursor there first. On the way out the field is
 * painted once more in its resting colours and the text is returned.
 */
#include "util/edit_field.h"

#include "platform/pc_keys.h"
#include "util/util_screen.h"

namespace hw {

namespace {

// The keys as the field takes them: a key without a character becomes a control code.
constexpr int kLeft = 19, kRight = 4, kInsert = 22, kDelete = 7, kNothing = 1, kNoAction = -1;

class Field {
public:
    Field(UtilContext& u, std::string value, int width, bool masked)
        : u_(u), row_(u.screen.row()), col_(u.screen.col()), width_(width), masked_(masked), value_(std::move(value))
    {
    }
    // Blanks the full width first, so that a value that has become shorter leaves no old
    // characters behind it.
    void draw(int foreground, int background, bool cursorAtPosition)
    {
        u_.screen.locate(row_, col_);
        printRuns(u_, {{foreground, std::string(static_cast<std::size_t>(width_), ' '), background}});
        u_.screen.locate(row_, col_);
        printRuns(u_, {{foreground, masked_ ? std::string(value_.size(), '*') : value_, background}});
        u_.screen.locate(row_, cursorAtPosition ? col_ + static_cast<int>(pos_) : col_);
    }
    std::string& value() { return value_; }
    std::size_t& pos() { return pos_; }
    std::size_t width() const { return static_cast<std::size_t>(width_); }

private:
    UtilContext& u_;
    int row_, col_, width_;
    bool masked_;
    std::string value_;
    std::size_t pos_ = 0;
};

// Home and End are carried out here, so the main loop gets kNoAction for them and merely redraws.
// An unknown key becomes 1, which is below 32 and so ends in the beep.
int translate(const PcKey& k, Field& f)
{
    if (k.ch != 0) return k.ch;
    switch (k.scan) {
    case scan::Left: return kLeft;
    case scan::Right: return kRight;
    case scan::Ins: return kInsert;
    case scan::Del: return kDelete;
    case scan::Home: f.pos() = 0; return kNoAction;
    case scan::End: f.pos() = f.value().size(); return kNoAction;
    default: return kNothing;
    }
}

void setCursorShape(UtilContext& u, bool insert)
{
    if (insert) u.screen.video().setCursorShape(13, 13);
    else u.screen.video().setCursorShape(0, 13);
}

}  // namespace

std::string EDITFIELD(UtilContext& u, std::string value, int width, bool& keepGoing, bool masked)
{
    const std::string onEntry = value;
    Field f(u, std::move(value), width, masked);
    bool insert = true, firstKey = true;
    f.pos() = f.value().size();
    setCursorShape(u, insert);
    u.screen.video().setCursorVisible(true);
    f.draw(pc::black, pc::lightGrey, true);
    for (;;) {
        const int key = translate(waitKey(u), f);
        std::string& v = f.value();
        std::size_t& pos = f.pos();
        bool finish = false;
        switch (key) {
        case kNoAction: break;
        // The text as edited so far is still returned; it is keepGoing that tells the caller to
        // stop.
        case 27:
            keepGoing = false;
            finish = true;
            break;
        case 13:
            // With keepGoing already false on entry, Enter beeps and stays; TAB and ESC still
            // leave.
            if (keepGoing) finish = true;
            else beep(u);
            break;
        case 9:
            v = onEntry;
            finish = true;
            break;
        case kLeft:
            if (pos == 0) beep(u);
            else --pos;
            break;
        case kRight:
            if (pos >= v.size()) beep(u);
            else ++pos;
            break;
        case kDelete:
            if (pos >= v.size()) beep(u);
            else v.erase(pos, 1);
            break;
        case 8:
        case 127:
            if (pos > 0) v.erase(--pos, 1);
            break;
        case kInsert:
            insert = !insert;
            setCursorShape(u, insert);
            break;
        default:
            if (key < 32) {
                beep(u);
                break;
            }
            // Clearing comes before the width test: a full field of 3 holding ABC takes x as its
            // first key and becomes x, instead of beeping.
            if (firstKey) {
                v.clear();
                pos = 0;
            }
            // Overwriting at the end of the text has nothing to replace, so it adds a character
            // and obeys the same width limit.
            if (insert || pos >= v.size()) {
                if (v.size() >= f.width()) {
                    beep(u);
                    break;
                }
                v.insert(pos++, 1, static_cast<char>(key));
            } else {
                v[pos++] = static_cast<char>(key);
            }
            break;
        }
        if (finish) break;
        f.draw(pc::black, pc::lightGrey, true);
        // Reached after a beep or a Home too, so such a key also keeps the old value from being
        // replaced.
        firstKey = false;
    }
    f.draw(pc::yellow, pc::black, false);
    return f.value();
}

}  // namespace hw
