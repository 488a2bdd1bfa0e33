#ifndef ZEL_MYHASH_H
#define ZEL_MYHASH_H

// The style manager's byte-string hash table: zero-terminated keys compared by
// content, void* values, open addressing with double hashing, no removal. The
// table does not copy keys: a claimed slot keeps the caller's key pointer.
// Failed allocations end the process ("Out of memory error. Program ends.").
struct MyHash {
    int primeIndex; // index of size in the prime list
    char** keys;
    void** values;
    unsigned char* states; // 0 empty, 1 used
    int size;
    int used;
};

// A new empty table of 193 slots.
MyHash* MyHash_create();
// Frees the table; keys and values are the caller's to free first.
void MyHash_free(MyHash* table);
// The value stored under the key, or null.
void* myhash_get(MyHash const* table, char const* key);
// The value cell of the key's slot, claiming a fresh slot (with the given key
// pointer and a null value) when the key is absent. Grows a table that is
// more than half full first.
void** myhash_try(MyHash* table, char* key);
// Sets key and value of the slot whose value cell is given.
void myhash_setcell(MyHash* table, void** valueCell, char* key, void* value);
// The key cell of the first, or the next, used slot in slot order; null at
// the end.
char** myhash_first(MyHash const* table);
char** myhash_next(MyHash const* table, char** keyCell);

#endif
