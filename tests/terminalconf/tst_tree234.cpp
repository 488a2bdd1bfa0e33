/*
 * Tests the sorted, counted 2-3-4 tree by doing the same random work on it and on a std::set and
 * comparing the two. After each step checkNode walks the nodes to verify their structure, and at
 * intervals verifyQueries compares lookups by index and by relation. Smaller slots pin down the
 * shape after a root split, empty trees, trees without a comparison function, and a forbidden
 * query that ends the process. Elements are pointers into arrays that belong to the tests, so
 * those arrays have to outlive the tree's use of them.
 */
#include "terminalconf/tree234.h"

#include "tests/common/testrunner.h"
#include "tests/terminalconf/childprocess.h"

#include <QtTest>

#include <csignal>
#include <random>
#include <set>

namespace tree234test {

int intcmp(void* a, void* b)
{
    // Compares instead of subtracting, so the sign is right even where a difference would overflow
    // int.
    int x = *static_cast<int*>(a), y = *static_cast<int*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Checks the structural invariants below n; returns the element count and
// the depth of its leaves (-1 on a violation, reported through error).
int checkNode(node234* n, node234* parent, int depth, int& leafDepth, QString& error)
{
    // The walk goes on after a problem, so error holds the last one found. Only an empty string
    // means that the tree is sound.
    if (n->parent != parent)
        error = QStringLiteral("wrong parent field");
    int elems = 0;
    // Counts up to the first null element; the loop further down then makes sure that nothing
    // follows the gap.
    while (elems < 3 && n->elems[elems])
        elems++;
    if (elems == 0)
        error = QStringLiteral("empty node");
    for (int i = elems; i < 3; i++) {
        if (n->elems[i])
            error = QStringLiteral("gap among elements");
    }
    // Equal neighbours are a violation too, because the tree holds no duplicates. Order between a
    // node and its children is not looked at here; the index walk in verifyQueries covers it.
    for (int i = 1; i < elems; i++) {
        if (intcmp(n->elems[i - 1], n->elems[i]) >= 0)
            error = QStringLiteral("elements out of order");
    }
    // Children fill from the left, so a node without a first child has to be a leaf.
    const bool leaf = !n->kids[0];
    int count = elems;
    for (int i = 0; i < 4; i++) {
        // An inner node has one child more than it has elements: with two elements, kids 0 to 2
        // must exist and kid 3 must not.
        const bool expected = !leaf && i <= elems;
        if (bool(n->kids[i]) != expected)
            error = QStringLiteral("wrong number of children");
        if (!n->kids[i]) {
            if (n->counts[i] != 0)
                error = QStringLiteral("count of a missing child");
            continue;
        }
        int sub = checkNode(n->kids[i], n, depth + 1, leafDepth, error);
        // The stored counts are what lookups by position rely on, so each is compared with a fresh
        // count of the subtree.
        if (sub != n->counts[i])
            error = QStringLiteral("child count differs from the subtree");
        count += sub;
    }
    if (leaf) {
        // leafDepth is shared by the whole walk: the first leaf reached sets it and the others
        // have to match it.
        if (leafDepth < 0)
            leafDepth = depth;
        else if (leafDepth != depth)
            error = QStringLiteral("leaves at different depths");
    }
    return count;
}

// An empty tree has no root and counts as sound. The root itself must have a null parent.
QString invariantError(tree234* t)
{
    QString error;
    int leafDepth = -1;
    if (t->root)
        checkNode(t->root, nullptr, 0, leafDepth, error);
    return error;
}

class TestTree234 : public QObject {
    Q_OBJECT

private slots:
    // Random insertions and both kinds of deletion, checked after every step
    // against std::set: index, every relation, counts and the invariants.
    void randomWorkAgainstStdSet()
    {
        // A fixed seed repeats the same sequence in each run, so a failure can be reproduced.
        std::mt19937 random(20231);
        static int values[400];
        for (int i = 0; i < 400; i++)
            values[i] = i * 2; // odd probes are never present
        tree234* t = newtree234(intcmp);
        std::set<int> model;
        for (int step = 0; step < 3000; step++) {
            int* v = &values[random() % 400];
            const int op = int(random() % 3);
            // Below 20 elements each step inserts, whatever was drawn, so that the deletions have
            // something to work on.
            if (op == 0 || model.size() < 20) {
                void* got = add234(t, v);
                // Adding a value that is present returns the element already in the tree; a new
                // one returns the pointer passed in.
                if (model.count(*v))
                    QCOMPARE(*static_cast<int*>(got), *v);
                else
                    QCOMPARE(got, static_cast<void*>(v));
                model.insert(*v);
            } else if (op == 1) {
                void* got = del234(t, v);
                QCOMPARE(got != nullptr, model.erase(*v) == 1);
            } else {
                // Draws from -1 up to the size, so one invalid position at either end is included:
                // with 20 elements the range is -1 to 20, of which 0 to 19 are valid.
                int index = int(random() % (model.size() + 2)) - 1;
                void* got = delpos234(t, index);
                if (index < 0 || index >= int(model.size())) {
                    QVERIFY(!got);
                } else {
                    auto it = std::next(model.begin(), index);
                    QCOMPARE(*static_cast<int*>(got), *it);
                    model.erase(it);
                }
            }
            QCOMPARE(count234(t), int(model.size()));
            const QString error = invariantError(t);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // One round makes 803 * 5 relation lookups, too many to repeat after every step.
            if (step % 50 == 0)
                verifyQueries(t, model);
        }
        // Deletion at position 0 returns null once the tree is empty, which ends the loop.
        while (delpos234(t, 0)) {
        }
        QVERIFY(!t->root);
        freetree234(t);
    }

    void rootSplitsOnTheFourthInsertion()
    {
        int v[] = {1, 2, 3, 4};
        tree234* t = newtree234(intcmp);
        for (int& x : v)
            add234(t, &x);
        // The root is full with 1, 2, 3. The fourth insertion splits it: 3 moves up, 1 and 2 stay
        // on the left and 4 goes to the right.
        QCOMPARE(*static_cast<int*>(t->root->elems[0]), 3);
        QVERIFY(!t->root->elems[1]);
        QCOMPARE(*static_cast<int*>(t->root->kids[0]->elems[0]), 1);
        QCOMPARE(*static_cast<int*>(t->root->kids[0]->elems[1]), 2);
        QCOMPARE(*static_cast<int*>(t->root->kids[1]->elems[0]), 4);
        QCOMPARE(t->root->counts[0], 2);
        QCOMPARE(t->root->counts[1], 1);
        freetree234(t);
    }

    void emptyAndOrderlessTrees()
    {
        int one = 1;
        tree234* t = newtree234(intcmp);
        QCOMPARE(count234(t), 0);
        // Without an element, GT asks for the smallest entry and LT for the largest; an empty tree
        // has neither.
        QVERIFY(!findrel234(t, nullptr, nullptr, REL234_GT));
        QVERIFY(!findrel234(t, nullptr, nullptr, REL234_LT));
        QVERIFY(!index234(t, 0));
        QVERIFY(!delpos234(t, 0));
        freetree234(t);

        tree234* unordered = newtree234(nullptr);
        // Without a comparison function there is no sorted place for an element, so the tree
        // refuses it and stays empty.
        QVERIFY(!add234(unordered, &one));
        QCOMPARE(count234(unordered), 0);
        freetree234(unordered);
    }

    void nullProbeWithAnEqualityRelationStops()
    {
        // The query aborts the process, so it runs in a child. The check below quotes the asserted
        // condition, and rewording that condition means changing it here too.
        ChildEnd end = runInChild([] {
            tree234* t = newtree234(intcmp);
            findrel234(t, nullptr, nullptr, REL234_EQ);
        });
        QCOMPARE(end.signal, SIGABRT);
        QVERIFY(end.standardError.contains("relation == REL234_LT || relation == REL234_GT"));
    }

private:
    static void verifyQueries(tree234* t, const std::set<int>& model)
    {
        int i = 0;
        for (int x : model) {
            QCOMPARE(*static_cast<int*>(index234(t, i)), x);
            // A value that no lookup returns, so it shows whether the index was written.
            int index = -7;
            int probe = x;
            QVERIFY(findrelpos234(t, &probe, nullptr, REL234_EQ, &index));
            QCOMPARE(index, i);
            i++;
        }
        QVERIFY(!index234(t, -1));
        QVERIFY(!index234(t, int(model.size())));
        if (!model.empty()) {
            QCOMPARE(*static_cast<int*>(findrel234(t, nullptr, nullptr, REL234_GT)), *model.begin());
            QCOMPARE(*static_cast<int*>(findrel234(t, nullptr, nullptr, REL234_LT)), *model.rbegin());
        }
        // Every relation for present (even) and absent (odd) probes.
        for (int probe = -1; probe <= 801; probe++) {
            // lower is the first element not less than the probe and upper the first one greater.
            // They differ only when the probe is present.
            auto lower = model.lower_bound(probe);
            auto upper = model.upper_bound(probe);
            // Indexed by relation, so the entries have to follow the numbering of the constants:
            // EQ, LT, LE, GT, GE from 0. For the set {2, 4} and probe 3 they are null, 2, 2, 4, 4;
            // for probe 4 they are 4, 2, 4, null, 4.
            const int* expected[5] = {
                model.count(probe) ? &*lower : nullptr,
                lower != model.begin() ? &*std::prev(lower) : nullptr,
                upper != model.begin() ? &*std::prev(upper) : nullptr,
                upper != model.end() ? &*upper : nullptr,
                lower != model.end() ? &*lower : nullptr,
            };
            for (int relation = REL234_EQ; relation <= REL234_GE; relation++) {
                int index = -7;
                auto* got = static_cast<int*>(findrelpos234(t, &probe, nullptr, relation, &index));
                if (!expected[relation]) {
                    QVERIFY2(!got, qPrintable(QStringLiteral("probe %1 relation %2").arg(probe).arg(relation)));
                    // A failed lookup must leave the caller's index untouched.
                    QCOMPARE(index, -7);
                } else {
                    QVERIFY2(got && *got == *expected[relation],
                             qPrintable(QStringLiteral("probe %1 relation %2").arg(probe).arg(relation)));
                    QCOMPARE(index, int(std::distance(model.begin(), model.find(*got))));
                }
            }
        }
    }
};

ZEL_TEST(TestTree234);

} // namespace tree234test

#include "tst_tree234.moc"
