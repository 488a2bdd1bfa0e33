#ifndef ZEL_NIDLEACTION_H
#define ZEL_NIDLEACTION_H

#include "view/tree/schema/auiactions.h"

// An action the client performs by itself once the user has left the
// program alone for "timeout" seconds. It has no view. An application-wide
// event filter restarts the count on mouse and key input in the program's
// own windows; the count runs only while the runtime is interactive.
class NIdleAction : public AuiIdleAction {
public:
    NIdleAction(View* view, Shared<Node> const& parent, int id);
    ~NIdleAction() override;
    static Node* buildNode(View* view, Shared<Node> const& parent, int id);

    void createWidget() override;
    void destroy() override;
    void updateAttribute(char const* name, QString const& value) override;
    void perform() override;
    void renderDefaultView() override {}
    void removeDefaultView() override {}
    bool getAUIActive() const override { return true; }
    bool isAUITextUsed() const override { return false; }
    bool isAUIDefaultViewUsed() const override { return false; }

    // Starts the count again from zero when it may run, else stops it.
    void restartTimer();
    bool isTimerRunning() const { return m_timerId != 0; }
    int timerId() const { return m_timerId; }

    // "timeout" seconds as milliseconds: 0 (no timer) for a text that is
    // no number or not positive, capped at the largest timer interval.
    static int timeoutToMs(QString const& seconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool belongsToThisProgram(QWidget* receiver) const;
    void stopTimer();
    void removeFilter();

    int m_timerId = 0;
    int m_timeoutMs = -1;
    bool m_filterInstalled = false;
};

#endif
