/*
 * Runs the dialog that creates or edits a shortcut, with numbered stage buttons choosing among
 * stacked pages. The kind of connection fills m_StagePages, which maps the stage buttons in use to
 * their pages; checking a button switches the page, and updateStageButtons() then works out which
 * stages are open. Loading sets the same widgets the user does and so runs the same handlers.
 * accept() leaves the finished shortcut in m_Shortcut, while reject() puts the original back
 * there. A direct shortcut is edited through the working copy m_DirectShortcut, which the dialog
 * owns until accept() hands it out.
 */
#include "exe-monitor/wizard/shortcutwizard.h"

#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/dialogbuttons.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/localshortcut.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/monitor.h"
#include "terminalconf/kvlttyconfigwidget.h"

#include <QCompleter>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTextCodec>
#include <QTimer>

#include <algorithm>

// Outside any namespace, as Q_INIT_RESOURCE requires: the icons live in
// static libraries. The OK and Cancel icons are the login box's (zel_config).
static void initWizardResources()
{
    Q_INIT_RESOURCE(wizard);
    Q_INIT_RESOURCE(config);
}

const QString ShortcutWizard::EXECUTABLE_EXTENSIONS = QStringLiteral("*");
const QString ShortcutWizard::PEM_EXTENSIONS = QStringLiteral("*.pem *.cer *.crt");

namespace {

// The largest size hint of the widgets, each dimension on its own.
QSize largestHint(const QList<QWidget*>& widgets)
{
    // Starting from 0x0 keeps an invalid hint of -1x-1 from counting and gives 0x0 for an empty
    // list. Hints of 80x20 and 50x30 give 80x30.
    QSize size(0, 0);
    for (const QWidget* widget : widgets)
        size = size.expandedTo(widget->sizeHint());
    return size;
}

void setMinimumSizes(const QList<QWidget*>& widgets, const QSize& size)
{
    for (QWidget* widget : widgets)
        widget->setMinimumSize(size);
}

}

// A null shortcut means a new one. The host name validator matches the whole text, so only ASCII
// letters, digits, dots, underscores and hyphens can be typed, not a colon or a space.
ShortcutWizard::ShortcutWizard(Shortcut* shortcut, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags),
      m_OriginalShortcut(shortcut),
      m_PortValidator(1, 65535),
      m_HostNameValidator(QRegExp(QStringLiteral("[a-zA-Z0-9._\\-]+"), Qt::CaseSensitive, QRegExp::RegExp))
{
    // Creates the widgets and sets their defaults, so it must come before anything that touches a
    // widget or loads a shortcut over those defaults.
    initialize();

    const bool writable = ConfigurationManager::getInstance(QString())->isWritable();
    m_StoreInSettingsCheckBox->setEnabled(writable);
    m_SettingsWarning->setVisible(!writable);

    if (shortcut) {
        switch (shortcut->getType()) {
        case Shortcut::Direct:
            loadFromDirectShortcut(dynamic_cast<const DirectShortcut*>(shortcut));
            break;
        case Shortcut::HTTP:
            loadFromHTTPShortcut(dynamic_cast<const HTTPShortcut*>(shortcut));
            break;
        case Shortcut::Local:
            loadFromLocalShortcut(dynamic_cast<const LocalShortcut*>(shortcut));
            break;
        default:
            setWindowTitle(Utilities::getFE_NAME() + tr(" - New Shortcut"));
            break;
        }
    } else {
        setWindowTitle(Utilities::getFE_NAME() + tr(" - New Shortcut"));
        if (!writable)
            m_StoreInSettingsCheckBox->setChecked(true);
    }
}

// The form's widgets still exist here, since QWidget deletes its children only after this body,
// and discardDirectShortcut() needs the group box. After reject() m_DirectShortcut is null and
// there is no copy left to delete.
ShortcutWizard::~ShortcutWizard()
{
    // A working copy that was never handed out (the dialog ended without
    // accept or reject) is still ours.
    if (m_DirectShortcut != m_Shortcut)
        discardDirectShortcut();
}

