#include "util/create_files.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/mail_records.h"
#include "datafiles/member_files.h"
#include "util/file_access.h"
#include "util/util_screen.h"

namespace hw {

namespace {

struct EmptyFile {
    std::string_view name;
    std::string_view workName;
    std::string_view backupName;  // the file it replaces is kept under this name
    int recordLength;
    std::function<std::string(const std::string& today)> header;
};

struct Creation {
    std::string_view step;
    bool squareWhenDeleting;
    std::vector<EmptyFile> files;
};

std::string usersHeader(const std::string& today)
{
    UsersHeader h;
    h.updated = today;
    return h.encode();
}

template <typename Record>
Record headerRecord()
{
    Record r;
    r.header = true;
    return r;
}

// The backups follow the mail pack's: the work name with .BAK, so that MSGS.BAK and IDX.BAK
// are the previous mail pair whichever of the two replaced it last.
const std::vector<Creation>& creations()
{
    static const std::vector<Creation> table = {
        {" Creating Main User Files USERS.DAT/USERS.IDX",
         true,
         {{kUsersDatName, "USERS.TMP", "USERS.BAK", kUsersDatLength, usersHeader},
          {kUsersIdxName, "USERIDX.TMP", "USERIDX.BAK", kUsersIdxLength,
           [](const std::string&) { return headerRecord<NameIndexRecord>().encode(); }}}},
        {" Creating User Match File as MATCH.DAT",
         true,
         {{kMatchDatName, "MATCH.TMP", "MATCH.BAK", kMatchDatLength,
           [](const std::string&) { return headerRecord<MatchRecord>().encode(); }}}},
        {" Creating MSGS.DAT and MSGS.IDX Files",
         true,
         {{kMsgsDatName, "MSGS.TMP", "MSGS.BAK", kMsgsDatLength,
           [](const std::string&) { return headerRecord<MessageLineRecord>().encode(); }},
          {kMsgsIdxName, "IDX.TMP", "IDX.BAK", kMsgsIdxLength,
           [](const std::string&) { return headerRecord<MessageIndexRecord>().encode(); }}}},
        {" Creating Users Log File as USER.LOG",
         false,
         {{kUserLogName, "USERLOG.TMP", "USERLOG.BAK", kUserLogLength,
           [](const std::string&) { return headerRecord<CallerLogRecord>().encode(); }}}},
    };
    return table;
}

std::vector<const Creation*> chosenBy(std::string_view menuKey)
{
    const auto& all = creations();
    if (menuKey == "1") return {&all[0], &all[1], &all[2], &all[3]};
    if (menuKey == "2") return {&all[0], &all[1]};
    if (menuKey == "3") return {&all[2]};
    return {&all[3]};
}

// The line for a file about to be replaced, drawn and left a moment for the sysop to read
// before the step's own line takes its place.
void showDeleting(UtilContext& u, const Creation& c)
{
    blankAt(u, 22, 5, 60);
    u.screen.locate(22, 5);
    if (c.squareWhenDeleting) printRuns(u, {{pc::white + pc::blink, "\xfe"}, {pc::brightGreen, " Deleting Original File..."}});
    else printRuns(u, {{pc::brightGreen, "Deleting Original File..."}});
    showNow(u);
    PAUSE(u);
}

}  // namespace

void createFiles(UtilContext& u, std::string_view menuKey)
{
    const std::vector<const Creation*> chosen = chosenBy(menuKey);
    // Which files are there is seen before they are held: holding one opens it, and opening
    // makes a missing one.
    std::vector<FileWanted> wanted;
    std::vector<std::string> work;
    std::vector<std::string_view> existing;
    for (const Creation* c : chosen)
        for (const EmptyFile& f : c->files) {
            wanted.push_back({f.name, f.recordLength});
            work.emplace_back(f.workName);
            if (FILEEXISTS(f.name)) existing.push_back(f.name);
        }
    const auto existed = [&](std::string_view name) {
        return std::find(existing.begin(), existing.end(), name) != existing.end();
    };

    // The menu item's files go in as one set, the old ones kept as copies: a stray key
    // costs nothing.
    u.failureNote = "Every old file is as it was.";
    auto held = holdFiles(u, wanted);
    if (!held) return;
    WorkFiles workFiles(u.os.files, work);
    const std::string today = formatDate(u.os.clock.now());
    std::vector<FileReplacement> set;
    for (const Creation* c : chosen) {
        const bool replacing = std::any_of(c->files.begin(), c->files.end(), [&](const EmptyFile& f) { return existed(f.name); });
        if (replacing) showDeleting(u, *c);
        stepMessage(u, c->step);
        for (const EmptyFile& f : c->files) {
            writeNewFile(u.os.files, f.workName, f.header(today));
            set.push_back({std::string(f.workName), std::string(f.name), existed(f.name) ? std::string(f.backupName) : ""});
        }
        if (c == chosen.back()) {
            swapIn(u, workFiles, set);
            held->release();
        }
        stepDone(u, c->step);
    }
}

}  // namespace hw
