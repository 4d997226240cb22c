#pragma once

#include "platform/error_dispatch.h"
#include "app/form1.h"
#include "tests/store_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A main window on a fresh temporary folder that is also the current directory (the input
// history files live there). Messages are recorded instead of shown.
class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    // "Создать" / "Открыть" with the dialog answering `fileName` (relative to the folder).
    void Create(const std::string& fileName = "town.db");
    void Open(const std::string& fileName = "town.db");

    // The add commands through their buttons, with the group's controls filled first.
    void AddDistrict(const std::string& name, const std::string& info = "");
    void AddOffice(const std::string& name, const std::string& budget = "");
    void AddStreet(const std::string& name, const std::string& length = "");
    void AddHouse(const std::string& number, const std::string& kind = "", const std::string& year = "",
                  const std::string& flats = "", const std::string& floors = "");

    // A user's click on row `index` of a list (fires the list's click).
    void Click(ListBox* list, int index);

    std::vector<std::string> Items(const ListBox* list) const;
    std::vector<std::string> GridRow(const StringGrid* grid, int row) const;
    std::string Path(const std::string& fileName) const { return dir.File(fileName); }
    // The bytes of the open database's four files, districts first.
    std::vector<std::vector<std::uint8_t>> AllBytes() const;
    // The last message shown, in UTF-8; empty when none.
    std::string LastMessage() const;

    TempDir dir;
    std::string previousDirectory;
    RecordedMessages messages;
    std::unique_ptr<TForm1> form;
};

// UTF-8 text of the controls, for readable assertions.
std::string U(const std::string& cp1251);
