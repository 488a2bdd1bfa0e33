#ifndef ZEL_WIZARDFIXTURE_H
#define ZEL_WIZARDFIXTURE_H

#include "exe-monitor/wizard/shortcutwizard.h"

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Every message box shown while it lives (the queue's scripted answer closes
// each at once): title, text and icon.
class BoxRecorder : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };
    BoxRecorder();
    ~BoxRecorder() override;
    // Lets the queue show and answer what it holds.
    void settle();
    QList<Box> boxes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A temporary folder holding config.xml (writable through administration
// mode), the kvltty folders (PUTTYDIR, PUTTYSESSIONS) and sample files; the
// user settings and the monitor's shortcuts start empty.
class WizardEnvironment {
public:
    explicit WizardEnvironment(bool writableConfiguration = true);
    ~WizardEnvironment();
    QString path(const QString& name) const { return m_Dir.filePath(name); }
    // A regular file, a folder, an executable, a PKCS#12 name; all exist.
    QString file() const { return path(QStringLiteral("plain.txt")); }
    QString folder() const { return path(QStringLiteral("folder")); }
    QString executable() const { return path(QStringLiteral("tool.sh")); }
    QString bundle() const { return path(QStringLiteral("client.p12")); }
    QString missing() const { return path(QStringLiteral("missing")); }
    // "{file}", "{folder}", ... in text replaced by those paths.
    QString expand(QString text) const;

private:
    QTemporaryDir m_Dir;
    QString m_PreviousConfiguration;
};

namespace Wizard {
std::unique_ptr<ShortcutWizard> open(Shortcut* shortcut = nullptr);
// Red foreground (window text for a button caption), as the handlers paint it.
bool isMarked(const QWidget* caption);
QWidget* currentPage(ShortcutWizard* wizard);
// Runs one step on the wizard: "check:<button>", "uncheck:<button>",
// "set:<line edit or text edit>=<text>", "click:<button>", "page:<page>".
void apply(ShortcutWizard* wizard, const WizardEnvironment& environment, const QString& step);
}

template <class T>
T* widget(QObject* wizard, const QString& name)
{
    return wizard->findChild<T*>(name);
}

#endif
