#ifndef ZEL_FGETOPT_H
#define ZEL_FGETOPT_H

#include <QList>
#include <QString>
#include <QStringList>

// Turns the argument vector into values of variables registered beforehand:
// switches, options with one value, options whose value may be left out (a
// default then applies) and one optional bare argument. It prints nothing;
// the caller decides what a failure means. The targets are the caller's and
// must outlive parse().
//
// A long option is "--name" or "--name=value"; a short option is one letter
// and never carries its value in the same argument ("-abc" is -a -b -c, and
// "-p7000" while -p waits for a value gives it "-7000"). A bare "--" ends the
// process with status 2.
class FGetOpt {
public:
    FGetOpt(int argc, char** argv);

    void init(int argc, char** argv, int offset);

    void addSwitch(char letter, const QString& name, bool* target);
    void addOption(char letter, const QString& name, QString* target);
    void addOptionalOption(char letter, const QString& name, QString* target, const QString& defaultValue);
    void addOptionalOption(const QString& name, QString* target, const QString& defaultValue);
    void addOptionalArgument(const QString& name, QString* target);

    // True on success; with stopAfterFirstSwitch, success comes right after
    // the first switch.
    bool parse(bool stopAfterFirstSwitch = false);

    const QString& programName() const { return m_ProgramName; }

private:
    enum Kind { None = 0, End = 1, Switch = 2, OneValue = 3, OptionalValue = 4 };
    struct Option {
        Kind kind = None;
        char letter = 0;
        QString name;
        bool* flag = nullptr;
        QString* text = nullptr;
        QString defaultValue;
    };

    const Option* find(const QString& name, char letter) const;

    QList<Option> m_Options;
    QStringList m_Arguments;
    QString m_ProgramName;
    int m_OptionalArgumentCount = 0;
    Option m_OptionalArgument;
};

#endif
