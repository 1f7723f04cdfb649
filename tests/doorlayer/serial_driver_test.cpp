// The serial driver against the UART model, register by register.
#include <gtest/gtest.h>

#include "doorlayer/call_end.h"
#include "doorlayer/serial_driver.h"
#include "platform/uart.h"
#include "tests/doorlayer/kit_fixture.h"
#include "tests/support/case_names.h"

namespace hw {
namespace {

// A line whose far end the test plays.
struct MemoryLineState {
    std::string incoming, sent;
    bool dcd = true, cts = true, dtr = false, rts = false;
    long speed = 0;
    // Counted down by refreshModemLines and acted on when it reaches 0. The starting -1 never
    // counts, so CTS then stays as the test set it.
    int ctsRaisedAfter = -1;  // refreshes before a low CTS comes up again
    int dcdDroppedAfter = -1; // refreshes before the carrier goes
    std::size_t room = Line::kAnyAmount;  // what the line lets be queued ahead
    bool takesNothing = false;            // a far end that stopped reading
    Clock* clock = nullptr;               // the waits of a line that takes nothing pass on it
};

// Keeps its state by reference, so a test can change the line or read what was sent while the Uart
// owns this object. Bytes move in two steps, from send into queued_ and from flush into the
// state's sent text.
class MemoryLine final : public Line {
public:
    explicit MemoryLine(MemoryLineState& s) : s_(s) {}
    std::size_t receive(char* into, std::size_t size) override
    {
        // Hands over at most size bytes and leaves the rest for a later call, so a long arrival
        // may need several polls.
        const std::size_t n = std::min(size, s_.incoming.size());
        s_.incoming.copy(into, n);
        s_.incoming.erase(0, n);
        return n;
    }
    void send(std::string_view bytes) override { queued_.append(bytes); }
    void flush(int waitMs) override
    {
        // A stalled line keeps its queue and lets the whole wait pass on the test's clock, which
        // is how a timeout can be reached without real waiting.
        if (s_.takesNothing) {
            if (s_.clock) s_.clock->sleepFor(waitMs);
            return;
        }
        s_.sent += queued_;
        queued_.clear();
    }
    std::size_t pending() const override { return queued_.size(); }
    std::size_t room() override
    {
        if (s_.takesNothing) return 0;
        // Room shrinks by what is queued: with 16 allowed and 10 queued, 6 are left. The min stops
        // the unsigned subtraction from wrapping when more is queued than allowed, and an
        // unlimited line stays unlimited.
        return s_.room == kAnyAmount ? kAnyAmount : s_.room - std::min(s_.room, queued_.size());
    }
    ModemLines modemLines() override { return {s_.dcd, s_.cts, true, false}; }
    void refreshModemLines(int waitMs) override
    {
        // Time passes only while CTS is low, and it is judged before the countdown, so the refresh
        // that raises CTS still costs its wait.
        if (s_.clock && !s_.cts) s_.clock->sleepFor(waitMs);
        // With a count of 3 the third refresh raises CTS; the count then rests at 0 and does not
        // fire again.
        if (s_.ctsRaisedAfter > 0 && --s_.ctsRaisedAfter == 0) s_.cts = true;
        if (s_.dcdDroppedAfter > 0 && --s_.dcdDroppedAfter == 0) s_.dcd = false;
    }
    void setModemControl(bool dtr, bool rts) override
    {
        // Only recorded, so that tests can check which control lines the driver left up at the far
        // end.
        s_.dtr = dtr;
        s_.rts = rts;
    }
    void setSpeed(long bps) override { s_.speed = bps; }

private:
    MemoryLineState& s_;
    std::string queued_;
};

class SerialDriverTest : public ::testing::Test {
protected:
    // Puts a UART model over eight ports from base, joined to the test's line. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void fit(std::uint16_t base, int irq)
    {
        ASSERT_TRUE(f.ports.attach(std::make_unique<Uart>(base, std::make_unique<MemoryLine>(line)), base, 8, irq));
    }
    // COM1 open as the door opens it.
    void open(std::int32_t speed = 38400)
    {
        fit(0x3F8, 4);
        // COMINIT comes first because COMPARAMS works on the registers and the speed that it
        // stores in the driver.
        ASSERT_EQ(COMINIT(f.kit, 0, speed, 0, 0), 0);
        ASSERT_EQ(COMPARAMS(f.kit, 0, 8), 0);
        f.kit.session.localMode = 0;
    }
    // Bytes arrive from the caller and the program passes an interrupt point.
    void arrive(const std::string& bytes)
    {
        line.incoming += bytes;
        while (!line.incoming.empty()) f.ports.poll();
        // The line is empty by now, but this gives the driver one more interrupt point for bytes
        // that may still be on their way to the ring.
        f.ports.poll();
    }
    // Runs an operation that must end the call and returns the exit code carried by the exception.
    // If the operation returns normally, the failure is recorded here and Leave is returned only
    // because a value is needed.
    ExitCode endOf(const std::function<void()>& op)
    {
        try {
            op();
        } catch (const CallEnd& e) {
            return e.code;
        }
        ADD_FAILURE() << "the call went on";
        return ExitCode::Leave;
    }
    std::uint8_t in(int port) { return f.ports.inp(static_cast<std::uint16_t>(port)); }

