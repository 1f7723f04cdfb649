/*
 * Opens the data file before the index and gives each its header before use.
 */
#include "mail/open_mail.h"

#include "datafiles/mail_files.h"

namespace hw {

MailFiles::MailFiles(FileLayer& files)
    : dat(files, kMsgsDatName, kMsgsDatLength), idx(files, kMsgsIdxName, kMsgsIdxLength)
{
    ensureMailHeader(dat);
    ensureMailHeader(idx);
}

}  // namespace hw
