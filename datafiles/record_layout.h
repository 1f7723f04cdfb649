// A record layout as one table of fields, each an offset, a width, an encoding and the
// member of the record type it fills, and the codec that walks such a table both ways: to
// decode a record's bytes into the members and to encode the members back onto the bytes.
// Each offset is written once, in the table, so the two directions cannot disagree.
//
// A table names every byte of its record: bytes no reader looks at are a field of their
// own (Unused) and stay as the record held them. layoutIsSound() checks at compile time
// that the fields lie end to end from byte 0 to the record's length and that each kind
// fits its member, so a field moved or cut by a byte does not build.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

#include "datafiles/fields.h"
#include "datafiles/text_number.h"

namespace hw {

enum class FieldKind {
    Text,        // blanks pad it on the right; read without its trailing blanks
    Characters,  // read full width as the bytes stand (answer letters, the old files' fields);
                 // written padded with blanks like text
    TextNumber,  // a whole number as text: a blank for the sign, the digits, blanks
    Int16,       // 16-bit two's complement, low byte first
    Single,      // IEEE single precision, low byte first
    Unused,      // bytes no reader looks at; they stay as the record held them
};

// A repeated group (the eight biography lines, the 75 match answer slots): an array member
// of texts, one slot per element, each the field's width, one after the other. Written in
// a table as slots<&Record::member>.
template <class R>
struct Group {
    std::size_t count;
    std::string& (*slot)(R&, std::size_t);
    const std::string& (*slotOf)(const R&, std::size_t);
    friend constexpr bool operator==(const Group&, const Group&) = default;
};

namespace layout_detail {

template <class T>
struct MemberOf;
template <class R, class M>
struct MemberOf<M R::*> {
    using Record = R;
    using Type = M;
};

template <auto Member>
constexpr auto groupOf()
{
    using R = typename MemberOf<decltype(Member)>::Record;
    return Group<R>{
        std::tuple_size_v<typename MemberOf<decltype(Member)>::Type>,
        [](R& r, std::size_t i) -> std::string& { return (r.*Member)[i]; },
        [](const R& r, std::size_t i) -> const std::string& { return (r.*Member)[i]; },
    };
}

}  // namespace layout_detail

template <auto Member>
inline constexpr auto slots = layout_detail::groupOf<Member>();

// The member a field fills; none for unused bytes.
template <class R>
using FieldMember = std::variant<std::monostate, std::string R::*, long R::*, int R::*, float R::*, Group<R>>;

template <class R>
struct Field {
    std::size_t offset;
    std::size_t width;  // of one slot in a group
    FieldKind kind;
    FieldMember<R> member{};

    // The bytes the field takes in the record, all slots of a group together.
    constexpr std::size_t size() const
    {
        const auto* group = std::get_if<Group<R>>(&member);
        return group ? width * group->count : width;
    }
};

template <class R>
struct Layout {
    std::size_t length;
    std::span<const Field<R>> fields;
    // A header record: one that was never written (all zero bytes, as a file just created
    // reads) decodes as the record type's defaults, the header of a new file.
    bool blankIsNew = false;
};

namespace layout_detail {

template <class R, class M>
constexpr bool holds(const Field<R>& f)
{
    return std::holds_alternative<M R::*>(f.member);
}

template <class R>
constexpr bool kindFits(const Field<R>& f)
{
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::Characters: return holds<R, std::string>(f) || std::holds_alternative<Group<R>>(f.member);
    case FieldKind::TextNumber: return holds<R, long>(f);
    case FieldKind::Int16: return holds<R, int>(f) && f.width == 2;
    case FieldKind::Single: return holds<R, float>(f) && f.width == 4;
    case FieldKind::Unused: return std::holds_alternative<std::monostate>(f.member);
    }
    return false;
}

// Assigned rather than made anew, so that a record decoded into again and again keeps its
// fields' room instead of allocating each of them once more.
inline void assignTextOfKind(FieldKind kind, std::string_view record, std::size_t offset, std::size_t width,
                             std::string& into)
{
    if (kind == FieldKind::Characters) into.assign(record.substr(offset, width));
    else if (offset >= record.size()) into.clear();
    else into.assign(trimTrailingBlanks(record.substr(offset, width)));
}

}  // namespace layout_detail

