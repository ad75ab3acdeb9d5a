#pragma once
// Every heap call of the whole process — each malloc-family call of every thread and
// library (the C++ runtime, the game, SQLite, SDL text) — passes through these stand-ins
// for the C library's allocator, which hand it to the program's own noteHeapCall and then
// to glibc. noteHeapCall must not allocate. Include this in one file of a program only.
#include <execinfo.h>
#include <malloc.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

// Defined by the program: one heap call asking for `bytes`. It is not called for the
// heap calls made while a stack is printed (traceHeapCall).
void noteHeapCall(size_t bytes);

inline thread_local bool t_tracingHeapCall = false;

// Prints where a heap call of `bytes` was made, to standard error.
inline void traceHeapCall(size_t bytes) {
    t_tracingHeapCall = true;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    std::fprintf(stderr, "--- allocation of %zu bytes:\n", bytes);
    backtrace_symbols_fd(frames, depth, 2);
    t_tracingHeapCall = false;
}

extern "C" {
void* malloc(size_t n) {
    if (!t_tracingHeapCall) noteHeapCall(n);
    return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
    if (!t_tracingHeapCall) noteHeapCall(a * b);
    return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
    if (!t_tracingHeapCall) noteHeapCall(n);
    return __libc_realloc(p, n);
}
void* memalign(size_t al, size_t n) {
    if (!t_tracingHeapCall) noteHeapCall(n);
    return __libc_memalign(al, n);
}
void* aligned_alloc(size_t al, size_t n) {
    if (!t_tracingHeapCall) noteHeapCall(n);
    return __libc_memalign(al, n);
}
int posix_memalign(void** out, size_t al, size_t n) {
    if (!t_tracingHeapCall) noteHeapCall(n);
    void* p = __libc_memalign(al, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}
