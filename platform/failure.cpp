/*
 * Failures travel as one exception: fail() throws it, errorForErrno() picks its number from a
 * system error, and describe() puts operation, file, name and number into one line.
 */
#include "platform/failure.h"

#include <cerrno>

#include "platform/dos_path.h"

namespace hw {

const char* errorName(int code)
{
    // ErrorCode has int as its underlying type, so the cast is defined for any number; one that
    // matches no case falls out of the switch to the text below it.
    switch (static_cast<ErrorCode>(code)) {
    case ErrorCode::IllegalFunctionCall: return "Illegal function call";
    case ErrorCode::Overflow: return "Overflow";
    case ErrorCode::DivisionByZero: return "Division by zero";
    case ErrorCode::TypeMismatch: return "Type mismatch";
    case ErrorCode::BadFileNameOrNumber: return "Bad file name or number";
    case ErrorCode::FileNotFound: return "File not found";
    case ErrorCode::BadFileMode: return "Bad file mode";
    case ErrorCode::DeviceIoError: return "Device I/O error";
    case ErrorCode::DiskFull: return "Disk full";
    case ErrorCode::InputPastEnd: return "Input past end of file";
    case ErrorCode::BadRecordNumber: return "Bad record number";
    case ErrorCode::BadFileName: return "Bad file name";
    case ErrorCode::TooManyFiles: return "Too many files";
    case ErrorCode::PermissionDenied: return "Permission denied";
    case ErrorCode::PathFileAccessError: return "Path/File access error";
    case ErrorCode::PathNotFound: return "Path not found";
    }
    return "Unprintable error";
}

std::string Failure::describe() const
{
    std::string s = operation;
    // A name in DOS form (a drive letter, backslashes) is told as the Linux path it
    // stands for, which is the one the sysop can look at.
    const bool dosForm = file.find('\\') != std::string::npos || (file.size() >= 2 && file[1] == ':');
    // resolveDosPath looks at the disk at this moment, so the letter case told depends on what
    // exists when the message is made, not when the failure happened.
    if (!file.empty()) s += " " + (dosForm ? resolveDosPath(file) : file);
    s += ": ";
    s += errorName(code);
    s += " (" + std::to_string(code) + ")";
    return s;
}

void fail(ErrorCode code, std::string operation, std::string file)
{
    throw Failure{static_cast<int>(code), std::move(operation), std::move(file)};
}

ErrorCode errorForErrno(int err)
{
    switch (err) {
    // ENOENT also comes from a missing directory along the path, and is still told as file not
    // found; only ENOTDIR gives PathNotFound.
    case ENOENT: return ErrorCode::FileNotFound;
    case ENOTDIR: return ErrorCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorCode::PermissionDenied;
    // A used-up quota and a file over the size limit count as a full disk too.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ErrorCode::DiskFull;
    case EISDIR: return ErrorCode::PathFileAccessError;
    case EMFILE:
    case ENFILE: return ErrorCode::TooManyFiles;
    case ENAMETOOLONG: return ErrorCode::BadFileName;
    default: return ErrorCode::DeviceIoError;
    }
}

}  // namespace hw
