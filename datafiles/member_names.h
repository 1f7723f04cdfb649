// A member's name as the member files hold it, and the marks a deleted member leaves in
// the name field.
#pragma once

#include <string>
#include <string_view>

#include "datafiles/fields.h"

namespace hw {

// Small letters a to z made capitals; every other byte (the code page 437 letters
// included) as it is.
std::string toCapitals(std::string_view text);

// The form a member's name is stored and looked up in: capitals, cut to the 32-character
// name field, trailing blanks removed. Comparing through this one form means a display
// name longer than the field still finds the record it was stored in.
std::string memberKey(std::string_view displayName);

// Deleted, as the profile display, the pack and the converter see it: the field begins
// "*DELETED*".
bool isDeletedName(std::string_view nameField);
// Deleted, as the allocation of a new member's record sees it: only the first eight
// characters, "*DELETED", are tested.
bool isDeletedForAllocation(std::string_view nameField);
// The next free record a deleted record names: the number in characters 11 to 20 of its
// name field, after "*DELETED*" and a blank.
long freeListLink(std::string_view nameField);

// Whether a name field holds the member with this key (from memberKey). A deleted record
// holds nobody, whatever name is sought.
bool nameMatches(std::string_view nameField, std::string_view key);

// The same test for a scan that asks it of every record of the index: the key laid out
// once as a name field holding it would be. heldBy(field) is nameMatches(field, key).
class NameKey {
public:
    explicit NameKey(std::string_view key);
    bool heldBy(std::string_view nameField) const { return sought_ && padded_.heldBy(nameField); }

private:
    PaddedText padded_;
    // False for a key no field can hold: one that names a deleted record, or one ending in
    // a blank, which a field loses when its trailing blanks are removed.
    bool sought_;
};

}  // namespace hw
