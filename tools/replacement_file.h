#pragma once

#include "store/file_system.h"
#include "tools/file_output.h"

#include <optional>
#include <ostream>
#include <string>

// An output file of a command, written whole under a new name of its own beside `path` (made
// with O_EXCL, so no link planted in a shared folder is followed and no other file is
// truncated) and renamed over `path` only when it is complete and on the disk. A failure
// leaves whatever `path` held as it was.
class ReplacementFile {
public:
    // Refuses a `path` that is a symbolic link or a special file (a device, a FIFO): renaming
    // would replace that node with a regular file instead of writing where it leads. Throws
    // ToolError for those and for a new file that cannot be made.
    ReplacementFile(FileSystem& system, std::string path);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Removes the new file unless it was put in place.
    ~ReplacementFile();

    std::ostream& Stream() { return output_->Stream(); }
    // The name the file is written under until it is put in place.
    const std::string& WorkingPath() const { return working_; }
    // Puts what was written on the disk and in place of `path`; throws ToolError naming `path`.
    void PutInPlace();

private:
    void Discard();

    FileSystem& system_;
    std::string path_;
    std::string working_;
    std::optional<FileOutput> output_;
};
