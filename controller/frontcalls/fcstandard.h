#ifndef ZEL_FCSTANDARD_H
#define ZEL_FCSTANDARD_H

#include "controller/frontcalls/fcextension.h"

#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

// The "standard" front-end call module: programs and documents, the
// environment, the clipboard, file and directory dialogs, hard copies, the
// image cache, client information and MDI container queries. The functions,
// their parameters and answers are listed in docs/frontcalls.md.
class FCStandard : public FCExtension {
    Q_OBJECT
public:
    FCStandard(FunctionCall* handler, AUIConnection* connection);

    void execute(QString const& function) override;

    // What "clearimagecache" also empties: the resource cache on disk, which
    // lives above this layer (the monitor installs it). No keys: all of it.
    using ResourceCacheClearer = std::function<void(QStringList const& keys)>;
    static void setResourceCacheClearer(ResourceCacheClearer clearer);

private:
    void doExecute();
    void doShellExec();
    void doLaunchUrl();
    void doGetEnv();
    void doSetEnv();
    void doClipboardGet();
    void doClipboardSet();
    void doClipboardClear();
    void doClipboardAdd();
    void doOpenFileDialog();
    void doSaveFileDialog();
    void doOpenDirectoryDialog();
    void doHardCopy();
    void doClearImageCache();
    void doClientInfo();
    void doMdiContainerExists();
    void doMdiChildCount();

    // Runs a modal dialog of a call; answers the chosen path, or a null
    // string when the dialog was cancelled. Nothing is answered when the
    // session ended while the dialog was open.
    void runFileDialog(QFileDialog* dialog);
    // The window of the application's current window node, else the
    // interface root's; null when neither has a widget.
    QWidget* currentWindow() const;
    void answerString(QString const& text, bool isNull = false);
    void answerInteger(int value);
};

#endif
