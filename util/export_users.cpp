/*
 * Turns the member records into a paged text list and puts it on disk. EXPORTUSERS checks the
 * header of USERS.DAT, reads the records in one go and hands them to memberListText, which builds
 * the whole text in memory through ListWriter. The text then goes into a work file that is renamed
 * to USER.TXT, so a failure while reading or writing comes before the old list is replaced.
 */
#include "util/export_users.h"

#include "datafiles/fields.h"
#include "datafiles/member_files.h"
#include "util/file_access.h"
#include "util/util_screen.h"

namespace hw {

namespace {

constexpr std::string_view kListName = "USER.TXT";
constexpr std::string_view kListWorkName = "USERTXT.TMP";
constexpr int kPageFull = 57;  // lines on a page before the next member starts a new one

class ListWriter {
public:
    void line(std::string_view text = {})
    {
        text_.append(text);
        text_.append("\r\n");
    }
    void head(const std::string& today)
    {
        line();
        line(std::string(78, '-'));
        line(std::string(15, ' ') + "Heartwynder User List - Current As Of " + today);
        line(std::string(78, '-'));
        line();
        line("User's REAL name" + std::string(17, ' ') + "Password" + std::string(5, ' ') + "Last Date On");
        line(std::string(78, '\xcd'));
    }
    void foot(int page)
    {
        line();
        line();
        line(std::string(30, ' ') + "The HEARTWYNDER v2.0");
        line(std::string(19, ' ') + "A list for the sysop: keep it where callers cannot read it.");
        line(std::string(36, ' ') + "Page  " + std::to_string(page));
        line("\f");
    }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace

// Record 1 is the header, so members start at 2; with last at 1 the list is one page with a
// heading and a foot.
std::string memberListText(const std::string& usersRecords, long last, const std::string& today)
{
    ListWriter w;
    w.head(today);
    int page = 1, lines = 7;
    for (long r = 2; r <= last; ++r) {
        // The heading is 7 lines and a member 3, so after 17 members the count is 7 + 51 = 58 and
        // the next record starts a new page. The foot is not counted.
        if (lines > kPageFull) {
            w.foot(page++);
            w.head(today);
            lines = 7;
        }
        const std::string_view record =
            std::string_view(usersRecords).substr(static_cast<std::size_t>(r - 1) * kUsersDatLength, kUsersDatLength);
        const MemberRecord m = MemberRecord::decode(record);
        if (isDeletedName(m.name)) continue;
        std::string stars(m.password.size(), '*');
        stars.resize(kPasswordWidth, ' ');
        w.line();
        // The raw fields keep their stored width, which keeps the columns in line; the stars are
        // padded for the same reason.
        w.line(std::string(rawField(record, &MemberRecord::name)) + " " + stars + "  " +
               std::string(rawField(record, &MemberRecord::lastDate)));
        w.line(std::string(6, '\x16'));
        lines += 3;
    }
    w.foot(page);
    return w.take();
}

void EXPORTUSERS(UtilContext& u)
{
    stepMessage(u, " Creating Users List as USER.TXT");
    requireFile(kUsersDatName);
    std::string text;
    {
        RecordFile usersDat(u.os.files, kUsersDatName, kUsersDatLength);
        const UsersHeader header = checkedUsersHeader(usersDat);
        // nextFree is one past the last record in use; the lower bound of 1 covers a file without
        // members.
        const long last = checkedLastRecord(usersDat, std::max(header.nextFree - 1, 1L));
        text = memberListText(readRecords(usersDat, 1, last), last, formatDate(u.os.clock.now()));
    }
    u.failureNote = "USER.TXT is as it was.";
    WorkFiles work(u.os.files, {std::string(kListWorkName)});
    writeNewFile(u.os.files, kListWorkName, text);
    renameFile(u.os.files, kListWorkName, kListName);
    syncDirectoryOf(u.os.files, kListName);

    blankAt(u, 22, 5, 25);
    u.screen.locate(22, 28);
    beep(u);
    printRuns(u, kPressAnyKeySteady);
    blankAt(u, 23, 5, 30);
    waitKey(u);
}

}  // namespace hw
