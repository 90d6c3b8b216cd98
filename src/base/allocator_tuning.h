#pragma once
// Process-wide settings of the C allocator for a program that runs the script engine: called
// once, first thing in main, before any thread starts.

namespace zw {

// Keeps blocks of up to 16 MiB in the allocator's heap and up to 32 MiB of freed memory at its
// top, and grows the heap 4 MiB at a time. The engine makes and drops text buffers and tables
// of megabytes at a steady pace (a replace over a 1 MiB string builds a 2 MiB result and a UTF-16
// copy of its subject, and drops both); by default each such block is a mapping of its own,
// unmapped on free, so every reuse faults in fresh pages, and the system time that costs varies
// widely from run to run. Retention is bounded by those figures. No effect outside glibc.
void tune_allocator_for_engine();

}  // namespace zw
