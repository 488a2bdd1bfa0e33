/*
 * Keeps terminal settings in one sorted tree, where an entry's key is a primary number plus, for
 * some keys, an int or string subkey. Tables built from CONFIG_OPTIONS tell which union members a
 * primary uses; comparing, freeing, copying and the accessors' checks go by them. Setters build an
 * entry with its own copies and hand it to conf_insert(), which replaces an entry with an equal
 * key. Getters return ints by value, but strings, file names and fonts as pointers into the store,
 * which last until that entry is replaced, deleted or cleared.
 */
#include "terminalconf/conf.h"

#include "terminalconf/memory.h"

#include <cstring>

namespace {

#define CONF_SUBKEY_TYPE(name, subkey, value) TYPE_##subkey,
#define CONF_VALUE_TYPE(name, subkey, value) TYPE_##value,
#define CONF_NAME(name, subkey, value) #name,
// The three tables come from the same list as the key enum, so a key number indexes them directly.
// The first row, X(HostName, NONE, STR), gives TYPE_NONE, TYPE_STR and "HostName" at index 0.
const int subkeytypes[] = {CONFIG_OPTIONS(CONF_SUBKEY_TYPE)};
const int valuetypes[] = {CONFIG_OPTIONS(CONF_VALUE_TYPE)};
const char* const keynames[] = {CONFIG_OPTIONS(CONF_NAME)};
#undef CONF_SUBKEY_TYPE
#undef CONF_VALUE_TYPE
#undef CONF_NAME

struct Key {
    int primary;
    // subkeytypes[primary] tells which member is valid. A string subkey is owned by its entry; for
    // TYPE_NONE neither member takes part in comparisons.
    union {
        int i;
        char* s;
    } secondary;
};

struct Value {
    // valuetypes[primary] selects the member; the three pointer kinds are owned by the entry and
    // released in free_entry().
    union {
        int intval;
        char* stringval;
        Filename* fileval;
        FontSpec* fontval;
    } u;
};

struct conf_entry {
    Key key;
    Value value;
};

// Orders by primary first, then by subkey, so the entries of one primary lie side by side, which
// the map walks rely on. Values are not read, so a search probe needs just a key.
int conf_cmp(void* av, void* bv)
{
    const Key* a = &static_cast<conf_entry*>(av)->key;
    const Key* b = &static_cast<conf_entry*>(bv)->key;
    if (a->primary != b->primary)
        return a->primary < b->primary ? -1 : 1;
    switch (subkeytypes[a->primary]) {
    case TYPE_INT:
        return a->secondary.i < b->secondary.i ? -1 : a->secondary.i > b->secondary.i ? 1 : 0;
    case TYPE_STR:
        return std::strcmp(a->secondary.s, b->secondary.s);
    default:
        // Without a subkey, equal primaries mean equal keys, so such a setting has at most one
        // entry.
        return 0;
    }
}

// The entry must be out of the tree already, since the comparison would read the freed key.
void free_entry(conf_entry* entry)
{
    if (subkeytypes[entry->key.primary] == TYPE_STR)
        sfree(entry->key.secondary.s);
    switch (valuetypes[entry->key.primary]) {
    case TYPE_STR:
        sfree(entry->value.u.stringval);
        break;
    case TYPE_FILENAME:
        filename_free(entry->value.u.fileval);
        break;
    case TYPE_FONT:
        fontspec_free(entry->value.u.fontval);
        break;
    default:
        break;
    }
    sfree(entry);
}

conf_entry* newEntry(int primary)
{
    conf_entry* entry = snew(conf_entry);
    entry->key.primary = primary;
    // Null gives the subkey a defined value even for keys without one, whose union
    // conf_copy_into() copies as it is.
    entry->key.secondary.s = nullptr;
    entry->value.u.stringval = nullptr;
    return entry;
}

}

struct conf_tag {
    tree234* tree;
};

namespace {

// Takes ownership of the entry. add234() returns the element already there if the keys are equal,
// otherwise the new one; in the first case the old entry is removed and freed, and the second add
// must succeed.
void conf_insert(Conf* conf, conf_entry* entry)
{
    auto* oldentry = static_cast<conf_entry*>(add234(conf->tree, entry));
    if (oldentry && oldentry != entry) {
        del234(conf->tree, oldentry);
        free_entry(oldentry);
        oldentry = static_cast<conf_entry*>(add234(conf->tree, entry));
        TC_ASSERT(oldentry == entry);
    }
}

// Uses just the subkey argument that fits the primary's type, so callers pass 0 or null for the
// other. The primary must be a valid key number, and a string-keyed one needs a non-null
// strSubkey.
conf_entry* findEntry(Conf* conf, int primary, int intSubkey, const char* strSubkey)
{
    conf_entry probe;
    probe.key.primary = primary;
    // The cast is harmless to the caller's string: the probe lives on the stack and is only
    // compared.
    if (subkeytypes[primary] == TYPE_STR)
        probe.key.secondary.s = const_cast<char*>(strSubkey);
    else
        probe.key.secondary.i = intSubkey;
    return static_cast<conf_entry*>(find234(conf->tree, &probe, nullptr));
}

}

