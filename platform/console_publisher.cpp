/*
 * Serves the console's picture to watchers over a Unix socket and queues the keys they send back.
 * open() puts a listening socket and a timer into one epoll set, whose descriptor the door waits
 * on. Each serve() then takes new connections, reads what came in, starts those that said what
 * they want, and sends status and picture at a limited rate. Attached watchers share one reference
 * picture, shown_, so a single encoded frame of differences suits them all. close() catches
 * everyone up a last time, waits briefly and removes the socket.
 */
#include "platform/console_publisher.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/unix_socket.h"

namespace hw {

using watch::Frame;

// The stage only moves forward: Greeting until a valid hello, Ready until start() has run, then
// Listing (status only) or Attached (picture, bells and status, with keys accepted).
struct ConsolePublisher::Watcher {
    explicit Watcher(FileHandle fd, std::int64_t now) : link(std::move(fd)), since(now) {}
    enum class Stage { Greeting, Ready, Listing, Attached };
    WatchConnection link;
    Stage stage = Stage::Greeting;
    watch::Want want = watch::Want::Status;
    std::int64_t since;
    bool watchingWrites = false;  // its socket is in the epoll set for room to write
};

namespace {

void epollAdd(int epoll, int fd, std::uint32_t events)
{
    epoll_event e{};
    e.events = events;
    e.data.fd = fd;
    ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &e);
}

void epollChange(int epoll, int fd, std::uint32_t events)
{
    epoll_event e{};
    e.events = events;
    e.data.fd = fd;
    ::epoll_ctl(epoll, EPOLL_CTL_MOD, fd, &e);
}

// Keys that carry a character match on it alone, whatever their scan codes; keys without one (ch
// 0) match on the scan code.
bool sameKey(PcKey a, PcKey b) { return a.ch == 0 ? a.scan == b.scan && b.ch == 0 : a.ch == b.ch; }

}  // namespace

ConsolePublisher::ConsolePublisher(Clock& clock, std::string folder, unsigned fileMode)
    : clock_(clock), folder_(std::move(folder)), fileMode_(fileMode)
{
}

ConsolePublisher::~ConsolePublisher()
{
    // With no newer picture at hand the last one sent stands in: close() finds no differences, but
    // still sends the ended status and removes the socket file.
    if (serving()) close(shown_);
}

