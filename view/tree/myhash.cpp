/*
 * Maps zero-terminated strings to void pointers through parallel arrays of keys, values and
 * states, indexed by slot. Lookup, insertion and growth share one probe routine, which yields the
 * key's slot or the empty slot where it belongs. Insertion may grow the table before it probes,
 * and growth replaces the arrays, so value and key cells handed out earlier are then invalid.
 */
#include "view/tree/myhash.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Each a prime near double the one before; tables start at the third.
const unsigned int primes[] = {
    53u, 97u, 193u, 389u, 769u, 1543u, 3079u, 6151u, 12289u, 24593u, 49157u, 98317u,
    196613u, 393241u, 786433u, 1572869u, 3145739u, 6291469u, 12582917u, 25165843u,
    50331653u, 100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u,
    4294967291u};
const int num_primes = int(sizeof(primes) / sizeof(primes[0]));
const int firstPrimeIndex = 2;

[[noreturn]] void fatal()
{
    fputs("Out of memory error. Program ends.\n", stderr);
    exit(1);
}

// A broken invariant of the table is a programming error.
void check(bool condition, char const* text)
{
    if (!condition) {
        fprintf(stderr, "myhash: %s failed\n", text);
        abort();
    }
}

void* my_malloc_x(size_t size)
{
    // Asking for at least one byte makes null mean failure, since malloc(0) may return null.
    void* p = malloc(size ? size : 1);
    if (!p)
        fatal();
    return p;
}

void* myMallocZero(size_t size)
{
    void* p = my_malloc_x(size);
    memset(p, 0, size);
    return p;
}

void my_free_x(void* p)
{
    free(p);
}

void myFree(void* p)
{
    if (p)
        my_free_x(p);
}

unsigned int hashOf(char const* key)
{
    // Bytes are read unsigned, so the hash does not depend on the signedness of char. For "ab" it
    // is 97 * 9 + 98 = 971.
    unsigned int h = 0;
    for (unsigned char const* b = reinterpret_cast<unsigned char const*>(key); *b; ++b)
        h = h * 9u + *b;
    return h;
}

// The slot of the key, or the first empty slot of its probe sequence; -1
// when every probe hit another key.
int findSlot(MyHash const* table, char const* key)
{
    unsigned int const size = unsigned(table->size);
    unsigned int const h = hashOf(key);
    // The stride step + 1 lies between 1 and size - 1 and size is prime, so size probes reach
    // every slot once. Hash 971 in 193 slots starts at slot 6 with step 11, and the next slot is
    // 18.
    unsigned int const step = h % (size - 1);
    unsigned int slot = h % size;
    for (unsigned int probe = 0; probe < size; ++probe) {
        if (table->states[slot] == 0 || strcmp(table->keys[slot], key) == 0)
            return int(slot);
        slot = (slot + step + 1) % size;
    }
    return -1;
}

void allocateSlots(MyHash* table)
{
    size_t const size = size_t(table->size);
    table->keys = static_cast<char**>(myMallocZero(size * sizeof(char*)));
    table->values = static_cast<void**>(myMallocZero(size * sizeof(void*)));
    table->states = static_cast<unsigned char*>(myMallocZero(size));
}

void resize(MyHash* table)
{
    check(table->primeIndex + 1 < num_primes, "h->primeIndex < num_primes");
    // The shallow copy keeps the old arrays reachable while the table gets new ones. Keys and
    // values move as pointers, and used stays valid.
    MyHash old = *table;
    table->primeIndex += 1;
    table->size = int(primes[table->primeIndex]);
    allocateSlots(table);
    for (int i = 0; i < old.size; ++i) {
        if (old.states[i] == 0)
            continue;
        int const slot = findSlot(table, old.keys[i]);
        check(slot >= 0, "slot >= 0");
        table->states[slot] = 1;
        table->keys[slot] = old.keys[i];
        table->values[slot] = old.values[i];
    }
    myFree(old.keys);
    myFree(old.values);
    myFree(old.states);
}

} // namespace

MyHash* MyHash_create()
{
    MyHash* table = static_cast<MyHash*>(myMallocZero(sizeof(MyHash)));
    table->primeIndex = firstPrimeIndex;
    table->size = int(primes[firstPrimeIndex]);
    allocateSlots(table);
    return table;
}

void MyHash_free(MyHash* table)
{
    if (!table)
        return;
    myFree(table->keys);
    myFree(table->values);
    myFree(table->states);
    myFree(table);
}

void* myhash_get(MyHash const* table, char const* key)
{
    if (!key)
        return nullptr;
    int const slot = findSlot(table, key);
    if (slot < 0 || table->states[slot] == 0)
        return nullptr;
    return table->values[slot];
}

void** myhash_try(MyHash* table, char* key)
{
    check(key != nullptr, "key != 0");
    // With 193 slots the limit is 96, so a call that finds 97 used grows the table to 389, even if
    // its key is present.
    if (table->used > table->size / 2)
        resize(table);
    int const slot = findSlot(table, key);
    check(slot >= 0, "slot >= 0");
    if (table->states[slot] == 0) {
        table->states[slot] = 1;
        table->used += 1;
        table->keys[slot] = key;
        table->values[slot] = nullptr;
    }
    return &table->values[slot];
}

void myhash_setcell(MyHash* table, void** valueCell, char* key, void* value)
{
    // The cell must lie in the current values array, as the difference is the slot index. The new
    // key must equal the old one in content, or lookups would probe elsewhere.
    ptrdiff_t const slot = valueCell - table->values;
    table->keys[slot] = key;
    table->values[slot] = value;
}

char** myhash_first(MyHash const* table)
{
    for (int i = 0; i < table->size; ++i) {
        if (table->states[i])
            return &table->keys[i];
    }
    return nullptr;
}

char** myhash_next(MyHash const* table, char** keyCell)
{
    for (int i = int(keyCell - table->keys) + 1; i < table->size; ++i) {
        if (table->states[i])
            return &table->keys[i];
    }
    return nullptr;
}
