// Finding a dialog's control by its id (the object name), for the dialog tests.
#pragma once

#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace torv::testing {

template <class W>
W* control(QWidget& dialog, const char* id) {
    W* w = dialog.findChild<W*>(QString::fromLatin1(id));
    if (!w) qFatal("control %s not found", id);
    return w;
}

}  // namespace torv::testing
