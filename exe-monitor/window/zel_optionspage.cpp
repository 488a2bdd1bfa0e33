// The Options page of the monitor window: the option editors, their
// modified flags, Apply, Restore and the clear actions.
//
// Editing changes only the widgets and the window's "being edited" members;
// each editor compares its widget with the applied value and keeps one flag
// per option, and Apply and Restore are enabled while any flag is set.
// Apply writes every option to its home (the configuration document, the
// user settings, the settings store's own switches, the monitor), then the
// monitor reloads and every window shows the applied values again.

#include "exe-monitor/window/zel.h"
#include "view/widget/webcontainer.h"

#include "controller/http/cachemanager.h"
#include "controller/http/proxymanager.h"
#include "controller/qa/qa.h"
#include "exe-monitor/config/clearpasswords.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/wizard/requiredmark.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QListWidget>
#include <QNetworkCookieJar>
#include <QPixmapCache>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QUrl>

// Outside any namespace, as Q_INIT_RESOURCE requires: the pages' own icons,
// registered before any window loads its form.
static int initPagesResources()
{
    Q_INIT_RESOURCE(pages);
    return 0;
}
// The constant exists for its initialiser: the call runs during static initialization, so the
// icons are registered without any window having to ask for them.
static const int s_PagesResources = initPagesResources();

namespace {

const int MEGABYTE = 1048576;
const QString MASKED_PASSWORD = QStringLiteral("********");

// The page never shows the proxy's password: the mask stands for the applied
// password as long as the URL still names the same proxy.
QString shownProxyURL(QUrl applied)
{
    // The URL is a copy, so masking it leaves the applied one untouched. Without a password there
    // is nothing to mask and the URL is shown as it is.
    if (!applied.password().isEmpty())
        applied.setPassword(MASKED_PASSWORD);
    return Utilities::normalizeURL(applied.toString());
}

// Turns the editor's text back into a real URL. With host "gate" and port 8080 applied, a text
// that still has the mask, that host and that port gets the applied password back. With port 3128
// the text is taken literally, so the stored password is not carried over to another proxy. Scheme
// and user name are not compared: editing those keeps the password.
QString typedProxyURL(const QString& text, const QUrl& applied)
{
    QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.password() != MASKED_PASSWORD || url.host() != applied.host() ||
        url.port() != applied.port())
        return Utilities::normalizeURL(text);
    url.setPassword(applied.password());
    return Utilities::normalizeURL(url.toString());
}

// Both the Restore button's action and the test that enables it build the font here, so the button
// turns itself off once the default is back.
QFont monospaceFontDefault()
{
    return QFont(Monitor::MONOSPACE_FONT_DEFAULT);
}

// A test program may ask for the toolkit's own dialog, which it can drive
// where the platform's native one is out of its reach.
QFont askFont(bool* ok, const QFont& initial, QWidget* parent)
{
    // On Cancel Qt sets ok to false and hands back the initial font, so the callers test ok before
    // they look at the result.
    return QFontDialog::getFont(ok, initial, parent, QString(),
                                QA::ms_UseQtFontDialog ? QFontDialog::DontUseNativeDialog
                                                       : QFontDialog::FontDialogOptions());
}

// Once 0, Always 1, Default 2, Use 3: the behaviour that the checked button
// of the group stands for, 3 when none of the first three is checked.
int checkedBehavior(const QAbstractButton* once, const QAbstractButton* always, const QAbstractButton* byDefault)
{
    if (once->isChecked())
        return 0;
    if (always->isChecked())
        return 1;
    if (byDefault->isChecked())
        return 2;
    return 3;
}

// The position in the list is the stored number, so callers must pass the buttons in that order. A
// number outside the list checks nothing and leaves the group as it was.
void checkBehavior(int behavior, const QList<QAbstractButton*>& buttons)
{
    if (behavior >= 0 && behavior < buttons.size())
        buttons.at(behavior)->setChecked(true);
}

}

// Collects the runs of digits and joins them with semicolons; whatever else is typed merely
// separates. "5s, 10 / 30" becomes "5;10;30", "1.5" becomes "1;5", and a text without digits gives
// the default scheme. A normalized scheme passes through unchanged, so it can be compared with the
// applied one.
QString ZEL::normalizeHTTPRetriesScheme(const QString& text)
{
    QStringList runs;
    QString run;
    for (const QChar c : text) {
        if (c.isDigit()) {
            run += c;
        } else if (!run.isEmpty()) {
            // The first character after a run closes it; further separators find the run empty and
            // add nothing, so no empty entry can appear.
            runs << run;
            run.clear();
        }
    }
    // A text that ends in a digit has no separator to close its last run.
    if (!run.isEmpty())
        runs << run;
    return runs.isEmpty() ? Monitor::HTTP_RETRIES_SCHEME_DEFAULT : runs.join(QLatin1Char(';'));
}

// Keeps the family and style of the font but takes the size the application uses for this kind of
// widget. A 24 point choice is thus previewed at, say, 9 points and does not outgrow its line
// edit.
QFont ZEL::normalizeWidgetFont(const QFont& font, const QWidget* widget)
{
    QFont normalized = font;
    normalized.setPointSizeF(widget ? QApplication::font(widget).pointSizeF() : QApplication::font().pointSizeF());
    return normalized;
}

