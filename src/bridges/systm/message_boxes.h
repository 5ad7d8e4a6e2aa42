#pragma once
// The bridge's message boxes, shown in the host program's own user interface.

#include "bridges/common/sendkeys.h"

// A modal box when the host runs a widget application; in a host without
// one (a command-line tool) the message goes to the standard error stream.
class WidgetMessageBoxes final : public MessageBoxes {
public:
    void ShowMessage(const QString& caption, const QString& text) override;
};

// The boxes this library shows its messages in.
MessageBoxes& bridgeMessageBoxes();
