#include "store/chain.h"

#include "store/quoted_text.h"

void ChainWalk::Step(Slot slot)
{
    // A negative link is left to the read, which refuses it with the file layer's own error.
    if (slot >= 0 && !visited_.Mark(slot)) {
        throw DamagedFileError("Файл " + QuotedText(file_.Path()) + " повреждён: запись " + std::to_string(slot) +
                               " встречается в цепочках дважды: они замкнуты в кольцо или пересекаются.");
    }
}