// The on_m_ slots have no connect() call: setupUi() ties them to the widgets by name, so renaming
// just one side breaks the link without a compile error. applyDefaults() must stay behind the
// groups, models and connections, because it relies on the handlers working.
void ShortcutWizard::initialize()
{
    initWizardResources();
    setupUi(this);

    // This platform has no system certificate store.
    for (QWidget* widget : {static_cast<QWidget*>(m_ClientCertificateCryptoAPIRadioButton),
                            static_cast<QWidget*>(m_CryptoAPISearchLabel),
                            static_cast<QWidget*>(m_CryptoAPISearchComboBox),
                            static_cast<QWidget*>(m_CryptoAPIStackedWidget)}) {
        widget->setEnabled(false);
        widget->hide();
    }

    // Adds one entry per enum value in order, so the index of an entry is its value minus EscN.
    // applyDefaults() passes XTermR6 directly as an index, which fits as long as EscN is 0.
    for (int type = DirectShortcut::EscN; type <= DirectShortcut::SCO; ++type)
        m_EmulationTypeComboBox->addItem(
            DirectShortcut::emulationTypeToString(static_cast<DirectShortcut::EmulationType>(type)));

    // The completer belongs to the dialog, not to a field, so that six fields can share it: a line
    // edit deletes a completer it replaces when it is that completer's parent.
    auto* fileCompleter = new QCompleter(this);
    auto* fileModel = new QFileSystemModel(fileCompleter);
    fileModel->setRootPath(QString());
    fileCompleter->setModel(fileModel);
    for (QLineEdit* field : {m_IconLineEdit, m_CustomLoginLineEdit, m_KeyFileLineEdit, m_CertificateFileLineEdit,
                             m_CertificateKeyFileLineEdit, m_LocalExecutableLineEdit})
        field->setCompleter(fileCompleter);
    auto* folderCompleter = new QCompleter(this);
    auto* folderModel = new QFileSystemModel(folderCompleter);
    folderModel->setFilter(QDir::AllDirs | QDir::Drives);
    folderModel->setRootPath(QString());
    folderCompleter->setModel(folderModel);
    m_LocalWorkingDirectoryLineEdit->setCompleter(folderCompleter);

    m_TerminalPortLineEdit->setValidator(&m_PortValidator);
    m_ForwardingPortLineEdit->setValidator(&m_PortValidator);
    m_HostNameLineEdit->setValidator(&m_HostNameValidator);

    // The order is the stage number: button n sits at index n - 1, which mapStage(),
    // currentStage() and the Previous and Next buttons rely on.
    m_StageButtons = {m_Stage1PushButton, m_Stage2PushButton, m_Stage3PushButton, m_Stage4PushButton,
                      m_Stage5PushButton, m_Stage6PushButton, m_Stage7PushButton};
    for (QPushButton* button : qAsConst(m_StageButtons))
        button->installEventFilter(this);
    m_HostCommandTextEdit->installEventFilter(this);
    m_NextPushButton->setDefault(true);

    applyButtonsStyle();

    // These groups are exclusive by default, so checking one button unchecks the one before it. A
    // single setChecked(true) is therefore enough to make a choice, even among radio buttons with
    // different parents.
    for (QPushButton* button : qAsConst(m_StageButtons))
        m_StageButtonGroup.addButton(button);
    for (QAbstractButton* button : {m_DirectRadioButton, m_HTTPRadioButton, m_LocalRadioButton})
        m_ConnectionTypeButtonGroup.addButton(button);
    for (QAbstractButton* button : {m_TELNETRadioButton, m_SSHRadioButton, m_SSH2RadioButton})
        m_ProtocolButtonGroup.addButton(button);
    for (QAbstractButton* button : {m_ForwardingDisabledRadioButton, m_ForwardingAutoRadioButton,
                                    m_ForwardingPortRadioButton, m_ForwardingCommandRadioButton,
                                    m_ForwardingURLRadioButton})
        m_ForwardingButtonGroup.addButton(button);
    for (QAbstractButton* button : {m_AuthenticationStandardRadioButton, m_AuthenticationKererosRadioButton})
        m_AuthenticationButtonGroup.addButton(button);
    for (QAbstractButton* button : {m_ProxyMonitorRadioButton, m_ProxyDirectRadioButton, m_ProxySystemRadioButton,
                                    m_ProxyURLRadioButton})
        m_ProxyButtonGroup.addButton(button);
    for (QAbstractButton* button : {m_ClientCertificateDisabledRadioButton, m_ClientCertificateFileRadioButton,
                                    m_ClientCertificateCryptoAPIRadioButton})
        m_ClientCertificateButtonGroup.addButton(button);

    for (QPushButton* button : {m_TerminalStringsUpPushButton, m_TerminalStringsDownPushButton,
                                m_TerminalStringsNewPushButton, m_TerminalStringsDeletePushButton})
        button->setStyleSheet(button->icon().isNull() ? QString() : QStringLiteral("QPushButton{text-align:left;}"));

    equalizeSizes();

    QStringList codecs;
    for (const QByteArray& name : QTextCodec::availableCodecs())
        codecs << QString::fromLatin1(name);
    std::sort(codecs.begin(), codecs.end());
    // Added after the sort so that it stays at index 0, above the codec names.
    m_TerminalEncodingComboBox->addItem(QStringLiteral("<local>"));
    m_TerminalEncodingComboBox->addItems(codecs);

    connect(m_FinishPushButton, &QPushButton::clicked, this, &ShortcutWizard::accept);
    connect(m_CancelPushButton, &QPushButton::clicked, this, &ShortcutWizard::reject);

    m_TerminalStringsTableView->setModel(&m_TerminalStringsModel);
    m_TerminalStringsTableView->setItemDelegateForColumn(0, &m_TerminalStringsLineEditDelegate);
    m_TerminalStringsComboBoxDelegate.setWizard(this);
    m_TerminalStringsTableView->setItemDelegateForColumn(1, &m_TerminalStringsComboBoxDelegate);
    m_TerminalStringsTableView->horizontalHeader()->setStretchLastSection(true);
    m_TerminalStringsTableView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The selection model exists only once setModel() has run, and another setModel() call would
    // bring a new one without these connections.
    connect(m_TerminalStringsTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ShortcutWizard::onTerminalStringsTableViewSelectionChanged);
    connect(m_TerminalStringsTableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ShortcutWizard::onTerminalStringsTableViewCurrentRowChanged);
    connect(&m_TerminalStringsModel, &QAbstractItemModel::dataChanged, this,
            &ShortcutWizard::onTerminalStringsTableViewDataChanged);
    connect(&m_TerminalStringsModel, &QAbstractItemModel::rowsInserted, m_TerminalStringsTableView,
            &QTableView::resizeRowsToContents);
    connect(&m_TerminalStringsModel, &QAbstractItemModel::modelReset, m_TerminalStringsTableView,
            &QTableView::resizeRowsToContents);

    // Focus given to a page goes on to its proxy, and updateCurrentPage() also uses the proxy to
    // select the text. A new page needs its own entry here to behave the same.
    m_StartPage->setFocusProxy(m_ShortcutNameLineEdit);
    m_HostPage->setFocusProxy(m_HostNameLineEdit);
    m_TerminalPage->setFocusProxy(m_TELNETRadioButton);
    m_ForwardingPage->setFocusProxy(m_ForwardingDisabledRadioButton);
    m_AuthenticationPage->setFocusProxy(m_CustomLoginLineEdit);
    m_TerminalStringsPage->setFocusProxy(m_TerminalStringsTableView);
    m_HTTPPage->setFocusProxy(m_HTTPServerLineEdit);
    m_ClientCertificatePage->setFocusProxy(m_ClientCertificateDisabledRadioButton);
    m_LocalPage->setFocusProxy(m_LocalExecutableLineEdit);

    applyDefaults();

    m_StartPage->setFocus(Qt::OtherFocusReason);
    m_KvlttyConfigPage->installEventFilter(this);
}

