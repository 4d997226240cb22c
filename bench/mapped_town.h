#pragma once

#include "store/file_set.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One record file mapped read-only, its records read in place.
class MappedFile {
public:
    MappedFile(const std::string& path, int recordSize);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The record at `slot`; nullptr outside the file.
    const std::uint8_t* At(std::int32_t slot) const;
    std::int32_t Count() const { return count_; }

private:
    const std::uint8_t* bytes_ = nullptr;
    std::size_t length_ = 0;
    std::size_t recordSize_;
    std::int32_t count_ = 0;
};

// Texts kept one after another in one buffer, as a grid's cell store keeps them.
struct TextStore {
    std::string bytes;
    std::vector<std::size_t> ends;

    void Append(std::string_view text)
    {
        bytes.append(text);
        ends.push_back(bytes.size());
    }
};

// The four files of a database mapped, and the search's walk over them with no system call
// per record: the limit of any reader of these files.
class MappedTown {
public:
    explicit MappedTown(const FileNames& names);

    // Appends the eleven texts of every house whose number is `number` (every house when it
    // is empty) to `cells`, in the search's order; returns how many houses matched.
    long Search(const std::string& number, TextStore& cells) const;

private:
    MappedFile district_;
    MappedFile office_;
    MappedFile street_;
    MappedFile house_;
};