// Gives a file dialog its starting folder: the folder of an existing file, an existing folder
// itself, or the application's own folder when the text is empty or names nothing on disk.
QString ZEL::startDirectoryOf(const QString& text)
{
    const QFileInfo info(text);
    if (!text.isEmpty() && info.exists())
        return info.isFile() ? info.absolutePath() : info.absoluteFilePath();
    return QCoreApplication::applicationDirPath();
}

// setText leaves the cursor at the end, which would scroll a long path to its tail; moving it back
// shows the beginning. The textChanged slot runs inside setText when the text differs, so whatever
// that slot compares must be up to date before this call.
void ZEL::showTextFromStart(QLineEdit* lineEdit, const QString& text)
{
    lineEdit->setText(text);
    lineEdit->setCursorPosition(0);
}

// Shows the font by its description, written in the font itself. The description carries the real
// size even when the preview is normalized. For the default and monospace fonts the textChanged
// slot compares the members and not the text, so the caller must assign the member first.
void ZEL::showFont(QLineEdit* lineEdit, const QFont& font, bool normalize)
{
    lineEdit->setFont(normalize ? normalizeWidgetFont(font, lineEdit) : font);
    const QString text = Utilities::fontToHumanReadableString(font);
    lineEdit->setText(text);
    lineEdit->setToolTip(text);
    lineEdit->setCursorPosition(0);
}

void ZEL::setOptionModified(Option option, bool modified)
{
    // Each option owns one bit: option 3 is 1 << 3 = 8. The 1 is widened before the shift because
    // a plain int would not reach options from 32 on; the option numbers must stay below 64.
    const quint64 bit = quint64(1) << option;
    if (modified)
        m_ModifiedOptions |= bit;
    else
        m_ModifiedOptions &= ~bit;
    // The buttons follow the whole mask, so undoing one edit disables them only when no other
    // option is still flagged.
    m_OptionsApplyPushButton->setEnabled(m_ModifiedOptions != 0);
    m_OptionsRestorePushButton->setEnabled(m_ModifiedOptions != 0);
}

// ---- Apply, Restore, tabs --------------------------------------------------

