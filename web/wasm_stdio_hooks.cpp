// The C library's internal stdio hooks, defined here so that its stdio (reached only
// from the C++ library's error paths, which then trap) needs no WASI imports.
#include <cstddef>
#include <cstdio>

extern "C" {

std::size_t __stdio_write(FILE*, const unsigned char*, std::size_t len) {
    return len;
}

long long __stdio_seek(FILE*, long long, int) {
    return -1;
}

int __stdio_close(FILE*) {
    return 0;
}

}  // extern "C"
