#ifndef ZEL_RIPCONFIG_H
#define ZEL_RIPCONFIG_H

#include <QList>
#include <QString>
#include <QStringList>

class FWidget;
class Node;
class QWidget;

// What the Rip fields of traditional screens have in common: the words of
// their "config" texts, the special values "!" and "*" and the focus
// request of a click (docs/fields.md, "Rip fields of traditional screens").
namespace RipConfig {

// The words of a configuration text, split at single blanks: two blanks in a
// row make an empty word.
QStringList words(QString const& config);
// Word n, counted from 1; empty when the text has fewer words.
QString word(QString const& config, int n);

// RipCHECK: word 1 is the checked value, word 2 the unchecked one, words 3
// to the end the label; a label that begins with "{" loses its first and its
// last character.
struct CheckWords {
    QString checked;
    QString unchecked;
    QString label;
};
CheckWords checkWords(QString const& config);

// RipRADIO: pairs of a value word and a label; a label that begins with "{"
// runs to the first word that ends with "}", blanks included, and loses both
// braces; one never closed runs to the last word and loses its "{". A value
// without a label is dropped.
struct RadioChoice {
    QString value;
    QString label;
};
QList<RadioChoice> radioChoices(QString const& config);

// "!" and "*" enable and disable a Rip widget without changing what it
// shows.
bool isSpecialValue(QString const& value);
// Enables the widget for "!", disables it for "*"; true when the value was
// one of them (the caller then does nothing else with it).
bool applySpecialValue(QWidget* widget, QString const& value);

// Whether the value holder's own window is the View's current window:
// clicks elsewhere do nothing.
bool inCurrentWindow(FWidget const& adapter);

// The action clicks of RipBUTTON and RipBMP: performs the action `name`,
// lower-cased, of the value holder's window when that is the current
// window and the holder no row under a screen array's data.
void performInCurrentWindow(FWidget const& adapter, QString const& name);

// A RipCHECK or RipRADIO whose decoration's "className" is "KEY" (any case)
// performs an action named by its new value on every change by the user.
bool isKeyField(FWidget const& adapter);


// A RipCHECK cell of a table answers presses only on the table's rows: a
// row at or past its "size" (counted from its "offset"), or in construct
// mode past the first row, does not react. False for any other holder.
bool isRowBeyondTable(Node const* holder);

// A row of a screen array under its last row of data (NMatrix::isRowOfData):
// its RipBUTTON shows nothing, and no button there performs an action.
// False for any other holder.
bool isRowBeyondArray(Node const* holder);

} // namespace RipConfig

#endif
