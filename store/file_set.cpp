#include "store/file_set.h"

#include "store/posix_file_system.h"
#include "store/records.h"

#include <exception>
#include <utility>

FileNames DeriveFileNames(const std::string& chosenPath)
{
    const auto cut = chosenPath.find_last_of("\\:/");
    const std::string directory = cut == std::string::npos ? std::string() : chosenPath.substr(0, cut + 1);
    const std::string fileName = cut == std::string::npos ? chosenPath : chosenPath.substr(cut + 1);
    const auto dot = fileName.find('.');
    const std::string stem = dot == std::string::npos ? std::string() : fileName.substr(0, dot);
    return FileNames{chosenPath, directory + stem + ".wec", directory + stem + ".ulc", directory + stem + ".kvr",
                     directory + stem + ".jnl"};
}

FileSet::FileSet()
    : ownSystem_(std::make_unique<PosixFileSystem>()),
      DistrictFile(*ownSystem_),
      OfficeFile(*ownSystem_),
      StreetFile(*ownSystem_),
      HouseFile(*ownSystem_)
{
    DistrictFile.SetReservedRecords(kDistrictShape.reservedRecords);
}

FileSet::FileSet(FileSystem& system) : DistrictFile(system), OfficeFile(system), StreetFile(system), HouseFile(system)
{
    DistrictFile.SetReservedRecords(kDistrictShape.reservedRecords);
}

FileSet::~FileSet() = default;

void FileSet::AssignNames(const FileNames& names)
{
    std::exception_ptr failure;
    const bool another = !DistrictFile.IsNamed() || DistrictFile.Path() != names.district;
    journalPath_ = names.journal;
    LastChange = {};
    KnownDamage.clear();
    const std::pair<RecordFile*, const std::string*> files[] = {
        {&DistrictFile, &names.district}, {&OfficeFile, &names.office},
        {&StreetFile, &names.street},     {&HouseFile, &names.house}};
    for (const auto& [file, name] : files) {
        try {
            file->Name(*name);
        } catch (const std::exception&) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (another) {
        DistrictFile.System().ReleaseCaches();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}
