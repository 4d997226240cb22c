/*
 * Puts the singular after 1 and -1, the plural otherwise.
 */
#include "store/counted.h"

std::string Counted(long count, const std::string& one, const std::string& many)
{
    return std::to_string(count) + " " + (count == 1 || count == -1 ? one : many);
}
