/*
 * Stands in for the node behind a push button, so a test can build the button on its own. The test
 * fills a plain struct, hostOf wraps it in a host for the button to own, and the button's
 * questions are answered from that struct. Calls that report something are written back into it,
 * where the test reads them. Values are looked up at the time of the call, so a change made after
 * the button was built shows at its next question.
 */
#ifndef ZEL_TESTS_FAKEBUTTONHOST_H
#define ZEL_TESTS_FAKEBUTTONHOST_H

#include "view/widget/buttonhost.h"

#include <QFontMetrics>
#include <QList>
#include <QMap>
#include <QMenu>

#include <memory>

// The node side of a push button, as a test sets it. The button owns the
// host; the test keeps the state, which outlives the button.
struct ButtonNodeState {
    QString tag;
    QString comment;
    bool image = false;
    QMap<QByteArray, QString> styles;
    QString sizePolicy; // null: not received
    bool traditional = false;
    double cellRowHeight = 0;
    int pixelWidth = 80;
    int pixelHeight = 20;
    bool actionNode = false;
    bool inTableColumn = false;
    QStringList menuActions;
    // Not owned, and a button that asks twice is listed twice; an entry dangles once its button is
    // deleted.
    QList<SizeFixable*> scheduled;
    QList<bool> enabledChanges;
    int styleApplied = 0;
    // The inspector hook takes every press.
    bool inspectorTakesPresses = false;
};

class FakeButtonHost : public ButtonHost {
public:
    explicit FakeButtonHost(ButtonNodeState& state) : m_state(state) {}

    QString tag() const override { return m_state.tag; }
    QString comment() const override { return m_state.comment; }
    bool hasImage() const override { return m_state.image; }
    // The lookup compares the name's text, not its pointer; a style the test did not set comes
    // back as a null string.
    QString styleProperty(char const* name) const override { return m_state.styles.value(name); }
    QString sizePolicy() const override { return m_state.sizePolicy; }
    bool isTraditional() const override { return m_state.traditional; }
    double cellRowHeight() const override { return m_state.cellRowHeight; }
    int pixelWidth(QFontMetrics const&) const override { return m_state.pixelWidth; }
    int pixelHeight(QFontMetrics const&) const override { return m_state.pixelHeight; }
    void applyStyleTo(QWidget*) override { ++m_state.styleApplied; }
    QPixmap placeholderPixmap() const override
    {
        // A new pixmap's contents are undefined until it is filled.
        QPixmap dots(16, 16);
        dots.fill(Qt::gray);
        return dots;
    }
    bool isActionNode() const override { return m_state.actionNode; }
    bool isInTableColumn() const override { return m_state.inTableColumn; }
    bool checkCtrlRightClick(QWidget*, QMouseEvent*) override { return m_state.inspectorTakesPresses; }
    void appendMenuWithActions(QMenu* menu) override
    {
        for (QString const& text : m_state.menuActions)
            menu->addAction(text);
    }
    void enabledChanged(QWidget*, bool enabled) override { m_state.enabledChanges << enabled; }
    void scheduleSizeFix(SizeFixable* button) override { m_state.scheduled << button; }
    // The action-button sizes of the style manager.
    int actionButtonSize(QString const& keyword) const override
    {
        static QMap<QString, int> const sizes{{QStringLiteral("shrink"), 0}, {QStringLiteral("tiny"), 30},
                                              {QStringLiteral("small"), 50}, {QStringLiteral("medium"), 70},
                                              {QStringLiteral("large"), 90}, {QStringLiteral("huge"), 110}};
        // The match is case-sensitive: "tiny" gives 30, while an unknown or empty keyword gives
        // 82.
        return sizes.value(keyword, 82);
    }

private:
    // A reference and not a copy, so the test sees the counters and lists change.
    ButtonNodeState& m_state;
};

inline std::unique_ptr<ButtonHost> hostOf(ButtonNodeState& state)
{
    return std::make_unique<FakeButtonHost>(state);
}

#endif