const char* conf_key_name(int key)
{
    return key >= 0 && key < N_CONFIG_OPTIONS ? keynames[key] : nullptr;
}

Conf* conf_new()
{
    Conf* conf = snew(conf_tag);
    conf->tree = newtree234(conf_cmp);
    return conf;
}

namespace {

void conf_clear(Conf* conf)
{
    // Taking position 0 each time empties the tree without index bookkeeping; null ends the loop.
    while (auto* entry = static_cast<conf_entry*>(delpos234(conf->tree, 0)))
        free_entry(entry);
}

}

void conf_free(Conf* conf)
{
    if (!conf)
        return;
    conf_clear(conf);
    freetree234(conf->tree);
    sfree(conf);
}

// dest is emptied first, so it must not be the same store as src, and pointers obtained from it
// earlier become invalid.
void conf_copy_into(Conf* dest, Conf* src)
{
    conf_clear(dest);
    for (int i = 0; auto* entry = static_cast<conf_entry*>(index234(src->tree, i)); i++) {
        const int primary = entry->key.primary;
        conf_entry* copy = newEntry(primary);
        if (subkeytypes[primary] == TYPE_STR)
            copy->key.secondary.s = dupstr(entry->key.secondary.s);
        else
            copy->key.secondary = entry->key.secondary;
        switch (valuetypes[primary]) {
        case TYPE_STR:
            copy->value.u.stringval = dupstr(entry->value.u.stringval);
            break;
        case TYPE_FILENAME:
            copy->value.u.fileval = filename_copy(entry->value.u.fileval);
            break;
        case TYPE_FONT:
            copy->value.u.fontval = fontspec_copy(entry->value.u.fontval);
            break;
        default:
            copy->value = entry->value;
            break;
        }
        // Needs no conf_insert(): dest started empty and the keys in src are unique, so no entry
        // can collide.
        add234(dest->tree, copy);
    }
}

int conf_get_int(Conf* conf, int primary)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_NONE);
    TC_ASSERT(valuetypes[primary] == TYPE_INT);
    conf_entry* entry = findEntry(conf, primary, 0, nullptr);
    TC_ASSERT(entry);
    return entry->value.u.intval;
}

int conf_get_int_int(Conf* conf, int primary, int secondary)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_INT);
    TC_ASSERT(valuetypes[primary] == TYPE_INT);
    conf_entry* entry = findEntry(conf, primary, secondary, nullptr);
    TC_ASSERT(entry);
    return entry->value.u.intval;
}

// Checks the subkey type alone, because the value is not read.
bool conf_has_int_int(Conf* conf, int primary, int secondary)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_INT);
    return findEntry(conf, primary, secondary, nullptr) != nullptr;
}

char* conf_get_str(Conf* conf, int primary)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_NONE);
    TC_ASSERT(valuetypes[primary] == TYPE_STR);
    conf_entry* entry = findEntry(conf, primary, 0, nullptr);
    TC_ASSERT(entry);
    return entry->value.u.stringval;
}

// A missing subkey is a normal result here and gives null; conf_get_str_str() asserts instead.
char* conf_get_str_str_opt(Conf* conf, int primary, const char* secondary)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_STR);
    TC_ASSERT(valuetypes[primary] == TYPE_STR);
    conf_entry* entry = findEntry(conf, primary, 0, secondary);
    return entry ? entry->value.u.stringval : nullptr;
}

char* conf_get_str_str(Conf* conf, int primary, const char* secondary)
{
    char* ret = conf_get_str_str_opt(conf, primary, secondary);
    TC_ASSERT(ret);
    return ret;
}

