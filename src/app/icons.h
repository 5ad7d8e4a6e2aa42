#pragma once
// The program's icons: the desktop's icon theme where it has one, else our
// own small drawings, so a bare machine still shows them.

#include <QIcon>
#include <QString>

// name: one of our own ("label", "job", "print", "barcode"...).
QIcon StavoraIcon(const QString& name);
