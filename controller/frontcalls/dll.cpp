/*
 * Serves a front-end call by running a function exported by a shared library. DLL::execute checks
 * the module name, takes the library from loadLib, resolves the function, copies the parameters
 * into a zelfc_call and turns the values left there into the answer. The library works on that
 * call through the function pointers of s_Api, which it receives in its initialize. The tables of
 * libraries and of QA data are static, so they outlast the single DLL object.
 */
#include "controller/frontcalls/dll.h"

#include "controller/session/auiconnection.h"
#include "exe-monitor/foundation/logmessage.h"
#include "controller/frontcalls/zelfcapi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QVector>

// What a library's function sees of the call it serves.
struct zelfc_call {
    // One value for the answer; isString decides whether text or integer is sent.
    struct Return {
        int number;
        bool isString;
        bool isNull;
        int integer;
        QString text;
    };
    // Entry i of values and of nulls describe the same parameter, counted from 0. The bytes belong
    // to the call, a local of DLL::execute, so a library must not keep a pointer from paramValue
    // after its function returns.
    QVector<QByteArray> values;
    QVector<bool> nulls;
    QVector<Return> returns;
};

namespace {
int paramCount(zelfc_call* call)
{
    return call->values.size();
}

const char* paramValue(zelfc_call* call, int index)
{
    // A null parameter still gives a pointer, as a null pointer marks an index out of range;
    // paramIsNull tells null from empty.
    return index >= 0 && index < call->values.size() ? call->values.at(index).constData() : nullptr;
}

int paramIsNull(zelfc_call* call, int index)
{
    return index >= 0 && index < call->nulls.size() && call->nulls.at(index) ? 1 : 0;
}

void returnInteger(zelfc_call* call, int number, int isNull, int value)
{
    call->returns.append({number, false, isNull != 0, value, QString()});
}

void returnString(zelfc_call* call, int number, int isNull, const char* value)
{
    // A null pointer makes the value null even when isNull is 0.
    call->returns.append({number, true, isNull != 0 || !value, 0, QString::fromUtf8(value)});
}

void qaSetData(const char* key, const char* value)
{
    // A null value is stored as an empty entry: the key then exists, and qaGetData answers 0 for
    // it instead of -1.
    if (key)
        DLL::QA_set_data(QString::fromUtf8(key), QString::fromUtf8(value));
}

int qaGetData(const char* key, char* buffer, int size)
{
    if (!key || !DLL::ms_QAData.contains(QString::fromUtf8(key)))
        return -1;
    // The answer is the full length in UTF-8 bytes without the terminator, whatever fits. With
    // "abcdef" and a size of 4, the buffer gets "abc" and a zero byte and the answer is 6, so a
    // result of size or more means the text was cut. A null buffer just asks for the length.
    QByteArray const value = DLL::ms_QAData.value(QString::fromUtf8(key)).toUtf8();
    if (buffer && size > 0) {
        int const n = qMin(size - 1, value.size());
        memcpy(buffer, value.constData(), size_t(n));
        buffer[n] = '\0';
    }
    return value.size();
}

void qaClearData()
{
    DLL::QA_clear_data();
}

// The entries must stay in the order of the fields of zelfc_api. The table is static, so the
// pointer given to initialize stays valid as long as the library is loaded.
const zelfc_api s_Api = {ZELFC_API_VERSION, paramCount, paramValue, paramIsNull, returnInteger,
                         returnString, qaSetData, qaGetData, qaClearData};

bool isIdentifier(QString const& name)
{
    static QRegularExpression const pattern(QStringLiteral("^[A-Za-z0-9_]+$"));
    return pattern.match(name).hasMatch();
}
} // namespace

QMap<QString, QString> DLL::ms_QAData;
QMap<QString, DLL::Library> DLL::ms_Libs;
QString DLL::ms_Folder;

DLL::DLL(FunctionCall* handler, AUIConnection* connection)
    : FCExtension(handler, connection)
{
}

QString DLL::getExtensionFolder()
{
    // Setting an empty folder brings the default back. A change affects later loads only, since
    // loadLib looks in the table of loaded libraries first.
    if (ms_Folder.isEmpty())
        return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/extensions"));
    return ms_Folder;
}

void DLL::setExtensionFolder(QString const& folder)
{
    ms_Folder = folder;
}

bool DLL::isValidModuleName(QString const& module)
{
    return isIdentifier(module);
}

