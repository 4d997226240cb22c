/*
 * Builds the town used by the report tests by writing its JSON text to disk and importing that
 * into a new database.
 */
#include "tests/report_town.h"

#include "tools/import.h"

#include <fstream>
#include <stdexcept>

namespace {

// The expected rows of the report tests follow from these fields, odd blanks and letters included,
// so changing a house here changes their totals.
constexpr const char* kTown = R"({"districts":[
 {"name":"Центр","info":"","offices":[
  {"name":"Жэк 1","info":"","streets":[{"name":"Лесная","info":"","houses":[
   {"number":"1","kind":"кирпичный","year":"1975 ","flats":"10","floors":"5"},
   {"number":"2","kind":"Кирпичный","year":"19 75","flats":"abc","floors":"9"},
   {"number":"3","kind":"кирпичный","year":"","flats":"","floors":""}]}]},
  {"name":"Жэк 2","info":"","streets":[{"name":"Садовая","info":"","houses":[
   {"number":"4","kind":"панельный","year":" 1982","flats":" 20 ","floors":"x"}]}]}]},
 {"name":"Центр","info":"","offices":[
  {"name":"Жэк 1","info":"","streets":[{"name":"Речная","info":"","houses":[
   {"number":"5","kind":"панельный","year":"12345","flats":"007","floors":"3"}]}]}]},
 {"name":"Пустой, новый","info":"","offices":[]}]})";

} // namespace

void MakeReportTown(const std::string& databasePath)
{
    const std::string json = databasePath + ".json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the import reads it.
    std::ofstream(json) << kTown;
    ImportTown(json, databasePath);
}
