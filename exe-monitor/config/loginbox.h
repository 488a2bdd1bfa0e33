#ifndef ZEL_LOGINBOX_H
#define ZEL_LOGINBOX_H

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class LoginBox;
}

// The one modal dialog that asks for a user name, a password or both: HTTP
// and proxy logins, certificate key passwords, terminal logins. A shortcut
// may name a Designer form of its own; a form that fails checkForm is
// replaced silently by the built-in one. The caller builds the box, calls one
// prepare operation, runs exec() and reads the fields.
class LoginBox : public QDialog {
    Q_OBJECT
public:
    // What checkForm reports; an empty set means the form is usable.
    enum FormProblem : unsigned {
        NO_OK_BUTTON = 1,
        NO_CANCEL_BUTTON = 2,
        NO_USER_NAME_LABEL = 4,
        NO_USER_NAME_EDIT = 8,
        NO_PASSWORD_LABEL = 16,
        NO_PASSWORD_EDIT = 32,
        NO_SAVE_CHECK_BOX = 64,
        NOT_A_PLAIN_WIDGET = 128
    };

    LoginBox(const QString& customFormFile, const QString& userName, const QString& password,
             bool emptyPasswordAllowed, const QString& text, const QString& title, const QString& iconFile,
             bool savePasswordOffered, bool stayOnTop, QWidget* parent, Qt::WindowFlags flags = {});
    ~LoginBox() override;

    void prepareLoginBox();
    void prepareUserBox();
    void preparePasswordBox();

    static unsigned checkForm(QWidget* form);

    // The window that the boxes of code below the monitor are shown over;
    // the monitor installs its provider, and without one a box has no parent.
    static QWidget* defaultParent();
    static void setDefaultParentProvider(std::function<QWidget*()> provider);

    QPushButton* m_OKPushButton = nullptr;
    QPushButton* m_CancelPushButton = nullptr;
    QLabel* m_UserNameLabel = nullptr;
    QLineEdit* m_UserNameLineEdit = nullptr;
    QLabel* m_PasswordLabel = nullptr;
    QLineEdit* m_PasswordLineEdit = nullptr;
    QCheckBox* m_SaveCheckBox = nullptr;
    QLabel* m_TextLabel = nullptr;

private slots:
    void on_m_OKPushButton_clicked();
    void on_m_CancelPushButton_clicked();
    void on_m_UserNameLineEdit_textChanged(const QString& text);
    void on_m_PasswordLineEdit_textChanged(const QString& text);

private:
    bool loadCustomForm(const QString& path);
    void applyButtonsStyle();
    void updateOkButton(bool userNameShown, const QString& userName, bool passwordShown, const QString& password);
    void alertUser();

    std::unique_ptr<Ui::LoginBox> m_Ui;
    bool m_EmptyPasswordAllowed;
};

#endif
