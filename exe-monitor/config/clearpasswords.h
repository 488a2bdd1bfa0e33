#ifndef ZEL_CLEARPASSWORDS_H
#define ZEL_CLEARPASSWORDS_H

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QPushButton;

// Asks which stored passwords and user names to forget. After acceptance
// the caller reads m_ClearPasswordsCheckBox (all of them) or the selection
// of m_ListWidget.
class ClearPasswords : public QDialog {
    Q_OBJECT
public:
    ClearPasswords(const QStringList& keys, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QCheckBox* m_ClearPasswordsCheckBox;
    QListWidget* m_ListWidget;
    QPushButton* m_ClearPushButton;
    QPushButton* m_CancelPushButton;

private slots:
    void on_m_ClearPasswordsCheckBox_toggled(bool checked);

private:
    void applyButtonsStyle();
};

#endif
