#ifndef ZEL_FTIMEEDIT_H
#define ZEL_FTIMEEDIT_H

#include "view/fields/fwidget.h"
#include "view/widget/wtimeedit.h"

#include <QPointer>

// The adapter of a TimeEdit field. Whatever the clock the WTimeEdit shows,
// the runtime's value is "HH:MM:SS" in 24 hours; a value that does not read
// so shows midnight. Each change of the user's is handled at once.
class FTimeEdit : public FWidget {
    Q_OBJECT
public:
    // Needs a value holder.
    FTimeEdit(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

    // The time as the runtime reads it: "HH:MM:SS", 24 hours.
    QString timeText() const;
    // The runtime's value as a time: "hh:mm:ss", 24 hours, two digits each;
    // midnight for anything else.
    static QTime readTime(QString const& value);

    void updateAttribute(char const* name, QString const& value) override;
    void setWidgetFrame(bool on) override;
    void askForValueValidation(bool withCursor) override;
    int getFrameWidth() const override;
    int getPixelWidth() const override;

public slots:
    void copyToClipboard() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<WTimeEdit> m_timeEdit;
};

#endif
