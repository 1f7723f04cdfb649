// The small files that make several changes one: a note of the work files a replacement
// is writing, and the journals that record a change before it is made (file_set.h,
// record_set.h). Each is held under a lock on its first byte for as long as the program
// that made it works on it, so whoever finds one and can take its lock knows that its
// maker has stopped: what it left is that program's unfinished work.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace hw {

// "DIR/NAME", or NAME alone for the current directory (an empty DIR).
std::string inDirectory(const std::string& directory, std::string_view name);
// The directory part of a file's name as the programs write it, without the separator;
// empty for none.
std::string directoryOf(const std::string& name);
// The name without its directory.
std::string baseNameOf(const std::string& name);
// A name a journal may give for a file beside it: no directory, no "..", nothing empty. A
// journal is a file anybody who may write the door directory can write, so nothing in it
// may reach a file elsewhere.
bool isPlainName(std::string_view name);

// The lines of a journal's text that are whole (ended by CR LF); a last line cut off by a
// stopped write is not one of them.
std::vector<std::string> wholeLines(std::string_view text);

class HeldFile {
public:
    // Makes the file and holds it. When one is there already, waits while its maker still
    // holds it; one its maker left behind is given to `clearLeftOver`, which must remove it
    // (its name), and the file is made anew.
    template <typename ClearLeftOver>
    static HeldFile take(FileLayer& files, const std::string& name, ClearLeftOver&& clearLeftOver)
    {
        for (;;) {
            if (std::optional<HeldFile> made = create(files, name)) return std::move(*made);
            if (std::optional<HeldFile> left = waitFor(files, name)) clearLeftOver(*left);
        }
    }
    // The file, when it is there and nobody holds it any more; taken.
    static std::optional<HeldFile> takeIfLeft(FileLayer& files, const std::string& name);

    HeldFile(HeldFile&&) = default;
    HeldFile& operator=(HeldFile&&) = default;

    const std::string& name() const { return name_; }
    int fd() const { return fd_.get(); }
    std::string contents() const;
    // Adds text at the end and, unless told to leave that to a later append, flushes it
    // to the disk. A write cut short leaves what was there before whole.
    enum class Flush { Now, WithTheNext };
    void append(std::string_view text, Flush flush = Flush::Now);
    // The name still stands for this file: nobody removed or replaced it meanwhile.
    bool stillNamed() const;
    // Lets go of it (the lock goes with the descriptor).
    void release() { fd_ = FileHandle(); }

private:
    HeldFile(FileLayer& files, std::string name, FileHandle fd)
        : files_(&files), name_(std::move(name)), fd_(std::move(fd))
    {
    }
    // A new file made and held; nothing when one of the name is there.
    static std::optional<HeldFile> create(FileLayer& files, const std::string& name);
    // The one there, held once its maker lets go; nothing when it went meanwhile.
    static std::optional<HeldFile> waitFor(FileLayer& files, const std::string& name);

    FileLayer* files_;
    std::string name_;
    FileHandle fd_;
};

}  // namespace hw
