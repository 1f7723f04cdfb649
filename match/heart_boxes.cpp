/*
 * Builds and sends the boxes of text between two rows of hearts. The rows are kept twice, as plain
 * text and with ANSI colour codes, in constant arrays that the HeartBox objects only point into.
 * putHeartBox picks one form by the caller's graphics setting, and boxText joins its rows into the
 * one string that is sent. Wording changed in one form has to be changed in the other by hand.
 */
#include "match/heart_boxes.h"

#include <string>

#include "doorlayer/door_kit.h"
#include "doorlayer/output.h"

namespace hw {

namespace {

#define ESC "\x1b"
// The name ends in magenta, so a row that goes on after it has to set its own colour again, as the
// rows below do with [36m or [33m.
#define PRODUCT ESC "[31mH" ESC "[35meartwynder"

constexpr std::string_view kJoinPlain[] = {
    "      Before you can use the Heartwynder, you must answer a question-",
    "      naire giving information about yourself.  This will allow other",
    "      users to know more about you  than just your name and hopefully",
    "      foster friendships  and kinky  conversation.  In  addition, the",
    "      MATCH function  allows you to  find other  callers with similar",
    "      tastes and interests.",
};
constexpr std::string_view kJoinAnsi[] = {
    ESC "[6C" ESC "[36mBefore you can use the " PRODUCT ESC "[36m, you must answer a question-",
    ESC "[6C" ESC "[36mnaire giving information about yourself.  This will allow other",
    ESC "[6C" ESC "[36musers to know more about you  than just your name and hopefully",
    ESC "[6C" ESC "[36mfoster friendships  and kinky  conversation.  In  addition, the",
    ESC "[6C" ESC "[32mMATCH " ESC "[36mfunction  allows you to  find other  callers with similar",
    ESC "[6C" ESC "[36mtastes and interests.",
};

constexpr std::string_view kMatchIntroPlain[] = {
    "   Now you need  to fill out your MATCH questionnaire.   The Heartwynder uses",
    "   the answers from this questionnaire to know just what that special someone",
    "   should be like.",
    "",
    "   Most of the questions will allow you to give more than 1 answer; so, don't",
    "   be too specific or you'll limit your available matches!",
};
// A colour holds across row ends until the next code: the second and third rows have none and keep
// the colour set before "uses". Moving a code therefore recolours the rows after it.
constexpr std::string_view kMatchIntroAnsi[] = {
    "   " ESC "[33mNow you need  to fill out your " ESC "[32mMATCH " ESC "[33mquestionnaire.   The " PRODUCT
    " " ESC "[33muses",
    "   the answers from this questionnaire to know just what that special someone",
    "   should be like.",
    "",
    "   " ESC "[34mMost of the questions will allow you to give more than 1 answer; so, don't",
    "   be too specific or you'll limit your available matches!",
};

constexpr std::string_view kClosingPlain[] = {
    "    O.K...you're finished with that.  If you feel at any time that you would",
    "    like to change  your answers to either of these questionnaires,  use the",
    "    [A] command from the Main Menu.",
    "",
    "    You'll be  prompted for your PASSWORD each  time you visit,  so write it",
    "    down so you don't forget it!",
};
constexpr std::string_view kClosingAnsi[] = {
    "    " ESC "[33mO.K...you're finished with that.  " ESC "[36mIf you feel at any time that you would",
    "    like to change  your answers to either of these questionnaires,  use the",
    "    " ESC "[37m[" ESC "[32mA" ESC "[37m] " ESC "[36mcommand from the Main Menu.",
    "",
    "    " ESC "[35mYou'll be  prompted for your " ESC "[37mPASSWORD " ESC "[35meach  time you visit,  so write it",
    "    down so you don't forget it!",
};

constexpr std::string_view kFirstMatchPlain[] = {
    "   First you need to fill out your MATCH questionnaire.  The Heartwynder uses",
    "   the answers from this questionnaire to know just what that special someone",
    "   should be like.",
    "",
    "   Most of the questions will allow you to give more than 1 answer; so, don't",
    "   be too specific or you'll limit your available matches!",
};
// The 0 in [0;31m also ends the bold that boxText switches on, so from "The" onwards this box, its
// lower hearts included, is drawn at normal brightness.
constexpr std::string_view kFirstMatchAnsi[] = {
    "   " ESC "[33mFirst you need to fill out your " ESC "[32mMATCH " ESC "[33mquestionnaire.  " ESC "[0;31mThe " PRODUCT
    " " ESC "[33muses",
    "   the answers from this questionnaire to know just what that special someone",
    "   should be like.",
    "",
    "   " ESC "[34mMost of the questions will allow you to give more than 1 answer; so, don't",
    "   be too specific or you'll limit your available matches!",
};

#undef PRODUCT
#undef ESC

// Six text rows make a box of ten. Begun at row 8 it fills rows 8 to 17 and leaves the cursor on
// row 18. Callers clear and place by these numbers, so a longer text means changing them too.
std::string boxText(std::span<const std::string_view> rows, bool ansi)
{
    // Character 3 shows as a heart in the PC character set. At 79 the row stays one short of an
    // 80-column line, so the terminal does not wrap before the CR LF.
    const std::string hearts(79, '\x03');
    std::string s = (ansi ? "\x1b[0;1;31m" : "") + hearts + "\r\n\r\n";
    for (std::string_view row : rows) {
        s += row;
        s += "\r\n";
    }
    s += "\r\n";
    s += (ansi ? "\x1b[31m" : "") + hearts + "\r\n";
    return s;
}

}  // namespace

// The extern declarations in the header give these const objects external linkage. Each span takes
// its length from its array, which lasts as long as the program.
const HeartBox kJoinBox{kJoinPlain, kJoinAnsi};
const HeartBox kMatchIntroBox{kMatchIntroPlain, kMatchIntroAnsi};
const HeartBox kClosingBox{kClosingPlain, kClosingAnsi};
const HeartBox kFirstMatchBox{kFirstMatchPlain, kFirstMatchAnsi};

void putHeartBox(DoorKit& k, const HeartBox& box)
{
    if (k.session.graphics == 1) PUTANSI(k, boxText(box.ansi, true));
    else PUTSTR(k, boxText(box.plain, false));
}

}  // namespace hw
