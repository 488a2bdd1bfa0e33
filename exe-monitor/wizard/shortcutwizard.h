/*
 * Declares the dialog behind the shortcut pages, together with the table model and the two cell
 * editors for a direct shortcut's rules. Data runs in a circle: the loadFrom methods fill the
 * widgets from a shortcut, every widget change reaches a slot that may adjust marks, stages or
 * other widgets, and the getUpdated methods read the widgets back into a shortcut. Rules are the
 * exception, as they live in the model and not in widgets. Choosing a protocol, a forwarding mode
 * or an authentication method can also rewrite rules there, so the order in which a shortcut is
 * loaded matters.
 */
#ifndef ZEL_SHORTCUTWIZARD_H
#define ZEL_SHORTCUTWIZARD_H

#include "exe-monitor/config/terminalstring.h"
#include "ui_shortcutwizard.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QDialog>
#include <QHash>
#include <QIntValidator>
#include <QItemDelegate>
#include <QList>
#include <QRegExpValidator>

// Only pointers to these classes appear below, so declarations are enough here. A source file that
// casts between them or calls them has to include their own headers.
class AuthenticatedShortcut;
class DirectShortcut;
class HTTPShortcut;
class LocalShortcut;
class Shortcut;

// The dialog in which the user creates, edits or duplicates a shortcut of
// any kind. Its stages (the numbered buttons) depend on the kind, the
// terminal protocol and the server URL's scheme. Field handlers paint the
// caption of an unacceptable field red; those marks are the only validation
// state: they enable the later stages and Finish, and a move forward from a
// page with a mark explains it in a message box and stays.
//
// The wizard never changes the shortcut it was given. After an accepted
// dialog getShortcut() returns the new or edited shortcut, which the caller
// then owns; after a rejected one, the given shortcut (or null).
class ShortcutWizard : public QDialog, private Ui::ShortcutWizard {
    Q_OBJECT
public:
    // The working copy of a direct shortcut's rules, shown as (expected
    // string, action) and edited in place.
    class TerminalStringsModel : public QAbstractTableModel {
    public:
        // onProtocolChosen() takes a count above zero as the sign that the table is already filled
        // and must not receive default rules.
        int rowCount(const QModelIndex& parent = QModelIndex()) const override;
        int columnCount(const QModelIndex& parent = QModelIndex()) const override;
        QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
        // addAutoPortForwardingTerminalString() writes column 0 with Qt::EditRole to change a
        // rule's expected string, so that column and role have to keep this meaning.
        bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
        QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
        // Qt expects an insertion to be bracketed by beginInsertRows() and endInsertRows(), and a
        // removal by the matching pair. Without them the view's selection and row count drift away
        // from the list.
        bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
        bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
        // A cell opens one of the editors below only if its flags include Qt::ItemIsEditable.
        Qt::ItemFlags flags(const QModelIndex& index) const override;

        // Moves the block of count rules starting at row one place up (down).
        bool moveRowsUp(int row, int count, const QModelIndex& parent = QModelIndex());
        // Neither move method overrides QAbstractItemModel::moveRows(), so generic code that calls
        // moveRows() doesn't arrive here.
        bool moveRowsDown(int row, int count, const QModelIndex& parent = QModelIndex());
        // A row equal to the current count appends the rule, which is how the automatic forwarding
        // rule is added.
        bool insertTerminalString(int row, const TerminalString& rule);
        // Overwrites the first rule expecting the same string; silent (the
        // view shows it at its next repaint).
        void replaceTerminalString(const TerminalString& rule);

        // Refers to the live list, so later edits show through it. Copy the list if a snapshot is
        // needed.
        const QList<TerminalString>& terminalStrings() const { return m_TerminalStrings; }
        void setTerminalStrings(const QList<TerminalString>& rules);
        // Gives write access to a rule in place. A write through the pointer bypasses setData(),
        // so that method's change notification doesn't happen.
        TerminalString* terminalStringAt(int row);

    private:
        // Holds every rule edit until getUpdatedDirectShortcut() hands the list to the working
        // shortcut.
        QList<TerminalString> m_TerminalStrings;
    };

    // In-place editor of the expected string.
    class TerminalStringsLineEditDelegate : public QItemDelegate {
    public:
        // The view calls createEditor() first and setEditorData() to fill the editor, then
        // setModelData() once the edit is committed. A cancelled edit skips the last step, so the
        // model keeps the old string.
        QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
        void setEditorData(QWidget* editor, const QModelIndex& index) const override;
        void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
        void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const override;
    };

