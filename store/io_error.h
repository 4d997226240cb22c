#pragma once

#include <stdexcept>
#include <string>

// The input-output error of the record files: a number and the text shown for it.
class IoError : public std::runtime_error {
public:
    enum Code : int {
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
    explicit IoError(int code, int systemError = 0);

    // A failure the system reported with its own error number, which may coincide with a
    // number of the table; its text is the system's reason in Russian with the number, and the
    // file when `path` names it: Слишком длинное имя файла (ошибка 36), файл "town.db".
    static IoError FromSystem(int errorNumber, const std::string& path = {});

    int code() const noexcept { return code_; }
    int systemError() const noexcept { return systemError_; }

    // The text shown for a number: the fixed texts of the table, "I/O error N" otherwise.
    static std::string TextFor(int code);

private:
    IoError(int code, const std::string& text);

    int code_;
    int systemError_ = 0;
};

// A damaged file set: a chain that does not end, or a record that cannot be what it claims.
class DamagedFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