    KitFixture f;
    MemoryLineState line;
};

// One row of the COMINIT table: the arguments passed, where the UART model really sits, and what
// must come out. Keeping uartAt apart from base lets a row ask for an address where nothing
// answers.
struct InitCase {
    const char* what;
    int portIndex, irq, base;
    std::uint16_t uartAt;
    int uartIrq;
    int result;
    std::uint16_t usedBase;
    // For IRQ 0 to 7 the vector is 8 plus the IRQ and the mask bit is 1 shifted left by it: IRQ 4
    // gives 0x0C and 0x10.
    std::uint8_t vector, maskBit;
};

class ComInit : public SerialDriverTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(ComInit, ChoosesThePortsVectorAndMask)
{
    const InitCase& c = GetParam();
    fit(c.uartAt, c.uartIrq);
    bool oldHandlerRan = false;
    // A recognisable handler is planted before COMINIT takes the vector, so that the end of the
    // test can tell whether COMDONE put it back.
    f.ports.setInterruptVector(c.vector, [&] { oldHandlerRan = true; });
    const std::uint8_t maskBefore = in(0x21);
    ASSERT_EQ(COMINIT(f.kit, c.portIndex, 2400, c.irq, c.base), c.result);
    const SerialDriver& d = f.kit.serial;
    if (c.result != 0) {
        // A refusal must leave no trace: the driver is not marked installed, the interrupt mask is
        // as before and the modem control register still reads 0.
        EXPECT_EQ(d.installed, 0);
        EXPECT_EQ(in(0x21), maskBefore);
        EXPECT_EQ(in(c.uartAt + 4), 0) << "the UART was touched";
        return;
    }
    EXPECT_EQ(d.base, c.usedBase);
    EXPECT_EQ(d.vector, c.vector);
    EXPECT_EQ(d.installed, 1);
    // A cleared bit in the interrupt controller's mask lets that IRQ through, so installing clears
    // exactly one bit and leaves the others alone.
    EXPECT_EQ(in(0x21), maskBefore & ~c.maskBit);
    EXPECT_EQ(in(c.usedBase + 4), 0x0B);         // DTR, RTS, OUT2
    EXPECT_EQ(in(c.usedBase + 1), 0x01);         // received data only
    // The top two bits of the interrupt identification register read as set while the FIFO is
    // enabled.
    EXPECT_EQ(in(c.usedBase + 2) & 0xC0, 0xC0);  // FIFO on
    EXPECT_TRUE(line.dtr && line.rts);