void ShortcutWizard::applyButtonsStyle()
{
    applyDialogsButtonsStyle(Monitor::getInstance()->getDialogsButtonsStyle(),
                             {m_PreviousPushButton, m_NextPushButton, m_FinishPushButton, m_CancelPushButton,
                              m_IconPushButton, m_CustomLoginPushButton, m_KeyFilePushButton,
                              m_TerminalStringsUpPushButton, m_TerminalStringsDownPushButton,
                              m_TerminalStringsNewPushButton, m_TerminalStringsDeletePushButton,
                              m_CertificateFilePushButton, m_CertificateKeyFilePushButton,
                              m_LocalExecutablePushButton});
}

void ShortcutWizard::equalizeSizes()
{
    // One length for both directions makes the stage buttons square. The sizes in this method come
    // from size hints, so they follow the font, the style and translated texts.
    const int stageSide = m_OptionalLabel->sizeHint().width();
    for (QPushButton* button : qAsConst(m_StageButtons))
        button->setMinimumSize(stageSide, stageSide);

    const QList<QWidget*> navigation = {m_PreviousPushButton, m_NextPushButton, m_FinishPushButton,
                                        m_CancelPushButton};
    const int navigationWidth = largestHint(navigation).width();
    for (QWidget* button : navigation)
        button->setMinimumWidth(navigationWidth);

    const QList<QWidget*> ruleLabels = {m_TerminalStringsTitleLabel, m_TerminalStringsMessageLabel,
                                        m_TerminalStringsDefaultValueLabel, m_TerminalStringsCommandLabel,
                                        m_TerminalStringsStringToSendLabel};
    setMinimumSizes(ruleLabels, largestHint(ruleLabels));

    const QList<QWidget*> forwardingLabels = {m_ForwardingPortLabel, m_ForwardingCommandLabel, m_ForwardingURLLabel};
    setMinimumSizes(forwardingLabels, largestHint(forwardingLabels));

    const QList<QWidget*> authenticationLabels = {m_KeyFileLabel, m_UserLabel, m_KerberosLabel, m_HTTPKerberosLabel};
    // The labels get at least the room of the button plus 2 pixels each way. A largest label hint
    // of 60x16 and a button hint of 40x24 give 60x26.
    setMinimumSizes(authenticationLabels, largestHint(authenticationLabels)
                                              .expandedTo(m_KeyFilePushButton->sizeHint() + QSize(2, 2)));

    const QList<QWidget*> certificateLabels = {m_CertificateFileLabel, m_CertificateKeyFileLabel,
                                               m_CryptoAPISearchLabel};
    setMinimumSizes(certificateLabels, largestHint(certificateLabels)
                                           .expandedTo(m_CertificateFilePushButton->sizeHint() + QSize(2, 2)));

    const QList<QWidget*> rulePages = {m_TerminalStringsDialogPage, m_TerminalStringsCommandPage,
                                       m_TerminalStringsStringToSendPage};
    const int rulePageHeight = largestHint(rulePages).height();
    for (QWidget* page : rulePages)
        page->setMinimumHeight(rulePageHeight);
    m_TerminalStringsPageGroupBox->setMinimumHeight(m_TerminalStringsPageGroupBox->sizeHint().height());
}

