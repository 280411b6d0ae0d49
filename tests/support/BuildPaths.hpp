#pragma once
// The folders of this build and the programs it made, for tests and
// benchmarks that read the checkout's files or start those programs. They
// are defined in sources the build generates (BuildPaths.cpp for everyone,
// BuiltPrograms.cpp for the command-line tests) instead of compile
// definitions: every other object then compiles to the same bytes in any
// checkout folder, and the compiler cache serves a fresh clone elsewhere.
// Constant-initialised, so namespace-scope objects may read them.

namespace tovrane::testsupport {

extern const char* const sourceDir;  // the checkout's root
extern const char* const binaryDir;  // the build folder's root

// Only in test_cli: the `tovrane` command and the allocation probe.
extern const char* const tovraneCommand;
extern const char* const allocationProbe;

}  // namespace tovrane::testsupport
