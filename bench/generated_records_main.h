#pragma once
// The start of a benchmark program on its own generated records file.

namespace quillsum {

// Makes the records file under folder beside the program the program's own, generates it where
// it is not there yet, and runs the benchmarks named by the arguments; returns main's exit code.
int RunOnGeneratedRecords(int argc, char** argv, const char* folder, bool (*generate)());

}  // namespace quillsum