// Each change runs its handler, so the order decides the start state: the
// first stage is checked before the empty name is marked.
void ShortcutWizard::applyDefaults()
{
    // No page is mapped yet, so currentStage() gives -1 and stage 1, at index 0, counts as a move
    // forward. The map is filled when the handler of m_DirectRadioButton runs.
    m_Stage1PushButton->setChecked(true);
    // A signal fires only on a change, so a value that a field already has would not run its
    // handler. That is why some handlers are called directly here, with the empty or unchecked
    // value.
    on_m_ShortcutNameLineEdit_textChanged(QString());
    m_DirectRadioButton->setChecked(true);
    m_SSH2RadioButton->setChecked(true);
    on_m_TerminalPortCheckBox_stateChanged(Qt::Unchecked);
    m_EmulationTypeComboBox->setCurrentIndex(DirectShortcut::XTermR6);
    m_ForwardingDisabledRadioButton->setChecked(true);
    m_AuthenticationStandardRadioButton->setChecked(true);
    m_PasswordRequiredCheckBox->setChecked(true);
    m_KeepPasswordCheckBox->setChecked(true);
    m_AllowPersitentSaveCheckBox->setChecked(true);
    onTerminalStringsTableViewSelectionChanged();
    on_m_HostNameLineEdit_textChanged(QString());
    on_m_HTTPServerLineEdit_textChanged(QString());
    m_ProxyMonitorRadioButton->setChecked(true);
    on_m_ProxyURLRadioButton_toggled(false);
    m_ClientCertificateDisabledRadioButton->setChecked(true);
    on_m_LocalExecutableLineEdit_textChanged(QString());
    m_LoginAlwaysOnTopCheckBox->setChecked(true);
    on_m_StandardUserLineEdit_textChanged(QString());
    on_m_TerminalStringsStaticMessageComboBox_currentIndexChanged(0);
}

// ---- Stages -----------------------------------------------------------------

void ShortcutWizard::mapStage(int stage, QWidget* page, const QString& toolTip)
{
    QPushButton* button = m_StageButtons.at(stage - 1);
    m_StagePages.insert(button, page);
    button->setToolTip(toolTip);
}

// Goes by the page shown, not by the button checked. While a toggle is handled the new button is
// already checked but the old page still shows, so the result is the stage being left. It counts
// from 0 and is -1 when the shown page belongs to no stage.
int ShortcutWizard::currentStage() const
{
    QWidget* shown = m_MainStackedWidget->currentWidget();
    for (auto it = m_StagePages.constBegin(); it != m_StagePages.constEnd(); ++it) {
        if (it.value() == shown)
            return m_StageButtons.indexOf(it.key());
    }
    return -1;
}

// Enabling is a chain: a stage opens only when the one before it is open and has its required
// fields. With four pages and only the second incomplete, buttons 1 and 2 are enabled, 3 and 4
// disabled, and 5 to 7 hidden. The chain starts from button 1, which is not disabled here.
void ShortcutWizard::updateStageButtons()
{
    const int current = currentStage();
    const int stages = m_StagePages.size();
    m_PreviousPushButton->setEnabled(current > 0);
    m_NextPushButton->setEnabled(current < stages - 1);
    m_FinishPushButton->setEnabled(isValid());
    for (int i = 1; i < m_StageButtons.size(); ++i) {
        QPushButton* previous = m_StageButtons.at(i - 1);
        QPushButton* button = m_StageButtons.at(i);
        button->setVisible(i < stages);
        const bool enabled =
            i < stages && previous->isEnabled() && checkRequiredFields(m_StagePages.value(previous), false);
        button->setEnabled(enabled);
        // When the checked stage closes, the one before it is checked, and its handler shows that
        // page and runs this method again. If that stage is closed too, the inner run steps back
        // once more.
        if (!enabled && button->isChecked())
            previous->setChecked(true);
    }
}

// A stage button without a page is skipped, so stages that the chosen kind does not use cannot
// hold up Finish.
bool ShortcutWizard::isValid()
{
    for (QPushButton* button : qAsConst(m_StageButtons)) {
        QWidget* page = m_StagePages.value(button);
        if (page && !checkRequiredFields(page, false))
            return false;
    }
    return true;
}

