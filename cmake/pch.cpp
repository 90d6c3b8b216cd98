// The unit that compiles a precompiled header for the targets that reuse it (zw_pch_donor in
// modules.cmake); it holds no code of its own.
