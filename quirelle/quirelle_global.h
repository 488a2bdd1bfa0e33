#ifndef QUIRELLE_GLOBAL_H
#define QUIRELLE_GLOBAL_H

#include <QtGlobal>

#if defined(QUIRELLE_LIBRARY)
#define QUIRELLE_EXPORT Q_DECL_EXPORT
#else
#define QUIRELLE_EXPORT Q_DECL_IMPORT
#endif

#endif
