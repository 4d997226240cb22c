/*
 * Makes a uniquely named folder when constructed and writes files that must exist whole before a
 * command runs on them.
 */
#include "fuzz/scratch_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

std::string MakeFolder()
{
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path parent =
        std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
    std::string pattern = (parent / "housing-fuzz-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return buffer.data();
}

} // namespace

ScratchFolder::ScratchFolder()
    : path_(MakeFolder())
{
}

ScratchFolder::~ScratchFolder()
{
    // With an error_code remove_all reports failure without a filesystem exception, which would
    // end the program if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Empty() const
{
    // Removes the entries but not the folder itself, so path_ stays usable.
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        std::filesystem::remove_all(entry.path());
    }
}

void WriteWholeFile(const std::string& path, const unsigned char* bytes, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    // Flushed here, since a write that fails only when the stream closes itself would go
    // unnoticed.
    if (!out.flush()) {
        std::perror(path.c_str());
        std::abort();
    }
}
