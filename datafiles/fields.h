// The field encodings of the fixed-length records: text padded with blanks, 16-bit
// little-endian integers and IEEE single-precision numbers, each at an offset in a record
// buffer. Getters read what is there (bytes past a short buffer count as zero); setters
// change only the bytes of their own field, so the rest of the record stays as read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hw {

// The record as the files hold it: cut to its length, or filled up with zero bytes, as a
// read past the end of a file would give.
std::string fixedRecord(std::string_view bytes, std::size_t length);

// A text field with its trailing blanks removed; leading blanks and any other bytes
// (zero bytes of a never-written record included) stay, so setting it back restores the
// field exactly.
std::string getText(std::string_view record, std::size_t offset, std::size_t width);
// The value padded with blanks to the width, or cut to it.
void setText(std::string& record, std::size_t offset, std::size_t width, std::string_view value);

// 16-bit two's complement, low byte first.
int getInt16(std::string_view record, std::size_t offset);
// A value outside -32768..32767 fails with Overflow: it would come back as another number.
void setInt16(std::string& record, std::size_t offset, long value);

// IEEE-754 single precision, low byte first.
float getSingle(std::string_view record, std::size_t offset);
void setSingle(std::string& record, std::size_t offset, float value);

// Without blanks at either end.
std::string trimBlanks(std::string_view text);
// Without blanks at the end.
std::string_view trimTrailingBlanks(std::string_view text);

// A text sought in one field of many records: laid out once as the field would hold it,
// padded with blanks to the field's width, so that each record costs one comparison of
// its bytes rather than a search for its last non-blank.
class PaddedText {
public:
    PaddedText(std::string_view text, std::size_t width);
    // Whether the field holds the text followed by nothing but blanks; a text longer than
    // the field is in none. A field cut short (the end of a short buffer) holds the text
    // when its bytes are the text and blanks as far as they go.
    bool heldBy(std::string_view field) const;

private:
    std::string padded_;
    std::size_t length_;
    bool fits_;
};

}  // namespace hw
