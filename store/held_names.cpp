/*
 * Keeps a mutex-guarded map from each held name to its hold count and, once remembered, its shape;
 * the last release drops both.
 */
#include "store/held_names.h"

void HeldNames::Hold(std::span<const std::string> paths)
{
    const std::lock_guard lock(mutex_);
    for (const std::string& path : paths) {
        // A new name starts at 0 and becomes 1; a second hold makes 2, so one release then leaves
        // the shape in place.
        ++held_[path].holds;
    }
}

void HeldNames::Release(std::span<const std::string> paths)
{
    const std::lock_guard lock(mutex_);
    for (const std::string& path : paths) {
        const auto found = held_.find(path);
        if (found != held_.end() && --found->second.holds <= 0) {
            held_.erase(found);
        }
    }
}

std::optional<FileShape> HeldNames::Shape(const std::string& path)
{
    const std::lock_guard lock(mutex_);
    const auto found = held_.find(path);
    return found == held_.end() ? std::nullopt : found->second.shape;
}

void HeldNames::Remember(const std::string& path, const FileShape& shape)
{
    const std::lock_guard lock(mutex_);
    // Looked up with find, as operator[] would add an entry that no Release is due to remove.
    if (const auto found = held_.find(path); found != held_.end()) {
        found->second.shape = shape;
    }
}

void HeldNames::Forget(const std::string& path)
{
    const std::lock_guard lock(mutex_);
    if (const auto found = held_.find(path); found != held_.end()) {
        found->second.shape.reset();
    }
}
