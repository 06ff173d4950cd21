// The source of the targets that only carry the tree's precompiled headers (see
// RelogioPrecompiledHeaders.cmake): a library needs one.
