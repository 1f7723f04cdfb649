// One typed failure for everything that goes wrong with a file or a format: it carries
// the error number the door's error handler shows, the operation and the file. It is
// caught in one place per program.
#pragma once

#include <string>

namespace hw {

// The error numbers, as the DOS run-time numbered them (the sysop's manuals list them).
enum class ErrorCode : int {
    IllegalFunctionCall = 5,   // an argument outside what the operation takes
    Overflow = 6,              // a number too large for the field it goes into
    DivisionByZero = 11,       // a questionnaire without match questions, for example
    TypeMismatch = 13,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    DeviceIoError = 57,        // a read or write the system refused
    DiskFull = 61,
    InputPastEnd = 62,         // a text file that ends before its last expected line
    BadRecordNumber = 63,      // record 0, or past what the record numbers hold
    BadFileName = 64,
    TooManyFiles = 67,
    PermissionDenied = 70,
    PathFileAccessError = 75,
    PathNotFound = 76,
};

// A short English name for an error number, for the log line on standard error.
const char* errorName(int code);

struct Failure {
    int code = 0;
    std::string operation;  // "opening", "reading line 5 of", "writing record 3 of" ...
    std::string file;       // the name as the program used it

    // "reading line 5 of HEARTWYN.CFG: Input past end of file (62)"; a DOS name
    // ("C:\BBS\NODE1\DOOR.SYS") is told as its Linux path ("/BBS/NODE1/DOOR.SYS").
    std::string describe() const;
};

[[noreturn]] void fail(ErrorCode code, std::string operation, std::string file);
// The error number for an errno value of a failed system call.
ErrorCode errorForErrno(int err);

}  // namespace hw
