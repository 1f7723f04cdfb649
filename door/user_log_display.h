#pragma once

namespace hw {

struct DoorContext;
class RecordFile;

// The recent callers from USER.LOG, newest first, twelve to a page.
void USERLOG(DoorContext& d, RecordFile& userLog);

}  // namespace hw
