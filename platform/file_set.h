// Replacing several files at once, so that whoever opens them finds either all the old
// ones or all the new ones. A pack or a conversion writes each new file whole under a
// name of its own, then calls replaceFiles. The set is first recorded in a journal in the
// directory of the files; a program killed among the renames leaves that journal behind, and
// the next program to start (or to open the files) completes the renames from it before
// anything else reads them. Every step is idempotent, so completing it twice is harmless.
#pragma once

#include <string>
#include <vector>

#include "platform/file_layer.h"

namespace hw {

struct FileReplacement {
    std::string from;    // the new file, complete
    std::string to;      // the file it replaces; need not exist
    std::string backup;  // a name that keeps the old `to`, or empty for none
};

// The journal's name, in the directory of the files it replaces.
inline constexpr const char* kReplaceJournalName = "REPLACE.JNL";

// All the files of a set are in one directory. Flushes each new file to the disk,
// records the set in the journal (the moment the new
// set counts), makes the backups and renames, flushes the directory and removes the
// journal. A failure before the journal is written leaves every old file as it was; one
// after it leaves the journal, which the next finishInterruptedReplacement completes.
void replaceFiles(FileLayer& files, const std::vector<FileReplacement>& set);

// Completes a replacement a killed program left unfinished, if there is one, under a
// lock so that two programs never do it at once. True when it found one.
// `directory` is where the files are, empty for the current one.
bool finishInterruptedReplacement(FileLayer& files, const std::string& directory = "");

}  // namespace hw
