/*
 * Runs a program in this process against a queued script that plays the keyboard, the caller and
 * the clock's idle time. The builder calls such as expect() and send() only append steps;
 * runProgram() resets the state of the last run, enters the rig's directory, builds the platform
 * and calls the program. The program itself then drives the script, because its looks at the
 * keyboard or line and its idle waits call pump(), which carries out steps until one has to wait.
 * A step unmet for too long throws RigStall back to runProgram(), which finally checks the
 * remaining steps and empties the script.
 */
#include "tests/rig/door_rig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "screenkit/door_context.h"
#include "door/run_door.h"
#include "platform/uart.h"

namespace hw {

namespace {

constexpr long long kStallMs = 600'000;      // an expect not met after ten virtual minutes
constexpr long long kAfterScriptMs = 1'800'000;  // a door still going half an hour after the script

std::string printable(const std::string& s)
{
    std::string out;
    // The bytes are taken as unsigned so that 0xDB prints as \xdb; as a negative char it would be
    // widened and overrun the four characters meant for it.
    for (unsigned char c : s) {
        if (c == 27) out += "ESC";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c < 32 || c > 126) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else out += static_cast<char>(c);
    }
    return out;
}

}  // namespace


// The local console of a call in the rig: video memory and a keyboard fed by the script.
class ScriptConsole final : public Console {
public:
    explicit ScriptConsole(DoorRig& rig) : rig_(rig)
    {
        // What the tap delivers is the text that expect() searches; expectRow() and expectScreen()
        // look at video memory instead.
        teletype().setTap([this](std::string_view bytes) { rig_.transcript_.append(bytes); });
    }
    std::optional<PcKey> peekKey() override
    {
        // The script moves first, so keys that have just become due are seen by this same look.
        // The key stays queued until readKey() takes it.
        rig_.pump();
        if (rig_.keys_.empty()) return std::nullopt;
        return withCapsLock(rig_.keys_.front(), capsLock());
    }
    PcKey readKey() override
    {
        // Does not move the script on: it takes what is already queued, or returns an empty key
        // when nothing is. Caps Lock is applied here, at reading time, and not when the key was
        // queued.
        if (rig_.keys_.empty()) return {};
        PcKey k = rig_.keys_.front();
        rig_.keys_.pop_front();
        return withCapsLock(k, capsLock());
    }
    bool headless() const override { return rig_.headless_; }
    void tellSysop(std::string_view line) override { rig_.sysopNotes_.emplace_back(line); }
    void refresh() override
    {
        if (rig_.onRefresh_) rig_.onRefresh_();
    }

private:
    DoorRig& rig_;
};

// The caller's end of the serial line: what the script sends arrives, what the UART
// hands on is kept, and the carrier is there until the script hangs up.
class ScriptLine final : public Line {
public:
    explicit ScriptLine(DoorRig& rig) : rig_(rig) {}
    std::size_t receive(char* into, std::size_t size) override
    {
        rig_.pump();
        // Hands over at most size bytes and keeps the rest: with ten waiting and room for four,
        // six remain for the next call.
        const std::size_t n = std::min(size, rig_.callerInput_.size());
        rig_.callerInput_.copy(into, n);
        rig_.callerInput_.erase(0, n);
        return n;
    }
    void send(std::string_view bytes) override
    {
        // Bytes sent after the hang-up are dropped, so expectCaller() cannot be met by text the
        // caller would no longer have received.
        if (!rig_.hungUp_) rig_.callerTranscript_.append(bytes);
    }
    void flush(int) override {}
    std::size_t pending() const override { return 0; }
    ModemLines modemLines() override
    {
        ModemLines m;
        m.dcd = !rig_.hungUp_;
        return m;
    }
    // As a socket, whose hang-up and bytes wake a wait, unless the test asks for a line
    // that must be looked at every second.
    bool needsTimedLooks() const override { return rig_.lineLooksEverySecond_; }

private:
    DoorRig& rig_;
};

