#pragma once

#include <QtGlobal>

#include <cstddef>
#include <initializer_list>

// Gives the pages the allocator holds free back to the system. Reading a long
// answer (megabytes of JSON into a document, then into rows) leaves most of
// its peak free but scattered between the rows that stay, so the allocator
// would keep it resident for the rest of the run.
namespace FreedMemory {

// Only worth its cost (it walks the allocator's free lists) after work of at
// least this many rows.
constexpr qsizetype kWorthFromRows = 1000;

void release();

// Hands back the free top of the calling thread's arena, where its last large
// blocks were freed: trimming does not reach it, and the allocator keeps it
// for the thread until it passes a threshold that grows with the largest block
// freed anywhere. Blocks of `sizes` (the largest the thread used, largest
// first) are taken again from that top, their pages dropped, and freed.
void dropThreadTop(std::initializer_list<std::size_t> sizes);

}
