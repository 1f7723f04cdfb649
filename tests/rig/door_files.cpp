/*
 * Supplies the default lines of the three files and turns them into bytes. Each constructor copies
 * its table into the object's own vector, so a test can change a line without disturbing the
 * defaults, and text() joins as many leading lines as asked for, which also makes cut-off files.
 */
#include "tests/rig/door_files.h"

#include <iterator>

namespace hw {

namespace {

// Entry n - 1 is line n, so the caller's name, entry 9, is line(10). An entry left out would leave
// a null pointer at the end, from which the constructor would build a string.
const char* kDropDefaults[52] = {
    "COM0:", "38400", "8", "1", "N", "Y", "Y", "Y", "Y", "JOHN SMITH",
    "Springfield, IL", "555-555-1212", "555-555-1313", "SECRET", "100", "7", "12-01-2026", "3600", "60", "NG",
    "24", "N", "1,2,3", "1", "12-31-2027", "1", "Z", "3", "4", "0",
    "999999", "01-01-1990", "C:\\BBS\\", "C:\\BBS\\GEN\\", "Sam Sysop", "", "00:05", "Y", "Y", "Y",
    "3", "0", "11-20-2026", "20:00", "19:00", "9999", "0", "0", "0", "",
    "0", "0"};

const char* kDoor32Defaults[11] = {"0",      "0",  "38400", "Testing BBS 1.0", "7", "JOHN SMITH",
                                   "Johnny", "100", "60",   "0",               "1"};

const char* kConfigDefaults[11] = {".",         "Testing BBS", "5", "3E8", "unused", "Sugar",
                                   "Members",   "/bbs/utils",  "/bbs/work", "1",   "1"};

std::string joinLines(const std::vector<std::string>& lines, int count)
{
    std::string s;
    // Stops at the smaller of count and the lines there are; zero gives an empty file. The last
    // line gets its CR LF too.
    for (int i = 0; i < count && i < static_cast<int>(lines.size()); ++i) s += lines[static_cast<std::size_t>(i)] + "\r\n";
    return s;
}

}  // namespace

DropFile::DropFile() : lines(std::begin(kDropDefaults), std::end(kDropDefaults)) {}
std::string DropFile::text(int lineCount) const { return joinLines(lines, lineCount); }
Door32File::Door32File() : lines(std::begin(kDoor32Defaults), std::end(kDoor32Defaults)) {}
std::string Door32File::text(int lineCount) const { return joinLines(lines, lineCount); }
ConfigFile::ConfigFile() : lines(std::begin(kConfigDefaults), std::end(kConfigDefaults)) {}
std::string ConfigFile::text(int lineCount) const { return joinLines(lines, lineCount); }

}  // namespace hw
