/*
 * Keeps a sorted sequence in a 2-3-4 tree in which each node stores the size of every child's
 * subtree, so a position can be turned into an element by skipping whole subtrees. Insertion
 * descends to a leaf and then splits full nodes on the way back up, while deletion widens thin
 * nodes on the way down and so never has to back up for repairs. Searches by value work out a
 * position first and fetch the element through index234, and del234 likewise finds a position and
 * passes it to delpos234. Each change must leave parent links and counts exact, because later
 * descents rely on both.
 */
#include "terminalconf/tree234.h"

#include "terminalconf/memory.h"

namespace {

// Every slot starts null because null is what marks a free element slot or a missing child; a null
// element therefore can't be stored.
node234* newNode()
{
    node234* n = snew(node234);
    n->parent = nullptr;
    for (int i = 0; i < 4; i++) {
        n->kids[i] = nullptr;
        n->counts[i] = 0;
    }
    for (int i = 0; i < 3; i++)
        n->elems[i] = nullptr;
    return n;
}

// Adds the stored child counts to the node's own elements without visiting the children, so those
// counts must already be right. With child counts 2 and 1 and one element, the result is 4.
int countNode(const node234* n)
{
    int count = n->counts[0] + n->counts[1] + n->counts[2] + n->counts[3];
    for (int i = 0; i < 3; i++)
        count += n->elems[i] ? 1 : 0;
    return count;
}

// Relies on elements being packed from slot 0 with no gaps, and reports 1 even for an empty node,
// so callers pass only nodes that hold something.
int elemCount(const node234* n)
{
    return n->elems[2] ? 3 : n->elems[1] ? 2 : 1;
}

// The search has no bound: child must really be linked from parent, or the loop runs past the
// array.
int childIndex(const node234* parent, const node234* child)
{
    int i = 0;
    while (parent->kids[i] != child)
        i++;
    return i;
}

// The null test lets leaf code use the same path as inner nodes, since a leaf's children are all
// null.
void adopt(node234* parent, node234* child)
{
    if (child)
        child->parent = parent;
}

void freeNodes(node234* n)
{
    if (!n)
        return;
    for (int i = 0; i < 4; i++)
        freeNodes(n->kids[i]);
    sfree(n);
}

// Recomputes the counts of every node above n, whose own count changed.
void refreshCountsUpwards(node234* n)
{
    while (n->parent) {
        node234* p = n->parent;
        p->counts[childIndex(p, n)] = countNode(n);
        n = p;
    }
}

// Inserts e at slot of n, with the subtrees on its two sides, splitting full
// nodes on the way up.
void insertAt(tree234* t, node234* n, int slot, void* e, node234* left, int lcount, node234* right, int rcount)
{
    for (;;) {
        // A node with room ends the climb. Elements from slot on move right by one, and so do the
        // children after slot; the child at slot itself is replaced by the left and right halves.
        int k = elemCount(n);
        if (k < 3) {
            for (int i = k; i > slot; i--)
                n->elems[i] = n->elems[i - 1];
            for (int i = k + 1; i > slot + 1; i--) {
                n->kids[i] = n->kids[i - 1];
                n->counts[i] = n->counts[i - 1];
            }
            n->elems[slot] = e;
            n->kids[slot] = left;
            n->counts[slot] = lcount;
            n->kids[slot + 1] = right;
            n->counts[slot + 1] = rcount;
            adopt(n, left);
            adopt(n, right);
            refreshCountsUpwards(n);
            return;
        }

        // Four elements and five subtrees, in order.
        void* es[4];
        // The old child at slot was split into left and right, so it is skipped by the extra j++
        // when right is placed. Forgetting that would link the split node twice.
        node234* ks[5];
        int cs[5];
        for (int i = 0, j = 0; i < 4; i++)
            es[i] = i == slot ? e : n->elems[j++];
        for (int i = 0, j = 0; i < 5; i++) {
            if (i == slot) {
                ks[i] = left;
                cs[i] = lcount;
            } else if (i == slot + 1) {
                ks[i] = right;
                cs[i] = rcount;
                j++;
            } else {
                ks[i] = n->kids[j];
                cs[i] = n->counts[j];
                j++;
            }
        }

        // The new node takes the two smallest elements, n keeps the largest and the third goes up.
        // Adding 4 to a full leaf of 1, 2, 3 gives leaves 1, 2 and 4, with 3 moving to the parent.
        node234* l = newNode();
        l->elems[0] = es[0];
        l->elems[1] = es[1];
        for (int i = 0; i < 3; i++) {
            l->kids[i] = ks[i];
            l->counts[i] = cs[i];
            adopt(l, ks[i]);
        }
        n->elems[0] = es[3];
        n->elems[1] = n->elems[2] = nullptr;
        for (int i = 0; i < 4; i++) {
            n->kids[i] = i < 2 ? ks[3 + i] : nullptr;
            n->counts[i] = i < 2 ? cs[3 + i] : 0;
            adopt(n, n->kids[i]);
        }

        e = es[2];
        left = l;
        lcount = countNode(l);
        right = n;
        rcount = countNode(n);
        // Splitting the root is the only way an insertion makes the tree taller, which keeps all
        // leaves at the same depth.
        if (!n->parent) {
            node234* root = newNode();
            root->elems[0] = e;
            root->kids[0] = left;
            root->counts[0] = lcount;
            root->kids[1] = right;
            root->counts[1] = rcount;
            adopt(root, left);
            adopt(root, right);
            t->root = root;
            return;
        }
        // The parent still links n at this slot, which is exactly where the pair of halves must go
        // on the next round.
        slot = childIndex(n->parent, n);
        n = n->parent;
    }
}

// Moves elements so that child k of n holds at least two before the descent;
// returns the child to descend into and adjusts k and index.
node234* widenChild(tree234* t, node234* n, int& k, int& index)
{
    node234* sub = n->kids[k];
    if (sub->elems[1])
        return sub;

    // Borrows through the parent: the separator moves down into sub and the left sibling's last
    // element replaces it. With left 5, 10, separator 20 and sub 30, the result is left 5,
    // separator 10 and sub 20, 30.
    if (k > 0 && n->kids[k - 1]->elems[1]) {
        node234* left = n->kids[k - 1];
        int le = left->elems[2] ? 2 : 1;
        sub->elems[1] = sub->elems[0];
        sub->kids[2] = sub->kids[1];
        sub->counts[2] = sub->counts[1];
        sub->kids[1] = sub->kids[0];
        sub->counts[1] = sub->counts[0];
        sub->elems[0] = n->elems[k - 1];
        sub->kids[0] = left->kids[le + 1];
        sub->counts[0] = left->counts[le + 1];
        adopt(sub, sub->kids[0]);
        n->elems[k - 1] = left->elems[le];
        left->elems[le] = nullptr;
        left->kids[le + 1] = nullptr;
        left->counts[le + 1] = 0;
        int before = n->counts[k - 1];
        n->counts[k - 1] = countNode(left);
        n->counts[k] = countNode(sub);
        // Sub gained elements at its front, as many as the left sibling lost, so the wanted
        // position moves right by that number. In the leaf case it is 1.
        index += before - n->counts[k - 1];
        return sub;
    }

    // Borrowing from the right adds to the end of sub, so index stays valid here.
    if (k < 3 && n->kids[k + 1] && n->kids[k + 1]->elems[1]) {
        node234* right = n->kids[k + 1];
        sub->elems[1] = n->elems[k];
        sub->kids[2] = right->kids[0];
        sub->counts[2] = right->counts[0];
        adopt(sub, sub->kids[2]);
        n->elems[k] = right->elems[0];
        right->elems[0] = right->elems[1];
        right->elems[1] = right->elems[2];
        right->elems[2] = nullptr;
        for (int i = 0; i < 3; i++) {
            right->kids[i] = right->kids[i + 1];
            right->counts[i] = right->counts[i + 1];
        }
        right->kids[3] = nullptr;
        right->counts[3] = 0;
        n->counts[k] = countNode(sub);
        n->counts[k + 1] = countNode(right);
        return sub;
    }

    // Neither neighbour can spare an element, so two one-element children and their separator
    // become one node of three. If sub is the right one of the pair, the left subtree and the
    // separator now come before it and index grows by both.
    if (k > 0) {
        index += n->counts[k - 1] + 1;
        k--;
    }
    node234* left = n->kids[k];
    node234* right = n->kids[k + 1];
    // The right node's own contents must move up before the left node's are copied in, or they
    // would be overwritten.
    right->elems[2] = right->elems[0];
    right->elems[1] = n->elems[k];
    right->elems[0] = left->elems[0];
    right->kids[3] = right->kids[1];
    right->counts[3] = right->counts[1];
    right->kids[2] = right->kids[0];
    right->counts[2] = right->counts[0];
    right->kids[1] = left->kids[1];
    right->counts[1] = left->counts[1];
    right->kids[0] = left->kids[0];
    right->counts[0] = left->counts[0];
    adopt(right, right->kids[0]);
    adopt(right, right->kids[1]);
    sfree(left);

    for (int i = k; i < 2; i++)
        n->elems[i] = n->elems[i + 1];
    n->elems[2] = nullptr;
    for (int i = k; i < 3; i++) {
        n->kids[i] = n->kids[i + 1];
        n->counts[i] = n->counts[i + 1];
    }
    n->kids[3] = nullptr;
    n->counts[3] = 0;
    n->counts[k] = countNode(right);
    // Only the root can run empty here, since any other node on the path was given at least two
    // elements before it was entered. The merged child becomes the root and the tree loses a
    // level.
    if (!n->elems[0]) {
        t->root = right;
        right->parent = nullptr;
        sfree(n);
    }
    return right;
}

}

