// Replacing several files at once, so that whoever opens them finds either all the old
// ones or all the new ones. A pack or a conversion writes each new file whole under a
// name of its own, then puts the set in place. The set is first recorded in a journal in
// the directory of the files; a program killed among the renames leaves that journal behind, and
// the next program to start (or to open the files) completes the renames from it before
// anything else reads them. Every step is idempotent, so completing it twice is harmless.
// The journal names the files without their directory, so a program that reaches the
// directory by another path (a node on another host that mounts it elsewhere) completes
// the same renames.
//
// The work files themselves are listed, before the first is written, in a note beside
// them (REPLACE.JNT) that the operation holds for as long as it works: one replacement at
// a time in a directory, and a program stopped before its set went in leaves a note that
// says what to remove (removeUnfinishedWork). The journal is the same note under a second
// name, with the set added.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/journal_file.h"

namespace hw {

struct FileReplacement {
    std::string from;    // the new file, complete
    std::string to;      // the file it replaces; need not exist
    std::string backup;  // a name that keeps the old `to`, or empty for none
};

// The journal's name, in the directory of the files it replaces.
inline constexpr const char* kReplaceJournalName = "REPLACE.JNL";
// The note of the work files of a replacement under way.
inline constexpr const char* kReplaceNoteName = "REPLACE.JNT";

// One replacement, from before its first work file is written to after its last rename.
class Replacement {
public:
    enum class State {
        NotRecorded,  // nothing replaced; the work files go when this does
        Recorded,     // the journal stands: the set goes in when the files are next opened
        Completed,    // the new files are in place
    };

    // Every file the operation writes under a name of its own, all in one directory: the
    // new files of the set and any other it makes on the way (a list it keeps, say), which
    // goes once the set is in. Waits while another replacement in the directory works.
    Replacement(FileLayer& files, std::vector<std::string> workFiles);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Flushes each new file to the disk, records the set in the journal (the moment the
    // new set counts), makes the backups and renames, flushes the directory and removes
    // the journal and the other work files. A failure before the journal is written
    // leaves every old file as it was; one after it is completed once more at once, and
    // failing that by the next program to open the files. Either way the failure goes on.
    void commit(const std::vector<FileReplacement>& set);
    // The work files and the note removed now: the operation ends without a replacement.
    void abandon();
    State state() const { return state_; }

private:
    FileLayer& files_;
    std::string directory_;
    std::vector<std::string> work_;  // names without the directory
    std::optional<HeldFile> note_;
    State state_ = State::NotRecorded;
};

// A whole replacement of files already written: Replacement of the new files, committed.
void replaceFiles(FileLayer& files, const std::vector<FileReplacement>& set);

// Completes whatever a killed program left recorded in `directory` (empty for the current
// one): a replacement's renames, under the journal's lock so that two programs never do
// it at once, and a change of records (record_set.h). True when files were renamed.
bool finishInterruptedReplacement(FileLayer& files, const std::string& directory = "");

// Run by every program as it starts, before it opens the data files: completes what is
// recorded, as above, and removes the work files of a replacement that a stopped program
// left unfinished (never one the journal still needs, and never one of a program still at
// work). Returns what it did and why, as a line for standard error; nothing when there was
// nothing to do.
std::optional<std::string> removeUnfinishedWork(FileLayer& files, const std::string& directory = "");

}  // namespace hw