char* conf_get_str_strs(Conf* conf, int primary, const char* subkey, char** next)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_STR);
    TC_ASSERT(valuetypes[primary] == TYPE_STR);
    conf_entry probe;
    probe.key.primary = primary;
    probe.key.secondary.s = const_cast<char*>(subkey ? subkey : "");
    // Null starts at the first subkey, using >= "" so that an empty subkey is included; otherwise
    // the search is strictly after subkey. With "A" and "B" stored, null gives "A", "A" gives "B",
    // and "B" ends the walk.
    auto* entry = static_cast<conf_entry*>(findrel234(conf->tree, &probe, nullptr, subkey ? REL234_GT : REL234_GE));
    // Past the last subkey the search runs on into the next primary's entries, so the primary is
    // checked too. next is left untouched at the end.
    if (!entry || entry->key.primary != primary)
        return nullptr;
    *next = entry->key.secondary.s;
    return entry->value.u.stringval;
}

char* conf_get_str_nthstrkey(Conf* conf, int primary, int n)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_STR);
    TC_ASSERT(valuetypes[primary] == TYPE_STR);
    conf_entry probe;
    probe.key.primary = primary;
    probe.key.secondary.s = const_cast<char*>("");
    int index;
    // Finds where this primary's entries begin. If that is position 7, n = 2 reads position 9, and
    // the check below rejects it if it belongs to another primary.
    if (!findrelpos234(conf->tree, &probe, nullptr, REL234_GE, &index))
        return nullptr;
    auto* entry = static_cast<conf_entry*>(index234(conf->tree, index + n));
    if (!entry || entry->key.primary != primary)
        return nullptr;
    return entry->key.secondary.s;
}

Filename* conf_get_filename(Conf* conf, int primary)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_NONE);
    TC_ASSERT(valuetypes[primary] == TYPE_FILENAME);
    conf_entry* entry = findEntry(conf, primary, 0, nullptr);
    TC_ASSERT(entry);
    return entry->value.u.fileval;
}

FontSpec* conf_get_fontspec(Conf* conf, int primary)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_NONE);
    TC_ASSERT(valuetypes[primary] == TYPE_FONT);
    conf_entry* entry = findEntry(conf, primary, 0, nullptr);
    TC_ASSERT(entry);
    return entry->value.u.fontval;
}

void conf_set_int(Conf* conf, int primary, int value)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_NONE);
    TC_ASSERT(valuetypes[primary] == TYPE_INT);
    conf_entry* entry = newEntry(primary);
    entry->value.u.intval = value;
    conf_insert(conf, entry);
}

void conf_set_int_int(Conf* conf, int primary, int secondary, int value)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_INT);
    TC_ASSERT(valuetypes[primary] == TYPE_INT);
    conf_entry* entry = newEntry(primary);
    entry->key.secondary.i = secondary;
    entry->value.u.intval = value;
    conf_insert(conf, entry);
}

void conf_set_str(Conf* conf, int primary, const char* value)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_NONE);
    TC_ASSERT(valuetypes[primary] == TYPE_STR);
    conf_entry* entry = newEntry(primary);
    // The copy is made before conf_insert() frees the old entry, so value may be the very string
    // conf_get_str() returned for this key.
    entry->value.u.stringval = dupstr(value);
    conf_insert(conf, entry);
}

void conf_set_str_str(Conf* conf, int primary, const char* secondary, const char* value)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_STR);
    TC_ASSERT(valuetypes[primary] == TYPE_STR);
    conf_entry* entry = newEntry(primary);
    entry->key.secondary.s = dupstr(secondary);
    entry->value.u.stringval = dupstr(value);
    conf_insert(conf, entry);
}

void conf_del_str_str(Conf* conf, int primary, const char* secondary)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_STR);
    TC_ASSERT(valuetypes[primary] == TYPE_STR);
    // The subkey is used just for this search, so it may be the entry's own string from a map
    // walk; it is gone after the delete. A missing subkey is ignored.
    conf_entry* entry = findEntry(conf, primary, 0, secondary);
    if (entry) {
        del234(conf->tree, entry);
        free_entry(entry);
    }
}

void conf_set_filename(Conf* conf, int primary, const Filename* value)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_NONE);
    TC_ASSERT(valuetypes[primary] == TYPE_FILENAME);
    conf_entry* entry = newEntry(primary);
    // The caller keeps its own Filename; the store holds a separate copy.
    entry->value.u.fileval = filename_copy(value);
    conf_insert(conf, entry);
}

void conf_set_fontspec(Conf* conf, int primary, const FontSpec* value)
{
    TC_ASSERT(subkeytypes[primary] == TYPE_NONE);
    TC_ASSERT(valuetypes[primary] == TYPE_FONT);
    conf_entry* entry = newEntry(primary);
    entry->value.u.fontval = fontspec_copy(value);
    conf_insert(conf, entry);
}
