#include "tools/shared_siblings.h"

#include "store/chain.h"
#include "store/file_set.h"
#include "store/slots.h"
#include "tools/tool_error.h"

#include <algorithm>
#include <optional>
#include <filesystem>
#include <system_error>

namespace {

bool SameSiblings(const FileNames& left, const FileNames& right)
{
    return std::ranges::equal(left.siblings(), right.siblings());
}

// Whether the file may be a district file of its own: it holds a header and a root whose
// district link is empty or inside the file. Opened for reading only, so that a read-only
// backup is looked at too; one that cannot be read at all may be a database as well.
bool MayBeDistrictFile(const std::string& path)
{
    try {
        RecordFile file;
        file.Name(path);
        file.OpenForReading(TBranchRecord::kSize);
        const Slot count = file.Count();
        if (count < kDistrictReservedRecords) {
            return false;
        }
        const Slot head = ReadRecordAt<TBranchRecord>(file, kRootSlot).Next();
        return head == NoLink || (head >= kDistrictReservedRecords && head < count);
    } catch (const IoError&) {
        return true;
    }
}

} // namespace

std::optional<std::string> SiblingWithOtherNames(const std::string& path)
{
    const FileNames names = DeriveFileNames(path);
    for (const std::string& sibling : names.siblings()) {
        std::error_code error;
        const bool link = std::filesystem::is_symlink(sibling, error);
        const auto count = std::filesystem::hard_link_count(sibling, error);
        if (link || (!error && count > 1)) {
            return sibling;
        }
    }
    return std::nullopt;
}

std::vector<std::string> DistrictFilesSharingSiblings(const std::string& path)
{
    const FileNames ours = DeriveFileNames(path);
    const auto slash = path.find_last_of('/');
    const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::filesystem::path folder = prefix.empty() ? std::filesystem::path(".") : std::filesystem::path(prefix);
    std::vector<std::string> sharing;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        throw FileFailure("list the folder", folder.string(), error.value());
    }
    for (const auto& entry : entries) {
        const std::string candidate = prefix + entry.path().filename().string();
        if (candidate == path || std::ranges::find(ours.siblings(), candidate) != ours.siblings().end() ||
            !SameSiblings(DeriveFileNames(candidate), ours)) {
            continue;
        }
        std::error_code ignored;
        if (!entry.is_regular_file(ignored) || std::filesystem::equivalent(candidate, path, ignored) ||
            !MayBeDistrictFile(candidate)) {
            continue;
        }
        sharing.push_back(candidate);
    }
    std::sort(sharing.begin(), sharing.end());
    return sharing;
}