    // In-place editor of the action; the rule panel follows the choice
    // before it is committed.
    class TerminalStringsComboBoxDelegate : public QItemDelegate {
    public:
        // The delegate is default-constructed as a member of the wizard and starts without a
        // pointer to it, so this has to run before the first editor opens.
        void setWizard(ShortcutWizard* wizard) { m_Wizard = wizard; }
        QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
        void setEditorData(QWidget* editor, const QModelIndex& index) const override;
        void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
        void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const override;

    private:
        // Not owned.
        ShortcutWizard* m_Wizard = nullptr;
    };

    // The file-dialog patterns of local executables and PEM certificates.
    static const QString EXECUTABLE_EXTENSIONS; // "*"
    static const QString PEM_EXTENSIONS;        // "*.pem *.cer *.crt"
    static const QString& getPKCS12Extensions();

    // The direct pages find out the kind of the given shortcut with dynamic_cast, which turns null
    // into null. No shortcut and a shortcut of another kind therefore both count as creating a new
    // direct one.
    explicit ShortcutWizard(Shortcut* shortcut, QWidget* parent = nullptr,
                            Qt::WindowFlags flags = Qt::WindowFlags());
    ~ShortcutWizard() override;

    Shortcut* getShortcut() const { return m_Shortcut; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // These replace QDialog's own slots. Escape and the window's close button also end in
    // reject(), so code placed there covers them as well as the Cancel path.
    void accept() override;
    void reject() override;

private slots:
    // Frame.
    void on_m_PreviousPushButton_clicked();
    // Slots named on_object_signal are connected by name when setupUi() runs. Renaming a widget
    // without its slot still compiles, but the slot is no longer called.
    void on_m_NextPushButton_clicked();
    // In an exclusive group one click toggles two buttons, off for the old one and on for the new
    // one, hence the checked argument.
    void on_m_Stage1PushButton_toggled(bool checked);
    void on_m_Stage2PushButton_toggled(bool checked);
    void on_m_Stage3PushButton_toggled(bool checked);
    void on_m_Stage4PushButton_toggled(bool checked);
    void on_m_Stage5PushButton_toggled(bool checked);
    void on_m_Stage6PushButton_toggled(bool checked);
    void on_m_Stage7PushButton_toggled(bool checked);
    // Also called directly with true by onProtocolChosen(), so it has to cope with running while
    // the button is already checked.
    void on_m_DirectRadioButton_toggled(bool checked);
    void on_m_HTTPRadioButton_toggled(bool checked);
    void on_m_LocalRadioButton_toggled(bool checked);

    // Direct pages.
    void on_m_HostNameLineEdit_textChanged(const QString& text);
    // The state is a Qt::CheckState (0 clear, 1 partial, 2 checked), not a bool, so compare it
    // with the enumerators.
    void on_m_TerminalPortCheckBox_stateChanged(int state);
    void on_m_TerminalPortLineEdit_textChanged(const QString& text);
    void on_m_TELNETRadioButton_toggled(bool checked);
    void on_m_SSHRadioButton_toggled(bool checked);
    void on_m_SSH2RadioButton_toggled(bool checked);
    void on_m_ForwardingDisabledRadioButton_toggled(bool checked);
    void on_m_ForwardingAutoRadioButton_toggled(bool checked);
    void on_m_ForwardingPortRadioButton_toggled(bool checked);
    void on_m_ForwardingCommandRadioButton_toggled(bool checked);
    void on_m_ForwardingURLRadioButton_toggled(bool checked);
    void on_m_ForwardingAutoMinSpinBox_valueChanged(int value);
    void on_m_ForwardingAutoMaxSpinBox_valueChanged(int value);
    void on_m_ForwardingPortLineEdit_textChanged(const QString& text);
    void on_m_ForwardingCommandLineEdit_textChanged(const QString& text);
    void on_m_ForwardingURLLineEdit_textChanged(const QString& text);
    void on_m_AuthenticationStandardRadioButton_toggled(bool checked);
    void on_m_AuthenticationKererosRadioButton_toggled(bool checked);
    void on_m_PasswordRequiredCheckBox_stateChanged(int state);
    void on_m_KeepPasswordCheckBox_stateChanged(int state);
    void on_m_DontAskAgainCheckBox_stateChanged(int state);
    void on_m_AllowPersitentSaveCheckBox_stateChanged(int state);
    void on_m_KeyFileLineEdit_textChanged(const QString& text);
    void on_m_KeyFilePushButton_clicked();

    // Terminal strings.
    void updateTerminalStringsGroup(int action);
    // The names of these table slots don't fit the on_object_signal pattern, so they need explicit
    // connections. Selection signals come from the view's selection model, which setModel()
    // replaces, so connect them after the model is set.
    void onTerminalStringsTableViewSelectionChanged();
    void onTerminalStringsTableViewCurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void onTerminalStringsTableViewDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void on_m_TerminalStringsNewPushButton_clicked();
    void on_m_TerminalStringsDeletePushButton_clicked();
    void on_m_TerminalStringsUpPushButton_clicked();
    void on_m_TerminalStringsDownPushButton_clicked();
    void on_m_TerminalStringsOnceCheckBox_stateChanged(int state);
    void on_m_TerminalStringsIgnoreCheckBox_stateChanged(int state);
    void on_m_TerminalStringsRestartCheckBox_stateChanged(int state);
    void on_m_TerminalStringsClearPasswordCheckBox_stateChanged(int state);
    void on_m_TerminalStringsClearPasswordCheckBox_2_stateChanged(int state);
    void on_m_TerminalStringsSendResultCheckBox_stateChanged(int state);
    // editingFinished arrives on Return or loss of focus, whereas the textChanged slots further
    // down run at each keystroke.
    void on_m_TerminalStringsTitleLineEdit_editingFinished();
    void on_m_TerminalStringsMessageLineEdit_editingFinished();
    void on_m_TerminalStringsDefaultValueLineEdit_editingFinished();
    // The index is -1 while the combo box has no current entry.
    void on_m_TerminalStringsStaticMessageComboBox_currentIndexChanged(int index);
    void on_m_TerminalStringsMessageSpinBox_valueChanged(int value);
    void on_m_TerminalStringsTimeoutCheckBox_stateChanged(int state);
    void on_m_TerminalStringsTimeoutSpinBox_valueChanged(int value);
    void on_m_TerminalStringsCommandLineEdit_textChanged(const QString& text);
    void on_m_TerminalStringsStringToSendLineEdit_textChanged(const QString& text);

    // Identification, HTTP, client certificate, local program.
    void on_m_ShortcutNameLineEdit_textChanged(const QString& text);
    void on_m_IconLineEdit_textChanged(const QString& text);
    void on_m_HTTPServerLineEdit_textChanged(const QString& text);
    void on_m_ProxyURLLineEdit_textChanged(const QString& text);
    void on_m_ProxyURLRadioButton_toggled(bool checked);
    void on_m_ClientCertificateDisabledRadioButton_toggled(bool checked);
    void on_m_ClientCertificateFileRadioButton_toggled(bool checked);
    void on_m_ClientCertificateCryptoAPIRadioButton_toggled(bool checked);
    void on_m_CryptoAPISearchComboBox_currentIndexChanged(int index);
    void on_m_CertificateFileLineEdit_textChanged(const QString& text);
    void on_m_CertificateKeyFileLineEdit_textChanged(const QString& text);
    void on_m_SubjectLineEdit_textChanged(const QString& text);
    void on_m_IssuerLineEdit_textChanged(const QString& text);
    void on_m_HashLineEdit_textChanged(const QString& text);
    void on_m_CustomLoginLineEdit_textChanged(const QString& text);
    void on_m_StandardUserLineEdit_textChanged(const QString& text);
    void on_m_LocalExecutableLineEdit_textChanged(const QString& text);
    void on_m_LocalWorkingDirectoryLineEdit_textChanged(const QString& text);
    void on_m_IconPushButton_clicked();
    void on_m_CustomLoginPushButton_clicked();
    void on_m_CertificateFilePushButton_clicked();
    void on_m_CertificateKeyFilePushButton_clicked();
    void on_m_LocalExecutablePushButton_clicked();
    void on_m_LocalWorkingDirectoryPushButton_clicked();

private:
    // Frame.
    void initialize();
    void applyButtonsStyle();
    void equalizeSizes();
    void applyDefaults();
    void loadFromShortcut(const Shortcut* shortcut);
    void loadFromAuthenticatedShortcut(const AuthenticatedShortcut* shortcut);
    // Being const, it can only read the widgets into the shortcut passed in.
    void saveAuthenticationAttributes(AuthenticatedShortcut* shortcut) const;
    bool isValid();
    // Has to be called after a mark is set or cleared, as the field handlers do, because the
    // buttons depend on the marks.
    void updateStageButtons();
    void updateCurrentPage(QPushButton* stageButton);
    void onStageToggled(QPushButton* stageButton, bool checked);
    int currentStage() const;
    void mapStage(int stage, QWidget* page, const QString& toolTip);
    void showKvlttyConfigEditor();
    void discardDirectShortcut();

    // Direct pages.
    void loadFromDirectShortcut(const DirectShortcut* shortcut);
    // Not const, unlike its HTTP and local counterparts, because the first call stores the working
    // copy in m_DirectShortcut.
    DirectShortcut* getUpdatedDirectShortcut();
    bool addAutoPortForwardingTerminalString();
    // The value is a DirectShortcut::TerminalProtocol. It travels as int because the class is only
    // declared in this header and its nested enum can't be named.
    void onProtocolChosen(int protocol);
    void onForwardingModeChosen(bool enabled, QWidget* detailsPage);
    void replaceAccessDeniedRule(bool kerberos);
    void resizeTerminalStringsTable();
    void updateEvenAfterRestart();

    // Terminal strings.
    TerminalString* currentTerminalString();
    void showNoTerminalString();
    // The results are positions, so removing one row shifts those after it. With rows 1 and 3
    // selected, removing 1 first turns 3 into 2, while going from the highest down keeps them
    // right.
    QList<int> selectedTerminalStringRows() const;
    void selectTerminalStringRow(int row);

    // Identification, HTTP and local pages.
    void loadFromHTTPShortcut(const HTTPShortcut* shortcut);
    void loadFromLocalShortcut(const LocalShortcut* shortcut);
    HTTPShortcut* getUpdatedHTTPShortcut() const;
    LocalShortcut* getUpdatedLocalShortcut() const;
    bool isCustomLoginFileUsable(const QString& path);
    static QString customLoginProblems(unsigned problems);
    QString chooseFile(const QString& current, const QString& caption, const QString& filter);
    // The path can be empty, since the key file button passes on the file dialog's result even
    // after a cancel.
    void setChosenPath(QLineEdit* field, const QString& path);

    // Validation.
    bool checkRequiredFields(QWidget* page, bool showMessages);
    bool checkTerminalStrings(bool showMessages);
    void reportFailure(const QString& problem, const QString& hint, bool showMessages, QLineEdit* focus);
    void scheduleCritical(const QString& problem, const QString& hint);

    // Its dynamic type also decides whether the direct pages edit or create: a direct shortcut is
    // cloned and never given default rules.
    Shortcut* m_OriginalShortcut;
    Shortcut* m_Shortcut = nullptr;
    // Null until getUpdatedDirectShortcut() first runs, then reused and overwritten by its later
    // calls.
    DirectShortcut* m_DirectShortcut = nullptr;
    // A QHash has no defined order, so anything that depends on the sequence of stages has to go
    // by the list below.
    QHash<QPushButton*, QWidget*> m_StagePages;
    QList<QPushButton*> m_StageButtons;
    // Validators restrict typing only. setText() bypasses them and a half-typed value can stay in
    // the field, so the handlers test the text again.
    QIntValidator m_PortValidator;
    QRegExpValidator m_HostNameValidator;
    // A group makes its buttons exclusive whichever parent widgets they sit in.
    QButtonGroup m_StageButtonGroup;
    QButtonGroup m_ConnectionTypeButtonGroup;
    QButtonGroup m_ProtocolButtonGroup;
    QButtonGroup m_ForwardingButtonGroup;
    QButtonGroup m_AuthenticationButtonGroup;
    QButtonGroup m_ProxyButtonGroup;
    QButtonGroup m_ClientCertificateButtonGroup;
    // A view doesn't take ownership of its model or delegates, so they are kept as members and
    // live as long as the dialog.
    TerminalStringsModel m_TerminalStringsModel;
    TerminalStringsComboBoxDelegate m_TerminalStringsComboBoxDelegate;
    TerminalStringsLineEditDelegate m_TerminalStringsLineEditDelegate;
};

#endif
