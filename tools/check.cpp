/*
 * Opens a database for reading only, checks its files and prints one line for each problem,
 * followed by the summary.
 */
#include "tools/check.h"

#include "tools/database_files.h"

CheckReport CheckDatabase(const std::string& path, const ProgressReport& progress, FileSystem& system)
{
    FileSet files(system);
    OpenDatabase(path, files, Access::ReadOnly);
    return CheckFiles(files, progress);
}

void WriteCheckReport(const CheckReport& report, std::ostream& out)
{
    for (const Problem& problem : report.problems) {
        out << problem.file << ": slot " << problem.slot << ": " << problem.what << '\n';
    }
    out << report.Summary() << '\n';
}
