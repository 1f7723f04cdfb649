/*
 * Settles which line a call uses by taking the first source that applies, and records the reason
 * and the telnet choice beside it. lookAtStandardInput() probes descriptor 0; planLine() then
 * decides from its arguments alone and opens nothing, so the same arguments give the same plan.
 */
#include "platform/line_plan.h"

#include <unistd.h>

namespace hw {

namespace {

bool isSerial(const LineSpec& s) { return s.kind == LineSpec::Kind::Device || s.serialPort; }

}  // namespace

StandardInput lookAtStandardInput()
{
    StandardInput in;
    in.socket = isSocket(0);
    in.terminal = ::isatty(0) != 0;
    in.controllingTerminal = isControllingTerminal(0);
    return in;
}

LinePlan planLine(const std::optional<ChosenLine>& chosen, bool telnetOption, const SerialRequest& request,
                  const StandardInput& in)
{
    LinePlan plan;
    // Reads plan.spec by reference, so each branch must fill the spec in before calling it; on a
    // serial line the option is ignored.
    const auto telnetIfAsked = [&] {
        if (telnetOption && !isSerial(plan.spec)) {
            plan.telnet = LinePlan::Telnet::Yes;
            plan.telnetWhy = "--telnet";
        }
    };
    const SerialRequest::NamedLine& named = request.named;
    if (chosen) {
        plan.spec = chosen->spec;
        plan.why = chosen->by;
        if (plan.spec.kind == LineSpec::Kind::Listen) {
            plan.telnet = LinePlan::Telnet::Yes;
            plan.telnetWhy = "a listener always speaks it";
        } else {
            telnetIfAsked();
        }
    } else if (named.kind != SerialRequest::NamedLine::Kind::None) {
        if (named.kind == SerialRequest::NamedLine::Kind::Descriptor) {
            plan.spec.kind = LineSpec::Kind::Descriptor;
            plan.spec.fd = named.fd;
            plan.spec.serialPort = named.serialPort;
        }
        plan.why = named.where;
        // A serial descriptor lands in the else branch even when telnet was named, and stays
        // without it there too.
        if (named.telnet && !isSerial(plan.spec)) {
            plan.telnet = LinePlan::Telnet::Yes;
            plan.telnetWhy = named.where;
        } else {
            telnetIfAsked();
        }
    } else if (in.socket) {
        plan.why = "a socket on standard input";
        telnetIfAsked();
        // Applies only while telnet is still No, so that a Yes from --telnet is not weakened to a
        // condition.
        if (plan.telnet == LinePlan::Telnet::No) plan.telnet = LinePlan::Telnet::IfSpokenFirst;
    } else if (in.terminal && !in.controllingTerminal) {
        plan.why = "a terminal on standard input that is not the door's own";
        telnetIfAsked();
    } else {
        plan.spec.kind = LineSpec::Kind::Device;
        // COM ports count from 1 and these devices from 0: COM2 becomes /dev/ttyS1.
        plan.spec.path = "/dev/ttyS" + std::to_string(request.comNumber - 1);
        plan.why = "COM" + std::to_string(request.comNumber);
    }
    return plan;
}

}  // namespace hw