void ZEL::on_m_OptionsApplyPushButton_clicked()
{
    // Reads every widget once, in a fixed order: store the values, write out the configuration,
    // reset the flags, then reload. Options without a flag are written too, since the flags decide
    // about the buttons and not about what is stored.
    Monitor* monitor = Monitor::getInstance();
    ConfigurationManager* configuration = ConfigurationManager::getInstance();
    SettingsManager* settings = SettingsManager::getInstance();

    // The cached pictures belong to an images path: a new one (or the first
    // one stored) empties the cache.
    bool imagesPathStored = false;
    // Read before the new path is written below; afterwards the old value would be gone and no
    // change could be noticed.
    const QString storedImagesPath =
        configuration->getMonitorAttribute(Monitor::IMAGES_PATH_ATTRIBUTE, QVariant(), &imagesPathStored).toString();
    const QString imagesPath = Utilities::normalizePath(m_ImagesLineEdit->text());
    const bool imagesPathChanged = !imagesPathStored || storedImagesPath != imagesPath;
    configuration->setMonitorAttribute(Monitor::IMAGES_PATH_ATTRIBUTE, imagesPath);
    m_IconFilePath = Utilities::normalizePath(m_IconLineEdit->text());
    configuration->setMonitorAttribute(Monitor::ICON_FILEPATH_ATTRIBUTE, m_IconFilePath);

    m_OverrideDefaultFontState = m_DefaultFontCheckBox->checkState();
    settings->setMonitorAttribute(Monitor::OVERRIDE_DEFAULT_FONT_ATTRIBUTE, m_OverrideDefaultFontState, true);
    // The saved font is what the editor's flag and Restore compare with or return to, so it moves
    // to the new value here. The monospace font below follows the same pattern.
    m_SavedDefaultFont = m_DefaultFont;
    settings->setMonitorAttribute(Monitor::DEFAULT_FONT_ATTRIBUTE, m_SavedDefaultFont.toString(), true);
    m_OverrideMonospaceFontState = m_MonospaceFontCheckBox->checkState();
    settings->setMonitorAttribute(Monitor::OVERRIDE_MONOSPACE_FONT_ATTRIBUTE, m_OverrideMonospaceFontState, true);
    m_SavedMonospaceFont = m_MonospaceFont;
    settings->setMonitorAttribute(Monitor::MONOSPACE_FONT_ATTRIBUTE, m_SavedMonospaceFont.toString(), true);

    CacheManager* cache = CacheManager::getInstance();
    cache->setEnabled(m_CacheUseCheckBox->isChecked());
    // The spin box counts megabytes and the cache counts bytes: 20 becomes 20971520.
    cache->setLimit(m_CacheLimitSpinBox->value() * MEGABYTE);

    // The store's own switches always reach it, whatever they say.
    settings->setSettingsDisabled(m_SettingsDisableCheckBox->isChecked());
    // The manager's live switch and the stored value are set as a pair, so that they agree.
    settings->setValue(SettingsManager::SETTINGS_DISABLED_ATTRIBUTE, m_SettingsDisableCheckBox->isChecked(), true);
    settings->setSettingsWriteProtected(m_SettingsReadOnlyCheckBox->isChecked());
    settings->setValue(SettingsManager::SETTINGS_WRITEPROTECTED_ATTRIBUTE, m_SettingsReadOnlyCheckBox->isChecked(),
                       true);

    // The stored style is the position in the combo box, so reordering its entries would change
    // the meaning of configurations already written.
    m_MonitorButtonsStyle = m_MonitorButtonsComboBox->currentIndex();
    configuration->setMonitorAttribute(Monitor::MONITOR_BUTTONS_STYLE_ATTRIBUTE, m_MonitorButtonsStyle);
    configuration->setMonitorAttribute(Monitor::DIALOGS_BUTTONS_STYLE_ATTRIBUTE,
                                       m_DialogsButtonsComboBox->currentIndex());

    // Set directly, so that the reload below keeps it.
    const int ping = m_PingCheckBox->isChecked() ? m_PingSpinBox->value() : -1;
    // An unchecked box gives -1, whatever the spin box shows; Restore reads any value below 1 as
    // switched off.
    monitor->setPingTimeout(ping);
    configuration->setMonitorAttribute(Monitor::PING_TIMEOUT_ATTRIBUTE, ping);

    // The numbers match the button order that Restore passes to checkBehavior: 0 direct, 1 URL, 2
    // system. With no button checked the result is 0.
    int proxyType = 0;
    if (!m_ProxyDirectRadioButton->isChecked())
        proxyType = m_ProxyURLRadioButton->isChecked() ? 1 : m_ProxySystemRadioButton->isChecked() ? 2 : 0;
    configuration->setMonitorAttribute(Monitor::PROXY_TYPE_ATTRIBUTE, proxyType);
    // The mask is resolved against the URL still applied, so this has to happen before the reload
    // replaces it; otherwise the asterisks themselves could be stored as the password. The URL is
    // stored under the other proxy types as well, and so is there when the URL button is chosen
    // again.
    configuration->setMonitorAttribute(Monitor::PROXY_URL_ATTRIBUTE,
                                       typedProxyURL(m_ProxyURLLineEdit->text(), monitor->getProxyURL()));
    configuration->setMonitorAttribute(Monitor::PROXY_BYPASS_ATTRIBUTE, m_ProxyBypassCheckBox->isChecked());

    monitor->setRetryOnHTTPError(m_HTTPRetriesCheckBox->isChecked());
    // This value and the scheme below are read back from the monitor, so the configuration gets
    // exactly what the monitor holds.
    configuration->setMonitorAttribute(Monitor::HTTP_RETRIES_ATTRIBUTE, monitor->mustRetryOnHTTPError());
    monitor->setHTTPRetriesScheme(normalizeHTTPRetriesScheme(m_HTTPRetriesLineEdit->text()));
    configuration->setMonitorAttribute(Monitor::HTTP_RETRIES_SCHEME_ATTRIBUTE, monitor->getHTTPRetriesScheme());

    monitor->setTrayNotifications(m_DisplayTrayNotificationsCheckBox->isChecked());
    configuration->setMonitorAttribute(Monitor::NOTIFICATIONS_TRAY_MESSAGES_ATTRIBUTE,
                                       m_DisplayTrayNotificationsCheckBox->isChecked());

    // Not set: the reload takes the configured level, even over -A.
    monitor->setSecurityLevel(-1);
    configuration->setMonitorAttribute(Monitor::SECURITY_LEVEL_ATTRIBUTE, m_SecuritySlider->value());

    configuration->setMonitorAttribute(
        Monitor::REPORT_PRINTER_BEHAVIOR_ATTRIBUTE,
        checkedBehavior(m_ReportPrinterOnceRadioButton, m_ReportPrinterAlwaysRadioButton,
                        m_ReportPrinterDefaultRadioButton));
    // The printer is stored under every behaviour, not just Use, so a later switch to Use finds it
    // again. The report font is treated the same way.
    configuration->setMonitorAttribute(Monitor::REPORT_PRINTER_ATTRIBUTE, m_ReportPrinter);
    configuration->setMonitorAttribute(
        Monitor::REPORT_FONT_BEHAVIOR_ATTRIBUTE,
        checkedBehavior(m_ReportFontOnceRadioButton, m_ReportFontAlwaysRadioButton, m_ReportFontDefaultRadioButton));
    configuration->setMonitorAttribute(Monitor::REPORT_FONT_ATTRIBUTE, m_ReportFont.toString());

    settings->setMonitorAttribute(LAST_LOGGING_FILE_ATTRIBUTE, m_LoggingLineEdit->text(), true);
    // Comes after the last configuration attribute is set: one set further down would miss this
    // write.
    configuration->serialize();
    // Every option has just been stored, so the whole mask is dropped at once instead of bit by
    // bit.
    m_ModifiedOptions = 0;
    m_OptionsApplyPushButton->setEnabled(false);
    m_OptionsRestorePushButton->setEnabled(false);
    // The cache is emptied before the reload, so that the refreshed windows cannot be served
    // pictures that belong to the old path.
    if (imagesPathChanged)
        cache->clear();

    // Comes last because the reload refreshes the editors; by now every widget has been read and
    // the flags are reset.
    monitor->loadConfigurationAndSettings();
}

