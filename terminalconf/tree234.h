#ifndef ZEL_TERMINALCONF_TREE234_H
#define ZEL_TERMINALCONF_TREE234_H

// A sorted container of opaque element pointers: a 2-3-4 tree whose nodes
// count the elements below each child, so that lookups by value, by relation
// and by position are all logarithmic. The tree never copies, frees or
// compares elements by itself: the caller owns them and gives the ordering.

typedef int (*cmpfn234)(void* a, void* b);

struct node234 {
    node234* parent;
    node234* kids[4];
    int counts[4];
    void* elems[3];
};

struct tree234 {
    node234* root;
    cmpfn234 cmp;
};

enum { REL234_EQ, REL234_LT, REL234_LE, REL234_GT, REL234_GE };

tree234* newtree234(cmpfn234 cmp);
// Frees the nodes and the tree record; the elements are the caller's.
void freetree234(tree234* t);
int count234(tree234* t);
// Returns e, or the element already present that compares equal to it.
void* add234(tree234* t, void* e);
void* index234(tree234* t, int index);
// A null e is allowed with REL234_LT (the last element) and REL234_GT (the first).
void* findrelpos234(tree234* t, void* e, cmpfn234 cmp, int relation, int* index);
void* find234(tree234* t, void* e, cmpfn234 cmp);
void* findrel234(tree234* t, void* e, cmpfn234 cmp, int relation);
void* delpos234(tree234* t, int index);
void* del234(tree234* t, void* e);

#endif
