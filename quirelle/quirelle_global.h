#ifndef QUIRELLE_GLOBAL_H
#define QUIRELLE_GLOBAL_H

#include <QtGlobal>

#if defined(QUIRELLE_LIBRARY)
#define QUIRELLE_EXPORT Q_DECL_EXPORT
#else
#define QUIRELLE_EXPORT Q_DECL_IMPORT
#endif

// For the library's internals that only its own tests call: exported in a
// build with tests (which defines QUIRELLE_AUTOTEST_EXPORTS), hidden otherwise.
#if defined(QUIRELLE_AUTOTEST_EXPORTS)
#define QUIRELLE_AUTOTEST_EXPORT QUIRELLE_EXPORT
#else
#define QUIRELLE_AUTOTEST_EXPORT
#endif

#endif