tree234* newtree234(cmpfn234 cmp)
{
    tree234* t = snew(tree234);
    t->root = nullptr;
    t->cmp = cmp;
    return t;
}

void freetree234(tree234* t)
{
    if (!t)
        return;
    freeNodes(t->root);
    sfree(t);
}

int count234(tree234* t)
{
    return t->root ? countNode(t->root) : 0;
}

// Returns null when the tree has no ordering. On a duplicate nothing is inserted, so a caller can
// compare the result with e to learn whether its element went in.
void* add234(tree234* t, void* e)
{
    if (!t->cmp)
        return nullptr;
    if (!t->root) {
        t->root = newNode();
        t->root->elems[0] = e;
        return e;
    }
    node234* n = t->root;
    int slot;
    for (;;) {
        for (slot = 0; slot < 3 && n->elems[slot]; slot++) {
            int c = t->cmp(e, n->elems[slot]);
            if (c == 0)
                return n->elems[slot];
            if (c < 0)
                break;
        }
        // Inner nodes have a child on both sides of every element, so a null child here means a
        // leaf, where new elements always go in.
        if (!n->kids[slot])
            break;
        n = n->kids[slot];
    }
    insertAt(t, n, slot, e, nullptr, 0, nullptr, 0);
    return e;
}

void* index234(tree234* t, int index)
{
    if (!t->root || index < 0 || index >= countNode(t->root))
        return nullptr;
    node234* n = t->root;
    for (;;) {
        int j = 0;
        for (;; j++) {
            if (index < n->counts[j])
                break;
            // Skips a subtree and the element after it together; reaching -1 means the target was
            // that element. With counts[0] of 2 and index 2, the result is -1 and elems[0] is
            // returned.
            index -= n->counts[j] + 1;
            if (index < 0)
                return n->elems[j];
        }
        n = n->kids[j];
    }
}

