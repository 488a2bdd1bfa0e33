#ifndef ZEL_TESTS_CONFIGWIDGETFIXTURE_H
#define ZEL_TESTS_CONFIGWIDGETFIXTURE_H

#include "terminalconf/configwidget.h"

#include <QStringList>
#include <functional>

// A ConfigWidget over a box that the test builds with the ctrl_* calls, with
// the registration maps opened up for inspection.
class TestConfigWidget : public ConfigWidget {
public:
    explicit TestConfigWidget(bool withButtons = false);

    // Builds the box through `build` and fills the widget over `conf`.
    static TestConfigWidget* make(Conf* conf, std::function<void(controlbox*)> build, QSet<QString> hidden = {},
                                  QDialog* dialog = nullptr);

    QList<QWidget*> widgetsOf(union control* ctrl) const { return m_widgetsOfControl.value(ctrl); }
    QWidget* widgetOf(union control* ctrl) const { return widgetsOf(ctrl).value(widgetsOf(ctrl).size() - 1); }
    QLabel* buddyOf(union control* ctrl) const { return m_buddyOfWidget.value(widgetOf(ctrl)); }
    QTreeWidget& tree() { return m_tree; }
    QStackedWidget& pages() { return m_pages; }
    QDialogButtonBox& buttonBox() { return m_buttonBox; }
    QWidget* pageOf(const QString& path) const { return m_pageOfItem.value(m_itemOfPath.value(path)); }
    QTreeWidgetItem* itemOf(const QString& path) const { return m_itemOfPath.value(path); }
    QSet<QString>& hidden() { return m_hidden; }
};

// Events that the recording handler saw, as "<label>:<event>".
extern QStringList recordedEvents;
void recordingHandler(union control* ctrl, void* dlg, void* data, int event);

// Runs `answer` on the next modal widget that opens, from the event loop of
// whatever opened it.
void answerNextModal(std::function<void(QWidget*)> answer);

#endif
