#pragma once
// The command line of stavora-print.

#include "app/core/scripteduser.h"

#include <QString>
#include <QStringList>

#include <optional>

struct PrintToolOptions {
    QString progDir;      // with a trailing slash
    QString pdfFolder;    // empty: the PDF printer's default
    QString document;     // the label (or job) file
    enum class Action { Print, Preview, Hotkey, Menu } action = Action::Print;
    QList<Action> then;         // further actions on the same document, in turn
    std::optional<QString> foreground; // the program in front, for the hot-key scope
    bool pressAgain = false;
    QString pressFile;          // the document whose hot key is pressed again (default: the one printed)
    QStringList loginArguments; // alias, user, password
    // How the dialogs are answered; a preview picture asked for without a
    // hot-key action means a preview instead of printing.
    ScriptedAnswers answers;
};

// Reads the arguments (without the program's own name). On a usage error
// returns nothing and sets error.
std::optional<PrintToolOptions> ParsePrintToolOptions(const QStringList& arguments, const QString& programFolder,
                                                      QString& error);

QString PrintToolUsage();
