// The date rules of DateEdit fields over what the runtime and the user send:
// the field's "_TargetType", "format" and "century", the root's "dbDate" and
// "dbCentury", a typed text and an "include" list, one per line.
#include "tests/fuzz/common/fuzzinit.h"
#include "view/fields/datetextrules.h"
#include "view/widget/dateintervallist.h"

#include <QStringList>

namespace {

// Answers each attribute from one line of the input. value() gives an empty text past the end, so
// short inputs need no check: "date\nYMD" has a target type and a format, but no century and no
// root.
struct Field : DateFieldAttributes {
    QStringList parts;
    QString part(int i) const { return parts.value(i); }
    QString targetType() const override { return part(0); }
    bool hasFormat() const override { return !part(1).isEmpty(); }
    QString format() const override { return part(1); }
    bool hasCentury() const override { return !part(2).isEmpty(); }
    QString century() const override { return part(2); }
    // Counts lines, not content: three newlines are enough for a root whose dbDate and dbCentury
    // are empty.
    bool hasRoot() const override { return parts.size() > 3; }
    QString dbDate() const override { return part(3); }
    QString dbCentury() const override { return part(4); }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Field field;
    // Empty lines are kept by split, so a blank attribute does not shift those after it.
    field.parts = QString::fromUtf8(FuzzInit::bytes(data, size)).split(QLatin1Char('\n'));
    DateTextRules rules(&field);
    const QString format = rules.getDateFormat();
    const QDate typed = rules.getDateFromString(field.part(5));
    DateTextRules::date2String(typed, format);
    // A fixed leap day puts a valid date through the format even when the typed text yields none.
    DateTextRules::date2String(QDate(2024, 2, 29), format);
    // Twenty combinations; the flag is true for digits 0, 2 and 4.
    for (short source = 0; source < 4; ++source) {
        for (short digits = 0; digits < 5; ++digits) {
            int y = 0;
            int m = 0;
            int d = 0;
            rules.checkPos(digits % 2 == 0, source, digits);
            rules.getDateFromPos(y, m, d, field.part(5), digits);
        }
    }
    // The list's texts are parsed by the same rules as the typed text.
    const DateIntervalList allowed = DateIntervalList::fromInclude(
        field.part(6), [&rules](const QString& text) { return rules.getDateFromString(text); });
    const QDate start = allowed.initialDate(typed);
    // One day forward, then a week back. From a null start addDays gives a null date, so that case
    // is passed on as well.
    allowed.allowedDayToward(start, start.addDays(1));
    allowed.allowedDayToward(start, start.addDays(-7));
    return 0;
}