bool DLL::isLoaded(QString const& module)
{
    return ms_Libs.contains(module);
}

DLL::Library const* DLL::loadLib(QString const& module, QString* error)
{
    // The pointer handed out refers to the table's own entry, so it must not be used once
    // unloadLib has removed that module. A failed load leaves no entry, and the next call tries
    // again.
    auto it = ms_Libs.constFind(module);
    if (it != ms_Libs.constEnd())
        return &it.value();
    QString const path = QDir(getExtensionFolder()).filePath(QStringLiteral("lib%1.so").arg(module));
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1 does not exist").arg(path);
        return nullptr;
    }
    auto* library = new QLibrary(path);
    if (!library->load()) {
        *error = library->errorString();
        delete library;
        return nullptr;
    }
    auto const initialize = reinterpret_cast<zelfc_initialize>(library->resolve("initialize"));
    auto const finalize = reinterpret_cast<zelfc_finalize>(library->resolve("finalize"));
    // Both exports are checked before initialize runs, so a library that could not be finalized is
    // not started. A status other than 0 counts as a refusal: the library is unloaded without a
    // call to finalize.
    if (!initialize || !finalize) {
        *error = QStringLiteral("%1 does not export initialize and finalize").arg(path);
    } else if (int const status = initialize(&s_Api)) {
        *error = QStringLiteral("initialize of %1 answered %2").arg(path).arg(status);
    } else {
        return &ms_Libs.insert(module, Library{library, finalize}).value();
    }
    library->unload();
    delete library;
    return nullptr;
}

void DLL::execute(QString const& function)
{
    QString const module = moduleName();
    if (!isValidModuleName(module)) {
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Front-end call %1.%2: refused module name").arg(module, function));
        sendResult(LibraryNotLoadable);
        return;
    }
    QString error;
    Library const* library = loadLib(module, &error);
    if (!library) {
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Front-end call %1.%2: library not loadable: %3").arg(module, function, error));
        sendResult(LibraryNotLoadable);
        return;
    }
    // The exported name is the prefix plus the function in lower case, so "GetInfo" resolves
    // zelfc_getinfo. The module name keeps its letter case, in the file name as in the table.
    auto const run = isIdentifier(function)
        ? reinterpret_cast<zelfc_function>(library->library->resolve(("zelfc_" + function.toLower()).toLatin1().constData()))
        : nullptr;
    if (!run) {
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Unknown front-end function %1.%2").arg(module, function));
        sendResult(UnknownFunction);
        return;
    }

    zelfc_call call;
    int const count = getChildren().size();
    for (int i = 0; i < count; ++i) {
        call.values.append(getParamValue(i).toUtf8());
        call.nulls.append(isParamNull(i));
    }
    int const status = run(&call);
    // The session can end while the library's function runs; then no answer is sent and the values
    // it returned are dropped.
    if (getConnection()->isEnded())
        return;
    if (call.returns.isEmpty()) {
        sendResult(status);
        return;
    }
    startResult(status);
    // The values are added in the order the library returned them, and the base class puts each in
    // front of the last.
    for (zelfc_call::Return const& value : qAsConst(call.returns)) {
        if (value.isString)
            addReturnString(value.number, value.isNull, value.text);
        else
            addReturnInteger(value.number, value.isNull, value.integer);
    }
    endResult();
}

void DLL::unloadLib(QString const& module)
{
    auto it = ms_Libs.find(module);
    if (it == ms_Libs.end())
        return;
    // The entry is copied because erasing destroys it, and it leaves the table first, so isLoaded
    // already answers false while finalize runs. Finalize is code of the library and must come
    // before the unload.
    Library const library = it.value();
    ms_Libs.erase(it);
    library.finalize();
    library.library->unload();
    delete library.library;
}

void DLL::unloadLibs()
{
    // The first key is read anew each time because unloadLib removes the entry, which would
    // invalidate an iterator held here.
    while (!ms_Libs.isEmpty())
        unloadLib(ms_Libs.firstKey());
}

void DLL::QA_clear_data()
{
    ms_QAData.clear();
}

void DLL::QA_get_data(QString const& key, QString* value)
{
    if (!value)
        return;
    auto it = ms_QAData.constFind(key);
    if (it != ms_QAData.constEnd())
        *value = it.value();
}

void DLL::QA_set_data(QString const& key, QString const& value)
{
    ms_QAData.insert(key, value);
}

#include "moc_dll.cpp"
