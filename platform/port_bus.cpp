#include "platform/port_bus.h"

namespace hw {

namespace {
constexpr int kVectorBase = 0x08;  // IRQ n is interrupt 08h + n
constexpr std::uint8_t kNonSpecificEoi = 0x20;
}  // namespace

std::uint8_t InterruptController::read(std::uint16_t port) const
{
    if (port == 0x21) return imr_;
    return readIsr_ ? isr_ : irr_;
}

void InterruptController::write(std::uint16_t port, std::uint8_t value)
{
    if (port == 0x21) {
        imr_ = value;
        return;
    }
    if (value == kNonSpecificEoi) {
        // Ends the highest-priority interrupt in service.
        for (int line = 0; line < 8; ++line)
            if (isr_ & (1u << line)) {
                isr_ = static_cast<std::uint8_t>(isr_ & ~(1u << line));
                break;
            }
    } else if ((value & 0x18) == 0x08) {
        // OCW3: which register a read of port 20h gives.
        if (value & 0x02) readIsr_ = (value & 0x01) != 0;
    }
}

int InterruptController::acknowledge(std::uint8_t requests)
{
    irr_ = requests;
    for (int line = 0; line < 8; ++line) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << line);
        if (isr_ & bit) return -1;  // this or a higher priority is still being served
        if ((requests & bit) && !(imr_ & bit)) {
            isr_ |= bit;
            irr_ = static_cast<std::uint8_t>(irr_ & ~bit);
            return line;
        }
    }
    return -1;
}

PortBus::~PortBus()
{
    // Devices go before the vectors and wiring that may refer to them.
    slots_.fill(nullptr);
    devices_.clear();
}

bool PortBus::attach(std::unique_ptr<PortDevice> device, std::uint16_t first, int count, int irq)
{
    if (!device || count <= 0 || first + count > kDecoded) return false;
    for (int p = first; p < first + count; ++p)
        if (slots_[static_cast<std::size_t>(p)] || p == 0x20 || p == 0x21) return false;
    for (int p = first; p < first + count; ++p) slots_[static_cast<std::size_t>(p)] = device.get();
    devices_.push_back({std::move(device), irq});
    return true;
}

bool PortBus::poll()
{
    for (auto& d : devices_) d.device->service();
    return runDueInterrupts();
}

bool PortBus::runDueInterrupts()
{
    bool ran = false;
    // Each line is served at most once per point: a handler that leaves its device
    // asking again is served at the next one.
    std::uint8_t served = 0;
    for (;;) {
        std::uint8_t requests = 0;
        for (const auto& d : devices_)
            if (d.irq >= 0 && d.irq < 8 && d.device->interruptAsserted()) requests |= static_cast<std::uint8_t>(1u << d.irq);
        requests = static_cast<std::uint8_t>(requests & ~served);
        const int line = pic_.acknowledge(requests);
        if (line < 0) break;
        served |= static_cast<std::uint8_t>(1u << line);
        ran = true;
        if (const auto& handler = vectors_[static_cast<std::size_t>(kVectorBase + line)]) {
            const InterruptHandler h = handler;  // the handler may replace its own vector
            h();
        } else {
            pic_.write(0x20, kNonSpecificEoi);  // nobody there: the BIOS's default ends it
        }
    }
    return ran;
}

bool PortBus::holdsOutput() const
{
    for (const auto& d : devices_)
        if (d.device->holdsOutput()) return true;
    return false;
}

RoomWait PortBus::roomWait(int maxMs)
{
    for (auto& d : devices_)
        if (d.device->holdsOutput()) return d.device->roomWait(maxMs);
    return {-1, std::int64_t{maxMs} * 1000};
}

int PortBus::inputFd() const
{
    for (const auto& d : devices_)
        if (const int fd = d.device->inputFd(); fd >= 0) return fd;
    return -1;
}

bool PortBus::needsTimedLooks() const
{
    for (const auto& d : devices_)
        if (d.device->needsTimedLooks()) return true;
    return false;
}

void PortBus::fitSerialPort(const SerialRequest& request)
{
    if (!wiring_) return;
    if (request.base < kDecoded && slots_[request.base]) return;  // already there
    fitFailure_.clear();
    if (auto device = wiring_(request)) attach(std::move(device), request.base, 8, request.irq);
}

}  // namespace hw
