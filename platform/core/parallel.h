// Bulk work spread over the cores: a whole grid, a whole bitmap, a million records. Callers split
// their work so that the result never depends on how many threads ran it.
#pragma once

#include <functional>

// Threads worth running bulk work on: one per core, at least 1.
int BulkWorkers();

// Runs body(part) for every part in 0..parts-1 on up to BulkWorkers() threads, the calling
// thread among them, parts handed out in increasing order. Returns when every started part is
// done. When parts raise, no new part starts and the exception of the lowest such part is
// raised here. Threads that cannot be started (no memory, no thread to be had) leave their
// parts to the others; at worst the calling thread runs every part itself.
void ParallelFor(int parts, const std::function<void(int)>& body);
// The same, telling each part which of the threads (0 .. BulkWorkers() - 1) runs it, so that
// the threads can keep scratch space of their own.
void ParallelFor(int parts, const std::function<void(int part, int worker)>& body);
// The same on up to `workers` threads (0 .. workers - 1): for callers that sized their scratch
// from a count they took themselves, which the system's count may have left behind since.
void ParallelFor(int parts, int workers, const std::function<void(int part, int worker)>& body);

// Tests run the bulk paths on a given number of threads (0: one per core again).
void SetBulkWorkersForTesting(int workers);
