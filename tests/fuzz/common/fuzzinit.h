#ifndef ZEL_FUZZINIT_H
#define ZEL_FUZZINIT_H

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Start-up shared by the fuzz targets. Call from LLVMFuzzerInitialize.
namespace FuzzInit {

enum class AppKind { Core, Gui, Widgets };

// Creates the one application object of the run (offscreen unless a platform
// is set) and silences Qt's messages, which would otherwise cost most of the
// run's time; ZEL_FUZZ_VERBOSE=1 keeps them.
void application(AppKind kind);

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

// A folder of its own for the run's files, removed at exit.
QString scratchFolder();

// A file of the source tree, by its path from the tree's root.
QString sourcePath(const QString& relative);

// Writes the input as the file of that name in the scratch folder and
// returns its path, or an empty text when it cannot be written.
QString writeScratchFile(const QString& name, const uint8_t* data, size_t size);

} // namespace FuzzInit

#endif
