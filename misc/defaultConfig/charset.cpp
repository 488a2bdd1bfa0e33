// Character-set names of the Translation panel and of LineCodePage.
#include "misc/defaultConfig/storage.h"

#include <cstring>
#include <iterator>

namespace {

// Ties a display name to its character-set number. All rows can be found by name or by number,
// whether offered or not.
struct LocalEncoding {
    const char* name;
    int charset;
    // False hides the row from charset_localenc_nth and cp_enumerate only. "Mac Roman (old)" is
    // thus not listed, yet a stored setting with that name still resolves to 43.
    bool offered;
};

// One row per character set; its canonical name is the first row's.
const LocalEncoding localEncodings[] = {
    {"<UNKNOWN>", 0, false},
    {"UTF-8", 55, true},
    {"ISO-8859-1", 1, true},
    {"ISO-8859-1 with X11 line drawing", 2, false},
    {"ISO-8859-2", 3, true},
    {"ISO-8859-3", 4, true},
    {"ISO-8859-4", 5, true},
    {"ISO-8859-5", 6, true},
    {"ISO-8859-6", 7, true},
    {"ISO-8859-7", 8, true},
    {"ISO-8859-8", 9, true},
    {"ISO-8859-9", 10, true},
    {"ISO-8859-10", 11, true},
    {"ISO-8859-11", 12, true},
    {"ISO-8859-13", 13, true},
    {"ISO-8859-14", 14, true},
    {"ISO-8859-15", 15, true},
    {"ISO-8859-16", 16, true},
    {"CP437", 17, true},
    {"CP850", 18, true},
    {"CP852", 19, true},
    {"CP866", 20, true},
    {"CP1250", 21, true},
    {"CP1251", 22, true},
    {"CP1252", 23, true},
    {"CP1253", 24, true},
    {"CP1254", 25, true},
    {"CP1255", 26, true},
    {"CP1256", 27, true},
    {"CP1257", 28, true},
    {"CP1258", 29, true},
    {"KOI8-R", 30, true},
    {"KOI8-U", 31, true},
    {"Mac Roman", 32, true},
    {"Mac Turkish", 33, true},
    {"Mac Croatian", 34, true},
    {"Mac Iceland", 35, true},
    {"Mac Romanian", 36, true},
    {"Mac Greek", 37, true},
    {"Mac Cyrillic", 38, true},
    {"Mac Thai", 39, true},
    {"Mac Centeuro", 40, true},
    {"Mac Symbol", 41, true},
    {"Mac Dingbats", 42, true},
    {"Mac Roman (old)", 43, false},
    {"Mac Croatian (old)", 44, false},
    {"Mac Iceland (old)", 45, false},
    {"Mac Romanian (old)", 46, false},
    {"Mac Greek (old)", 47, false},
    {"Mac Cyrillic (old)", 48, false},
    {"Mac Ukraine", 49, true},
    {"Mac VT100", 50, true},
    {"Mac VT100 (old)", 51, false},
    {"VISCII", 52, true},
    {"HP ROMAN8", 53, true},
    {"DEC MCS", 54, true},
};

// A one-way spelling: it leads from a name to a number and is never used to name a character set.
// Several rows may share a number.
struct Alias {
    const char* name;
    int charset;
};

// Searched first by charset_from_localenc, so it decides for a name that other tables hold too.
// "mac" and "macintosh" give 43, whose display name is "Mac Roman (old)", and not 32.
const Alias mimeAliases[] = {
    {"UTF-8", 55},
    {"ISO-8859-1", 1}, {"iso-ir-100", 1}, {"ISO_8859-1", 1}, {"ISO_8859-1:1987", 1}, {"latin1", 1}, {"l1", 1},
    {"ORX819", 1}, {"CP819", 1}, {"csISOLatin1", 1},
    {"ISO-8859-2", 3}, {"ISO_8859-2:1987", 3}, {"iso-ir-101", 3}, {"ISO_8859-2", 3}, {"latin2", 3}, {"l2", 3},
    {"csISOLatin2", 3},
    {"ISO-8859-3", 4}, {"ISO_8859-3:1988", 4}, {"iso-ir-109", 4}, {"ISO_8859-3", 4}, {"latin3", 4}, {"l3", 4},
    {"csISOLatin3", 4},
    {"ISO-8859-4", 5}, {"ISO_8859-4:1988", 5}, {"iso-ir-110", 5}, {"ISO_8859-4", 5}, {"latin4", 5}, {"l4", 5},
    {"csISOLatin4", 5},
    {"ISO-8859-5", 6}, {"ISO_8859-5:1988", 6}, {"iso-ir-144", 6}, {"ISO_8859-5", 6}, {"cyrillic", 6},
    {"csISOLatinCyrillic", 6},
    {"ISO-8859-6", 7}, {"ISO_8859-6:1987", 7}, {"iso-ir-127", 7}, {"ISO_8859-6", 7}, {"ECMA-114", 7},
    {"ASMO-708", 7}, {"arabic", 7}, {"csISOLatinArabic", 7},
    {"ISO-8859-7", 8}, {"ISO_8859-7:1987", 8}, {"iso-ir-126", 8}, {"ISO_8859-7", 8}, {"ELOT_928", 8},
    {"ECMA-118", 8}, {"greek", 8}, {"greek8", 8}, {"csISOLatinGreek", 8},
    {"ISO-8859-8", 9}, {"ISO_8859-8:1988", 9}, {"iso-ir-138", 9}, {"ISO_8859-8", 9}, {"hebrew", 9},
    {"csISOLatinHebrew", 9},
    {"ISO-8859-9", 10}, {"ISO_8859-9:1989", 10}, {"iso-ir-148", 10}, {"ISO_8859-9", 10}, {"latin5", 10},
    {"l5", 10}, {"csISOLatin5", 10},
    {"ISO-8859-10", 11}, {"iso-ir-157", 11}, {"l6", 11}, {"ISO_8859-10:1992", 11}, {"csISOLatin6", 11},
    {"latin6", 11},
    {"ISO-8859-13", 13},
    {"ISO-8859-14", 14}, {"iso-ir-199", 14}, {"ISO_8859-14:1998", 14}, {"ISO_8859-14", 14}, {"latin8", 14},
    {"iso-celtic", 14}, {"l8", 14},
    {"ISO-8859-15", 15}, {"ISO_8859-15", 15}, {"Latin-9", 15},
    {"ISO-8859-16", 16}, {"iso-ir-226", 16}, {"ISO_8859-16", 16}, {"ISO_8859-16:2001", 16}, {"latin10", 16},
    {"l10", 16},
    {"ORX437", 17}, {"cp437", 17}, {"437", 17}, {"csPC8CodePage437", 17},
    {"ORX850", 18}, {"cp850", 18}, {"850", 18}, {"csPC850Multilingual", 18},
    {"ORX852", 19}, {"cp852", 19}, {"852", 19}, {"csORX852", 19},
    {"ORX866", 20}, {"cp866", 20}, {"866", 20}, {"csORX866", 20},
    {"windows-1250", 21}, {"windows-1251", 22}, {"windows-1252", 23}, {"windows-1253", 24},
    {"windows-1254", 25}, {"windows-1255", 26}, {"windows-1256", 27}, {"windows-1257", 28},
    {"windows-1258", 29},
    {"KOI8-R", 30}, {"csKOI8R", 30}, {"KOI8-U", 31},
    {"macintosh", 43}, {"mac", 43}, {"csMacintosh", 43},
    {"VISCII", 52}, {"csVISCII", 52},
    {"hp-roman8", 53}, {"roman8", 53}, {"r8", 53}, {"csHPRoman8", 53},
    {"DEC-MCS", 54}, {"dec", 54}, {"csDECMCS", 54},
};

// Reached from charset_from_localenc only after the MIME names have failed. Names in both tables,
// such as "hp-roman8", carry the same number in each, so the order does not change their result.
const Alias xAliases[] = {
    {"iso8859-1", 1}, {"iso8859-2", 3}, {"iso8859-3", 4}, {"iso8859-4", 5}, {"iso8859-5", 6},
    {"iso8859-6", 7}, {"iso8859-7", 8}, {"iso8859-8", 9}, {"iso8859-9", 10}, {"iso8859-10", 11},
    {"iso8859-13", 13}, {"iso8859-14", 14}, {"iso8859-15", 15}, {"iso8859-16", 16}, {"fcd8859-15", 15},
    {"orx-cp437", 17}, {"orx-cp850", 18}, {"orx-cp852", 19}, {"orx-cp866", 20},
    {"microsoft-cp1250", 21}, {"microsoft-cp1251", 22}, {"microsoft-cp1252", 23}, {"microsoft-cp1253", 24},
    {"microsoft-cp1254", 25}, {"microsoft-cp1255", 26}, {"microsoft-cp1256", 27}, {"microsoft-cp1257", 28},
    {"microsoft-cp1258", 29},
    {"koi8-r", 30}, {"koi8-u", 31}, {"mac-roman", 32}, {"viscii1.1-1", 52}, {"viscii1-1", 52},
    {"hp-roman8", 53},
};

// Compares without regard to case, for the letters A to Z only, so the result does not depend on
// the locale. Both pointers must be non-null.
bool sameName(const char* a, const char* b)
{
    for (; *a && *b; a++, b++) {
        char x = *a >= 'A' && *a <= 'Z' ? char(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? char(*b + 32) : *b;
        if (x != y)
            return false;
    }
    // The loop ends when either name ends; they match only if both did. "l1" against "l10" stops
    // with '\0' against '0' and is no match.
    return *a == *b;
}

// Works for both row types because each has a name and a charset. The table is taken by reference
// to keep its array size for the loop. The first match wins.
template <typename Table>
int lookup(const Table& table, const char* name)
{
    // Checked here once, so that the public functions built on this one accept a null name.
    if (!name)
        return CS_NONE;
    for (const auto& row : table) {
        if (sameName(row.name, name))
            return row.charset;
    }
    return CS_NONE;
}

}

int charset_from_mimeenc(const char* name)
{
    return lookup(mimeAliases, name);
}

int charset_from_xenc(const char* name)
{
    return lookup(xAliases, name);
}

// Tries the MIME names, then the X names, then the display names. "latin1" is found in the first
// table, "iso8859-1" only in the second, and "Mac Roman" only in the third.
int charset_from_localenc(const char* name)
{
    // Zero is taken as "not found", so the chain works only while CS_NONE is zero and no alias row
    // uses that number.
    if (int charset = charset_from_mimeenc(name))
        return charset;
    if (int charset = charset_from_xenc(name))
        return charset;
    return lookup(localEncodings, name);
}

// Gives the display name, or null for a number without a row. The result points into the static
// table and must not be freed.
const char* charset_to_localenc(int charset)
{
    for (const LocalEncoding& row : localEncodings) {
        if (row.charset == charset)
            return row.name;
    }
    return nullptr;
}

// Counts offered rows from 0 and returns CS_NONE for a negative n or one past the end.
int charset_localenc_nth(int n)
{
    for (const LocalEncoding& row : localEncodings) {
        // The && lets n drop only on offered rows. For n = 2, UTF-8 and ISO-8859-1 bring it to 0,
        // the X11 row is skipped without counting, and ISO-8859-2 returns 3.
        if (row.offered && n-- == 0)
            return row.charset;
    }
    return CS_NONE;
}

// Only a null or empty name falls back to UTF-8; a name that no table knows gives CS_NONE.
int decode_codepage(const char* name)
{
    if (!name || !*name)
        return CS_UTF8;
    return charset_from_localenc(name);
}

// CS_NONE is handled before the table search, since it stands for using the font's own encoding
// and needs that wording. Other numbers without a row give null.
const char* cp_name(int charset)
{
    return charset == CS_NONE ? "Use font encoding" : charset_to_localenc(charset);
}

// Lists the offered names in table order, then one extra entry for the font encoding, then null. A
// caller can count up from 0 until it gets null.
const char* cp_enumerate(int index)
{
    int offered = 0;
    for (const LocalEncoding& row : localEncodings) {
        if (row.offered && offered++ == index)
            return row.name;
    }
    // After the loop, offered holds the number of offered rows, which is the index just behind the
    // last name.
    return index == offered ? "Use font encoding" : nullptr;
}
