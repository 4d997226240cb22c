#include "store/chain.h"

#include "store/quoted_text.h"

void ChainWalk::Step(Slot slot)
{
    // A negative link is left to the read, which refuses it with the file layer's own error.
    if (slot < 0) {
        return;
    }
    // A live chain that reaches the header or the root would show it as an entry, and an add
    // linked after it would write the free chain's head.
    if (slot < file_.ReservedRecords()) {
        throw DamagedFileError("Файл " + QuotedText(file_.Path()) + " повреждён: цепочка ведёт на служебную запись " +
                               std::to_string(slot) + ".");
    }
    if (!visited_.Mark(slot)) {
        throw DamagedFileError("Файл " + QuotedText(file_.Path()) + " повреждён: запись " + std::to_string(slot) +
                               " встречается в цепочках дважды: они замкнуты в кольцо или пересекаются.");
    }
}
