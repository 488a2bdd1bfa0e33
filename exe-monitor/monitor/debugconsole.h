#ifndef ZEL_DEBUGCONSOLE_H
#define ZEL_DEBUGCONSOLE_H

#include "exe-monitor/monitor/monitorhooks.h"

#include <QHash>
#include <QMainWindow>

#include <memory>

class QPlainTextEdit;

namespace Ui {
class DebugConsole;
}

// The window in which the client's diagnostic lines scroll by: the Global
// tab takes every line, one tab per connection takes that connection's.
// The monitor filters; the console shows what it is given while visible.
class DebugConsole : public QMainWindow, public DebugConsoleSink {
    Q_OBJECT
public:
    explicit DebugConsole(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~DebugConsole() override;

    QWidget* asWidget() override { return this; }
    void write(LogMessage::MessageType type, const QString& text, const QString& id) override;
    QPlainTextEdit* getOrCreateTextEdit(const QString& id);

private slots:
    void on_m_StaysOnTopCheck_stateChanged(int state);
    void on_m_ClearPushButton_clicked();
    void on_m_TabWidget_tabCloseRequested(int index);
    void on_m_ClosePushButton_clicked();

private:
    std::unique_ptr<Ui::DebugConsole> m_Ui;
    // Connection id -> its tab's view; the Global view is not in it.
    QHash<QString, QPlainTextEdit*> m_TextEdits;
};

#endif