// The exclusive group has already switched the buttons when this runs, so a refused move has to
// switch them back. Only moves forward are checked: from index 2 the user may return to 0 with
// fields missing, but not go on to 3.
void ShortcutWizard::updateCurrentPage(QPushButton* stageButton)
{
    const int target = m_StageButtons.indexOf(stageButton);
    const int current = currentStage();
    if (target > current && !checkRequiredFields(m_MainStackedWidget->currentWidget(), true)) {
        // Stay: the button of the page still shown is the checked one.
        if (current >= 0) {
            // Keeps this correction from being handled as a move of its own. The group still
            // unchecks the refused button, whose toggled(false) is ignored by onStageToggled().
            const QSignalBlocker blocker(m_StageButtons.at(current));
            m_StageButtons.at(current)->setChecked(true);
        }
        return;
    }
    // The fallback serves a button that has no page, as before the first kind has filled the map.
    QWidget* page = m_StagePages.value(stageButton, m_StartPage);
    m_MainStackedWidget->setCurrentWidget(page);
    page->setFocus(Qt::OtherFocusReason);
    // Selecting waits for the event loop, so that the click or focus change in progress is over by
    // then. Without a focus proxy both casts give null and nothing is selected.
    if (auto* line = qobject_cast<QLineEdit*>(page->focusProxy()))
        QTimer::singleShot(0, line, &QLineEdit::selectAll);
    else if (auto* text = qobject_cast<QTextEdit*>(page->focusProxy()))
        QTimer::singleShot(0, text, &QTextEdit::selectAll);
    // Has to follow the page switch, because currentStage() reads the page shown.
    updateStageButtons();
}

// One click toggles two buttons, the old one off and the new one on; acting only on the second
// changes the page once.
void ShortcutWizard::onStageToggled(QPushButton* stageButton, bool checked)
{
    if (checked)
        updateCurrentPage(stageButton);
}

void ShortcutWizard::on_m_Stage1PushButton_toggled(bool checked) { onStageToggled(m_Stage1PushButton, checked); }
void ShortcutWizard::on_m_Stage2PushButton_toggled(bool checked) { onStageToggled(m_Stage2PushButton, checked); }
void ShortcutWizard::on_m_Stage3PushButton_toggled(bool checked) { onStageToggled(m_Stage3PushButton, checked); }
void ShortcutWizard::on_m_Stage4PushButton_toggled(bool checked) { onStageToggled(m_Stage4PushButton, checked); }
void ShortcutWizard::on_m_Stage5PushButton_toggled(bool checked) { onStageToggled(m_Stage5PushButton, checked); }
void ShortcutWizard::on_m_Stage6PushButton_toggled(bool checked) { onStageToggled(m_Stage6PushButton, checked); }
void ShortcutWizard::on_m_Stage7PushButton_toggled(bool checked) { onStageToggled(m_Stage7PushButton, checked); }

void ShortcutWizard::on_m_PreviousPushButton_clicked()
{
    const int current = currentStage();
    // Checking the button is enough, as its toggle changes the page. Missing fields do not hold up
    // a step back.
    if (current > 0)
        m_StageButtons.at(current - 1)->setChecked(true);
}

void ShortcutWizard::on_m_NextPushButton_clicked()
{
    // Checked first, so that a refused step leaves the stage buttons alone and accept() is not
    // reached from an incomplete page. updateCurrentPage() checks the page once more when the next
    // button toggles.
    if (!checkRequiredFields(m_MainStackedWidget->currentWidget(), true))
        return;
    const int next = currentStage() + 1;
    if (next >= m_StagePages.size())
        accept();
    else
        m_StageButtons.at(next)->setChecked(true);
}

// ---- Kinds ------------------------------------------------------------------

void ShortcutWizard::on_m_DirectRadioButton_toggled(bool checked)
{
    if (!checked)
        return;
    // Old entries have to go first, or a kind with fewer pages would keep the last ones of another
    // kind. The start page is stage 1 for each kind, so it stays mapped while the kind changes.
    m_StagePages.clear();
    mapStage(1, m_StartPage, m_ConnectionTypeGroupBox->title());
    mapStage(2, m_HostPage, m_HostGroupbox->title());
    mapStage(3, m_TerminalPage, m_TerminalOptionsGroupBox->title());
    const bool ssh = m_SSHRadioButton->isChecked() || m_SSH2RadioButton->isChecked();
    // With SSH the forwarding page takes stage 4 and the others follow as 5, 6 and 7. Without it
    // authentication moves up to 4, the terminal strings to 5 and the settings editor to 6, and
    // updateStageButtons() hides button 7.
    int stage = 4;
    if (ssh)
        mapStage(stage++, m_ForwardingPage, m_ForwardingGroupBox->title());
    mapStage(stage++, m_AuthenticationPage, tr("Authentication"));
    mapStage(stage++, m_TerminalStringsPage, m_TerminalStringsGroupBox->title());
    mapStage(stage, m_KvlttyConfigPage, m_KvlttyConfigPageGroupBox->title());

    m_OptionalLabel->show();
    m_HostCommandShellCheckBox->setVisible(ssh);
    m_HostCommandShellCheckBox->setEnabled(ssh);
    m_AuthenticationGroupBox->setEnabled(ssh);
    m_AuthenticationGroupBox->setVisible(ssh);
    m_AuthenticationDetailsGroupBox->setFlat(!ssh);
    m_KerberosCheckBox->setEnabled(ssh);
    m_KerberosCheckBox->setVisible(ssh);

    QLayout* details = m_AuthenticationDetailsGroupBox->layout();
    if (ssh) {
        m_AuthenticationDetailsGroupBox->setTitle(QString());
        // Negative margins and spacing stand for the defaults of the style, which undoes the zeros
        // set by the other branch and by the HTTP handler.
        details->setContentsMargins(-1, -1, -1, -1);
        details->setSpacing(-1);
        m_UserLabel->setMinimumHeight(m_KeyFilePushButton->sizeHint().height() + 2);
    } else {
        m_AuthenticationDetailsGroupBox->setTitle(tr("Authentication"));
        details->setContentsMargins(0, 0, 0, 0);
        details->setSpacing(0);
        m_UserLabel->setMinimumHeight(0);
        // Kerberos exists only with SSH.
        m_AuthenticationStandardRadioButton->setChecked(true);
    }

    // Undoes what the HTTP handler did to this box, except for the check mark, which stays.
    m_PasswordRequiredCheckBox->setEnabled(true);
    m_PasswordRequiredCheckBox->show();
    for (QWidget* widget : {static_cast<QWidget*>(m_HTTPKerberosLabel), static_cast<QWidget*>(m_HTTPKerberosLineEdit)}) {
        widget->hide();
        widget->setEnabled(false);
    }
    for (QWidget* widget : {static_cast<QWidget*>(m_KeyFileLabel), static_cast<QWidget*>(m_KeyFileLineEdit),
                            static_cast<QWidget*>(m_KeyFilePushButton)}) {
        widget->setVisible(ssh);
        widget->setEnabled(ssh);
    }
    // Needs the finished map, since the number of stages decides which buttons show and where Next
    // ends.
    updateStageButtons();
}

