#pragma once

#include "store/record_file.h"

#include <string>

// The four file names of a database, all formed from the one path the user chose.
struct FileNames {
    std::string district;
    std::string office;
    std::string street;
    std::string house;
};

// The district file is the chosen path itself; the others are the directory part, the stem
// (the file name up to its first dot) and ".wec", ".ulc", ".kvr". Backslash, colon and slash
// all end the directory part.
FileNames DeriveFileNames(const std::string& chosenPath);

// The four record files of the open database.
struct FileSet {
    explicit FileSet(FileSystem& system = RealFileSystem())
        : DistrictFile(system), OfficeFile(system), StreetFile(system), HouseFile(system)
    {
    }

    RecordFile DistrictFile;
    RecordFile OfficeFile;
    RecordFile StreetFile;
    RecordFile HouseFile;

    // Names all four files; a file still open under its old name is closed first. All four
    // are named even when a close fails; the first failure is reported then.
    void AssignNames(const FileNames& names);
};
