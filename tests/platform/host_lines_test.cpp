// Naming the caller's line.
#include <gtest/gtest.h>

#include "platform/host_lines.h"

namespace hw {
namespace {

TEST(LineSpec, ParsesTheFourFormsAndNothingElse)
{
    using K = LineSpec::Kind;
    // In the refused rows kind and shown are only fillers, since the loop moves on before
    // comparing them.
    struct Case {
        const char* text;
        bool valid;
        K kind;
        std::string shown;
    };
    // A bare "ttyS0" is refused where "./ttyS0" is a device. A listen host may be empty, as in
    // "listen::23", but "listen:host" and "listen:host:port" fail for want of a numeric port.
    for (const Case& c : {Case{"stdio", true, K::Stdio, "stdio"}, Case{"fd:5", true, K::Descriptor, "fd:5"},
                          Case{"/dev/ttyUSB0", true, K::Device, "/dev/ttyUSB0"},
                          Case{"./ttyS0", true, K::Device, "./ttyS0"},
                          Case{"listen:127.0.0.1:2323", true, K::Listen, "listen:127.0.0.1:2323"},
                          Case{"listen:[::1]:23", true, K::Listen, "listen:[::1]:23"},
                          Case{"listen::23", true, K::Listen, "listen::23"}, Case{"fd:", false, K::Stdio, ""},
                          Case{"fd:x", false, K::Stdio, ""}, Case{"listen:host", false, K::Stdio, ""},
                          Case{"listen:host:port", false, K::Stdio, ""}, Case{"ttyS0", false, K::Stdio, ""},
                          Case{"STDIO", false, K::Stdio, ""}, Case{"", false, K::Stdio, ""}}) {
        const auto spec = parseLineSpec(c.text);
        // A mismatch ends the whole test here, so an empty spec further down belongs to a row that
        // expects refusal.
        ASSERT_EQ(spec.has_value(), c.valid) << c.text;
        if (!spec) continue;
        EXPECT_EQ(spec->kind, c.kind) << c.text;
        EXPECT_EQ(spec->text(), c.shown);
    }
}

TEST(LineSpec, ADescriptorThatIsNotOpenIsNoLine)
{
    // Parsing looks at the form alone, so there is a spec to dereference; opening finds the
    // descriptor missing, provided the test process has no 987 open.
    const OpenedLine o = openHostLine(*parseLineSpec("fd:987"), {});
    EXPECT_FALSE(o.line);
    EXPECT_EQ(o.error, "fd:987: no such descriptor");
}

}  // namespace
}  // namespace hw
