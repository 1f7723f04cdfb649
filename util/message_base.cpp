/*
 * Clears the screen, draws the menu and runs the utility the typed answer picks; an answer other
 * than 1, 2 or 3 simply returns.
 */
#include "util/message_base.h"

#include "util/pictures.h"
#include "util/util_screen.h"

namespace hw {

void messageBase(UtilContext& u)
{
    u.screen.viewAll();
    u.screen.color(pc::lightGrey);
    u.screen.cls();
    SHOWIMAGE(u, messageBaseMenuPicture(), 1, 1);
    const std::string answer = CMDPROMPT(u, 2);
    if (answer == "1") showHeaders(u);
    else if (answer == "2") showMessages(u);
    else if (answer == "3") {
        WORKBOX(u);
        packMessages(u);
    }
}

}  // namespace hw
