// Stand-ins for the list editors while they are built elsewhere: the panel
// tests only check that the panels install them, never what they do.
#include "terminalconf/listeditors.h"

#include "terminalconf/memory.h"

void sessionsaver_data_free(void* area)
{
    auto* ssd = static_cast<sessionsaver_data*>(area);
    get_sesslist(&ssd->sessions, 0);
    sfree(ssd->savedsession);
    sfree(ssd);
}

void sessionsaver_handler(union control*, void*, void*, int) {}
void charclass_handler(union control*, void*, void*, int) {}
void colour_handler(union control*, void*, void*, int) {}
void environ_handler(union control*, void*, void*, int) {}
void cipherlist_handler(union control*, void*, void*, int) {}
void kexlist_handler(union control*, void*, void*, int) {}
void gsslist_handler(union control*, void*, void*, int) {}
void ttymodes_handler(union control*, void*, void*, int) {}
void portfwd_handler(union control*, void*, void*, int) {}