// During the descent idx counts the elements known to come before e, and the relation then picks a
// neighbouring position. When nothing fits, the result is null and *index is left untouched.
void* findrelpos234(tree234* t, void* e, cmpfn234 cmp, int relation, int* index)
{
    if (!e)
        TC_ASSERT(relation == REL234_LT || relation == REL234_GT);
    if (!t->root)
        return nullptr;
    if (!cmp)
        cmp = t->cmp;

    // A null e compares greater than everything for LT, smaller for GT.
    const int nullCompare = relation == REL234_LT ? +1 : -1;
    node234* n = t->root;
    int idx = 0;
    bool found = false;
    while (n && !found) {
        int slot;
        for (slot = 0; slot < 3 && n->elems[slot]; slot++) {
            int c = e ? cmp(e, n->elems[slot]) : nullCompare;
            if (c < 0)
                break;
            idx += n->counts[slot];
            if (c == 0) {
                found = true;
                break;
            }
            idx++;
        }
        if (!found)
            n = n->kids[slot];
    }

    int target;
    // On a match idx is the match's own position. In 10, 20, 30, searching for 20 gives 1, so LT
    // takes 0 and GT takes 2.
    if (found) {
        if (relation == REL234_LT)
            target = idx - 1;
        else if (relation == REL234_GT)
            target = idx + 1;
        else
            target = idx;
    } else {
        if (relation == REL234_EQ)
            return nullptr;
        // Without a match idx is where e would be inserted. Searching for 25 in 10, 20, 30 gives
        // 2, so LT and LE take 20 while GT and GE take 30. A target off either end makes index234
        // return null.
        target = relation == REL234_LT || relation == REL234_LE ? idx - 1 : idx;
    }
    void* result = index234(t, target);
    if (result && index)
        *index = target;
    return result;
}

