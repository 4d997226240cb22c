/*
 * Shows the report window for the open database, reusing the one already made as a child of the
 * form if there is one.
 */
#include "app/form1.h"

#include "app/level_controls.h"
#include "app/report_window.h"
#include "store/io_error.h"

void TForm1::N39Click()
{
    if (!Files.DistrictFile.IsNamed()) {
        throw IoError(IoError::FileNotAssigned);
    }
    // The selected district, and the office selected in it, are offered as the report's scope.
    std::vector<Selected> scope;
    // Each pass replaces the scope with the path one level deeper: a district without a selected
    // office leaves just the district, and no district leaves it empty.
    for (const Level level : {Level::District, Level::Office}) {
        if (!AllSelected(*this, level)) {
            break;
        }
        scope = SelectionsDownTo(*this, level);
    }
    auto* window = findChild<ReportWindow*>(QStringLiteral("ReportWindow"));
    if (window == nullptr) {
        window = new ReportWindow(Files.DistrictFile.Path(), scope, this);
    } else {
        window->SetSource(Files.DistrictFile.Path(), scope);
    }
    window->show();
    window->raise();
    window->activateWindow();
}
