#include "platform/local_console.h"

#include <fcntl.h>

#include "platform/files.h"
#include "platform/terminal_console.h"

namespace hw {

std::unique_ptr<Console> openLocalConsole(bool forceHeadless, bool startOnFirstUse)
{
    if (!forceHeadless) {
        // O_NOCTTY: a program without a controlling terminal must not acquire one here.
        FileHandle tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (auto console = TerminalConsole::attach(
                std::move(tty), startOnFirstUse ? TerminalConsole::Start::OnFirstUse : TerminalConsole::Start::Now)) return console;
    }
    return std::make_unique<HeadlessConsole>();
}

}  // namespace hw