void ZEL::on_m_OptionsRestorePushButton_clicked()
{
    // Puts the applied values back into the editors. The mask is not touched here: each setter
    // that really changes a widget fires its slot, which compares again. Widgets are also enabled
    // or disabled explicitly, because a check box that already has the right state emits nothing
    // and its slot would not run.
    Monitor* monitor = Monitor::getInstance();
    SettingsManager* settings = SettingsManager::getInstance();

    showTextFromStart(m_ImagesLineEdit, monitor->getImagesPath());
    showTextFromStart(m_IconLineEdit, m_IconFilePath);

    m_DefaultFontCheckBox->setCheckState(Qt::CheckState(m_OverrideDefaultFontState));
    // The member goes first: showFont fires the textChanged slot, which compares this member with
    // the saved font.
    m_DefaultFont = m_SavedDefaultFont;
    showFont(m_DefaultFontLineEdit, m_DefaultFont, true);
    m_MonospaceFontCheckBox->setCheckState(Qt::CheckState(m_OverrideMonospaceFontState));
    m_MonospaceFont = m_SavedMonospaceFont;
    showFont(m_MonospaceFontLineEdit, m_MonospaceFont, true);

    const CacheManager* cache = CacheManager::getInstance();
    // A cache that is enabled but has no usable folder counts as off. The check box's slot uses
    // the same expression, so showing it unchecked does not look like an edit.
    const bool cacheOn = cache->isEnabled() && cache->isFolderUsable();
    m_CacheUseCheckBox->setEnabled(cache->isFolderUsable());
    m_CacheUseCheckBox->setChecked(cacheOn);
    // Back from bytes to megabytes: 20971520 shows as 20.
    m_CacheLimitSpinBox->setValue(cache->getLimit() / MEGABYTE);
    m_CacheLimitSpinBox->setEnabled(cacheOn);

    m_SettingsDisableCheckBox->setChecked(settings->isSettingsDisabled());
    m_SettingsReadOnlyCheckBox->setChecked(settings->isSettingsWriteProtected());

    m_MonitorButtonsComboBox->setCurrentIndex(m_MonitorButtonsStyle);
    m_DialogsButtonsComboBox->setCurrentIndex(monitor->getDialogsButtonsStyle());

    const int ping = monitor->getPingTimeout();
    // The check box is set before the spin box, whose slot reads it when the applied timeout is
    // -1.
    m_PingCheckBox->setChecked(ping >= 1);
    m_PingLabel->setEnabled(ping >= 1);
    m_PingSpinBox->setEnabled(ping >= 1);
    // With ping off, the spin box offers 120 as a starting value. Its slot then sees an applied -1
    // and an unchecked box, and leaves the option unmodified.
    m_PingSpinBox->setValue(ping >= 1 ? ping : 120);

    // The order of the list is the proxy type's number, which here differs from the order of Once,
    // Always, Default and Use in the report groups.
    checkBehavior(monitor->getProxyType(), {m_ProxyDirectRadioButton, m_ProxyURLRadioButton, m_ProxySystemRadioButton});
    showTextFromStart(m_ProxyURLLineEdit, shownProxyURL(monitor->getProxyURL()));
    m_ProxyBypassCheckBox->setChecked(monitor->testFlag(Monitor::ProxyBypass));

    const bool retries = monitor->mustRetryOnHTTPError();
    m_HTTPRetriesCheckBox->setChecked(retries);
    m_HTTPRetriesLineEdit->setEnabled(retries);
    m_HTTPRetriesLabel->setEnabled(retries);
    showTextFromStart(m_HTTPRetriesLineEdit, monitor->getHTTPRetriesScheme());

    m_DisplayTrayNotificationsCheckBox->setChecked(monitor->areTrayNotificationsOn());
    m_SecuritySlider->setValue(monitor->getSecurityLevel());

    // The applied printer and font first: checking Use compares them, and a
    // window would otherwise start with their flags set.
    m_ReportPrinter = monitor->getReportPrinter();
    if (!m_ReportPrinter.isEmpty()) {
        const QString printer = Utilities::printerStringToHumanReadableString(m_ReportPrinter);
        showTextFromStart(m_ReportPrinterUseLineEdit, printer);
        m_ReportPrinterUseLineEdit->setToolTip(printer);
    }
    // Checking Use fires its slot, which compares the printer assigned above; the other buttons
    // fire theirs, which compare the behaviour alone.
    checkBehavior(monitor->getReportPrinterBehavior(),
                  {m_ReportPrinterOnceRadioButton, m_ReportPrinterAlwaysRadioButton, m_ReportPrinterDefaultRadioButton,
                   m_ReportPrinterUseRadioButton});
    m_ReportFont = monitor->getReportFont();
    showFont(m_ReportFontUseLineEdit, m_ReportFont, true);
    checkBehavior(monitor->getReportFontBehavior(),
                  {m_ReportFontOnceRadioButton, m_ReportFontAlwaysRadioButton, m_ReportFontDefaultRadioButton,
                   m_ReportFontUseRadioButton});
}

void ZEL::on_m_OptionsTabWidget_currentChanged(int index)
{
    // Stored settings and passwords can change while another tab is shown, so the clear buttons
    // are brought up to date when their tab opens. An index without a tab gives null, which
    // matches neither.
    QWidget* tab = m_OptionsTabWidget->widget(index);
    if (tab == m_AdvancedTab)
        updateClearSettingsButton();
    else if (tab == m_Securitytab)
        updateClearPasswordsButton();
}

void ZEL::updateClearPasswordsButton()
{
    // The keys are asked for anew each time, so the button is enabled exactly while there is a
    // password to clear.
    m_PasswordsClearPushButton->setEnabled(!SettingsManager::getInstance()->getPasswordKeys().isEmpty());
}

// ---- Preferences tab ---------------------------------------------------------

