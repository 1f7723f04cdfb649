#include "mail/open_mail.h"

#include "datafiles/mail_files.h"

namespace hw {

MailFiles::MailFiles() : dat(kMsgsDatName, kMsgsDatLength), idx(kMsgsIdxName, kMsgsIdxLength)
{
    ensureMailHeader(dat);
    ensureMailHeader(idx);
}

}  // namespace hw
