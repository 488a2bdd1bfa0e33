#ifndef ZEL_SAVEFILECHOOSER_H
#define ZEL_SAVEFILECHOOSER_H

#include <QFileDialog>
#include <QString>

class QWidget;

// Asks for the name of a file to save. The chooser is no child of the
// widget that asks: the runtime may remove that field, or its window, while
// the chooser runs, and a chooser owned by it would be deleted under its own
// event loop. It opens over `near`'s window; the caller checks after the
// answer that it still lives. An empty name when the user cancelled.
QString chooseFileToSave(QWidget* near, QString const& title, QString const& proposal, QString const& filter,
                         QFileDialog::Options options = QFileDialog::Options());

#endif
