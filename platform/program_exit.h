#pragma once

#include <functional>

// Ends the program at once with `status`, nothing saved and nothing asked.
void ExitProgram(int status);

// For tests: what ExitProgram does instead. An empty function restores the real exit.
void SetProgramExit(std::function<void(int)> exit);
