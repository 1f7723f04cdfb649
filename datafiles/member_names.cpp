/*
 * Turns a display name into the key records are compared by, reads the deletion marks in a name
 * field, and matches fields to keys either singly or through a NameKey built once for a whole
 * scan.
 */
#include "datafiles/member_names.h"

#include <algorithm>

#include "datafiles/fields.h"
#include "datafiles/member_records.h"
#include "datafiles/text_number.h"

namespace hw {

std::string toCapitals(std::string_view text)
{
    std::string capitals(text);
    for (char& c : capitals)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return capitals;
}

std::string memberKey(std::string_view displayName)
{
    // Trimming comes last because the cut can leave a blank at the end.
    return std::string(trimTrailingBlanks(toCapitals(displayName.substr(0, kNameWidth))));
}

bool isDeletedName(std::string_view nameField)
{
    return nameField.starts_with("*DELETED*");
}

bool isDeletedForAllocation(std::string_view nameField)
{
    return nameField.starts_with("*DELETED");
}

long freeListLink(std::string_view nameField)
{
    // The clamped start keeps substr from throwing when the field is shorter than ten bytes.
    return readTextNumber(nameField.substr(std::min<std::size_t>(10, nameField.size()), 10));
}

bool nameMatches(std::string_view nameField, std::string_view key)
{
    return !isDeletedName(nameField) && trimTrailingBlanks(nameField) == key;
}

NameKey::NameKey(std::string_view key)
    : padded_(key, kNameWidth), sought_(!isDeletedName(key) && (key.empty() || key.back() != ' '))
{
}

}  // namespace hw