void* find234(tree234* t, void* e, cmpfn234 cmp)
{
    return findrelpos234(t, e, cmp, REL234_EQ, nullptr);
}

void* findrel234(tree234* t, void* e, cmpfn234 cmp, int relation)
{
    return findrelpos234(t, e, cmp, relation, nullptr);
}

// Returns the removed element, which stays the caller's, or null for a position out of range.
// Apart from the root, every node is entered with at least two elements, so the leaf can lose one
// without being left empty.
void* delpos234(tree234* t, int index)
{
    if (!t->root || index < 0 || index >= countNode(t->root))
        return nullptr;

    node234* n = t->root;
    void* result = nullptr;
    for (;;) {
        int k = 0;
        bool isElement = false;
        for (;; k++) {
            if (index < n->counts[k])
                break;
            index -= n->counts[k];
            if (index == 0) {
                isElement = true;
                break;
            }
            index--;
        }

        if (!isElement) {
            n = widenChild(t, n, k, index);
            continue;
        }

        if (!result)
            result = n->elems[k];

        if (!n->kids[0]) {
            if (n == t->root && !n->elems[1]) {
                sfree(n);
                t->root = nullptr;
                return result;
            }
            for (int i = k; i < 2; i++)
                n->elems[i] = n->elems[i + 1];
            n->elems[2] = nullptr;
            // Counts still include the removed element until this point, so each ancestor is
            // lowered by one once the leaf is done.
            while (n->parent) {
                node234* p = n->parent;
                p->counts[childIndex(p, n)]--;
                n = p;
            }
            return result;
        }

        node234* left = n->kids[k];
        node234* right = n->kids[k + 1];
        // An inner element can't simply be taken out, so its predecessor from the left subtree
        // overwrites it and the loop goes on to delete that predecessor's old place, the last
        // position in left.
        if (left->elems[1]) {
            node234* m = left;
            while (m->kids[0])
                m = m->kids[elemCount(m)];
            n->elems[k] = m->elems[elemCount(m) - 1];
            index = n->counts[k] - 1;
            n = left;
        } else if (right->elems[1]) {
            node234* m = right;
            while (m->kids[0])
                m = m->kids[0];
            n->elems[k] = m->elems[0];
            index = 0;
            n = right;
        } else {
            // Both neighbours hold a single element, so they merge around the doomed one, which
            // lands in the middle of left. Its position there is the two leading subtrees plus one
            // element, or 1 in a leaf.
            left->elems[1] = n->elems[k];
            left->elems[2] = right->elems[0];
            left->kids[2] = right->kids[0];
            left->counts[2] = right->counts[0];
            left->kids[3] = right->kids[1];
            left->counts[3] = right->counts[1];
            adopt(left, left->kids[2]);
            adopt(left, left->kids[3]);
            sfree(right);
            for (int i = k; i < 2; i++)
                n->elems[i] = n->elems[i + 1];
            n->elems[2] = nullptr;
            for (int i = k + 1; i < 3; i++) {
                n->kids[i] = n->kids[i + 1];
                n->counts[i] = n->counts[i + 1];
            }
            n->kids[3] = nullptr;
            n->counts[3] = 0;
            n->counts[k] = countNode(left);
            if (!n->elems[0]) {
                t->root = left;
                left->parent = nullptr;
                sfree(n);
            }
            index = left->counts[0] + left->counts[1] + 1;
            n = left;
        }
    }
}

// Removes whichever stored element compares equal to e, which may be a different pointer from e,
// and returns it so that the caller can release it.
void* del234(tree234* t, void* e)
{
    int index;
    if (!findrelpos234(t, e, nullptr, REL234_EQ, &index))
        return nullptr;
    return delpos234(t, index);
}
