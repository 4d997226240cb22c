#pragma once

#include "store/file_shape.h"

#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>

// The shapes of the files a database lock covers, asked once instead of at every opening of
// the same name while the lock is being taken and held. No program that takes the lock
// replaces or removes those files, so a name leads to the file it led to when it was asked
// until this program itself writes to it, replaces or removes it through the same file system,
// which forgets the name. The size found may fall short of the file's (another program's
// command may have ended, growing it, while this one waited for the lock) or, for a journal
// emptied since, exceed it: a handle's reads look at the file again wherever they go past it
// or find it ends sooner. A name is remembered only while some lock holds it; safe to use from
// several threads.
class HeldNames {
public:
    // Names a lock is about to be taken on; each Hold is ended by one Release of the same names.
    void Hold(std::span<const std::string> paths);
    void Release(std::span<const std::string> paths);

    // The shape remembered for `path`, if it is held and was asked since.
    std::optional<FileShape> Shape(const std::string& path);
    // Keeps `shape` for `path` while the name is held; does nothing for a name not held.
    void Remember(const std::string& path, const FileShape& shape);
    // The file at `path` is about to change, or the name to lead elsewhere.
    void Forget(const std::string& path);

private:
    struct Held {
        int holds = 0;
        std::optional<FileShape> shape;
    };

    std::mutex mutex_;
    std::map<std::string, Held, std::less<>> held_;
};
