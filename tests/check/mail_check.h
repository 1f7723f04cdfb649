// A reader of the mail files (MSGS.IDX, MSGS.DAT) of its own, for the soak and the tests,
// like member_check.h for the member files: it decodes the records by their offsets and
// says whether the two files agree with each other and with the members. It is meant for
// door directories that door calls and HW-UTIL's packs have changed.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace hw::check {

struct Message {
    long recNo = 0;                           // in MSGS.IDX
    long firstLine = 0, endLine = 0;          // MSGS.DAT records firstLine to endLine - 1
    std::string from, to, date, time, subject;
    float state = 0;
    std::vector<std::string> lines;
};

// The mail files as the readers see them.
struct MailFiles {
    long idxNextFree = 2, datNextFree = 2;
    std::vector<Message> messages;  // MSGS.IDX records 2 to idxNextFree - 1
    std::vector<std::string> problems;
};

// Reads the mail files of `dir` and checks them:
//   - both files hold whole records; both next-free values are whole record numbers, and
//     each file holds every record below its next free (a store killed midway may have
//     left more past it);
//   - every message's text starts inside MSGS.DAT below its next free and ends there
//     (a last line) before it; the texts follow one another in the order of the messages
//     from record 2 on, so that no line record belongs to two messages and none lies
//     between two texts;
//   - every message is from and to one of `names`, and its state is 0 (new), 1 (read) or
//     3 (killed).
MailFiles checkMailFiles(const std::string& dir, const std::set<std::string>& names);

// A message a caller sent, as the caller typed it. `certain` when the door said it was
// saved; otherwise the call ended between the caller's save and the door's word, and the
// message may or may not be there.
struct SentMessage {
    std::string from, to, subject;
    std::vector<std::string> lines;
    bool certain = true;
    // Its recipient killed it: a pack of the mail may have removed it since.
    bool killed = false;
};

// Every message sent for certain found exactly once, with its text whole (or not at all,
// once killed by its recipient); every other message stored is one of the uncertain
// ones, found no more than once.
std::vector<std::string> checkSentMail(const MailFiles& mail, const std::vector<SentMessage>& sent);

}  // namespace hw::check