void ZEL::on_m_ImagesLineEdit_textChanged(const QString& text)
{
    // An empty path is accepted without a mark; a text that names no existing folder gets one. The
    // mark is a hint and does not hold back Apply, which depends on the flags alone.
    RequiredMark::set(m_ImagesLineEdit, !text.isEmpty() && !QFileInfo(text).isDir());
    // The text is normalized as Apply would do it, so another spelling of the applied path does
    // not count as an edit.
    setOptionModified(ImagesPathOption,
                      Utilities::normalizePath(text) != Monitor::getInstance()->getImagesPath());
}

void ZEL::on_m_ImagesBrowsePushButton_clicked()
{
    // The dialog opens in the typed folder if it exists and in the application's folder otherwise.
    const QString text = m_ImagesLineEdit->text();
    const QString start = !text.isEmpty() && QFileInfo(text).isDir() ? QFileInfo(text).absoluteFilePath()
                                                                      : QCoreApplication::applicationDirPath();
    const QString path = Utilities::normalizePath(
        QFileDialog::getExistingDirectory(this, tr("Choose a directory"), start, QFileDialog::ShowDirsOnly));
    // A cancelled dialog names no folder, and the text stays as it was.
    if (!path.isEmpty())
        showTextFromStart(m_ImagesLineEdit, path);
}

void ZEL::on_m_IconLineEdit_textChanged(const QString& text)
{
    // Unlike the images path, this must name a file: an existing folder is marked too. An empty
    // text again goes unmarked.
    RequiredMark::set(m_IconLineEdit, !text.isEmpty() && !QFileInfo(text).isFile());
    setOptionModified(IconOption, text != m_IconFilePath);
}

void ZEL::on_m_IconBrowsePushButton_clicked()
{
    const QString path = Utilities::normalizePath(
        QFileDialog::getOpenFileName(this, tr("Choose an icon"), startDirectoryOf(m_IconLineEdit->text()),
                                     tr("Icons (*.png *.xpm *.jpg *.tiff *.bmp *.gif *.ico *.svg)")));
    if (!path.isEmpty())
        showTextFromStart(m_IconLineEdit, path);
}

void ZEL::updateDefaultFontWidgets()
{
    const bool on = m_DefaultFontCheckBox->isChecked();
    m_DefaultFontLineEdit->setEnabled(on);
    m_DefaultFontChoosePushButton->setEnabled(on);
    // Restore makes sense only while the override is on and the font being edited is not the
    // startup font already.
    m_DefaultFontRestorePushButton->setEnabled(on && m_DefaultFont != Monitor::getInstance()->getStartupFont());
}

void ZEL::updateMonospaceFontWidgets()
{
    const bool on = m_MonospaceFontCheckBox->isChecked();
    m_MonospaceFontLineEdit->setEnabled(on);
    m_MonospaceFontChoosePushButton->setEnabled(on);
    m_MonospaceFontRestorePushButton->setEnabled(on && m_MonospaceFont != monospaceFontDefault());
}

void ZEL::on_m_DefaultFontCheckBox_stateChanged(int state)
{
    updateDefaultFontWidgets();
    // The raw state is compared, not just checked or unchecked, since Apply saves the raw state as
    // well.
    setOptionModified(DefaultFontOverrideOption, state != m_OverrideDefaultFontState);
}

void ZEL::on_m_DefaultFontLineEdit_textChanged(const QString&)
{
    updateDefaultFontWidgets();
    // The text is ignored and the members are compared, because the description in the editor is
    // only a rendering of the font.
    setOptionModified(DefaultFontOption, m_DefaultFont != m_SavedDefaultFont);
}

void ZEL::on_m_DefaultFontChoosePushButton_clicked()
{
    bool ok = false;
    const QFont font = askFont(&ok, m_DefaultFont, this);
    // Choosing the font already being edited changes nothing, so the editor is left alone.
    if (!ok || font == m_DefaultFont)
        return;
    m_DefaultFont = font;
    showFont(m_DefaultFontLineEdit, m_DefaultFont, true);
}

void ZEL::on_m_DefaultFontRestorePushButton_clicked()
{
    // Changes only the font being edited; the applied one follows with Apply. The slot fired by
    // showFont then disables the Restore button.
    m_DefaultFont = Monitor::getInstance()->getStartupFont();
    showFont(m_DefaultFontLineEdit, m_DefaultFont, false);
}

void ZEL::on_m_MonospaceFontCheckBox_stateChanged(int state)
{
    updateMonospaceFontWidgets();
    setOptionModified(MonospaceFontOverrideOption, state != m_OverrideMonospaceFontState);
}

void ZEL::on_m_MonospaceFontLineEdit_textChanged(const QString&)
{
    updateMonospaceFontWidgets();
    setOptionModified(MonospaceFontOption, m_MonospaceFont != m_SavedMonospaceFont);
}

void ZEL::on_m_MonospaceFontChoosePushButton_clicked()
{
    bool ok = false;
    const QFont font = askFont(&ok, m_MonospaceFont, this);
    if (!ok || font == m_MonospaceFont)
        return;
    m_MonospaceFont = font;
    showFont(m_MonospaceFontLineEdit, m_MonospaceFont, true);
}

void ZEL::on_m_MonospaceFontRestorePushButton_clicked()
{
    m_MonospaceFont = monospaceFontDefault();
    showFont(m_MonospaceFontLineEdit, m_MonospaceFont, true);
}

