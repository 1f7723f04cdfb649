#include "platform/uart.h"

#include <algorithm>

namespace hw {

using namespace uart;

namespace {
// How long a transmitter that waits for a full line blocks at a time: the driver reads
// the line status again after it, so the wait costs no CPU and never loses a hang-up.
constexpr int kRoomWaitMs = 50;
// The same for a program that holds off while the modem drops CTS.
constexpr int kModemWaitMs = 20;
constexpr std::uint8_t kFifoEnabledBits = 0xC0;
}  // namespace

Uart::Uart(std::uint16_t base, std::unique_ptr<Line> line) : base_(base), line_(std::move(line))
{
    refreshModemLines();
    msr_ &= 0xF0;  // no changes before the program first looks
}

Uart::~Uart()
{
    // What the transmitter still held goes out before the line closes.
    handOn();
}

long Uart::speed() const
{
    const unsigned divisor = static_cast<unsigned>(dlm_) << 8 | dll_;
    return divisor == 0 ? 0 : kClock / static_cast<long>(divisor);
}

void Uart::divisorChanged()
{
    const long s = speed();
    if (s != 0 && s != speedSet_) {
        speedSet_ = s;
        line_->setSpeed(s);
    }
}

void Uart::refreshModemLines()
{
    const ModemLines m = line_->modemLines();
    const std::uint8_t now = static_cast<std::uint8_t>((m.cts ? kMsrCts : 0) | (m.dsr ? kMsrDsr : 0) |
                                                       (m.ri ? kMsrRi : 0) | (m.dcd ? kMsrDcd : 0));
    const std::uint8_t was = msr_ & 0xF0;
    std::uint8_t delta = msr_ & 0x0F;
    const std::uint8_t changed = static_cast<std::uint8_t>(now ^ was);
    if (changed & kMsrCts) delta |= 0x01;
    if (changed & kMsrDsr) delta |= 0x02;
    if ((was & kMsrRi) && !(now & kMsrRi)) delta |= 0x04;  // trailing edge of ring
    if (changed & kMsrDcd) delta |= 0x08;
    msr_ = static_cast<std::uint8_t>(now | delta);
}

std::uint8_t Uart::takeModemStatus()
{
    if (!(msr_ & kMsrCts)) {
        line_->refreshModemLines(kModemWaitMs);
        refreshModemLines();
    }
    const std::uint8_t v = msr_;
    if (v & 0x0F) msr_ = v & 0xF0;  // reading clears the change bits
    return v;
}

void Uart::handOn()
{
    if (txCount_ == 0) return;
    line_->send(std::string_view(tx_.data(), txCount_));
    txCount_ = 0;
}

// What the line lets the FIFO hold now, and whether everything has left.
void Uart::lookAtLine()
{
    txRoom_ = std::min(kTransmitQueue, line_->room());
    lineDrained_ = txCount_ == 0 && line_->drained();
}

void Uart::makeRoom()
{
    // The FIFO is full: everything goes to the line, which is given a little time to
    // take some of what it holds.
    if (msr_ & kMsrDcd) handOn();
    line_->flush(kRoomWaitMs);
    refreshModemLines();
    if (!(msr_ & kMsrDcd)) {
        // Nobody at the other end: the bits go out into nothing.
        txCount_ = 0;
        txRoom_ = kTransmitQueue;
        return;
    }
    lookAtLine();
}

std::uint8_t Uart::lineStatus()
{
    if (txCount_ >= txRoom_) makeRoom();
    std::uint8_t v = dataReady() ? kLsrDataReady : 0;
    if (txCount_ < txRoom_) v |= kLsrThre;
    if (txCount_ == 0 && lineDrained_) v |= kLsrTemt;
    return v;
}

// The registers a sending program polls for every byte come first, tested one by one
// rather than through a jump table: on hosts that guard indirect branches a table
// jump per register access costs more than all the rest of the byte.
std::uint8_t Uart::read(std::uint16_t port)
{
    const int reg = port - base_;
    if (reg == kLsr) return lineStatus();
    if (reg == kMsr) return takeModemStatus();
    if (reg == kData) {
        if (lcr_ & kLcrDlab) return dll_;
        if (dataReady()) lastRbr_ = static_cast<std::uint8_t>(rx_[rxPos_++]);
        return lastRbr_;
    }
    if (reg == kIer) return (lcr_ & kLcrDlab) ? dlm_ : ier_;
    if (reg == kIirFcr) {
        const std::uint8_t fifo = (fcr_ & 0x01) ? kFifoEnabledBits : 0;
        if ((ier_ & 0x01) && dataReady()) {
            // Below the trigger level it is the character timeout that speaks.
            static constexpr std::size_t kTriggers[4] = {1, 4, 8, 14};
            const bool belowTrigger = (fcr_ & 0x01) && rxCount_ - rxPos_ < kTriggers[fcr_ >> 6];
            return static_cast<std::uint8_t>(fifo | (belowTrigger ? 0x0C : 0x04));
        }
        if ((ier_ & 0x08) && (msr_ & 0x0F)) return fifo;
        return static_cast<std::uint8_t>(fifo | 0x01);
    }
    if (reg == kLcr) return lcr_;
    if (reg == kMcr) return mcr_;
    if (reg == kScratch) return scratch_;
    return 0xFF;
}

void Uart::write(std::uint16_t port, std::uint8_t value)
{
    const int reg = port - base_;
    if (reg == kData) {
        if (lcr_ & kLcrDlab) {
            dll_ = value;
            divisorChanged();
        } else if (txCount_ < txRoom_) {
            tx_[txCount_++] = static_cast<char>(value);
            lineDrained_ = false;
        }
        // A byte written while the holding register is full overwrites it on the chip;
        // here it is lost the same way.
    } else if (reg == kIer) {
        if (lcr_ & kLcrDlab) {
            dlm_ = value;
            divisorChanged();
        } else {
            ier_ = value & 0x0F;
        }
    } else if (reg == kIirFcr) {
        fcr_ = value & 0xC9;
    } else if (reg == kLcr) {
        lcr_ = value;
    } else if (reg == kMcr) {
        const std::uint8_t was = mcr_;
        mcr_ = value & 0x1F;
        if ((was ^ mcr_) & (kMcrDtr | kMcrRts)) line_->setModemControl(mcr_ & kMcrDtr, mcr_ & kMcrRts);
    } else if (reg == kScratch) {
        scratch_ = value;
    }
    // The status registers are read-only.
}

std::size_t Uart::writeBlock(std::uint16_t port, std::string_view bytes)
{
    if (port - base_ != kData || (lcr_ & kLcrDlab)) return PortDevice::writeBlock(port, bytes);
    // The FIFO takes what fits; the program sends the rest after the next THRE.
    const std::size_t n = txCount_ < txRoom_ ? std::min(bytes.size(), txRoom_ - txCount_) : 0;
    if (n == 0) return 0;
    // A long burst into an empty FIFO goes to the line as it is, copied once rather than
    // into the FIFO and again into the line; what may follow it is what the line has
    // room for then, as when the FIFO is handed on.
    if (txCount_ == 0 && n >= kHandOnAtOnce && (msr_ & kMsrDcd)) {
        line_->send(bytes.substr(0, n));
        lineDrained_ = false;
        lookAtLine();
        return n;
    }
    std::copy_n(bytes.data(), n, tx_.data() + txCount_);
    txCount_ += n;
    lineDrained_ = false;
    return n;
}

void Uart::service()
{
    if (txCount_ != 0) {
        if (msr_ & kMsrDcd) handOn();
        else txCount_ = 0;
    }
    line_->flush(0);
    if (!dataReady()) {
        rxCount_ = line_->receive(rx_.data(), rx_.size());
        rxPos_ = 0;
    }
    refreshModemLines();
    lookAtLine();
}

std::string Uart::describe()
{
    return std::to_string(txCount_) + " bytes in the UART, " + line_->describe() + ", carrier " +
           ((msr_ & kMsrDcd) ? "on" : "off") + ", CTS " + ((msr_ & kMsrCts) ? "on" : "off");
}

bool Uart::interruptAsserted() const
{
    if (!(mcr_ & kMcrOut2)) return false;  // OUT2 gates the interrupt line on a PC
    return ((ier_ & 0x01) && dataReady()) || ((ier_ & 0x08) && (msr_ & 0x0F));
}

}  // namespace hw
