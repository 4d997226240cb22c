#pragma once

#include <stdexcept>
#include <string>

// What a failing call of the file system was doing: the same system error number means a
// different failure of the program's table for each.
enum class IoStep {
    // Opening or making a file, and what is written as it is made: the name, the folder, the
    // rights, the count of open files and the room on the disk.
    Open,
    // Writing or flushing what was written: the room on the disk and the rights.
    Write,
    // Anything else (reading, sizing, locking, closing, renaming): the system's own reason.
    Other,
};

// The input-output error of the record files: what went wrong as the program's table numbers
// it, the system's error number behind it, and the text shown.
class IoError : public std::runtime_error {
public:
    enum Code : int {
        // A failure the system reported that the table has no number for: its text is the
        // system's reason, and systemError() tells which.
        SystemFailure = -1,
        FileNotFound = 2,
        InvalidFilename = 3,
        TooManyOpenFiles = 4,
        AccessDenied = 5,
        ReadBeyondEnd = 100,
        DiskFull = 101,
        FileNotAssigned = 102,
        FileNotOpen = 103,
        InvalidSeek = 131,
    };

    // `systemError` is the system's error number behind the failure, 0 when there is none.
    explicit IoError(Code code, int systemError = 0);

    // The one way a system error number becomes an IoError: the table's failure for it at
    // `step` (ENOSPC while writing is DiskFull), or else SystemFailure, whose text is the
    // system's reason in Russian with the number, and the file when `path` names it:
    // Ошибка ввода-вывода на устройстве (ошибка 5), файл "town.db".
    static IoError FromSystem(int errorNumber, IoStep step, const std::string& path = {});

    Code code() const noexcept { return code_; }
    int systemError() const noexcept { return systemError_; }

    // The text shown for a number: the fixed texts of the table, "I/O error N" otherwise.
    static std::string TextFor(int code);

private:
    IoError(int systemError, const std::string& text);

    Code code_;
    int systemError_ = 0;
};

// A damaged file set: a chain that does not end, or a record that cannot be what it claims.
class DamagedFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
