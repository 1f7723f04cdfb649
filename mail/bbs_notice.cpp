#include "mail/bbs_notice.h"

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <vector>

#include "datafiles/text_number.h"
#include "screenkit/door_context.h"
#include "doorlayer/local_screen.h"
#include "doorlayer/output.h"
#include "doorlayer/run_program.h"
#include "doorlayer/sysop_notes.h"
#include "doorlayer/utilities.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace hw {

namespace {

// The window's texts, in PC colours on blue.
constexpr std::uint8_t onBlue(int foreground) { return static_cast<std::uint8_t>(0x10 | (foreground & 0x0F)); }
constexpr std::uint8_t kStep = onBlue(10);     // light green
constexpr std::uint8_t kCommand = onBlue(15);  // bright white
constexpr std::uint8_t kImported = onBlue(13); // light magenta
constexpr std::uint8_t kDeleting = onBlue(14) | 0x80;  // yellow, blinking
constexpr int kTextColumn = 3;

std::string twoDigits(int n)
{
    char s[8];
    std::snprintf(s, sizeof s, "%02d", n % 100);
    return s;
}

// The highest message number on the first line of the HIGH file; nothing when there is
// no line or its number is no message number. Numbers of 32767 and more are taken whole.
std::optional<long long> highMessageNumber(const std::string& highFile)
{
    try {
        TextReader f(highFile);
        const auto first = f.readLine();
        if (!first) return std::nullopt;
        const double v = basicVal(*first);
        if (!(v >= 0 && v <= 2147483646.0)) return std::nullopt;
        return roundHalfEven(v);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// The window on the sysop's screen, and the screen as it was once the notice is done.
class ShellWindow {
public:
    explicit ShellWindow(DoorKit& k) : k_(k), v_(k.os.console.video())
    {
        SAVEAREA(v_, 5, 1, 15, 80, saved_);
        SHOWCURSOR(k_, false);
        v_.fill(5, 1, 15, 80, Cell{' ', 0x07});
        int explode = 0, shadow = 1;
        MAKEWIND(v_, 6, 2, 14, 79, 2, 11, 1, explode, shadow, " DOS SHELL ");
    }
    ~ShellWindow() { RESTAREA(v_, 5, 1, 15, 80, saved_); }
    ShellWindow(const ShellWindow&) = delete;
    ShellWindow& operator=(const ShellWindow&) = delete;

    void write(int row, const std::string& text, std::uint8_t attr, int column = kTextColumn)
    {
        VIDWRITE(v_, text, row, column, attr);
    }

private:
    DoorKit& k_;
    VideoMemory& v_;
    ScreenArea saved_;
};

// The notice's work files go whatever happens; one that cannot be removed is left for the
// next notice on this node, which writes it anew.
void removeWorkFiles(FileLayer& files, std::initializer_list<std::string> names)
{
    for (const std::string& name : names) {
        try {
            deleteFile(files, name);
        } catch (const Failure&) {
        }
    }
}

// Runs a utility found under utilityDir with its two arguments; `missing` is set to the
// utility's configured name when it is not there or does not start.
ProgramRun runUtility(DoorKit& k, const std::string& baseName, const std::string& forum, const std::string& workFile,
                      std::string& missing)
{
    const std::string& dir = k.config.utilityDir;
    const std::string program = findUtility(dir, baseName);
    ProgramRun r{ProgramRun::End::NotStarted, -1};
    if (!program.empty()) r = runProgram(k, {program, forum, resolveDosPath(workFile)}, kUtilityTimeLimit);
    if (r.end == ProgramRun::End::NotStarted) missing = dir + "\\" + baseName + ".EXE";
    if (r.end == ProgramRun::End::TimedOut && k.os.console.headless())
        std::fprintf(stderr, "heartwynder: %s did not end within %lld seconds and was stopped\n", program.c_str(),
                     static_cast<long long>(kUtilityTimeLimit.count()));
    return r;
}

}  // namespace

std::string noticeMessage(const std::string& noticeName, long long number, const std::string& date,
                          const std::string& time, const std::string& greetingWord)
{
    const std::vector<std::string> lines = {
        noticeName, "THE HEARTWYNDER", "NEW MAIL", std::to_string(number), "0", date, time, "PRIVATE", "N", "N",
        "TEXT:", "You have new mail waiting for you in the Heartwynder Door.", " ",
        "Don't forget to visit before you leave today, " + greetingWord + "!"};
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string findUtility(const std::string& utilityDir, const std::string& baseName)
{
    std::string bare = baseName;
    for (char& c : bare)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const std::string& name : {baseName + ".EXE", bare}) {
        const std::string path = resolveDosPath(utilityDir + "\\" + name);
        if (fileExists(path)) return path;
    }
    return {};
}

NoticeResult bbsNotice(DoorContext& d, const std::string& noticeName)
{
    DoorKit& k = d.kit;
    const DoorConfig& c = k.config;
    const std::string node = std::to_string(k.session.node);
    const std::string highFile = c.utilityWorkDir + "\\HIGH" + node + ".TMP";
    const std::string messreFile = c.utilityWorkDir + "\\MESSRE" + node + ".TMP";
    const std::string& forum = c.notifyForum;
    NoticeResult result;

    ShellWindow window(k);
    window.write(6, "Obtaining High Message Number in Forum " + forum, kStep);
    window.write(7, "UTIHIGH.EXE " + forum + " " + highFile, kCommand);
    // A HIGH file an earlier call left behind would give this notice that call's number.
    removeWorkFiles(k.os.files, {highFile});
    const ProgramRun high = runUtility(k, "UTIHIGH", forum, highFile, result.missing);
    if (!result.missing.empty()) return result;
    // What a utility stopped halfway left is no number to go by.
    if (high.end == ProgramRun::End::TimedOut) removeWorkFiles(k.os.files, {highFile});
    if (ACCESS(highFile) != 0) {
        if (high.end != ProgramRun::End::TimedOut) result.missing = highFile;
        return result;
    }
    const auto highest = highMessageNumber(highFile);
    if (!highest) {
        removeWorkFiles(k.os.files, {highFile});
        return result;
    }

    window.write(9, "Constructing Message For Import", kStep);
    const LocalTime now = k.os.clock.now();
    const std::string date = twoDigits(now.month) + "/" + twoDigits(now.day) + "/" + twoDigits(now.year);
    try {
        writeNewFile(k.os.files, messreFile,
                     noticeMessage(noticeName, *highest + 1, date, formatHoursMinutes(now), c.greetingWord));
    } catch (const Failure& f) {
        // The message is stored already; a notice that cannot be written (a full disk, a
        // work directory the door may not write) only means the BBS is not told.
        tellSysop(k, "the BBS was not told of the mail: " + f.describe());
        removeWorkFiles(k.os.files, {messreFile, highFile});
        return result;
    }

    window.write(10, "Importing To Forum #" + forum, kStep);
    const std::string importLine = "UTIIMPRT " + forum + " " + messreFile;
    window.write(11, importLine, kCommand);
    const ProgramRun import = runUtility(k, "UTIIMPRT", forum, messreFile, result.missing);
    result.imported = import.ran();
    if (result.imported)
        window.write(11, " 1 Msg Imported", kImported, static_cast<int>(importLine.size()) + kTextColumn);

    window.write(13, "Deleting Work Files", kDeleting);
    window.write(14, "DEL " + messreFile, kCommand);
    removeWorkFiles(k.os.files, {messreFile});
    window.write(14, std::string(75, ' '), kCommand);
    window.write(14, "DEL " + highFile, kCommand);
    removeWorkFiles(k.os.files, {highFile});
    return result;
}

}  // namespace hw
