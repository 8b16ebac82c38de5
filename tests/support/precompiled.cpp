// The tests' precompiled header (see tests/CMakeLists.txt) is made while this file compiles; the
// file has nothing of its own.
