#pragma once

#include "store/chain.h"
#include "store/number_list.h"
#include "store/record_file.h"
#include "store/text_match.h"

#include <cstddef>
#include <exception>
#include <span>
#include <vector>

// How far a walk of several chains got. The chains before `complete` were walked whole. When
// `error` holds what stopped the walk, chain `complete` was walked up to the record that failed
// and nothing after it counts; of two failing chains the earlier one's error is kept, as a walk
// of one chain after the other would have met it first.
struct ChainsWalked {
    std::size_t complete = 0;
    std::exception_ptr error;
};

// Every house, its number not weighed.
extern const SoughtText kEveryHouse;

// The houses of each house chain from `heads` whose number meets `number` (every house when it
// is empty): found[i], in chain order, for heads[i]. Of every house only its links are read,
// and its number when one is sought or `numbers` is given; numbers[i].At(j) is then the
// number of found[i][j].
//
// The chains are walked side by side: a few at once, each a house further in turn, the houses
// of one turn read in one call to the file, so that waiting for one chain's next house to come
// from memory overlaps the others'. A walk of one chain at a time waits for every house in
// turn, and on a town's house chains that wait is most of the walk's time.
//
// Every slot is first stepped through `walk`, so a loop, chains joined or a reserved record stop
// the walk of that chain as they stop a walk of one chain; two joined chains stop at whichever
// reaches the shared record second.
ChainsWalked FindHouses(RecordFile& houses, std::span<const Slot> heads, const SoughtText& number, ChainWalk& walk,
                        std::vector<std::vector<Slot>>& found, std::vector<NumberList>* numbers = nullptr);
