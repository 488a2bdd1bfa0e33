#ifndef RWREPORTARGUMENTS_H
#define RWREPORTARGUMENTS_H

#include <QMap>
#include <QString>

// The command line of tessaly. Arguments are matched whole and
// case-sensitively; a value option takes the next argument whatever it is.
class RWReportArguments {
public:
    enum RWReportOption {
        Listen = 0,
        File = 1,
        AllowRemoteConnections = 2,
        Silent = 3,
        Webkit = 4,
        ImagesFromFile = 5,
        CommandInterpreter = 6,
        CommandInterpreterNG = 7
    };
    enum State { Run = 0, Help = 1, Version = 2, BadUsage = 3 };

    RWReportArguments(int argc, char** argv);
    virtual ~RWReportArguments() = default;

    int getState() const { return m_state; }
    bool hasOption(RWReportOption option) const { return m_options.contains(option); }
    QString getOption(RWReportOption option) const { return m_options.value(option); }
    void addOption(RWReportOption option);

    // Writes the usage text as one critical message (standard error).
    static void usage(const char* argv0);

private:
    int m_state = Run;
    QMap<RWReportOption, QString> m_options;
};

#endif
