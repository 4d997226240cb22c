/*
 * Builds an output file under a hidden working name and moves it over the target as the last step.
 * The constructor opens the working file, the caller writes through the stream, and PutInPlace
 * finishes it, renames it and syncs the folder, in that order. A non-empty working_ means there is
 * still a file to remove, which is how the destructor tells an abandoned output from a placed one.
 */
#include "tools/replacement_file.h"

#include "store/quoted_text.h"
#include "tools/tool_error.h"

#include <cerrno>
#include <random>
#include <system_error>
#include <unistd.h>

namespace {

// Enough tries that only a folder someone fills with our names on purpose runs out of them.
constexpr int kNameTries = 64;

std::string WorkingNameFor(const std::string& path, std::mt19937_64& random)
{
    // The name keeps the folder of `path`, because a rename cannot cross file systems. For
    // "out/a.csv", process 4242 and random part 17 it is "out/.a.csv.4242-17.partial".
    const auto cut = path.find_last_of('/');
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    return folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000000) +
           ".partial";
}

// What `path` is, as the place a finished file is renamed to; refuses what a rename would
// replace instead of writing.
void RefuseNodeOtherThanAFile(FileSystem& system, const std::string& path)
{
    try {
        if (system.IsLink(path)) {
            throw ToolError("cannot replace " + QuotedText(path) +
                            ": it is a symbolic link; name the file it leads to, or remove the link");
        }
        if (system.TypeOf(path) == PathType::Other) {
            throw ToolError("cannot replace " + QuotedText(path) +
                            ": it is a device or a FIFO, not a regular file; name a regular file");
        }
    } catch (const std::system_error& error) {
        throw FileFailure("create", path, error.code().value());
    }
}

} // namespace

ReplacementFile::ReplacementFile(FileSystem& system, std::string path) : system_(system), path_(std::move(path))
{
    RefuseNodeOtherThanAFile(system_, path_);
    std::mt19937_64 random(std::random_device{}());
    for (int tries = 0;; ++tries) {
        working_ = WorkingNameFor(path_, random);
        try {
            output_.emplace(system_.Open(working_, OpenMode::CreateNew));
            return;
        } catch (const std::system_error& error) {
            // Only a name already taken is worth another try; other errors, and the 64th
            // collision, end the loop with a failure that names the target.
            if (error.code().value() != EEXIST || tries + 1 == kNameTries) {
                working_.clear();
                throw FileFailure("create", path_, error.code().value());
            }
        }
    }
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard()
{
    if (working_.empty()) {
        return;
    }
    output_.reset();
    try {
        system_.Remove(working_);
    } catch (const std::system_error&) {
        // Already gone, or the folder refuses: the failure being reported says enough.
    }
    working_.clear();
}

void ReplacementFile::PutInPlace()
{
    // After a failed finish or rename, Discard has emptied output_, so the object must not be
    // written to or put in place again.
    try {
        output_->Finish();
    } catch (const std::system_error& error) {
        Discard();
        throw FileFailure("write", path_, error.code().value());
    }
    try {
        system_.Rename(working_, path_);
    } catch (const std::system_error& error) {
        Discard();
        throw FileFailure("replace", path_, error.code().value());
    }
    // The working name is gone once the rename succeeds; clearing it here keeps the destructor
    // from trying to remove it.
    working_.clear();
    try {
        system_.SyncDirectory(DirectoryOf(path_));
    } catch (const std::system_error& error) {
        throw FileFailure("write", path_, error.code().value());
    }
}
