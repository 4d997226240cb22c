#pragma once

#include <string>

// A folder of its own for one fuzzing process, in memory (/dev/shm) where there is one, so
// that the many small writes of each input cost no disk. Emptied before each input, removed
// with everything in it when the process ends.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Removes everything the last input left.
    void Empty() const;
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Writes `bytes` as the whole file at `path`; aborts when it cannot, as nothing can be fuzzed then.
void WriteWholeFile(const std::string& path, const unsigned char* bytes, std::size_t size);
