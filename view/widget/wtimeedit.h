#ifndef ZEL_WTIMEEDIT_H
#define ZEL_WTIMEEDIT_H

#include "view/widget/fieldhost.h"

#include <QTimeEdit>

// The widget of TimeEdit fields: a time edit showing hours, minutes and
// seconds in the user's clock (12 or 24 hours, as the system locale's long
// time format says). Keys go to the accelerators first.
class WTimeEdit : public QTimeEdit {
    Q_OBJECT
public:
    WTimeEdit(QWidget* parent, QString const& name, FieldHost* host);

    // The display format for a locale's long time format: "hh:mm:ss AP"
    // when it has "A", else "hh:mm:ss ap" when it has "a", else "HH:mm:ss".
    static QString displayFormatFor(QString const& localeTimeFormat);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The last position of an "autoNext" field was typed outside a query:
    // the field moves on by itself.
    void autoNextReached();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void onTextChanged();

private:
    FieldHostPointer m_host;
};

#endif