    COMDONE(f.kit);
    EXPECT_EQ(in(c.usedBase + 4), 0x0B) << "DTR and RTS must stay up for the BBS";
    EXPECT_EQ(in(c.usedBase + 1), 0x00);
    EXPECT_EQ(in(c.usedBase + 2) & 0xC0, 0x00);
    // Releasing the port blocks its IRQ by setting the bit, even if it had been clear before
    // COMINIT.
    EXPECT_EQ(in(0x21), maskBefore | c.maskBit);
    EXPECT_TRUE(line.dtr && line.rts);
    f.ports.interruptVector(c.vector)();
    EXPECT_TRUE(oldHandlerRan) << "the saved vector is back";
}

// The first two ports ignore the IRQ and base passed in: the Com1 row passes 7 and 0x3E8 but must
// use IRQ 4 at 0x3F8. Ports 3 and 4 use the arguments. In the refused rows the vector only says
// where the old handler is planted, and usedBase and maskBit are not looked at.
INSTANTIATE_TEST_SUITE_P(
    Table, ComInit,
    ::testing::Values(InitCase{"Com1", 0, 7, 0x3E8, 0x3F8, 4, 0, 0x3F8, 0x0C, 0x10},
                      InitCase{"Com2IgnoresIrqAndBase", 1, 7, 0x3E8, 0x2F8, 3, 0, 0x2F8, 0x0B, 0x08},
                      InitCase{"Com3Irq5", 2, 5, 0x3E8, 0x3E8, 5, 0, 0x3E8, 0x0D, 0x20},
                      InitCase{"Com4Irq2", 3, 2, 0x2E8, 0x2E8, 2, 0, 0x2E8, 0x0A, 0x04},
                      InitCase{"Com4Irq7", 3, 7, 0x2E8, 0x2E8, 7, 0, 0x2E8, 0x0F, 0x80},
                      InitCase{"Com3Irq8Refused", 2, 8, 0x3E8, 0x3E8, 5, 1, 0, 0x10, 0},
                      InitCase{"Com3Irq1Refused", 2, 1, 0x3E8, 0x3E8, 5, 1, 0, 0x09, 0},
                      InitCase{"Com5Refused", 4, 5, 0x3E8, 0x3E8, 5, 1, 0, 0x0D, 0},
                      InitCase{"NoUartAtTheBase", 2, 5, 0x2E8, 0x3E8, 5, 1, 0, 0x0D, 0}),
    [](const auto& info) { return std::string(info.param.what); });

// The divisor is 115200 over the speed, so 2400 gives 48 and 300 gives 384. For 230400 integer
// division would give 0, and 1 is expected instead.
struct SpeedCase {
    std::int32_t speed;
    int divisor;
};

class ComParams : public SerialDriverTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ComParams, SetsTheDivisorAndEightBitsNoParity)
{
    open(GetParam().speed);
    EXPECT_EQ(in(0x3FB), 0x03);
    // With the top bit of the line control register set, the first two ports show the divisor
    // latch instead of data and interrupt enable. The register is put back afterwards to restore
    // normal access.
    f.ports.outp(0x3FB, 0x80);
    // Low byte first, then high: for 300 the ports read 0x80 and 0x01, which make 384.
    EXPECT_EQ(in(0x3F8) | in(0x3F9) << 8, GetParam().divisor);
    f.ports.outp(0x3FB, 0x03);
    // The far end must see the speed that the divisor really gives, so a request for 230400
    // arrives as 115200.
    EXPECT_EQ(line.speed, 115200 / GetParam().divisor);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ComParams,
                         ::testing::Values(SpeedCase{19200, 6}, SpeedCase{2400, 48}, SpeedCase{38400, 3},
                                           SpeedCase{300, 384}, SpeedCase{57600, 2}, SpeedCase{115200, 1},
                                           SpeedCase{230400, 1}),
                         [](const auto& i) { return std::to_string(i.param.speed) + "Bps"; });

TEST_F(SerialDriverTest, ComParamsRefusesBadArgumentsAndAMissingUart)
{
    fit(0x3F8, 4);
    ASSERT_EQ(COMINIT(f.kit, 0, 2400, 0, 0), 0);
    EXPECT_EQ(COMPARAMS(f.kit, 2, 8), 2);
    EXPECT_EQ(COMPARAMS(f.kit, 0, 9), 2);
    EXPECT_EQ(COMPARAMS(f.kit, 1, 7), 0);
    // Parity enable is 0x08 and even select 0x10, together 0x18; the 2 is the code for seven data
    // bits.
    EXPECT_EQ(in(0x3FB), 0x18 + 2);  // even parity, seven bits
    // One bit per second would need a divisor of 115200, which does not fit the sixteen-bit latch;
    // the result is 2, as for the other bad arguments.
    f.kit.serial.speed = 1;
    EXPECT_EQ(COMPARAMS(f.kit, 0, 8), 2);
    f.kit.serial.speed = 2400;
    // Moves the driver's register addresses to a place where no UART is attached, which must give
    // 1 rather than the 2 of a bad argument.
    f.kit.serial.base = f.kit.serial.rbr = 0x2E8;
    f.kit.serial.lsr = 0x2ED;
    f.kit.serial.lcr = 0x2EB;
    EXPECT_EQ(COMPARAMS(f.kit, 0, 8), 1);
}

TEST_F(SerialDriverTest, ReceivedBytesComeInAtTheNextInterruptPointOnly)
{
    open();
    line.incoming = "AB";
    EXPECT_EQ(COMEMPTY(f.kit), 1) << "the handler ran outside an interrupt point";
    f.ports.poll();
    EXPECT_EQ(COMEMPTY(f.kit), 0);
    EXPECT_EQ(COMPEEK(f.kit), 'A');
    EXPECT_EQ(COMREAD(f.kit), 'A');
    EXPECT_EQ(COMPEEK(f.kit), 'B');
    EXPECT_EQ(COMREAD(f.kit), 'B');
    // Reading an empty ring gives -1 and must not move tail, or the next byte to arrive would be
    // skipped. COMPEEK gives 0 instead, which a waiting zero byte would give too.
    const auto tail = f.kit.serial.tail;
    EXPECT_EQ(COMREAD(f.kit), -1);
    EXPECT_EQ(f.kit.serial.tail, tail);
    EXPECT_EQ(COMPEEK(f.kit), 0);
    EXPECT_EQ(in(0x20) & 0x10, 0) << "the handler ended its interrupt";
}

TEST_F(SerialDriverTest, ALocalKeyIsPeekedBeforeTheRing)
{
    open();
    arrive("x");
    f.press(scan::F5);
    // An extended key is reported as 256 plus its scan code, which keeps it apart from every byte
    // value.
    EXPECT_EQ(COMPEEK(f.kit), 256 + scan::F5);
    f.console.keys.clear();
    f.type("q");
    EXPECT_EQ(COMPEEK(f.kit), 'q');
    f.console.keys.clear();
    // The x is still there after the earlier peeks, since peeking takes nothing from the ring.
    EXPECT_EQ(COMPEEK(f.kit), 'x');
}

TEST_F(SerialDriverTest, TheRingWrapsAndKeepsOrder)
{
    open();
    std::string first(2000, 'a'), second;
    for (int i = 0; i < 1500; ++i) second.push_back(static_cast<char>('0' + i % 10));
    arrive(first);
    // Reading the first 2000 moves tail far into the ring, so the next 1500 bytes must run past
    // its end and go on from the start.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(COMREAD(f.kit), 'a');
    arrive(second);
    EXPECT_LT(f.kit.serial.head, f.kit.serial.tail) << "head did not wrap";
    std::string got;
    // Only a negative result ends the loop, so a zero byte is collected like any other.
    for (int b; (b = COMREAD(f.kit)) >= 0;) got.push_back(static_cast<char>(b));
    EXPECT_EQ(got, second);
}

TEST_F(SerialDriverTest, TwoThousandThreeHundredNinetyNineUnreadBytesAreKept)
{
    open();
    std::string bytes;
    // A pattern of period 251 makes a lost, doubled or moved byte show up in the comparison.
    for (int i = 0; i < 2401; ++i) bytes.push_back(static_cast<char>(i % 251));
    arrive(bytes);
    std::string got;
    for (int b; (b = COMREAD(f.kit)) >= 0;) got.push_back(static_cast<char>(b));
    // Of 2401 bytes the last two are dropped: when the ring is full, new bytes are lost and the
    // older ones stay.
    EXPECT_EQ(got, bytes.substr(0, 2399));
}

TEST_F(SerialDriverTest, SentBytesReachTheLineUnchangedAtTheInterruptPointAfterEachBurst)
{
    open();
    // The length is given because the text holds a zero byte, which would otherwise end it after
    // Hi.
    COMSENDSTR(f.kit, std::string("Hi\0\xff\r\n", 6));
    EXPECT_EQ(line.sent, std::string("Hi\0\xff\r\n", 6));
    COMSEND(f.kit, 7);
    EXPECT_EQ(line.sent, std::string("Hi\0\xff\r\n\a", 7));
}

TEST_F(SerialDriverTest, OutputLargerThanTheTransmitQueueIsNotLost)
{
    open();
    std::string big;
    // The extra 17 bytes leave a part-filled queue at the end, so the remainder is tested as well
    // as the full loads.
    for (std::size_t i = 0; i < 3 * Uart::kTransmitQueue + 17; ++i) big.push_back(static_cast<char>(i % 255));
    COMSENDSTR(f.kit, big);
    f.ports.poll();
    EXPECT_EQ(line.sent, big);
}

TEST_F(SerialDriverTest, SendingWaitsForClearToSend)
{
    open();
    line.cts = false;
    line.ctsRaisedAfter = 3;
    // Lets the UART model pick up the low CTS before the send; the countdown then raises it so
    // that the wait can end.
    f.ports.poll();
    COMSEND(f.kit, 'z');
    f.ports.poll();
    EXPECT_EQ(line.sent, "z");
}

TEST_F(SerialDriverTest, NothingIsSentBeforeTheDriverIsInstalled)
{
    // The UART is present but COMINIT is not called, so both sends must return quietly and their
    // bytes are dropped.
    fit(0x3F8, 4);
    COMSENDSTR(f.kit, "lost");
    COMSEND(f.kit, 'x');
    f.ports.poll();
    EXPECT_EQ(line.sent, "");
}

TEST_F(SerialDriverTest, EverySendAndReadTestsTheCarrier)
{
    const std::vector<std::pair<const char*, std::function<void(DoorKit&)>>> ops = {
        {"COMSEND", [](DoorKit& k) { COMSEND(k, 'x'); }},
        {"COMSENDSTR", [](DoorKit& k) { COMSENDSTR(k, "x"); }},
        {"COMREAD", [](DoorKit& k) { COMREAD(k); }},
        {"COMEMPTY", [](DoorKit& k) { COMEMPTY(k); }},
    };
    for (const auto& [name, op] : ops) {
        // Each operation gets its own fixture, because a lost carrier releases the port and ends
        // the call for whatever would follow.
        KitFixture g;
        MemoryLineState l;
        ASSERT_TRUE(g.ports.attach(std::make_unique<Uart>(0x3F8, std::make_unique<MemoryLine>(l)), 0x3F8, 8, 4));
        ASSERT_EQ(COMINIT(g.kit, 0, 2400, 0, 0), 0);
        g.kit.session.localMode = 0;
        l.dcd = false;
        // The drop has to pass through a poll before the driver's carrier test can see it in the
        // UART.
        g.ports.poll();
        try {
            op(g.kit);
            ADD_FAILURE() << name << " went on without carrier";
        } catch (const CallEnd& e) {
            EXPECT_EQ(e.code, ExitCode::LostCarrier) << name;
        }
        EXPECT_EQ(g.kit.serial.installed, 0) << name << ": CARRIER releases the port";
        EXPECT_NE(g.console.written.find("Lost Carrier!"), std::string::npos) << name;
    }
}

TEST_F(SerialDriverTest, CarrierLostWhileHeldByCtsEndsTheCall)
{
    open();
    line.cts = false;
    f.ports.poll();
    line.dcdDroppedAfter = 3;  // after the carrier test, during the wait for CTS
    EXPECT_EQ(endOf([&] { COMSEND(f.kit, 'x'); }), ExitCode::LostCarrier);
    // A count of 0 shows that the three refreshes really took place, so the call ended inside the
    // wait and not at the first carrier test.
    EXPECT_EQ(line.dcdDroppedAfter, 0);
}

// The bursts of COMSENDSTR are an implementation of the byte-at-a-time COMSEND loop:
// the line gets the same bytes in the same order, whatever room the line leaves and
// however often the modem holds CTS low.
TEST(SerialDriverBursts, PutTheSameBytesOnTheLineAsOneByteAtATime)
{
    std::string allBytes, ansiArt;
    for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
    for (int i = 0; ansiArt.size() < 100000; ++i)
        ansiArt += "\x1b[0;1;3" + std::to_string(i % 8) + "m\xdb\xb1 line " + std::to_string(i) + " \xff\xff\r\n";
    // Lengths 16 and 17 stand on either side of a sixteen-byte burst, allBytes shows that no value
    // is treated specially, and ansiArt is long enough to need many bursts.
    const std::vector<std::string> screens = {"x", std::string(16, 'a'), std::string(17, 'b'), allBytes, ansiArt};
    struct LineCase {
        const char* what;
        std::size_t room;
        int ctsLowFor;  // refreshes before a low CTS comes up, -1 for a CTS that stays up
    };
    const LineCase lines[] = {{"any room", Line::kAnyAmount, -1}, {"a FIFO", 16, -1}, {"7 bytes", 7, -1},
                          {"1 byte", 1, -1}, {"CTS low at first", 16, 5}};
    for (const LineCase& l : lines) {
        for (const std::string& screen : screens) {
            std::string got[2];
            // Path 0 sends the screen with COMSENDSTR, path 1 byte by byte with COMSEND, each on a
            // fresh fixture so that nothing carries over.
            for (int path = 0; path < 2; ++path) {
                KitFixture g;
                MemoryLineState state;
                state.room = l.room;
                state.clock = &g.clock;
                ASSERT_TRUE(g.ports.attach(std::make_unique<Uart>(0x3F8, std::make_unique<MemoryLine>(state)), 0x3F8,
                                           8, 4));
                ASSERT_EQ(COMINIT(g.kit, 0, 38400, 0, 0), 0);
                g.kit.session.localMode = 0;
                if (l.ctsLowFor > 0) {
                    state.cts = false;
                    state.ctsRaisedAfter = l.ctsLowFor;
                    g.ports.poll();
                }
                if (path == 0) COMSENDSTR(g.kit, screen);
                else
                    for (const char c : screen) COMSEND(g.kit, static_cast<std::uint8_t>(c));
                g.ports.poll();
                got[path] = state.sent;
            }
            // Comparing with the screen as well as between the paths catches a fault that both
            // share.
            EXPECT_EQ(got[0], screen) << l.what << ", " << screen.size() << " bytes";
            EXPECT_EQ(got[0], got[1]) << l.what << ", " << screen.size() << " bytes";
        }
    }
}

// A caller whose line takes nothing does not hold the node: the transmitter's wait
// ends as a lost carrier once the line took nothing for the inactivity limit, or
// soon after the call's time ran out, and the sysop reads why on standard error.
TEST(SerialDriverStall, TheTransmitWaitEndsAsALostCarrier)
{
    struct Case {
        const char* what;
        bool ctsLow;     // else a far end that stops reading
        int minutes;     // the call's time
        // The least time the wait must last and how far it may run over: 240,000 and 1,000 allow
        // 240 to 241 seconds.
        long long waitedMs, withinMs;
        const char* said;
    };
    for (const Case& c : {Case{"a line that takes nothing", false, 60, 240'000, 1'000, "took nothing for 240 seconds"},
                          Case{"CTS held low", true, 60, 240'000, 1'000, "took nothing for 240 seconds"},
                          Case{"time up", false, 0, 1'000, 1'000, "while the call's time ran out"}}) {
        KitFixture g;
        MemoryLineState state;
        // The line's waits must pass on the same clock that the test measures, or the limit would
        // not draw nearer while the line is stalled.
        state.clock = &g.clock;
        ASSERT_TRUE(g.ports.attach(std::make_unique<Uart>(0x3F8, std::make_unique<MemoryLine>(state)), 0x3F8, 8, 4));
        ASSERT_EQ(COMINIT(g.kit, 0, 38400, 0, 0), 0);
        g.kit.session.localMode = 0;
        g.kit.session.minutesRemaining = c.minutes;
        // Two ways to stall: CTS low keeps the modem from allowing output, while takesNothing
        // leaves CTS up and offers no room.
        if (c.ctsLow) state.cts = false;
        else state.takesNothing = true;
        g.ports.poll();
        const long long start = g.clock.millis();
        try {
            COMSENDSTR(g.kit, std::string(100000, 'x'));
            ADD_FAILURE() << c.what << ": the call went on";
        } catch (const CallEnd& e) {
            EXPECT_EQ(e.code, ExitCode::LostCarrier) << c.what;
        }
        const long long waited = g.clock.millis() - start;
        EXPECT_GE(waited, c.waitedMs) << c.what;
        EXPECT_LE(waited, c.waitedMs + c.withinMs) << c.what;
        ASSERT_EQ(g.console.notes.size(), 1u) << c.what;
        EXPECT_NE(g.console.notes[0].find(c.said), std::string::npos) << g.console.notes[0];
        // The carrier never fell here, and the note must say so, although the exit code is
        // LostCarrier.
        EXPECT_NE(g.console.notes[0].find("carrier on"), std::string::npos) << g.console.notes[0];
        EXPECT_NE(g.console.written.find("Lost Carrier!"), std::string::npos) << c.what;
    }
}

}  // namespace
}  // namespace hw
