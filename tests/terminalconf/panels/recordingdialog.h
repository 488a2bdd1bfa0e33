#ifndef ZEL_TESTS_RECORDINGDIALOG_H
#define ZEL_TESTS_RECORDINGDIALOG_H

#include "terminalconf/controlbox.h"

#include <QByteArray>
#include <QList>
#include <QPair>

// A recording double of the dialog operations: every control has a fake
// widget holding what the handlers showed in it, and what a test puts there
// is what the handlers read back.
struct FakeWidget {
    int radio = -1;
    int check = 0;
    QByteArray text;
    QByteArray label;
    QList<QPair<QByteArray, int>> items;
    int current = -1;
};

namespace RecordingDialog {
FakeWidget& widget(union control* ctrl);
// Handlers refreshed through dlg_refresh receive this store.
void reset(void* conf);
// Controls named by dlg_refresh, in call order.
QList<union control*> refreshed();
void send(union control* ctrl, int event);
}

#endif