// ---- Advanced tab ------------------------------------------------------------

void ZEL::restartClearAcknowledgement()
{
    // A non-zero timer id means that an earlier acknowledgement is still running. Its timer and
    // its progress bar go away first, so a second click starts over instead of running two at
    // once.
    if (m_AdvancedTimerId != 0) {
        killTimer(m_AdvancedTimerId);
        m_AdvancedTimerId = 0;
        // Deleting null is harmless, so this also holds when the timer has run without a bar being
        // made. The pointer is reset so that nobody uses the deleted bar.
        delete m_AdvancedProgressBar;
        m_AdvancedProgressBar = nullptr;
    }
    // Fires every 50 milliseconds. startTimer returns 0 when it fails, which is the same value
    // that stands for no timer here.
    m_AdvancedTimerId = startTimer(50);
}

void ZEL::on_m_CacheClearPushButton_clicked()
{
    restartClearAcknowledgement();
    CacheManager::getInstance()->clear();
    // Qt keeps decoded pictures in memory for the whole process; they would outlive the cleared
    // cache and still be shown.
    QPixmapCache::clear();
}

void ZEL::on_m_WebComponentCacheClearPushButton_clicked()
{
    restartClearAcknowledgement();
    Monitor* monitor = Monitor::getInstance();
    // The cookies are dropped by putting an empty jar in place of the old one. The monitor is its
    // parent, so the jar is deleted with the monitor at the latest.
    monitor->setCookieJar(new QNetworkCookieJar(monitor));
    ProxyManager::clearSystemProxyCache();
    WebContainer::clearCaches(true);
}

void ZEL::on_m_CacheUseCheckBox_stateChanged(int state)
{
    m_CacheLimitSpinBox->setEnabled(state == Qt::Checked);
    const CacheManager* cache = CacheManager::getInstance();
    // The applied side is "enabled and usable", as in Restore: with an unusable folder, checking
    // the box counts as an edit even if the cache is enabled.
    setOptionModified(CacheUseOption, (state == Qt::Checked) != (cache->isEnabled() && cache->isFolderUsable()));
}

void ZEL::on_m_CacheLimitSpinBox_valueChanged(int megabytes)
{
    // Widened before multiplying, because 4096 megabytes are 4294967296 bytes and do not fit an
    // int.
    setOptionModified(CacheLimitOption, qint64(megabytes) * MEGABYTE != CacheManager::getInstance()->getLimit());
}

void ZEL::on_m_SettingsDisableCheckBox_stateChanged(int state)
{
    // Read-only has no meaning for a disabled store, so it is greyed out; it keeps its check,
    // which Apply still stores.
    m_SettingsReadOnlyCheckBox->setEnabled(state != Qt::Checked);
    setOptionModified(SettingsDisabledOption,
                      (state == Qt::Checked) != SettingsManager::getInstance()->isSettingsDisabled());
}

void ZEL::on_m_SettingsReadOnlyCheckBox_stateChanged(int state)
{
    setOptionModified(SettingsReadOnlyOption,
                      (state == Qt::Checked) != SettingsManager::getInstance()->isSettingsWriteProtected());
}

