#include "convert/run_convert.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "convert/convert_screen.h"
#include "convert/converted_records.h"
#include "convert/new_records.h"
#include "convert/old_club.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/failure.h"
#include "platform/file_image.h"
#include "platform/file_set.h"
#include "platform/files.h"

namespace hw {

namespace {

// kConvertedFiles in this order.
enum : std::size_t { kUsers, kIndex, kMatch, kLines, kMessages, kFileCount };

static_assert(std::size(kConvertedFiles) == kFileCount);

// The record length a file is held with: the old files' own, the current one for the
// files the previous generation did not have (they are only held, never read).
int heldLength(std::size_t i)
{
    if (i == kUsers) return kOldUsersDatLength;
    if (i == kLines || i == kMessages) return kOldMailLength;
    return kConvertedFiles[i].workLength;
}

class Conversion {
public:
    explicit Conversion(ConvertContext& c) : c_(c), screen_(c.console, c.clock) {}
    ConvertOutcome run();

private:
    std::string path(std::string_view name) const
    {
        return c_.directory.empty() ? std::string(name) : c_.directory + "/" + std::string(name);
    }
    void holdOldFiles();
    OldFileImage image(std::size_t i, std::int64_t limit);
    // A new file of `records` records, its header included, that `fill` adds.
    void writeWorkFile(std::size_t i, long records, const std::function<void(NewRecords&)>& fill);
    void writeNewFiles(const OldClub& club);
    void replaceOldFiles();
    std::string doneMessage(const OldClub& club) const;

