// Arbitrary bytes as member-file records and as text numbers: decoding must never crash or
// hang, a damaged number may only fail as a Failure, and re-encoding must give back every
// byte that a record type does not rewrite in its own regular form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "datafiles/fields.h"
#include "datafiles/member_records.h"
#include "datafiles/text_number.h"
#include "platform/failure.h"

namespace {

void require(bool holds)
{
    if (!holds) std::abort();
}

bool allZero(const std::string& record) { return record.find_first_not_of('\0') == std::string::npos; }

// Records whose fields are all text or 16-bit numbers come back byte for byte; a header
// never written comes back as the header of a new file instead.
template <typename Decode>
void encodesExactly(std::string_view bytes, int length, bool header, Decode decode)
{
    const std::string record = hw::fixedRecord(bytes, static_cast<std::size_t>(length));
    const std::string encoded = decode(bytes).encode();
    if (!(header && allZero(record))) require(encoded == record);
    require(encoded.size() == record.size());
}

// Headers with text-number counters write them in the regular form: after one pass,
// another changes nothing.
template <typename Decode>
void encodesStably(std::string_view bytes, int length, Decode decode)
{
    try {
        const std::string once = decode(bytes).encode();
        require(once.size() == static_cast<std::size_t>(length));
        require(decode(once).encode() == once);
    } catch (const hw::Failure&) {
        // a counter too large for any number
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    try {
        hw::roundHalfEven(hw::basicVal(bytes));
    } catch (const hw::Failure&) {
    }
    try {
        const long value = hw::readTextNumber(bytes.substr(0, 6));
        (void)hw::textNumber(value, 6);
    } catch (const hw::Failure&) {
    }

    using hw::CallerLogRecord, hw::MatchRecord, hw::MemberRecord, hw::NameIndexRecord, hw::UsersHeader;
    encodesExactly(bytes, hw::kUsersDatLength, false, [](std::string_view b) { return MemberRecord::decode(b); });
    encodesExactly(bytes, hw::kMatchDatLength, false, [](std::string_view b) { return MatchRecord::decode(b, 2); });
    for (const long number : {1L, 2L}) {
        encodesExactly(bytes, hw::kUsersIdxLength, number == 1,
                       [number](std::string_view b) { return NameIndexRecord::decode(b, number); });
        encodesExactly(bytes, hw::kUserLogLength, number == 1,
                       [number](std::string_view b) { return CallerLogRecord::decode(b, number); });
    }
    encodesStably(bytes, hw::kUsersDatLength, [](std::string_view b) { return UsersHeader::decode(b); });
    encodesStably(bytes, hw::kMatchDatLength, [](std::string_view b) { return MatchRecord::decode(b, 1); });
    return 0;
}