void ZEL::on_m_SettingsClearPushButton_clicked()
{
    const int answer = MessageBoxManager::getInstance()->showMessage(
        Utilities::getFE_NAME() + tr(" - Clear settings"), tr("Are you sure to delete all the stored settings ?"), this,
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // No is the preselected answer, and anything but Yes leaves the settings alone. The
    // acknowledgement starts after the answer, so it never appears for a refusal.
    if (answer != QMessageBox::Yes)
        return;
    restartClearAcknowledgement();
    Monitor::getInstance()->clearSettings();
}

void ZEL::on_m_MonitorButtonsComboBox_currentIndexChanged(int index)
{
    // Compared with the window's own copy, which Apply updates, while the dialogs' style below is
    // compared with the monitor's.
    setOptionModified(MonitorButtonsStyleOption, index != m_MonitorButtonsStyle);
}

void ZEL::on_m_DialogsButtonsComboBox_currentIndexChanged(int index)
{
    setOptionModified(DialogsButtonsStyleOption, index != Monitor::getInstance()->getDialogsButtonsStyle());
}

// ---- Connection tab ----------------------------------------------------------

void ZEL::proxyTypeChosen(int type)
{
    setOptionModified(ProxyTypeOption, type != Monitor::getInstance()->getProxyType());
}

void ZEL::on_m_ProxyDirectRadioButton_toggled(bool on)
{
    // Changing the choice toggles two buttons, one off and one on. The newly checked one alone
    // sets the type, so the other half is ignored.
    if (!on)
        return;
    m_ProxyURLLineEdit->setEnabled(false);
    m_ProxyBypassCheckBox->setEnabled(false);
    proxyTypeChosen(0);
}

void ZEL::on_m_ProxySystemRadioButton_toggled(bool on)
{
    if (!on)
        return;
    m_ProxyURLLineEdit->setEnabled(false);
    m_ProxyBypassCheckBox->setEnabled(false);
    proxyTypeChosen(2);
}

void ZEL::on_m_ProxyURLRadioButton_toggled(bool on)
{
    m_ProxyURLLineEdit->setEnabled(on);
    // The text did not change, but its meaning did: the required mark and the URL's flag depend on
    // this button, so the text's slot is run by hand. When the button goes off, this removes the
    // mark.
    on_m_ProxyURLLineEdit_textChanged(m_ProxyURLLineEdit->text());
    m_ProxyBypassCheckBox->setEnabled(on);
    if (on)
        proxyTypeChosen(1);
}

void ZEL::on_m_ProxyURLLineEdit_textChanged(const QString& text)
{
    const bool chosen = m_ProxyURLRadioButton->isChecked();
    const QUrl url(text, QUrl::TolerantMode);
    // The mark needs a host to go away. "proxy:8080" is a valid URL, but it reads as a scheme and
    // a path, has no host and stays marked.
    RequiredMark::set(m_ProxyURLRadioButton, chosen && (text.isEmpty() || !url.isValid() || url.host().isEmpty()));
    if (chosen) {
        const QUrl applied = Monitor::getInstance()->getProxyURL();
        // The text goes through the same conversion as in Apply, so the masked form of the applied
        // URL compares equal to it.
        setOptionModified(ProxyURLOption, QUrl(typedProxyURL(text, applied)) != applied);
    }
}

void ZEL::on_m_ProxyBypassCheckBox_toggled(bool on)
{
    setOptionModified(ProxyBypassOption, on != Monitor::getInstance()->testFlag(Monitor::ProxyBypass));
}

void ZEL::on_m_HTTPRetriesCheckBox_stateChanged(int state)
{
    const bool on = state == Qt::Checked;
    m_HTTPRetriesLineEdit->setEnabled(on);
    m_HTTPRetriesLabel->setEnabled(on);
    setOptionModified(HTTPRetriesOption, on != Monitor::getInstance()->mustRetryOnHTTPError());
}

void ZEL::on_m_HTTPRetriesLineEdit_textChanged(const QString& text)
{
    // Both sides are normalized: with "5;10" applied, typing "5, 10" does not count as an edit.
    setOptionModified(HTTPRetriesSchemeOption,
                      normalizeHTTPRetriesScheme(text) != Monitor::getInstance()->getHTTPRetriesScheme());
}

void ZEL::on_m_PingCheckBox_stateChanged(int state)
{
    const bool on = state == Qt::Checked;
    m_PingSpinBox->setEnabled(on);
    m_PingLabel->setEnabled(on);
    // Reuses the spin box's slot with the value Apply would store. Unchecking the box over an
    // applied 60 passes -1, which differs and sets the flag.
    on_m_PingSpinBox_valueChanged(on ? m_PingSpinBox->value() : -1);
}

void ZEL::on_m_PingSpinBox_valueChanged(int seconds)
{
    const int applied = Monitor::getInstance()->getPingTimeout();
    // With ping off, a plain comparison would flag the 120 that Restore puts into the spin box,
    // since 120 is not -1. The check box therefore decides here.
    if (applied == -1)
        setOptionModified(PingOption, m_PingCheckBox->isChecked() && seconds != -1);
    else
        setOptionModified(PingOption, seconds != applied);
}

void ZEL::on_m_DisplayTrayNotificationsCheckBox_stateChanged(int state)
{
    setOptionModified(TrayNotificationsOption,
                      (state == Qt::Checked) != Monitor::getInstance()->areTrayNotificationsOn());
}

// ---- Security tab ------------------------------------------------------------

void ZEL::on_m_SecuritySlider_valueChanged(int level)
{
    const QString keyLine = tr("Incoming connections must have the correct key.");
    const QString randomLine = tr("The key is generated randomly when ZEL starts.");
    QString title, line1, line2, line3;
    // Levels fill in just the lines they need; the others stay empty.
    switch (level) {
    case 0:
        title = tr("<b>No security</b>");
        line2 = tr("Any connection is accepted.");
        break;
    case 1:
        title = tr("<b>Security Level 1</b>");
        line2 = tr("The user is warned when a connection occurs.");
        break;
    case 2:
        title = tr("<b>Security Level 2</b>");
        line1 = keyLine;
        line2 = tr("The user is warned if the key is not correct.");
        line3 = randomLine;
        break;
    case 3:
        title = tr("<b>Security Level 3</b>");
        line1 = keyLine;
        line2 = tr("Other connections will be rejected.");
        line3 = randomLine;
        break;
    default:
        break;
    }
    // All labels are written every time, so a line from the previous level, such as the one about
    // the random key, does not remain.
    m_SecurityLevelLabel->setText(title);
    m_SecurityLine1Label->setText(line1);
    m_SecurityLine2Label->setText(line2);
    m_SecurityLine3Label->setText(line3);
    setOptionModified(SecurityLevelOption, level != Monitor::getInstance()->getSecurityLevel());
}

void ZEL::on_m_PasswordsClearPushButton_clicked()
{
    const QStringList keys = SettingsManager::getInstance()->getPasswordKeys();
    if (!keys.isEmpty()) {
        // The dialog lives on the stack until the removals are done, which keeps the list items
        // read below alive.
        ClearPasswords dialog(keys, this);
        if (MessageBoxManager::getInstance()->execDialog(&dialog) == QDialog::Accepted) {
            PasswordsManager* passwords = PasswordsManager::getInstance();
            // The check box wins over the list: when it is checked, the selection is not looked at
            // and the users are removed along with the passwords.
            if (dialog.m_ClearPasswordsCheckBox->isChecked()) {
                passwords->removeAllPasswordsAndUsers();
            } else {
                const QList<QListWidgetItem*> selected = dialog.m_ListWidget->selectedItems();
                for (int i = selected.size() - 1; i >= 0; --i)
                    passwords->removePassword(selected.at(i)->text(), true);
            }
        }
    }
    // Runs after a cancelled dialog and an empty list too, so a button left enabled by mistake is
    // corrected by the click.
    updateClearPasswordsButton();
}

// ---- Report tab --------------------------------------------------------------

void ZEL::reportPrinterBehaviorChosen(int behavior)
{
    // Shared by Once, Always and Default, none of which needs a chosen printer, so the printer's
    // line and button are switched off.
    m_ReportPrinterUseLineEdit->setEnabled(false);
    m_ReportPrinterChoosePushButton->setEnabled(false);
    setOptionModified(ReportPrinterBehaviorOption, behavior != Monitor::getInstance()->getReportPrinterBehavior());
}

void ZEL::testReportPrinter()
{
    // A different printer is an edit only while Use is checked; under the other behaviours it has
    // no effect.
    if (m_ReportPrinterUseRadioButton->isChecked())
        setOptionModified(ReportPrinterOption, m_ReportPrinter != Monitor::getInstance()->getReportPrinter());
}

void ZEL::on_m_ReportPrinterOnceRadioButton_toggled(bool on)
{
    if (on)
        reportPrinterBehaviorChosen(0);
}

void ZEL::on_m_ReportPrinterAlwaysRadioButton_toggled(bool on)
{
    if (on)
        reportPrinterBehaviorChosen(1);
}

void ZEL::on_m_ReportPrinterDefaultRadioButton_toggled(bool on)
{
    if (on)
        reportPrinterBehaviorChosen(2);
}

void ZEL::on_m_ReportPrinterUseRadioButton_toggled(bool on)
{
    m_ReportPrinterUseLineEdit->setEnabled(on);
    m_ReportPrinterChoosePushButton->setEnabled(on);
    if (on) {
        setOptionModified(ReportPrinterBehaviorOption, 3 != Monitor::getInstance()->getReportPrinterBehavior());
        testReportPrinter();
    } else {
        // Leaving Use withdraws the printer's flag but keeps the chosen printer, so checking Use
        // again compares it anew and sets the flag if it still differs.
        setOptionModified(ReportPrinterOption, false);
    }
}

void ZEL::on_m_ReportPrinterChoosePushButton_clicked()
{
    QPrinter printer(QPrinter::ScreenResolution);
    // The dialog opens with the printer being edited; without one, it starts from the default that
    // QPrinter picks.
    if (!m_ReportPrinter.isEmpty())
        Utilities::stringToPrinter(m_ReportPrinter, &printer);
    QPrintDialog dialog(&printer, this);
    if (MessageBoxManager::getInstance()->execDialog(&dialog) != QDialog::Accepted)
        return;
    const QString chosen = Utilities::printerToString(printer);
    if (chosen == m_ReportPrinter)
        return;
    // The member is assigned before the flag is computed below, since the comparison reads it and
    // not the text.
    m_ReportPrinter = chosen;
    const QString text = Utilities::printerStringToHumanReadableString(m_ReportPrinter);
    showTextFromStart(m_ReportPrinterUseLineEdit, text);
    m_ReportPrinterUseLineEdit->setToolTip(text);
    // No textChanged slot looks after this line edit, unlike those of the Preferences fonts, so
    // the flag is refreshed by hand.
    testReportPrinter();
}

void ZEL::reportFontBehaviorChosen(int behavior)
{
    m_ReportFontUseLineEdit->setEnabled(false);
    m_ReportFontChoosePushButton->setEnabled(false);
    setOptionModified(ReportFontBehaviorOption, behavior != Monitor::getInstance()->getReportFontBehavior());
}

void ZEL::testReportFont()
{
    // Same rule as for the printer: the font counts as an edit only while its Use button is
    // checked.
    if (m_ReportFontUseRadioButton->isChecked())
        setOptionModified(ReportFontOption, m_ReportFont != Monitor::getInstance()->getReportFont());
}

void ZEL::on_m_ReportFontOnceRadioButton_toggled(bool on)
{
    if (on)
        reportFontBehaviorChosen(0);
}

void ZEL::on_m_ReportFontAlwaysRadioButton_toggled(bool on)
{
    if (on)
        reportFontBehaviorChosen(1);
}

void ZEL::on_m_ReportFontDefaultRadioButton_toggled(bool on)
{
    if (on)
        reportFontBehaviorChosen(2);
}

void ZEL::on_m_ReportFontUseRadioButton_toggled(bool on)
{
    m_ReportFontUseLineEdit->setEnabled(on);
    m_ReportFontChoosePushButton->setEnabled(on);
    if (on) {
        setOptionModified(ReportFontBehaviorOption, 3 != Monitor::getInstance()->getReportFontBehavior());
        testReportFont();
    } else {
        // The font being edited is kept, just its flag is dropped.
        setOptionModified(ReportFontOption, false);
    }
}

void ZEL::on_m_ReportFontChoosePushButton_clicked()
{
    bool ok = false;
    const QFont font = askFont(&ok, m_ReportFont, this);
    if (!ok || font == m_ReportFont)
        return;
    m_ReportFont = font;
    showFont(m_ReportFontUseLineEdit, m_ReportFont, true);
    // As with the printer, showing the font does not refresh the flag, so it is done here after
    // the member has changed.
    testReportFont();
}