DoorRig::DoorRig() : ownsDir_(true), waiter_(clock_)
{
    // mkdtemp() writes the chosen name over the X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/hwrig.XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) throw std::runtime_error("mkdtemp failed");
    dir_ = made;
    // While the program waits it does not look at its keyboard, so the waiter must move the script
    // on or nothing would ever arrive to end the wait.
    waiter_.setOnIdle([this] { pump(); });
    waiter_.setInputWaiting([this] { return inputWaiting(); });
}

// Works in a directory that belongs to the caller and leaves it in place on destruction.
DoorRig::DoorRig(std::string existingDir) : dir_(std::move(existingDir)), ownsDir_(false), waiter_(clock_)
{
    waiter_.setOnIdle([this] { pump(); });
    waiter_.setInputWaiting([this] { return inputWaiting(); });
}

DoorRig::~DoorRig()
{
    if (ownsDir_) {
        // The form with an error code does not throw on a failed removal, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

void DoorRig::writeFile(const std::string& name, const std::string& bytes)
{
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
}

std::string DoorRig::readFile(const std::string& name) const
{
    // A file that cannot be opened reads as an empty string; fileExists() tells the two apart.
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool DoorRig::fileExists(const std::string& name) const { return std::filesystem::exists(dir_ + "/" + name); }

void DoorRig::writeDoor(const ConfigFile& config, const DropFile& drop)
{
    writeFile("HEARTWYN.CFG", config.text());
    writeFile("DOOR.SYS", drop.text());
}

DoorRig& DoorRig::expect(std::string text)
{
    // The fields are kind, text, keys, milliseconds, row and, for act(), the action; a kind leaves
    // those it does not use empty or zero.
    steps_.push_back({Step::Expect, std::move(text), {}, 0, 0});
    return *this;
}

DoorRig& DoorRig::send(std::string keys)
{
    Step s{Step::Keys, {}, {}, 0, 0};
    for (unsigned char c : keys) s.keys.push_back(charKey(c));
    steps_.push_back(std::move(s));
    return *this;
}

DoorRig& DoorRig::key(unsigned char scanCode)
{
    steps_.push_back({Step::Keys, {}, {extendedKey(scanCode)}, 0, 0});
    return *this;
}

DoorRig& DoorRig::idle(int seconds)
{
    steps_.push_back({Step::Idle, {}, {}, seconds * 1000LL, 0});
    return *this;
}

DoorRig& DoorRig::expectRow(int row, std::string text)
{
    steps_.push_back({Step::Row, std::move(text), {}, 0, row});
    return *this;
}

DoorRig& DoorRig::expectScreen(std::string text)
{
    steps_.push_back({Step::Screen, std::move(text), {}, 0, 0});
    return *this;
}

DoorRig& DoorRig::act(std::function<void()> action)
{
    steps_.push_back({Step::Act, {}, {}, 0, 0, std::move(action)});
    return *this;
}

DoorRig& DoorRig::settle()
{
    steps_.push_back({Step::Settle, {}, {}, 0, 0});
    return *this;
}

bool DoorRig::screenShows(const std::string& text) const
{
    // The text must lie within one row; a phrase that wraps onto the next is not found.
    for (int r = 1; r <= kScreenRows; ++r)
        if (screenRow(r).find(text) != std::string::npos) return true;
    return false;
}

DoorRig& DoorRig::callerSend(std::string bytes)
{
    steps_.push_back({Step::CallerBytes, std::move(bytes), {}, 0, 0});
    return *this;
}

DoorRig& DoorRig::expectCaller(std::string text)
{
    steps_.push_back({Step::CallerExpect, std::move(text), {}, 0, 0});
    return *this;
}

DoorRig& DoorRig::hangUp()
{
    steps_.push_back({Step::HangUp, {}, {}, 0, 0});
    return *this;
}

// Carries out as many steps as it can and returns at the first that must wait, leaving next_ on it
// so that the next call tries it again.
void DoorRig::pump()
{
    const long long now = clock_.millis();
    while (next_ < steps_.size()) {
        Step& s = steps_[next_];
        switch (s.kind) {
        case Step::Expect:
        case Step::CallerExpect: {
            const bool caller = s.kind == Step::CallerExpect;
            const std::string& seen = caller ? callerTranscript_ : transcript_;
            std::size_t& from = caller ? callerCursor_ : cursor_;
            const auto at = seen.find(s.text, from);
            if (at == std::string::npos) {
                // The stall time runs from the first look that found the step unmet and is cleared
                // once it is met, so each expectation has its own ten minutes.
                if (!stallSince_) stallSince_ = now;
                if (now - *stallSince_ > kStallMs)
                    fail(std::string(caller ? "for the caller to receive" : "waiting for") + " \"" +
                         printable(s.text) + "\"");
                return;
            }
            // The search resumes behind the match, so the same text must appear again to meet a
            // second expect. In "Name: Name: " the first "Name:" moves the cursor to 5 and the
            // second is found at 6. Console and caller keep separate cursors.
            from = at + s.text.size();
            stallSince_.reset();
            break;
        }
        case Step::Screen:
            if (!screenShows(s.text)) {
                if (!stallSince_) stallSince_ = now;
                if (now - *stallSince_ > kStallMs) fail("waiting for the screen to show \"" + printable(s.text) + "\"");
                return;
            }
            stallSince_.reset();
            break;
        case Step::Act: s.action(); break;
        case Step::Settle:
            // readKey() removes keys as it hands them out, so an empty queue means that everything
            // sent so far has been read.
            if (!keys_.empty()) return;
            break;
        case Step::CallerBytes: callerInput_ += s.text; break;
        case Step::HangUp: hungUp_ = true; break;
        case Step::Keys:
            keys_.insert(keys_.end(), s.keys.begin(), s.keys.end());
            break;
        case Step::Idle:
            // The deadline is set when the step is first reached, not when it was queued: idle(5)
            // reached at 12000 ms ends at 17000. Clearing it afterwards lets the next idle step
            // set its own.
            if (!idleUntil_) idleUntil_ = now + s.ms;
            if (now < *idleUntil_) return;
            idleUntil_.reset();
            break;
        // A row is checked once, at this moment, without waiting. A mismatch is noted and the
        // script goes on, so put an expect() first if the row may not be drawn yet.
        case Step::Row: checkRow(s); break;
        }
        ++next_;
    }
    // Steps that wait clear stallSince_ when met, so here it starts afresh and times how long the
    // program runs on after the script.
    if (!stallSince_) stallSince_ = now;
    if (now - *stallSince_ > kAfterScriptMs) fail("the script ended but the call went on");
}

void DoorRig::checkRow(const Step& s)
{
    const std::string row = screenRow(s.row);
    if (row.compare(0, s.text.size(), s.text) != 0)
        rowFailures_.push_back("row " + std::to_string(s.row) + " is \"" + printable(row) +
                               "\", expected it to start with \"" + printable(s.text) + "\"");
}

// The exception unwinds through the running program, which is how a stalled call is ended from
// inside one of its own waits.
void DoorRig::fail(const std::string& what) { throw RigStall{what}; }

int DoorRig::run(const std::string& configArgument)
{
    std::unique_ptr<DoorContext> ignored;
    return run(configArgument, ignored);
}

int DoorRig::run(const std::string& configArgument, std::unique_ptr<DoorContext>& keep)
{
    return runProgram([&](Platform& platform) {
        // The context goes to the caller's pointer and outlives the call, so a test can inspect it
        // after the program has returned.
        keep = std::make_unique<DoorContext>(platform);
        const int code = runDoor(*keep, configArgument);
        callLine_ = keep->kit.callLine;
        callFound_ = keep->kit.callFound;
        // One note that merely repeats callFound_ is taken out, which leaves the others for the
        // test to compare. If it was never told, nothing is removed.
        const auto told = std::find(sysopNotes_.begin(), sysopNotes_.end(), "heartwynder: " + callFound_);
        if (told != sysopNotes_.end()) sysopNotes_.erase(told);
        return code;
    });
}

int DoorRig::runProgram(const std::function<int(Platform&)>& entry)
{
    char here[4096];
    previousDir_ = ::getcwd(here, sizeof here) ? here : ".";
    if (::chdir(dir_.c_str()) != 0) throw std::runtime_error("cannot enter " + dir_);
    // Clears what the last run left but not steps_, which by now holds the script for this one.
    transcript_.clear();
    cursor_ = 0;
    next_ = 0;
    stallSince_.reset();
    idleUntil_.reset();
    keys_.clear();
    rowFailures_.clear();
    sysopNotes_.clear();
    callLine_.clear();
    callFound_.clear();
    callerTranscript_.clear();
    callerCursor_ = 0;
    callerInput_.clear();
    hungUp_ = false;
    fittedPort_ = {};
    console_ = std::make_unique<ScriptConsole>(*this);
    ports_ = std::make_unique<PortBus>();
    ports_->setSerialWiring([this](const SerialRequest& r) -> std::unique_ptr<PortDevice> {
        // With no port fitted the request gets no device. Otherwise the request is kept for the
        // test, and the filter, when there is one, takes over the script's line and returns the
        // line the UART will use.
        if (!portFitted_) return nullptr;
        fittedPort_ = r;
        std::unique_ptr<Line> line = std::make_unique<ScriptLine>(*this);
        if (lineFilter_) line = lineFilter_(std::move(line));
        return std::make_unique<Uart>(r.base, std::move(line));
    });
    platform_ = std::make_unique<Platform>(Platform{clock_, *console_, waiter_, *ports_, processes_, speaker_, files_});

    // Stays -1 when the script stalls, since entry() then never returns a code.
    int code = -1;
    try {
        code = entry(*platform_);
    } catch (const RigStall& stall) {
        ADD_FAILURE() << "script stalled " << stall.what << "\nscreen:\n" << screen();
    }
    // What the transmitter still held reaches the caller.
    ports_->poll();
    // What the call showed after its last key poll (the farewell, say) is checked now.
    for (; next_ < steps_.size(); ++next_) {
        // The same matching as in pump(), but nothing more can appear, so an unmet expectation
        // ends the loop. Steps that need a running program, such as keys or an action, end it too,
        // while an idle step is simply passed over.
        const Step& s = steps_[next_];
        if (s.kind == Step::Expect || s.kind == Step::CallerExpect) {
            const bool caller = s.kind == Step::CallerExpect;
            const std::string& seen = caller ? callerTranscript_ : transcript_;
            std::size_t& from = caller ? callerCursor_ : cursor_;
            const auto at = seen.find(s.text, from);
            if (at == std::string::npos) break;
            from = at + s.text.size();
        } else if (s.kind == Step::HangUp) {
            hungUp_ = true;
        } else if (s.kind == Step::Row) {
            checkRow(s);
        } else if (s.kind == Step::Screen) {
            if (!screenShows(s.text)) break;
        } else if (s.kind == Step::Keys || s.kind == Step::CallerBytes || s.kind == Step::Act ||
                   s.kind == Step::Settle) {
            break;
        }
    }
    for (const std::string& f : rowFailures_) ADD_FAILURE() << f << "\nscreen:\n" << screen();
    if (next_ < steps_.size()) {
        // The step number counts from 0, so "step 3" is the fourth one queued.
        const Step& s = steps_[next_];
        ADD_FAILURE() << "the call ended (exit " << code << ") before the script: step " << next_ << " ("
                      << printable(s.text) << ")\nscreen:\n"
                      << screen();
    }
    // A script serves one run; the rig can then be given new steps and run again in the same
    // directory.
    steps_.clear();
    next_ = 0;
    if (::chdir(previousDir_.c_str()) != 0) {}
    return code;
}

int DoorRig::stalledSteps() const { return static_cast<int>(steps_.size() - next_); }

VideoMemory& DoorRig::video() { return console_->video(); }

// Before the first run there is no console, and a row reads as empty.
std::string DoorRig::screenRow(int row) const { return console_ ? console_->video().rowText(row) : std::string(); }

std::string DoorRig::screen() const
{
    std::string s;
    for (int r = 1; r <= kScreenRows; ++r) {
        // Trailing blanks are cut before the row is made printable, so failure messages stay
        // short.
        std::string row = screenRow(r);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        char num[8];
        std::snprintf(num, sizeof num, "%2d|", r);
        s += num + printable(row) + "\n";
    }
    return s;
}

}  // namespace hw
