#ifndef ZEL_TEST_DATEFIXTURE_H
#define ZEL_TEST_DATEFIXTURE_H

#include "view/fields/datetextrules.h"

// A date field and its root as plain values. A null "format" or "century"
// stands for an attribute never received; a null "dbDate" for a missing root.
struct FakeDateField : DateFieldAttributes {
    QString m_TargetType;
    QString m_Format;
    QString m_Century;
    QString m_DbDate;
    QString m_DbCentury;

    QString targetType() const override { return m_TargetType; }
    bool hasFormat() const override { return !m_Format.isNull(); }
    QString format() const override { return m_Format; }
    bool hasCentury() const override { return !m_Century.isNull(); }
    QString century() const override { return m_Century; }
    bool hasRoot() const override { return !m_DbDate.isNull(); }
    QString dbDate() const override { return m_DbDate; }
    QString dbCentury() const override { return m_DbCentury; }
};

#endif
