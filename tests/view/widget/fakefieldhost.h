#ifndef ZEL_TESTS_FAKEFIELDHOST_H
#define ZEL_TESTS_FAKEFIELDHOST_H

#include "view/widget/fieldhost.h"

#include <QHash>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

// The base of the widget tests' field adapters. It answers as a current
// field of an active Input dialog outside a table: the settable members
// below, no picture or shift, insert mode, no null entry, keys and menus
// left to the widget, and no menu unless makeMenu builds one. Session
// timers are fake (id 0) unless runTimers asks for real ones. A test's
// double overrides only what it changes or records.
class FakeFieldHost : public QObject, public FieldHost {
public:
    QString policy;
    QString dialog = QStringLiteral("Input");
    bool current = true;
    bool active = true;
    bool inTable = false;
    int width = 100;
    int height = 20;
    int frame = 0;
    // The SpinEdit's number format; null for none.
    QString format;
    bool deferMenu = false;
    bool runTimers = false;
    std::function<QMenu*(QWidget*)> makeMenu;
    int menusMade = 0;
    QList<bool> selectionReports;

    QObject* hostObject() override { return this; }
    QString picture() const override { return {}; }
    QString shift() const override { return {}; }
    bool autoNext() const override { return false; }
    QString sizePolicy() const override { return policy; }
    QString dialogType() const override { return dialog; }
    bool isConstruct() const override { return dialog == QLatin1String("Construct"); }
    bool isCurrentField() const override { return current; }
    bool isActive() const override { return active; }
    bool isInTableView() const override { return inTable; }
    int textLength(QString const& text) const override { return text.size(); }
    int pixelWidth() const override { return width; }
    int pixelHeight() const override { return height; }
    int frameWidth() const override { return frame; }
    void valueChanged() override {}
    void doOnChange() override {}
    void askForValueValidation(bool) override {}
    void checkSendFocusRequest(int) override {}
    bool offerKey(QKeyEvent*) override { return false; }
    bool mustInvokeContextMenuLater(QContextMenuEvent const*, QWidget const*) override { return deferMenu; }
    bool doContextMenuInTable(QContextMenuEvent const*, QMenu*) override { return false; }
    QMenu* createContextMenu(QWidget* parent) override
    {
        ++menusMade;
        return makeMenu ? makeMenu(parent) : nullptr;
    }
    void appendMenuWithActions(QMenu* menu) override { menu->addAction(QStringLiteral("session action")); }
    void updateLocalActionViews(bool selectedText) override { selectionReports << selectedText; }
    void scheduleSizeFix(QWidget*) override {}
    bool isInsertMode() const override { return true; }
    bool isInNormalWindow() const override { return false; }
    bool isFormField() const override { return true; }
    bool holdsViewFocus() const override { return current; }
    bool isFieldAlive() const override { return true; }
    bool isReplayingContextMenu() const override { return false; }
    QString styleAttribute(QString const&) const override { return {}; }
    int startSessionTimer(QObject* object, int interval, char const*, int) override
    {
        if (!runTimers)
            return 0;
        int const id = object->startTimer(interval);
        m_timers.insert(id, object);
        return id;
    }
    void killSessionTimer(int& id, char const*, int) override
    {
        if (QObject* object = m_timers.take(id))
            object->killTimer(id);
        id = 0;
    }
    void registerQAWidget(QWidget*) override {}
    bool hasNullItem() const override { return false; }
    bool nullItemAtTop() const override { return false; }
    QString nullItemText() const override { return {}; }
    void preparePopup() override {}
    QString numberFormat() const override { return format; }

private:
    QHash<int, QObject*> m_timers;
};

#endif
