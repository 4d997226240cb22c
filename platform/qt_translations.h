#pragma once

// Loads Qt's own Russian texts (the file dialog, the message box buttons, the edit boxes' context
// menus) and makes Russian the default locale for the sizes and dates those dialogs show. The
// program's own texts are Russian already. Needs a QCoreApplication; false when Qt's Russian
// translation file is not installed, and the standard dialogs then stay in English.
bool LoadQtRussianTranslations();
