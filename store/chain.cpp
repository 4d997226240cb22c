#include "store/chain.h"

void ChainWalk::Step()
{
    if (bound_ < 0) {
        bound_ = file_.Count();
    }
    if (++steps_ > bound_) {
        throw DamagedFileError("Файл \"" + file_.Path() +
                               "\" повреждён: цепочка записей замкнута в кольцо и не кончается.");
    }
}