void ShortcutWizard::on_m_HTTPRadioButton_toggled(bool checked)
{
    if (!checked)
        return;
    m_StagePages.clear();
    mapStage(1, m_StartPage, m_ConnectionTypeGroupBox->title());
    mapStage(2, m_HTTPPage, m_HTTPServerGroupBox->title());
    mapStage(3, m_AuthenticationPage, tr("Authentication"));
    // A scheme ending in s, such as https, adds the client certificate page as stage 4; with http
    // or an empty field there are three stages.
    const QUrl server = QUrl::fromEncoded(m_HTTPServerLineEdit->text().toLatin1(), QUrl::TolerantMode);
    if (server.scheme().endsWith(QLatin1Char('s'), Qt::CaseInsensitive))
        mapStage(4, m_ClientCertificatePage, m_ClientCertificateModeGroupBox->title());

    m_OptionalLabel->show();
    m_HostCommandShellCheckBox->hide();
    m_HostCommandShellCheckBox->setEnabled(false);
    m_AuthenticationGroupBox->hide();
    m_AuthenticationGroupBox->setEnabled(false);
    m_AuthenticationDetailsGroupBox->setTitle(tr("Authentication"));
    m_AuthenticationDetailsGroupBox->setFlat(true);
    m_AuthenticationDetailsGroupBox->layout()->setContentsMargins(0, 0, 0, 0);
    m_AuthenticationDetailsGroupBox->layout()->setSpacing(0);
    m_UserLabel->setMinimumHeight(0);
    // The group with this choice is now hidden, and saveAuthenticationAttributes() goes by the
    // radio button, so a Kerberos choice left over from SSH would otherwise be saved.
    m_AuthenticationStandardRadioButton->setChecked(true);
    // Saving in standard mode reads this box even while it is hidden and disabled, so it is
    // checked to have PasswordRequired saved as true.
    m_PasswordRequiredCheckBox->setChecked(true);
    m_PasswordRequiredCheckBox->setEnabled(false);
    m_PasswordRequiredCheckBox->hide();
    for (QWidget* widget :
         {static_cast<QWidget*>(m_HTTPKerberosLabel), static_cast<QWidget*>(m_HTTPKerberosLineEdit),
          static_cast<QWidget*>(m_KerberosCheckBox), static_cast<QWidget*>(m_KeyFileLabel),
          static_cast<QWidget*>(m_KeyFileLineEdit), static_cast<QWidget*>(m_KeyFilePushButton)}) {
        widget->hide();
        widget->setEnabled(false);
    }
    updateStageButtons();
}

void ShortcutWizard::on_m_LocalRadioButton_toggled(bool checked)
{
    if (!checked)
        return;
    // With two stages, buttons 3 to 7 disappear. The authentication widgets can stay as they are:
    // their page is not mapped, and the other two handlers set them up again when chosen.
    m_StagePages.clear();
    mapStage(1, m_StartPage, m_ConnectionTypeGroupBox->title());
    mapStage(2, m_LocalPage, m_LocalPageGroupBox->title());
    m_OptionalLabel->hide();
    m_HostCommandShellCheckBox->hide();
    m_HostCommandShellCheckBox->setEnabled(false);
    updateStageButtons();
}

// ---- Events -----------------------------------------------------------------

