#ifndef ZEL_TERMINALCONF_MEMORY_H
#define ZEL_TERMINALCONF_MEMORY_H

#include <cstdarg>
#include <cstddef>

// Allocation and string routines of the terminal-settings code. None of them
// reports a failure: running out of memory ends the process through
// modalfatalbox. Every string or block they return is released with safefree.

void* safemalloc(size_t n, size_t size);
void* saferealloc(void* block, size_t n, size_t size);
void safefree(void* block);

char* dupstr(const char* text);
// Concatenation of its arguments up to the first null pointer.
char* dupcat(const char* first, ...);
char* dupprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* dupvprintf(const char* format, va_list args);

// Writes "FATAL ERROR: " and the message to standard error and exits with 1.
[[noreturn]] void modalfatalbox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The programming-error checks of the terminal-settings code. They stay in
// release builds, unlike assert: a wrong-type access would otherwise read
// another type's value.
[[noreturn]] void terminalconf_assert_failed(const char* expression, const char* file, int line);
#define TC_ASSERT(expr) ((expr) ? (void)0 : terminalconf_assert_failed(#expr, __FILE__, __LINE__))

// Typed allocation shorthands.
#define snew(type) static_cast<type*>(safemalloc(1, sizeof(type)))
#define snewn(n, type) static_cast<type*>(safemalloc((n), sizeof(type)))
#define sresize(block, n, type) static_cast<type*>(saferealloc((block), (n), sizeof(type)))
#define sfree(block) safefree(block)

#endif