std::string ConsolePublisher::open(int node)
{
    if (serving()) return {};
    node_ = node;
    path_ = folder_ + "/" + watch::socketName(node);
    ListeningSocket s = listenAt(folder_, path_, fileMode_);
    if (!s.fd) {
        failed_ = true;
        return s.error;
    }
    FileHandle epoll(::epoll_create1(EPOLL_CLOEXEC));
    // Non-blocking, so that the read in clearTimer() returns at once when the timer has not run
    // out.
    FileHandle timer(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    if (!epoll || !timer) {
        // The socket file exists by now, and close() would not remove it, since serving() is still
        // false.
        removeSocketFile(path_, s.device, s.inode);
        failed_ = true;
        return "cannot watch the console's socket";
    }
    // The set is only one descriptor to wait on: serve() never asks which member woke it, but
    // looks at everything.
    epollAdd(epoll.get(), s.fd.get(), EPOLLIN);
    epollAdd(epoll.get(), timer.get(), EPOLLIN);
    // The members are filled only after every step has succeeded, because serving() goes by
    // listen_ alone.
    listen_ = std::move(s.fd);
    device_ = s.device;
    inode_ = s.inode;
    epoll_ = std::move(epoll);
    timer_ = std::move(timer);
    return {};
}

void ConsolePublisher::setStatusSource(std::function<watch::NodeStatus()> source)
{
    source_ = std::move(source);
    lastPullMs_ = 0;
    if (!watchers_.empty()) pullStatus(true);
}

void ConsolePublisher::dropStatusSource()
{
    if (source_) status_ = source_();
    source_ = nullptr;
}

std::size_t ConsolePublisher::watchers() const
{
    // A watcher in Ready has said what it wants, but counts only once start() has dealt with it.
    return static_cast<std::size_t>(std::count_if(watchers_.begin(), watchers_.end(), [](const auto& w) {
        return w->stage == Watcher::Stage::Listing || w->stage == Watcher::Stage::Attached;
    }));
}

bool ConsolePublisher::anyAttached() const
{
    return std::any_of(watchers_.begin(), watchers_.end(),
                       [](const auto& w) { return w->stage == Watcher::Stage::Attached; });
}

void ConsolePublisher::acceptWatchers()
{
    for (;;) {
        FileHandle fd(::accept4(listen_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd) return;  // none waiting (or the system refused this one: it may try again)
        const std::optional<uid_t> peer = peerUser(fd.get());
        const uid_t own = ownUser();
        std::string refusal;
        // A peer whose user cannot be found out is refused like a stranger. The limit below counts
        // connections still in Greeting too.
        if (!peer || (*peer != own && *peer != 0))
            refusal = (own == 0 ? std::string("Only root") : "Only " + userName(own) + " (the user the door runs as) and root") +
                      " may watch node " + std::to_string(node_) + ".";
        else if (watchers_.size() >= kMostWatchers)
            refusal = "Node " + std::to_string(node_) + " has as many watchers as it takes (" +
                      std::to_string(kMostWatchers) + ").";
        if (!refusal.empty()) {
            // One line and the end: nothing of the screen.
            WatchConnection no(std::move(fd));
            no.send(Frame::Refused, refusal);
            // Written out here because the connection ends with this scope and never reaches
            // writeAll().
            no.writeOut();
            continue;
        }
        auto w = std::make_unique<Watcher>(std::move(fd), clock_.millis());
        w->link.send(Frame::Hello, watch::doorHello(node_));
        epollAdd(epoll_.get(), w->link.fd(), EPOLLIN);
        watchers_.push_back(std::move(w));
    }
}

// Acts on each complete frame according to the watcher's stage. A dropped watcher stays in
// watchers_ until dropGone(), so callers may loop over the list while calling this.
void ConsolePublisher::readFrom(Watcher& w)
{
    // A watcher that went still has what it sent before taken.
    w.link.readIn();
    while (auto f = w.link.next()) {
        switch (f->type) {
        case Frame::Hello: {
            const auto hello = watch::readHello(f->payload);
            // A hello counts once, with this very version and a known want; a second one ends the
            // connection.
            if (w.stage != Watcher::Stage::Greeting || !hello || hello->version != watch::kVersion ||
                (hello->value != static_cast<int>(watch::Want::Status) &&
                 hello->value != static_cast<int>(watch::Want::Console))) {
                w.link.drop();
                return;
            }
            w.want = static_cast<watch::Want>(hello->value);
            w.stage = Watcher::Stage::Ready;
            break;
        }
        case Frame::Key:
            if (w.stage == Watcher::Stage::Attached) {
                const auto key = watch::readKey(f->payload);
                if (!key) break;
                const bool refused =
                    std::any_of(refused_.begin(), refused_.end(), [&](PcKey r) { return sameKey(r, *key); });
                // With 32 keys waiting the new key is lost, not the oldest. Refused keys are left
                // out silently and the watcher stays connected.
                if (!refused && keys_.size() < kMostKeys) keys_.push_back(*key);
            }
            break;
        case Frame::Detach:
            w.link.drop();
            return;
        default:
            break;  // a frame of a later version
        }
    }
    // More than a frame can hold, unfinished: not a watcher.
    if (w.link.partial() > 3 + watch::kMostPayload) w.link.drop();
}

void ConsolePublisher::start(Watcher& w, const VideoMemory& picture)
{
    if (w.want == watch::Want::Console) {
        // Those attached already catch up first, so that one picture stands for all.
        sendPicture(picture, true);
        // Needed even when sendPicture() returned early because nobody was attached: the next
        // differences must start from the picture this watcher gets.
        shown_ = picture;
        w.link.send(Frame::Picture, watch::picturePayload(picture));
        lastFrameMs_ = clock_.millis();
        // Set only now, so that the catch-up differences above did not go to a watcher with no
        // picture to apply them to.
        w.stage = Watcher::Stage::Attached;
    } else {
        w.stage = Watcher::Stage::Listing;
    }
    // This sends nothing when the status has not changed, so the separate send below is what gives
    // a new watcher its first status.
    pullStatus(true);
    w.link.send(Frame::Status, watch::statusPayload(status_));
}

void ConsolePublisher::pullStatus(bool now)
{
    const std::int64_t ms = clock_.millis();
    // Unless forced, the source is asked at most once every kFrameMs; without a source the stored
    // status stands.
    if (!source_ || (!now && ms - lastPullMs_ < kFrameMs)) return;
    lastPullMs_ = ms;
    watch::NodeStatus s = source_();
    if (s == status_) return;
    status_ = std::move(s);
    std::string frame;
    watch::putFrame(frame, Frame::Status, watch::statusPayload(status_));
    for (auto& w : watchers_)
        if (w->stage == Watcher::Stage::Listing || w->stage == Watcher::Stage::Attached) w->link.sendEncoded(frame);
}

void ConsolePublisher::sendPicture(const VideoMemory& picture, bool force)
{
    if (!anyAttached()) return;
    const std::int64_t now = clock_.millis();
    // The cursor's visibility is compared apart from the generation, so a change in either one is
    // enough for a frame.
    const bool changed = picture.generation() != shown_.generation() ||
                         picture.cursorVisible() != shown_.cursorVisible();
    if (!changed) return;
    if (!force && now - lastFrameMs_ < kFrameMs) {
        // With the last frame at 1000 ms and now 1015, the timer gets the remaining 25 ms. shown_
        // stays as it was, so the later frame covers everything changed in between.
        armTimer(kFrameMs - (now - lastFrameMs_));
        return;
    }
    lastFrameMs_ = now;
    const auto cells = watch::cellsPayload(shown_, picture);
    // Taken over even when there are no cells to send, so that the same generation is not compared
    // again next time.
    shown_ = picture;
    if (!cells) return;
    std::string frame;
    watch::putFrame(frame, Frame::Cells, *cells);
    for (auto& w : watchers_)
        if (w->stage == Watcher::Stage::Attached) w->link.sendEncoded(frame);
}

void ConsolePublisher::serve(const VideoMemory& picture)
{
    if (!serving()) return;
    // Cleared first, so that sendPicture() below can arm it anew if a frame is still too early.
    clearTimer();
    acceptWatchers();
    if (watchers_.empty()) return;
    const std::int64_t now = clock_.millis();
    for (auto& w : watchers_) {
        readFrom(*w);
        if (w->stage == Watcher::Stage::Greeting && now - w->since > kHelloWithinMs) w->link.drop();
    }
    // Must come before start(): a watcher can say hello and detach in one reading, and would
    // otherwise be Ready and gone.
    dropGone();
    for (auto& w : watchers_)
        if (w->stage == Watcher::Stage::Ready) start(*w, picture);
    pullStatus(false);
    sendPicture(picture, false);
    writeAll();
}

void ConsolePublisher::look()
{
    if (!serving() || watchers_.empty()) return;
    // A look is asked for at every line the door shows: only every so many asks is the
    // clock read, the coarse one, which answers without a system call.
    if (!lookNow_ && ++asksSinceLook_ < kAsksPerLook) return;
    // Asks 1 to 31 return above and the 32nd gets here. The count starts over even if the clock
    // then says it is too early for a look.
    asksSinceLook_ = 0;
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    const std::int64_t now = static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
    if (!lookNow_ && now - lastLookMs_ < kLookIntervalMs) return;
    lookNow_ = false;
    lastLookMs_ = now;
    for (auto& w : watchers_)
        if (w->stage == Watcher::Stage::Attached) readFrom(*w);
    dropGone();
}

bool ConsolePublisher::keysMayCome() const
{
    if (!keys_.empty()) return true;
    if (!serving() || watchers_.empty()) return false;
    if (lookNow_) return true;
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    const std::int64_t now = static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
    // Goes by time alone. peekKey() may still put its look off by counting asks, so true promises
    // no key.
    return now - lastLookMs_ >= kLookIntervalMs;
}

std::optional<PcKey> ConsolePublisher::peekKey()
{
    // The sockets are read only when the queue is empty; queued keys are handed out first.
    if (keys_.empty()) look();
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
}

PcKey ConsolePublisher::readKey()
{
    // Does not look at the sockets itself: peekKey() or serve() must have brought the key in.
    if (keys_.empty()) return {};
    const PcKey k = keys_.front();
    keys_.pop_front();
    return k;
}

void ConsolePublisher::bell()
{
    std::string frame;
    // Not held to the frame rate, so a bell can go out ahead of picture changes still waiting for
    // their frame.
    watch::putFrame(frame, Frame::Bell, {});
    for (auto& w : watchers_)
        if (w->stage == Watcher::Stage::Attached) w->link.sendEncoded(frame);
}

void ConsolePublisher::writeAll()
{
    for (auto& w : watchers_) {
        w->link.writeOut();
        // Judged after writing, so only what the socket would not take counts against the watcher.
        if (w->link.unsent() > kMostUnsent) w->link.drop();
        watchWrites(*w);
    }
    dropGone();
}

// A watcher with bytes waiting wakes the door when its socket has room again.
void ConsolePublisher::watchWrites(Watcher& w)
{
    // Room to write is watched only while bytes wait; a socket with room is nearly always writable
    // and would keep waking the door.
    const bool want = w.link.unsent() > 0 && !w.link.gone();
    if (want == w.watchingWrites) return;
    w.watchingWrites = want;
    epollChange(epoll_.get(), w.link.fd(), want ? EPOLLIN | EPOLLOUT : EPOLLIN);
}

void ConsolePublisher::dropGone()
{
    // Closing a descriptor takes it out of the epoll set.
    std::erase_if(watchers_, [](const auto& w) { return w->link.gone(); });
}

void ConsolePublisher::armTimer(std::int64_t ms)
{
    if (timerArmed_) return;
    itimerspec t{};
    t.it_value.tv_sec = ms / 1000;
    // The extra nanosecond keeps the value above zero, since a zero time would disarm the timer
    // instead. 25 ms becomes 25,000,001 ns.
    t.it_value.tv_nsec = (ms % 1000) * 1'000'000L + 1;
    ::timerfd_settime(timer_.get(), 0, &t, nullptr);
    timerArmed_ = true;
}

void ConsolePublisher::clearTimer()
{
    if (!timerArmed_) return;
    std::uint64_t expirations;
    // Reading takes back the expiry, which would otherwise keep the epoll descriptor readable; the
    // zero setting below stops a timer that has not run out yet.
    [[maybe_unused]] const ssize_t n = ::read(timer_.get(), &expirations, sizeof expirations);
    const itimerspec off{};
    ::timerfd_settime(timer_.get(), 0, &off, nullptr);
    timerArmed_ = false;
}

void ConsolePublisher::close(const VideoMemory& picture)
{
    if (!serving()) return;
    // A last reading, so that a watcher whose hello has only just arrived still gets the picture
    // and the ending.
    for (auto& w : watchers_) readFrom(*w);
    dropGone();
    for (auto& w : watchers_)
        if (w->stage == Watcher::Stage::Ready) start(*w, picture);
    dropStatusSource();
    // Forced, because no later serve() would send a frame held back by the rate.
    sendPicture(picture, true);
    status_.ended = true;
    std::string frame;
    watch::putFrame(frame, Frame::Status, watch::statusPayload(status_));
    for (auto& w : watchers_)
        if (w->stage == Watcher::Stage::Listing || w->stage == Watcher::Stage::Attached) w->link.sendEncoded(frame);

    // The last picture is worth a moment, never more.
    const std::int64_t until = clock_.millis() + kGoodbyeMs;
    for (;;) {
        std::vector<pollfd> waiting;
        for (auto& w : watchers_) {
            // A watcher for which writeOut() returns false is not waited for.
            if (w->link.writeOut() && w->link.unsent() > 0) waiting.push_back({w->link.fd(), POLLOUT, 0});
        }
        const std::int64_t left = until - clock_.millis();
        // The time left shrinks each round: if the first poll returns after 120 ms, the next may
        // last 180 at most.
        if (waiting.empty() || left <= 0) break;
        ::poll(waiting.data(), waiting.size(), static_cast<int>(left));
    }
    // Keys already queued are kept, and peekKey() still hands them out afterwards.
    watchers_.clear();
    removeSocketFile(path_, device_, inode_);
    // Makes serving() false, so that a second close(), such as the destructor's, does nothing.
    listen_ = FileHandle();
    timer_ = FileHandle();
    epoll_ = FileHandle();
    timerArmed_ = false;
}

}  // namespace hw