bool ShortcutWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this)
        return QDialog::eventFilter(watched, event);
    // From here on, returning true swallows the event and false passes it on to the widget.
    const QEvent::Type type = event->type();

    if (watched == m_KvlttyConfigPage) {
        // An empty group box means that no editor was built yet or that discardDirectShortcut()
        // removed it. The page then gets one for the current working copy, and later shows keep
        // it.
        if (type == QEvent::Show && m_KvlttyConfigPageGroupBox->findChildren<QWidget*>().isEmpty())
            showKvlttyConfigEditor();
        return false;
    }

    // Enter is kept from the field even while Next is disabled, so the key never adds a line
    // break. The timer puts the click after this key event, and ignoring repeats keeps a held key
    // from running through several pages.
    if (watched == m_HostCommandTextEdit && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // One move per key stroke: the press moves on, the release is only
        // kept from the field.
        if (type == QEvent::KeyPress && !key->isAutoRepeat() && m_NextPushButton->isEnabled() &&
            m_NextPushButton->isVisible())
            QTimer::singleShot(0, m_NextPushButton, [this] { m_NextPushButton->animateClick(); });
        return true;
    }

    auto* stage = qobject_cast<QPushButton*>(watched);
    if (stage && m_StageButtons.contains(stage)) {
        // The stage already shown takes no mouse click and no space key, so it cannot be pressed
        // again. Space is also dropped for a button without the focus. Other keys, such as Tab,
        // pass.
        switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
                   (stage->isChecked() || !stage->hasFocus());
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return stage->isChecked();
        default:
            break;
        }
    }
    return false;
}

// The editor works on the working shortcut's settings in place, so it is
// built once and its edits travel with that shortcut.
void ShortcutWizard::showKvlttyConfigEditor()
{
    DirectShortcut* shortcut = getUpdatedDirectShortcut();
    KvlttyConfigWidget* editor = shortcut->kvlttyConfig().widget();
    // The Show filter and discardDirectShortcut() find the editor among the children of the group
    // box, so it must be the parent. The cast below is unchecked and needs the form to give the
    // box a grid layout.
    editor->setParent(m_KvlttyConfigPageGroupBox);
    static_cast<QGridLayout*>(m_KvlttyConfigPageGroupBox->layout())->addWidget(editor, 0, 0, 1, 1);
}

