#ifndef ZEL_ABOUTBOX_H
#define ZEL_ABOUTBOX_H

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class AboutBox;
}

// What this client is: version, styles, the report viewer's version and the
// usage; its second button puts a support report on the clipboard.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~AboutBox() override;

    // A version text (line feeds, leading blanks) as the fixed-pitch HTML the
    // version tabs show.
    static QString versionToHtml(const QString& text);
    // config.xml with the terminal proxy password and every URL password
    // replaced by "********": the report is meant to be sent to others.
    static QString maskSecrets(const QString& configuration);
    // The command line as the report shows it: the value of -P/--Password
    // and the passwords of URLs replaced by "********".
    static QString maskArguments(const QStringList& arguments);

private slots:
    void on_m_OKPushButton_clicked();
    void on_m_SupportPushButton_clicked();
    void setJUVVersion(const QString& version);

private:
    std::unique_ptr<Ui::AboutBox> m_Ui;
};

#endif
