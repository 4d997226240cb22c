/*
 * Drives the main form as a user would: helpers fill its controls and fire its buttons and menu
 * actions, then read back lists, grids, files and messages as plain values. The form works in the
 * current directory, so the fixture enters its temporary folder before creating the form and
 * leaves it after destroying it.
 */
#include "tests/window_fixture.h"

#include "store/cp1251.h"
#include "platform/open_dialog.h"
#include "platform/text_boundary.h"

#include <QLineEdit>

#include <unistd.h>

WindowTest::WindowTest()
{
    char buffer[4096];
    previousDirectory = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
    // ADD_FAILURE rather than an ASSERT macro, which returns from the function and so cannot be
    // used in a constructor or destructor.
    if (::chdir(dir.path().c_str()) != 0) {
        ADD_FAILURE() << "cannot enter " << dir.path();
    }
    form = std::make_unique<TForm1>();
}

WindowTest::~WindowTest()
{
    // The form goes while its folder is still the current directory; the folder itself is a member
    // and outlives this body.
    form.reset();
    // The answer is not held by the form, so one left unused would otherwise reach the next test's
    // dialog.
    OpenDialog::SetNextAnswer(std::nullopt);
    if (::chdir(previousDirectory.c_str()) != 0) {
        ADD_FAILURE() << "cannot return to " << previousDirectory;
    }
}

void WindowTest::Create(const std::string& fileName)
{
    // The answer has to be in place before the action fires, because the dialog is asked for
    // during trigger().
    OpenDialog::SetNextAnswer(QString::fromStdString(dir.File(fileName)));
    form->N2->trigger();
}

void WindowTest::Open(const std::string& fileName)
{
    OpenDialog::SetNextAnswer(QString::fromStdString(dir.File(fileName)));
    form->N3->trigger();
}

void WindowTest::AddDistrict(const std::string& name, const std::string& info)
{
    // Each add helper sets all the controls of its group, so an omitted argument clears what an
    // earlier add left there.
    form->Edit1->setText(QString::fromStdString(name));
    form->Edit3->setText(QString::fromStdString(info));
    form->Button1->click();
}

void WindowTest::AddOffice(const std::string& name, const std::string& budget)
{
    form->Edit2->setText(QString::fromStdString(name));
    form->ComboBox2->setEditText(QString::fromStdString(budget));
    form->Button2->click();
}

void WindowTest::AddStreet(const std::string& name, const std::string& length)
{
    form->Edit4->setText(QString::fromStdString(name));
    form->Edit5->setText(QString::fromStdString(length));
    form->Button3->click();
}

void WindowTest::AddHouse(const std::string& number, const std::string& kind, const std::string& year,
                          const std::string& flats, const std::string& floors)
{
    form->ComboBox1->setEditText(QString::fromStdString(number));
    form->ComboBox3->setEditText(QString::fromStdString(kind));
    form->ComboBox4->setEditText(QString::fromStdString(year));
    form->Edit6->setText(QString::fromStdString(flats));
    form->Edit7->setText(QString::fromStdString(floors));
    form->Button4->click();
}

void WindowTest::Click(ListBox* list, int index) { list->UserSelect(index); }

std::vector<std::string> WindowTest::Items(const ListBox* list) const
{
    std::vector<std::string> items;
    for (int i = 0; i < list->Count(); ++i) {
        // The controls hold Windows-1251 text; U turns it into UTF-8 so it can be compared with
        // literals.
        items.push_back(U(list->ItemText(i)));
    }
    return items;
}

std::vector<std::string> WindowTest::GridRow(const StringGrid* grid, int row) const
{
    std::vector<std::string> cells;
    for (int column = 0; column < grid->ColCount(); ++column) {
        cells.push_back(U(grid->Cell(column, row)));
    }
    return cells;
}

std::vector<std::vector<std::uint8_t>> WindowTest::AllBytes() const
{
    // The paths come from the form's own file set, so they follow whichever database it has open.
    const FileSet& files = form->Files;
    return {ReadBytes(files.DistrictFile.Path()), ReadBytes(files.OfficeFile.Path()),
            ReadBytes(files.StreetFile.Path()), ReadBytes(files.HouseFile.Path())};
}

std::string WindowTest::LastMessage() const
{
    // last() must not be called on an empty list, hence the check first.
    return messages.messages.isEmpty() ? std::string() : messages.messages.last().toStdString();
}

std::string U(const std::string& cp1251) { return cp1251::ToUtf8(cp1251); }