// The settings editor goes first: it edits the store of the shortcut.
void ShortcutWizard::discardDirectShortcut()
{
    // Direct children only, because deleting a widget deletes its descendants too; a full list
    // would delete those twice.
    qDeleteAll(m_KvlttyConfigPageGroupBox->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    delete m_DirectShortcut;
    // Cleared so that a later call, such as the one in the destructor, deletes null, which does
    // nothing.
    m_DirectShortcut = nullptr;
}

// ---- End --------------------------------------------------------------------

void ShortcutWizard::accept()
{
    // The radio button checked now decides the type of the result, whatever kind was loaded. No
    // fields are checked here: updateStageButtons() enables Finish only if isValid() holds, and
    // Next checks its page first.
    Shortcut* result;
    if (m_DirectRadioButton->isChecked()) {
        result = getUpdatedDirectShortcut();
        // The caller owns the shortcut from now on; the editor must not
        // outlive our hold on its store.
        qDeleteAll(m_KvlttyConfigPageGroupBox->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    } else {
        // A working copy may remain from before the user changed the kind, and the result does not
        // use it.
        discardDirectShortcut();
        if (m_HTTPRadioButton->isChecked())
            result = getUpdatedHTTPShortcut();
        else
            result = getUpdatedLocalShortcut();
    }
    // The destructor compares m_DirectShortcut with this pointer, so this is the step that passes
    // a direct shortcut on to the caller.
    m_Shortcut = result;
    // Set before the test below, which reads it back: only a shortcut kept outside the settings
    // needs a path.
    result->setStoredInSettings(m_StoreInSettingsCheckBox->isChecked());
    // A shortcut built here (a new one, or one whose kind the pages rebuilt)
    // has no place in a configuration file yet: it keeps the file of the
    // shortcut edited, else goes to config.xml, or its save would be lost.
    if (!result->isStoredInSettings() && result->getConfigurationPath().isEmpty()) {
        result->setConfigurationPath(m_OriginalShortcut && !m_OriginalShortcut->getConfigurationPath().isEmpty()
                                         ? m_OriginalShortcut->getConfigurationPath()
                                         : ConfigurationManager::getInstance()->getFileName() + QLatin1Char('/'));
    }
    result->setName(m_ShortcutNameLineEdit->text());
    result->setIconFilePath(Utilities::normalizePath(m_IconLineEdit->text()));
    // Comes last, since it closes the dialog and lets a waiting exec() return; the result has to
    // be complete by then.
    QDialog::accept();
}

void ShortcutWizard::reject()
{
    // Edits made in the settings editor go with the working copy. The caller then finds the
    // shortcut it passed in, or null if the wizard was opened for a new one.
    discardDirectShortcut();
    m_Shortcut = m_OriginalShortcut;
    QDialog::reject();
}

// ---- Shared loading and saving ------------------------------------------------

void ShortcutWizard::loadFromShortcut(const Shortcut* shortcut)
{
    setWindowTitle(Utilities::getFE_NAME() + tr(" - Edit Shortcut"));
    m_ShortcutNameLineEdit->setText(shortcut->getName());
    m_IconLineEdit->setText(shortcut->getIconFilePath());
    m_StoreInSettingsCheckBox->setChecked(shortcut->isStoredInSettings());
    // Checking a radio button runs its handler, which maps the pages of that kind. For a direct
    // shortcut nothing toggles if the button is still checked from applyDefaults(), and its pages
    // are then already mapped.
    switch (shortcut->getType()) {
    case Shortcut::HTTP:
        m_HTTPRadioButton->setChecked(true);
        break;
    case Shortcut::Local:
        m_LocalRadioButton->setChecked(true);
        break;
    default:
        m_DirectRadioButton->setChecked(true);
        break;
    }
}

void ShortcutWizard::loadFromAuthenticatedShortcut(const AuthenticatedShortcut* shortcut)
{
    m_CustomLoginLineEdit->setText(shortcut->getCustomLoginFile());
    // A mode other than these two leaves the radio buttons as they are.
    if (shortcut->getAuthenticationMode() == AuthenticatedShortcut::Standard)
        m_AuthenticationStandardRadioButton->setChecked(true);
    else if (shortcut->getAuthenticationMode() == AuthenticatedShortcut::Kerberos)
        m_AuthenticationKererosRadioButton->setChecked(true);
    m_LoginAlwaysOnTopCheckBox->setChecked(shortcut->loginBoxOnTop());
    m_StandardUserLineEdit->setText(shortcut->getUserName());
    m_PasswordRequiredCheckBox->setChecked(shortcut->passwordRequired());
    m_KeepPasswordCheckBox->setChecked(shortcut->keepPassword());
    // These two boxes say the opposite of the stored options: askPasswordAgain() being true leaves
    // the box unchecked. saveAuthenticationAttributes() inverts both again, so a load and a save
    // in standard mode keep the values.
    m_DontAskAgainCheckBox->setChecked(!shortcut->askPasswordAgain());
    m_EvenAfterRestartCheckBox->setChecked(!shortcut->askPasswordAfterRestart());
    m_AllowPersitentSaveCheckBox->setChecked(shortcut->allowPersistentSave());
    m_KerberosCheckBox->setChecked(shortcut->forwardKerberosTicket());
    m_KeyFileLineEdit->setText(shortcut->getKeyFile());
}

void ShortcutWizard::saveAuthenticationAttributes(AuthenticatedShortcut* shortcut) const
{
    // Starts from fixed values so that nothing of the mode not chosen survives. With Kerberos the
    // five password options stay true and the user name and key file stay empty, whatever their
    // widgets hold. LoginBoxOnTop is not in the list because it is written for both modes at the
    // end.
    for (AuthenticatedShortcut::Option option :
         {AuthenticatedShortcut::PasswordRequired, AuthenticatedShortcut::KeepPassword,
          AuthenticatedShortcut::AskPasswordAgain, AuthenticatedShortcut::AskPasswordAfterRestart,
          AuthenticatedShortcut::AllowPersistentSave, AuthenticatedShortcut::ForwardKerberosTicket})
        shortcut->setOption(option, true);
    shortcut->setKeyFile(QString());
    shortcut->setUserName(QString());
    shortcut->setKerberosREALM(QString());

    if (m_AuthenticationStandardRadioButton->isChecked()) {
        shortcut->setAuthenticationMode(AuthenticatedShortcut::Standard);
        shortcut->setUserName(m_StandardUserLineEdit->text());
        shortcut->setOption(AuthenticatedShortcut::PasswordRequired, m_PasswordRequiredCheckBox->isChecked());
        shortcut->setOption(AuthenticatedShortcut::KeepPassword, m_KeepPasswordCheckBox->isChecked());
        shortcut->setOption(AuthenticatedShortcut::AskPasswordAgain, !m_DontAskAgainCheckBox->isChecked());
        shortcut->setOption(AuthenticatedShortcut::AskPasswordAfterRestart, !m_EvenAfterRestartCheckBox->isChecked());
        shortcut->setOption(AuthenticatedShortcut::AllowPersistentSave, m_AllowPersitentSaveCheckBox->isChecked());
        shortcut->setKeyFile(m_KeyFileLineEdit->text());
    } else {
        shortcut->setAuthenticationMode(AuthenticatedShortcut::Kerberos);
        // Direct and HTTP shortcuts have separate fields for the realm; for another kind it stays
        // empty from the reset above.
        if (m_DirectRadioButton->isChecked())
            shortcut->setKerberosREALM(m_KerberosLineEdit->text());
        else if (m_HTTPRadioButton->isChecked())
            shortcut->setKerberosREALM(m_HTTPKerberosLineEdit->text());
        shortcut->setOption(AuthenticatedShortcut::ForwardKerberosTicket, m_KerberosCheckBox->isChecked());
    }
    shortcut->setCustomLoginFile(Utilities::normalizePath(m_CustomLoginLineEdit->text()));
    shortcut->setOption(AuthenticatedShortcut::LoginBoxOnTop, m_LoginAlwaysOnTopCheckBox->isChecked());
}

#include "moc_shortcutwizard.cpp"
