#pragma once
// The command line of stavora-print.

#include <QString>
#include <QStringList>

#include <optional>

struct PrintToolOptions {
    QString progDir;      // with a trailing slash
    QString pdfFolder;    // empty: the PDF printer's default
    QString document;     // the label (or job) file
    QString previewImage; // set: preview into this picture instead of printing
    bool previewPrint = false;
    enum class Action { Print, Preview, Hotkey, Menu } action = Action::Print;
    QList<Action> then;         // further actions on the same document, in turn
    std::optional<QString> foreground; // the program in front, for the hot-key scope
    bool pressAgain = false;
    // The dialog inside which the hot key is pressed again: count, choice,
    // preview, prompt, login, warning, question, information or error; empty
    // with pressAgain: the first Label Count or Preview.
    QString pressAgainIn;
    QString pressFile;          // the document whose hot key is pressed again (default: the one printed)
    QList<int> counts;          // Label Count answers in turn; the last repeats
    QString tick = QStringLiteral("keep"); // keep, all, none, or positions "1,3"
    bool cancelChoice = false;
    QStringList prompts;        // Select Prompt value answers in turn
    bool yes = false;           // answer to Yes/No questions
    QStringList loginArguments; // alias, user, password
};

// Reads the arguments (without the program's own name). On a usage error
// returns nothing and sets error.
std::optional<PrintToolOptions> ParsePrintToolOptions(const QStringList& arguments, const QString& programFolder,
                                                      QString& error);

QString PrintToolUsage();
