// The reminder, at log-on, to a member whose bio was never written.
#pragma once

namespace hw {

struct DoorContext;

// A first bio line of 75 full stops (a converted member) or of 75 blanks means no bio:
// the member is asked to write one now, and it is saved.
void bioReminder(DoorContext& d);

}  // namespace hw
