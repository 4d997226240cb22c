#include "store/file_set.h"

#include <exception>
#include <utility>

FileNames DeriveFileNames(const std::string& chosenPath)
{
    const auto cut = chosenPath.find_last_of("\\:/");
    const std::string directory = cut == std::string::npos ? std::string() : chosenPath.substr(0, cut + 1);
    const std::string fileName = cut == std::string::npos ? chosenPath : chosenPath.substr(cut + 1);
    const auto dot = fileName.find('.');
    const std::string stem = dot == std::string::npos ? std::string() : fileName.substr(0, dot);
    return FileNames{chosenPath, directory + stem + ".wec", directory + stem + ".ulc", directory + stem + ".kvr"};
}

void FileSet::AssignNames(const FileNames& names)
{
    std::exception_ptr failure;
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
    if (failure) {
        std::rethrow_exception(failure);
    }
}
