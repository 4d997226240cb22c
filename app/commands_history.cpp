#include "app/form1.h"

#include "views/input_history.h"
#include "platform/text_boundary.h"

namespace {

// Refills the drop-down list from the history file; the typed text stays as it was.
void FillFromHistory(ComboBox* box, const std::string& fileName)
{
    const QString typed = box->currentText();
    box->clear();
    box->setEditText(typed);
    for (const std::string& line : LoadHistory(fileName)) {
        box->addItem(FromRecordText(line));
    }
    box->setEditText(typed);
}

} // namespace

void TForm1::ComboBox1Enter() { FillFromHistory(ComboBox1, "cb1.txt"); }
void TForm1::ComboBox2Enter() { FillFromHistory(ComboBox2, "cb2.txt"); }
void TForm1::ComboBox3Enter() { FillFromHistory(ComboBox3, "cb3.txt"); }
void TForm1::ComboBox4Enter() { FillFromHistory(ComboBox4, "cb4.txt"); }
