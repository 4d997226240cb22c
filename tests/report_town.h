#pragma once

#include <string>

// A town made for the report's totals, as `databasePath` (a new database):
//   district "Пустой, новый" without offices;
//   district "Центр": office "Жэк 1", street "Лесная", houses
//       1 "кирпичный" year "1975 " flats "10" floors "5"
//       2 "Кирпичный" year "19 75" flats "abc" floors "9"
//       3 "кирпичный" with year, flats and floors empty;
//     office "Жэк 2", street "Садовая", house 4 "панельный" year " 1982" flats " 20 " floors "x";
//   a second district "Центр": office "Жэк 1", street "Речная",
//       house 5 "панельный" year "12345" flats "007" floors "3".
void MakeReportTown(const std::string& databasePath);
