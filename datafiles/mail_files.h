// The operations on the mail files, each on MSGS.DAT and MSGS.IDX opened with the record
// lengths of mail_records.h.
//
// Storing a message and changing its state run under an exclusive lock on MSGS.IDX record
// 1, door against door and door against the utility, as the member files' updates do.
//
// A store writes in an order that a kill or a failed write at any point leaves readable:
// first the message's line records at and after MSGS.DAT's next free, then its index
// record at MSGS.IDX's next free, then MSGS.DAT's next free, last MSGS.IDX's next free,
// which is the moment the message exists. Before that moment the records written lie past
// both next-free values, where no reader looks and the next store writes over them. After
// MSGS.DAT's next free and before MSGS.IDX's, the new lines lie after the last message's
// text with no message naming them; the next store finds the end of the last message's
// text itself and writes there, so the texts stay in the order of their messages without
// a gap, as the utility's message display reads them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/mail_records.h"
#include "platform/files.h"

namespace hw {

// The longest message the editor writes.
inline constexpr int kMaxMessageLines = 40;

// A message as the sender wrote it.
struct NewMessage {
    std::string from, to;  // member names in capitals
    std::string date, time, subject;
    std::vector<std::string> lines;  // at least one
};

// Gives a file just created (no record at all) the header of an empty one: next free 2.
void ensureMailHeader(RecordFile& mailFile);

// The next-free value of record 1 of either file. A header never written reads as 2; a
// value that is not a whole record number (NaN, infinite, negative, fractional) fails with
// BadRecordNumber naming the file.
long readMailNextFree(const RecordFile& mailFile);

// The last message record to look at: MSGS.IDX's next free - 1, but no further than the
// records the file holds, so a next free past the end does not make a scan read nothing
// for ever.
long lastMessageRecord(const RecordFile& msgsIdx);

// Reads index records first..last in large blocks and hands each to `visit` with its
// number. The record is decoded in full; what a scan needs of it is its to field and
// state.
void scanMessages(const RecordFile& msgsIdx, long first, long last,
                  const std::function<void(long, const MessageIndexRecord&)>& visit);

MessageIndexRecord readMessage(const RecordFile& msgsIdx, long k);

// The text of a message: its line records from the first-line record on, while the one
// before carried a continuation above 0, and never at or past MSGS.DAT's next free (lines
// there belong to no message yet), so a chain that never ends stops there. A damaged
// message whose first line names no line record (NaN, fractional, below 2, past the next
// free) has no text: it is read past rather than ending the caller's reading of the rest.
std::vector<std::string> readMessageText(const RecordFile& msgsDat, const MessageIndexRecord& message);

// The counts the log-on reports and the reader's pending count, for one recipient.
struct MailCounts {
    long fresh = 0;    // state 0
    long saved = 0;    // state 1
    long pending = 0;  // any state but 3
};
bool addressedTo(const MessageIndexRecord& message, std::string_view nameCapitals);
// Over records 2 to lastMessageRecord. `progress`, when given, hears after each block read
// how many more records have been looked at, so that a screen can show the scan going
// without a call for every record.
MailCounts countMail(const RecordFile& msgsIdx, std::string_view nameCapitals,
                     const std::function<void(long records)>& progress = {});

// Stores the message as described above; returns its MSGS.IDX record number. A message
// with no line, or more than kMaxMessageLines, fails with IllegalFunctionCall; headers
// that are damaged fail with BadRecordNumber before anything is written.
long storeMessage(RecordFile& msgsDat, RecordFile& msgsIdx, const NewMessage& message);

// Sets the state of message record k, read again under the lock so that only the state
// changes.
void setMessageState(RecordFile& msgsIdx, long k, float state);

}  // namespace hw