    ConvertContext& c_;
    ConvertScreen screen_;
    std::array<std::optional<RecordFile>, kFileCount> held_;
    std::array<std::optional<FileImage>, kFileCount> images_;  // the old files' bytes, for the club
    std::string piece_;  // the new files' records not written yet
    Conversions conversions_;
    // The work files, from before the first is written; they go unless the set went in or
    // was recorded.
    std::optional<Replacement> work_;
};

void Conversion::holdOldFiles()
{
    // A replacement a kill left half done is completed first (it may be this program's
    // own), and a stopped run's work files are removed.
    if (const auto said = removeUnfinishedWork(c_.files, c_.directory)) c_.console.tellSysop("HWCVT: " + *said);
    for (std::size_t i = 0; i < kFileCount; ++i) {
        const std::string name = path(kConvertedFiles[i].file);
        // A missing file is not made: the previous generation's mail files may not exist.
        if (!fileExists(name)) continue;
        try {
            held_[i].emplace(c_.files, name, heldLength(i), Sharing::Exclusive);
        } catch (const Failure& f) {
            if (f.operation != kInUseOperation) throw;
            throw ConvertStop{ConvertExit::InUse,
                              std::string(kConvertedFiles[i].file) +
                                  " is in use by another program (a door or HW-UTIL). Let every node finish "
                                  "its call and leave the utility, then run HWCVT again."};
        }
    }
}

OldFileImage Conversion::image(std::size_t i, std::int64_t limit)
{
    OldFileImage img;
    if (!held_[i]) return img;
    const RecordFile& f = *held_[i];
    img.present = true;
    img.size = f.size();
    // The whole of it at once: a read per record would be a system call per record.
    img.bytes = images_[i].emplace(f, std::min(img.size, limit)).bytes();
    return img;
}

void Conversion::writeWorkFile(std::size_t i, long records, const std::function<void(NewRecords&)>& fill)
{
    // Written over whatever an earlier run left under the name; the replacement flushes
    // it with the others.
    NewRecords file(c_.files, path(kConvertedFiles[i].work), kConvertedFiles[i].workLength, records, piece_);
    fill(file);
    file.finish();
}

void Conversion::writeNewFiles(const OldClub& club)
{
    const long last = club.lastMember();
    screen_.memberFrame();
    writeWorkFile(kUsers, last, [&](NewRecords& f) {
        f.add(convertedUsersHeader(club));
        for (long n = 2; n <= last; ++n) {
            const std::string_view old = club.memberRecord(n);
            screen_.member(old);
            conversions_.member(old, f.next());
        }
    });
    screen_.step("Creating USERS.IDX File...");
    writeWorkFile(kIndex, last, [&](NewRecords& f) {
        f.add(convertedIndexHeader(last));
        for (long n = 2; n <= last; ++n) conversions_.indexRecord(oldMemberName(club.memberRecord(n)), n, f.next());
    });
    screen_.step("Creating MATCH.DAT File...");
    writeWorkFile(kMatch, last, [&](NewRecords& f) {
        f.add(convertedMatchHeader(last));
        for (long n = 2; n <= last; ++n) conversions_.matchRecord(oldMemberName(club.memberRecord(n)), f.next());
    });
    screen_.step("Converting MSGS.DAT File...");
    writeWorkFile(kLines, club.lineNextFree - 1, [&](NewRecords& f) {
        f.add(convertedLinesHeader(club.lineNextFree));
        for (const OldLine& line : club.lines) conversions_.line(line, club.lineNextFree, f.next());
    });
    screen_.step("Converting MSGS.IDX File...");
    writeWorkFile(kMessages, club.messageNextFree - 1, [&](NewRecords& f) {
        f.add(convertedMessagesHeader(club.messageNextFree));
        long k = 2;
        for (const OldMessage& m : club.messages) {
            screen_.message(k++, m.record);
            conversions_.message(m, f.next());
        }
    });
}

void Conversion::replaceOldFiles()
{
    std::vector<FileReplacement> set;
    for (const ConvertedFile& f : kConvertedFiles) set.push_back({path(f.work), path(f.file), path(f.backup)});
    try {
        work_->commit(set);
    } catch (const Failure&) {
        // Once the journal is written the new set counts; commit completed it once more, and
        // failing that the next program that opens the files does.
        if (work_->state() != Replacement::State::Completed) throw;
    }
}

std::string Conversion::doneMessage(const OldClub& club) const
{
    std::string kept;
    std::size_t count = 0, total = 0;
    for (std::size_t i = 0; i < kFileCount; ++i) total += held_[i] ? 1 : 0;
    for (std::size_t i = 0; i < kFileCount; ++i) {
        if (!held_[i]) continue;
        ++count;
        if (count > 1) kept += count == total ? " and " : ", ";
        kept += kConvertedFiles[i].backup;
    }
    const auto counted = [](std::size_t n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    return "DONE! " + counted(club.memberCount(), "member record") + " and " +
           counted(club.messages.size(), "message") + " converted. The files they replaced are kept as " + kept +
           ".";
}

ConvertOutcome Conversion::run()
{
    try {
        holdOldFiles();
        OldFiles old;
        old.usersDat = image(kUsers, kUsersDatReadLimit);
        old.msgsDat = image(kLines, kMailReadLimit);
        old.msgsIdx = image(kMessages, kMailReadLimit);
        const OldClub club = readOldClub(old);
        std::vector<std::string> work;
        for (const ConvertedFile& f : kConvertedFiles) work.push_back(path(f.work));
        work_.emplace(c_.files, work);
        writeNewFiles(club);
        screen_.show(true);
        c_.clock.sleepFor(kConvertPauseMs);
        replaceOldFiles();
        screen_.done();
        return {ConvertExit::Done, doneMessage(club)};
    } catch (const ConvertStop& stop) {
        work_.reset();
        return {stop.code, stop.message + " Nothing was changed."};
    } catch (const Failure& f) {
        if (fileExists(path(kReplaceJournalName)))
            return {ConvertExit::FileError, f.describe() +
                                                ". The new files are recorded in REPLACE.JNL: the next program "
                                                "that opens them puts them in place."};
        work_.reset();
        return {ConvertExit::FileError, f.describe() + ". Nothing was changed."};
    }
}

}  // namespace

ConvertOutcome runConvert(ConvertContext& c)
{
    Conversion conversion(c);
    return conversion.run();
}

}  // namespace hw