// Fields end to end from byte 0, in order, to the record's length; each kind on a member it
// fits (text on texts, a text number on a long, a 16-bit integer on an int of 2 bytes, a
// single on a float of 4).
template <class R>
constexpr bool layoutIsSound(const Layout<R>& layout)
{
    std::size_t next = 0;
    for (const Field<R>& f : layout.fields) {
        if (f.offset != next || f.width == 0 || !layout_detail::kindFits(f)) return false;
        next = f.offset + f.size();
    }
    return next == layout.length;
}

// The field that fills `member` (a member pointer, or slots<...> for a group), or nothing.
template <class R>
constexpr const Field<R>* findField(const Layout<R>& layout, const std::type_identity_t<FieldMember<R>>& member)
{
    for (const Field<R>& f : layout.fields)
        if (f.member == member) return &f;
    return nullptr;
}

// The same where the member must be there: one the table does not name does not build.
template <class R>
consteval Field<R> fieldOf(const Layout<R>& layout, const std::type_identity_t<FieldMember<R>>& member)
{
    const Field<R>* f = findField(layout, member);
    if (!f) throw "the layout has no field for this member";
    return *f;
}

// The bytes of one field, undecoded, for a scan that looks at a single field of many
// records; empty past the end of a short buffer.
template <class R>
std::string_view fieldBytes(std::string_view record, const Field<R>& f)
{
    if (f.offset >= record.size()) return {};
    return record.substr(f.offset, f.size());
}

// The fields of `record` (a buffer of the layout's length) into the members of `r`, over
// whatever they held.
template <class R>
void decodeFields(const Layout<R>& layout, std::string_view record, R& r)
{
    for (const Field<R>& f : layout.fields) {
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, std::string R::*>) {
                    layout_detail::assignTextOfKind(f.kind, record, f.offset, f.width, r.*member);
                } else if constexpr (std::is_same_v<M, long R::*>) {
                    r.*member = readTextNumber(fieldBytes(record, f));
                } else if constexpr (std::is_same_v<M, int R::*>) {
                    r.*member = getInt16(record, f.offset);
                } else if constexpr (std::is_same_v<M, float R::*>) {
                    r.*member = getSingle(record, f.offset);
                } else if constexpr (std::is_same_v<M, Group<R>>) {
                    for (std::size_t i = 0; i < member.count; ++i)
                        layout_detail::assignTextOfKind(f.kind, record, f.offset + i * f.width, f.width,
                                                        member.slot(r, i));
                }
            },
            f.member);
    }
}

// The members of `r` onto `record` (a buffer of the layout's length); unused bytes stay.
template <class R>
void encodeFields(const Layout<R>& layout, const R& r, std::string& record)
{
    for (const Field<R>& f : layout.fields) {
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, std::string R::*>) {
                    setText(record, f.offset, f.width, r.*member);
                } else if constexpr (std::is_same_v<M, long R::*>) {
                    setText(record, f.offset, f.width, textNumber(r.*member, static_cast<int>(f.width)));
                } else if constexpr (std::is_same_v<M, int R::*>) {
                    setInt16(record, f.offset, r.*member);
                } else if constexpr (std::is_same_v<M, float R::*>) {
                    setSingle(record, f.offset, r.*member);
                } else if constexpr (std::is_same_v<M, Group<R>>) {
                    for (std::size_t i = 0; i < member.count; ++i)
                        setText(record, f.offset + i * f.width, f.width, member.slotOf(r, i));
                }
            },
            f.member);
    }
}

// For the record types that keep the bytes they were decoded from (`bytes`), so that what
// the layout leaves unused comes back exactly as read.
template <class R>
R decodeRecord(const Layout<R>& layout, std::string_view bytes)
{
    R r;
    r.bytes = fixedRecord(bytes, layout.length);
    if (!(layout.blankIsNew && r.bytes.find_first_not_of('\0') == std::string::npos))
        decodeFields(layout, r.bytes, r);
    return r;
}

// For the files whose record 1 is a header of another layout: the record type says which
// it is (`header`) and encodes by that layout.
template <class R>
R decodeNumberedRecord(const Layout<R>& header, const Layout<R>& other, std::string_view bytes, long number)
{
    R r = decodeRecord(number == 1 ? header : other, bytes);
    r.header = number == 1;
    return r;
}

template <class R>
std::string encodeRecord(const Layout<R>& layout, const R& r)
{
    std::string record = fixedRecord(r.bytes, layout.length);
    encodeFields(layout, r, record);
    return record;
}

}  // namespace hw
