#ifndef RWTESSALY_H
#define RWTESSALY_H

#include "ui_uitessaly.h"

#include <QMainWindow>
#include <QString>

class QLabel;
class RWGoToWidget;
class RWIAbstractReportSvgWidget;
class RWRemoteException;
class RWReport;
class RWReportPrintJob;
class RWTabbedReportSvgWidget;

// The viewer window: one tab per displayed report, actions to open, close,
// print, zoom and page, the page position in the status bar and the tool bar,
// silent printing of reports that ask for it, and a guarded close. It learns
// about reports only through the report manager's signals.
class RWTessaly : public QMainWindow {
    Q_OBJECT
public:
    RWTessaly();
    ~RWTessaly() override;

    bool listenAt(int port, bool allowRemote);
    void setSilent(bool silent) { m_silent = silent; }
    bool isSilent() const { return m_silent; }

    static QString getCopyright(const QString& programName, const QString& productLine);
    static QString getResourcePath(const QString& file, int iconSet);
    // The icon set for a ratio of the screen's resolution to the default one.
    static int iconSetForRatio(int start, double ratio);
    int transformSizeUsingDpi(int start) const;
    // The state file beside the program.
    static QString stateFilePath();

    RWIAbstractReportSvgWidget* getViewer() const { return m_viewer; }
    RWTabbedReportSvgWidget* getTabbedViewer() const { return m_tabs; }
    RWGoToWidget* getGoToWidget() const { return m_goToWidget; }
    QLabel* getPageLabel() const { return m_pageLabel; }
    bool getShowMaximized() const { return m_showMaximized; }
    const Ui_UITessaly& getUi() const { return m_ui; }

    static const QString warningListeningMessage;

public slots:
    void display();
    void openFile(QString path = QString());
    void openProcess(QString cmd = QString());
    void openURL(QString url = QString());
    void navigateToPage(int index);
    void closeReport();
    bool canClose();
    void about();
    void print();
    void onManagerLoadedPage(RWReport* report, int index);
    void onManagerAbortedLoading(RWReport* report, const QString& message, RWRemoteException* exception);
    void onManagerAbortedPrinting(RWReportPrintJob* job, const QString& errorString);
    void onWidgetChangedPage(int index);
    void onWidgetChangedReport(RWReport* report, int pageCount, int currentPageIndex);
    void onWidgetChangedZoom(bool maxReached, bool minReached);
    // The command interpreter closes a report: its tabs go without asking.
    void onInterpreterClosingReport(RWReport* report);
    void displayMessage(const QString& message) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createStatusBar();
    void treatActions();
    void createView();
    void createAdditionalToolbarWidget();
    void updateStatusBar();
    void updateGoToWidget(bool setCurrent);
    void loadedDisplayedPage(RWReport* report, int index);
    void loadViewerState();
    void saveViewerState();
    void printSilently(RWReport* report);
    void showWindow();

    Ui_UITessaly m_ui;
    RWIAbstractReportSvgWidget* m_viewer = nullptr;
    RWTabbedReportSvgWidget* m_tabs = nullptr;
    QString m_lastFile;
    QString m_lastCommand;
    QLabel* m_pageLabel = nullptr;
    RWGoToWidget* m_goToWidget = nullptr;
    int m_currentPage = 0;
    int m_pageCount = 0;
    QLabel* m_listenLabel = nullptr;
    bool m_silent = false;
    int m_defaultDpi = 96;
    bool m_showMaximized = true;

    static const int m_widths[5];
};

#endif
