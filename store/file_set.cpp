#include "store/file_set.h"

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
    DistrictFile.Name(names.district);
    OfficeFile.Name(names.office);
    StreetFile.Name(names.street);
    HouseFile.Name(names.house);
}
