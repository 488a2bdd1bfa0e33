#include "tests/common/testrunner.h"
class TestWGrid : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};
ZEL_TEST(TestWGrid);
#include "tst_wgrid.moc"
