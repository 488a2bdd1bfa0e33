/*
 * Provides checked heap allocation, string building on top of it, and the fatal exits. Requests
 * pass through checkedSize(), which caps a block at INT_MAX bytes, and a failed allocation ends
 * the process, so callers need no null check after allocating. The strings returned are new blocks
 * that the caller releases with safefree().
 */
#include "terminalconf/memory.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void outOfMemory()
{
    modalfatalbox("Out of memory!");
}

size_t checkedSize(size_t n, size_t size)
{
    // Dividing first avoids overflow in n * size: for 4-byte elements at most 536870911 are
    // accepted.
    if (size == 0 || n > size_t(INT_MAX) / size)
        outOfMemory();
    return n * size;
}

}

void* safemalloc(size_t n, size_t size)
{
    size_t bytes = checkedSize(n, size);
    // Asks for at least one byte, because malloc(0) may return null, which would look like a
    // failure.
    void* block = std::malloc(bytes ? bytes : 1);
    if (!block)
        outOfMemory();
    return block;
}

void* saferealloc(void* block, size_t n, size_t size)
{
    size_t bytes = checkedSize(n, size);
    void* grown = block ? std::realloc(block, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (!grown)
        outOfMemory();
    return grown;
}

void safefree(void* block)
{
    std::free(block);
}

char* dupstr(const char* text)
{
    // Null is passed through as null, not turned into an empty string.
    if (!text)
        return nullptr;
    size_t length = std::strlen(text);
    if (length >= size_t(INT_MAX))
        outOfMemory();
    char* copy = snewn(length + 1, char);
    std::memcpy(copy, text, length + 1);
    return copy;
}

// The arguments must end with a null pointer. The first pass measures and the second copies, so
// the list is started twice.
char* dupcat(const char* first, ...)
{
    size_t total = 0;
    va_list args;
    va_start(args, first);
    for (const char* s = first; s; s = va_arg(args, const char*)) {
        total += std::strlen(s);
        if (total >= size_t(INT_MAX))
            outOfMemory();
    }
    va_end(args);

    char* result = snewn(total + 1, char);
    char* out = result;
    va_start(args, first);
    for (const char* s = first; s; s = va_arg(args, const char*)) {
        size_t length = std::strlen(s);
        std::memcpy(out, s, length);
        out += length;
    }
    va_end(args);
    *out = '\0';
    return result;
}

char* dupvprintf(const char* format, va_list args)
{
    int size = 512;
    char* buffer = snewn(size, char);
    for (;;) {
        va_list attempt;
        // vsnprintf uses up its argument list, so each attempt needs a fresh copy.
        va_copy(attempt, args);
        int length = std::vsnprintf(buffer, size_t(size), format, attempt);
        va_end(attempt);
        // The length excludes the final NUL, so 512 characters do not fit in 512 bytes and the
        // next try uses 513.
        if (length >= 0 && length < size)
            return buffer;
        if (length >= INT_MAX || (length < 0 && size > INT_MAX - 512))
            outOfMemory();
        // A negative length tells no needed size, so the buffer grows by 512.
        size = length >= 0 ? length + 1 : size + 512;
        buffer = sresize(buffer, size, char);
    }
}

char* dupprintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char* result = dupvprintf(format, args);
    va_end(args);
    return result;
}

void modalfatalbox(const char* format, ...)
{
    std::fputs("FATAL ERROR: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::exit(1);
}

void terminalconf_assert_failed(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: Assertion failed: %s\n", file, line, expression);
    std::fflush(stderr);
    std::abort();
}
