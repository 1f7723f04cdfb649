#include "util/create_files.h"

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

const std::vector<Creation>& creations()
{
    static const std::vector<Creation> table = {
        {" Creating Main User Files USERS.DAT/USERS.IDX",
         true,
         {{kUsersDatName, "USERS.TMP", kUsersDatLength, usersHeader},
          {kUsersIdxName, "USERIDX.TMP", kUsersIdxLength,
           [](const std::string&) { return headerRecord<NameIndexRecord>().encode(); }}}},
        {" Creating User Match File as MATCH.DAT",
         true,
         {{kMatchDatName, "MATCH.TMP", kMatchDatLength,
           [](const std::string&) { return headerRecord<MatchRecord>().encode(); }}}},
        {" Creating MSGS.DAT and MSGS.IDX Files",
         true,
         {{kMsgsDatName, "MSGS.TMP", kMsgsDatLength,
           [](const std::string&) { return headerRecord<MessageLineRecord>().encode(); }},
          {kMsgsIdxName, "IDX.TMP", kMsgsIdxLength,
           [](const std::string&) { return headerRecord<MessageIndexRecord>().encode(); }}}},
        {" Creating Users Log File as USER.LOG",
         false,
         {{kUserLogName, "USERLOG.TMP", kUserLogLength,
           [](const std::string&) { return headerRecord<CallerLogRecord>().encode(); }}}},
    };
    return table;
}

// False when the sysop gave up waiting for the files.
bool create(UtilContext& u, const Creation& c)
{
    for (const EmptyFile& f : c.files) {
        if (!FILEEXISTS(f.name)) continue;
        blankAt(u, 22, 5, 60);
        u.screen.locate(22, 5);
        if (c.squareWhenDeleting) printRuns(u, {{pc::white + pc::blink, "\xfe"}, {pc::brightGreen, " Deleting Original File..."}});
        else printRuns(u, {{pc::brightGreen, "Deleting Original File..."}});
    }
    stepMessage(u, c.step);

    std::vector<FileWanted> wanted;
    std::vector<std::string> work;
    for (const EmptyFile& f : c.files) {
        wanted.push_back({f.name, f.recordLength});
        work.emplace_back(f.workName);
    }
    auto held = holdFiles(u, wanted);
    if (!held) return false;
    WorkFiles workFiles(u.os.files, work);
    const std::string today = formatDate(u.os.clock.now());
    std::vector<FileReplacement> set;
    for (const EmptyFile& f : c.files) {
        writeNewFile(u.os.files, f.workName, f.header(today));
        set.push_back({std::string(f.workName), std::string(f.name), ""});
    }
    swapIn(u, set);
    held->release();
    stepDone(u, c.step);
    return true;
}

}  // namespace

void createFiles(UtilContext& u, std::string_view menuKey)
{
    const auto& all = creations();
    std::vector<const Creation*> chosen;
    if (menuKey == "1") chosen = {&all[0], &all[1], &all[2], &all[3]};
    else if (menuKey == "2") chosen = {&all[0], &all[1]};
    else if (menuKey == "3") chosen = {&all[2]};
    else chosen = {&all[3]};
    u.failureNote = "Files not yet re-created are as they were.";
    for (const Creation* c : chosen)
        if (!create(u, *c)) return;
}

}  // namespace hw
