// A console that is also served to watchers: the door draws into this console's video
// memory and reads its keys as from any other; the console it wraps (the terminal the
// door was started from, or none) shows the same picture and gives its keys, and the
// publisher sends the picture to the watchers and hands their keys in first. The
// door's code never knows which keyboard a key came from.
//
// Its picture is kept whether or not anybody watches, so that a watcher who attaches
// is shown the whole screen at once; only a console whose publishing failed and that
// has no terminal behind it stops drawing, as a headless console does.
#pragma once

#include <memory>

#include "platform/console.h"
#include "platform/console_publisher.h"

namespace hw {

class PublishedConsole final : public Console {
public:
    PublishedConsole(std::unique_ptr<Console> inner, std::unique_ptr<ConsolePublisher> publisher);
    ~PublishedConsole() override;

    std::optional<PcKey> peekKey() override;
    PcKey readKey() override;
    void refresh() override;
    int inputFd() const override { return inner_->inputFd(); }
    void inputMayBeWaiting() override;
    bool keysMayCome() override { return publisher_->keysMayCome() || inner_->keysMayCome(); }
    bool holdsKey() const override { return publisher_->hasKey() || inner_->holdsKey(); }
    void suspend() override;
    void resume() override;
    void bell() override;
    bool headless() const override { return inner_->headless(); }
    void release() override;
    int terminalRows() const override { return inner_->terminalRows(); }
    int terminalCols() const override { return inner_->terminalCols(); }
    void tellSysop(std::string_view line) override { inner_->tellSysop(line); }
    ConsolePublisher* publisher() override { return publisher_.get(); }

private:
    void keepDrawing();
    // The console behind is given the picture before anything of it may be drawn.
    void handOver();

    std::unique_ptr<Console> inner_;
    std::unique_ptr<ConsolePublisher> publisher_;
};

}  // namespace hw
