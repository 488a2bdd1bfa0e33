#ifndef ZEL_DLL_H
#define ZEL_DLL_H

#include "controller/frontcalls/fcextension.h"

#include <QMap>
#include <QString>

class QLibrary;

// Front-end calls of modules that are neither built in nor "qa": each such
// module is an extension library (see zelfcapi.h for its interface). The
// libraries are loaded on first use, only from the installation's extension
// folder, and stay loaded for the whole process; the table of loaded
// libraries and the QA data table are process-wide. GUI thread only.
class DLL : public FCExtension {
    Q_OBJECT
public:
    DLL(FunctionCall* handler, AUIConnection* connection);

    // Runs the function in the library named by the current call's module.
    void execute(QString const& function) override;

    // The folder the libraries are loaded from: by default
    // "<application dir>/../lib/extensions".
    static QString getExtensionFolder();
    static void setExtensionFolder(QString const& folder);
    // Letters, digits and underscores only; any other name is refused.
    static bool isValidModuleName(QString const& module);
    static bool isLoaded(QString const& module);
    // Calls the library's finalize and unloads it.
    static void unloadLib(QString const& module);
    static void unloadLibs();

    // The key-value table shared by extension libraries and QA commands.
    static void QA_clear_data();
    // Leaves value unchanged when the key is absent or value is null.
    static void QA_get_data(QString const& key, QString* value);
    static void QA_set_data(QString const& key, QString const& value);
    static QMap<QString, QString> ms_QAData;

private:
    struct Library {
        QLibrary* library;
        void (*finalize)();
    };

    // The loaded library of the module, loading it when needed; null with
    // the reason in error when it cannot be used.
    static Library const* loadLib(QString const& module, QString* error);

    static QMap<QString, Library> ms_Libs;
    static QString ms_Folder;
};

#endif
