#pragma once

#include <string>

// "1 slot", "2 slots", "0 slots": a count with its noun in the number it takes.
std::string Counted(long count, const std::string& one, const std::string& many);
