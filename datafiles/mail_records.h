// The records of the mail files MSGS.IDX (one header per message) and MSGS.DAT (one
// record per line of text), byte for byte as the DOS programs wrote them. Every number
// in them is an IEEE single holding a whole number.
//
// As with the member records, each type keeps the bytes it was decoded from and encode()
// writes its fields back onto them, so the bytes no reader looks at come back as read.
// The singles are kept as they stand: a damaged file may hold NaN, infinities, negative
// or fractional values there, and what to make of them is the reader's decision (see
// mailNumber).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/fields.h"

namespace hw {

inline constexpr std::string_view kMsgsDatName = "MSGS.DAT";
inline constexpr std::string_view kMsgsIdxName = "MSGS.IDX";

inline constexpr int kMsgsIdxLength = 136;
inline constexpr int kMsgsDatLength = 104;

inline constexpr std::size_t kSubjectWidth = 45;
inline constexpr std::size_t kMessageTextWidth = 96;

// The continuation values of a line record.
inline constexpr float kMoreLines = 99999.0f;
inline constexpr float kLastLine = 0.0f;

// The states of a message.
inline constexpr float kStateNew = 0.0f;
inline constexpr float kStateRead = 1.0f;
inline constexpr float kStateKilled = 3.0f;

// MSGS.IDX: record 1 holds nextFree; the others one message each.
struct MessageIndexRecord {
    bool header = false;
    float nextFree = 2.0f;  // record 1 only
    float firstLine = 0.0f;
    std::string from, to, date, time, subject;
    float state = kStateNew;
    std::string bytes;

    static MessageIndexRecord decode(std::string_view record, long number);
    // Record 1 gets only nextFree; a message record every field but its first four bytes.
    std::string encode() const;
};

// MSGS.DAT: record 1 holds nextFree; the others one line each.
struct MessageLineRecord {
    bool header = false;
    float nextFree = 2.0f;  // record 1; in a line record the writer's choice, see encode
    float continuation = kLastLine;
    std::string text;
    std::string bytes;

    static MessageLineRecord decode(std::string_view record, long number);
    // Record 1 gets only nextFree. A line record gets continuation and text, and nextFree
    // at offset 0 too, which no reader looks at (the door writes the file's new next-free
    // value there).
    std::string encode() const;
};

// Two fields read straight off the bytes of a message record, for scans over the whole
// index that would spend most of their time decoding fields they never look at: whether
// the to field, trailing blanks removed, is this name, and the state.
bool recordAddressedTo(std::string_view record, std::string_view nameCapitals);
// The same for a scan that asks it of every record: the name laid out once as the to
// field holds it (addresseeText).
PaddedText addresseeText(std::string_view nameCapitals);
bool recordAddressedTo(std::string_view record, const PaddedText& addressee);
float recordState(std::string_view record);

// The same for any text field of a message record, full width as its bytes stand, and the
// place of a number of a message or line record, for the pack that copies records whole
// and changes one number in place.
std::string_view rawField(std::string_view msgsIdxRecord, std::string MessageIndexRecord::*member);
std::string_view rawField(std::string_view msgsDatRecord, std::string MessageLineRecord::*member);
std::size_t offsetOf(float MessageIndexRecord::*member);
std::size_t offsetOf(float MessageLineRecord::*member);

// A single as a record number or count: its value when it is a whole number from 0 to
// 16777215 (the record numbers a random file takes), nothing when it is NaN, infinite,
// negative, fractional or larger.
std::optional<long> mailNumber(float value);

}  // namespace hw
