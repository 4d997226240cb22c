#pragma once

// Loads Qt's own Russian texts: the file dialog, the message box buttons, the edit boxes' context
// menus. The program's own texts are Russian already; sizes and dates in the dialogs follow the
// user's locale. Needs a QCoreApplication; false when Qt's Russian translation file is not
// installed, and the standard dialogs then stay in English.
bool LoadQtRussianTranslations();
