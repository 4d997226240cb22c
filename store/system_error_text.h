#pragma once

#include <string>

// The window's Russian text for a system error number, as the system's own message would say
// it ("Слишком длинное имя файла"); "Системная ошибка N" for a number without a text of its own.
std::string SystemErrorText(int number);
