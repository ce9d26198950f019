#pragma once

#include <QtGlobal>

// Gives the pages the allocator holds free back to the system. Reading a long
// answer (megabytes of JSON into a document, then into rows) leaves most of
// its peak free but scattered between the rows that stay, so the allocator
// would keep it resident for the rest of the run.
namespace FreedMemory {

// Only worth its cost (it walks the allocator's free lists) after work of at
// least this many rows.
constexpr qsizetype kWorthFromRows = 1000;

void release();

}
