#ifndef ZEL_WBUTTONLINK_H
#define ZEL_WBUTTONLINK_H

#include "view/widget/wlabel.h"

// The widget of a Button node styled as a link: the button's text shown as
// a hyperlink in a label. Activating the link is the button's click. A
// disabled link button shows its text without the link but still receives
// events, so the node asks its enabled state through isLinkEnabled().
class WButtonLink : public WLabel {
    Q_OBJECT
public:
    WButtonLink(QWidget* parent, QString const& name, LabelOwner* owner);

    // The text is markup: the runtime's button text is shown as rich text,
    // as the link's own anchor is.
    void setText(QString const& text);
    // With true the stored text becomes the link again, with false it is
    // shown alone; the widget's own enabled state does not change.
    void setEnabled(bool enabled);
    bool isLinkEnabled() const { return m_enabled; }
    QString buttonText() const { return m_text; }

signals:
    void clicked();

public slots:
    void activated(QString const& link);

private:
    QString m_text;
    bool m_enabled = true;
};

#endif
