/*
 * Turns the tool's arguments into a PrintToolOptions and holds the usage text printed with --help
 * or after a usage error. ParsePrintToolOptions reads the arguments once, left to right. Options
 * that take a value consume the next argument through a shared lambda. Any problem sets error and
 * returns no options. A repeated option overwrites the earlier one, except --then, --count and
 * --prompt, which add to a list. After the loop it requires a document, turns a lone preview
 * picture into a Preview action, and makes the program folder and file paths absolute.
 */
#include "options.h"

#include <QDir>
#include <QHash>

// The parser never reads this text, so a new option has to be added both here and in
// ParsePrintToolOptions.
QString PrintToolUsage()
{
    return QStringLiteral(
        "Usage: stavora-print [options] FILE\n"
        "Prints (or previews) a label as the program does: the registered clinical bridge gives\n"
        "the patient and appointments, the built-in PDF printer prints. Shows what the user was\n"
        "asked, the files printed and the event log's new lines.\n"
        "\n"
        "  --progdir DIR      program folder (default: this program's folder)\n"
        "  --pdf-folder DIR   where the PDF printer writes (default: STAVORA_PDF_FOLDER)\n"
        "  --preview PNG      preview; the preview picture is saved as PNG (with --hotkey or\n"
        "                     --menu: where a preview the action shows is saved)\n"
        "  --preview-print    click the Print button of the preview\n"
        "  --hotkey           run the label's hot-key action as a hot key does\n"
        "  --menu             run the hot-key action as the tray's Print menu does\n"
        "  --foreground PATH  the program in front of the desktop (for the hot-key scope)\n"
        "  --press-again      press the hot key again while the print's first dialog is open\n"
        "  --press-again-in KIND  press it again inside the first dialog of this kind: count,\n"
        "                     choice, preview, prompt, login, warning, question, information, error\n"
        "  --press-file FILE  the document whose hot key is pressed again (default: FILE)\n"
        "  --then ACTION      afterwards, in the same run: print, preview, hotkey or menu\n"
        "                     (repeatable), as a user pressing again later\n"
        "  --count N[,N...]   answers to Label Count, in turn (the last one repeats)\n"
        "  --tick WHICH       appointments to tick: keep (default), all, none, or positions 1,3\n"
        "  --cancel-choice    cancel the Multiple Appointments dialog\n"
        "  --prompt VALUE     answer to Select Prompt value (repeatable; #N picks the Nth\n"
        "                     entry, - closes the window without a choice)\n"
        "  --yes | --no       answer to Yes/No questions (default: no)\n"
        "  --login ALIAS,USER,PASSWORD   the login's command-line arguments\n");
}

std::optional<PrintToolOptions> ParsePrintToolOptions(const QStringList& arguments, const QString& programFolder,
                                                      QString& error)
{
    PrintToolOptions o;
    o.progDir = programFolder;
    // Advances i past the option to its value, so the loop's own ++i then moves to the next
    // option. When the option is the last argument it sets error instead: a trailing "--count"
    // gives "--count needs a value".
    auto value = [&](int& i, const QString& name) -> std::optional<QString> {
        if (i + 1 >= arguments.size()) {
            error = name + QStringLiteral(" needs a value");
            return std::nullopt;
        }
        return arguments[++i];
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        std::optional<QString> v;
        // Options and the file name may come in any order; only the one file name is positional.
        if (a == QLatin1String("--progdir")) {
            if (!(v = value(i, a)))
                return std::nullopt;
            o.progDir = *v;
        } else if (a == QLatin1String("--pdf-folder")) {
            if (!(v = value(i, a)))
                return std::nullopt;
            o.pdfFolder = *v;
        } else if (a == QLatin1String("--preview")) {
            if (!(v = value(i, a)))
                return std::nullopt;
            o.answers.previewImage = *v;
        } else if (a == QLatin1String("--preview-print")) {
            o.answers.previewPrint = true;
        } else if (a == QLatin1String("--hotkey")) {
            o.action = PrintToolOptions::Action::Hotkey;
        } else if (a == QLatin1String("--menu")) {
            o.action = PrintToolOptions::Action::Menu;
        } else if (a == QLatin1String("--foreground")) {
            if (!(v = value(i, a)))
                return std::nullopt;
            o.foreground = *v;
        } else if (a == QLatin1String("--press-again")) {
            o.pressAgain = true;
        } else if (a == QLatin1String("--press-again-in")) {
            if (!(v = value(i, a)))
                return std::nullopt;
            // A kind outside this list is refused here as a usage error, before anything is
            // printed.
            static const QStringList kinds{"count", "choice", "preview", "prompt", "login",
                                           "warning", "question", "information", "error"};
            if (!kinds.contains(*v)) {
                error = QStringLiteral("--press-again-in takes one of ") + kinds.join(QStringLiteral(", "));
                return std::nullopt;
            }
            // --press-again-in implies --press-again, so the plain flag is not needed alongside
            // it.
            o.pressAgain = true;
            o.answers.pressAgainIn = *v;
        } else if (a == QLatin1String("--then")) {
            if (!(v = value(i, a)))
                return std::nullopt;
            // The action is looked up by its exact lower-case word. Each --then appends, so
            // "--then print --then preview" runs both after the main action, in that order.
            static const QHash<QString, PrintToolOptions::Action> actions{
                {QStringLiteral("print"), PrintToolOptions::Action::Print},
                {QStringLiteral("preview"), PrintToolOptions::Action::Preview},
                {QStringLiteral("hotkey"), PrintToolOptions::Action::Hotkey},
                {QStringLiteral("menu"), PrintToolOptions::Action::Menu}};
            if (!actions.contains(*v)) {
                error = QStringLiteral("--then takes print, preview, hotkey or menu");
                return std::nullopt;
            }
            o.then.append(actions.value(*v));
        } else if (a == QLatin1String("--press-file")) {
            if (!(v = value(i, a)))
                return std::nullopt;
            o.pressFile = *v;
        } else if (a == QLatin1String("--count")) {
            if (!(v = value(i, a)))
                return std::nullopt;
            // Each comma-separated part is trimmed and parsed on its own, so "2, 3" gives the
            // answers 2 and 3. A part that is not a whole number, such as "x" or the empty part in
            // "2,", fails the whole option. A second --count adds to the earlier answers.
            for (const QString& part : v->split(QLatin1Char(','))) {
                bool ok = false;
                const int n = part.trimmed().toInt(&ok);
                if (!ok) {
                    error = QStringLiteral("--count takes whole numbers: ") + *v;
                    return std::nullopt;
                }
                o.answers.counts.append(n);
            }
        } else if (a == QLatin1String("--tick")) {
            if (!(v = value(i, a)))
                return std::nullopt;
            o.answers.tick = *v;
        } else if (a == QLatin1String("--cancel-choice")) {
            o.answers.cancelChoice = true;
        } else if (a == QLatin1String("--prompt")) {
            if (!(v = value(i, a)))
                return std::nullopt;
            o.answers.prompts.append(*v);
        } else if (a == QLatin1String("--yes")) {
            o.answers.yes = true;
        } else if (a == QLatin1String("--no")) {
            o.answers.yes = false;
        } else if (a == QLatin1String("--login")) {
            if (!(v = value(i, a)))
                return std::nullopt;
            // Parts missing from the end stay unset: "--login A,bob" gives the user bob and no
            // password, and "--login A" leaves both unset.
            o.loginArguments = v->split(QLatin1Char(','));
            // The login dialog, should it open, is answered with them.
            o.answers.loginUser = o.loginArguments.size() > 1 ? std::optional(o.loginArguments[1]) : std::nullopt;
            o.answers.loginPassword = o.loginArguments.size() > 2 ? std::optional(o.loginArguments[2]) : std::nullopt;
        } else if (a.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("unknown option ") + a;
            return std::nullopt;
        } else if (o.document.isEmpty()) {
            o.document = a;
        } else {
            error = QStringLiteral("only one file can be printed: ") + a;
            return std::nullopt;
        }
    }
    // Checked only after all arguments are read, so the file may come before or after the options.
    if (o.document.isEmpty()) {
        error = QStringLiteral("no file given");
        return std::nullopt;
    }
    // A picture asked for without a hot-key action means a preview.
    if (!o.answers.previewImage.isEmpty() && o.action == PrintToolOptions::Action::Print)
        o.action = PrintToolOptions::Action::Preview;
    // A relative folder is resolved against the current directory. The trailing slash is added
    // because the rest of the tool expects one: "prog", run from /home/u, becomes "/home/u/prog/".
    o.progDir = QDir(o.progDir).absolutePath();
    if (!o.progDir.endsWith(QLatin1Char('/')))
        o.progDir += QLatin1Char('/');
    // Both files resolve against the current directory, not against the program folder. This keeps
    // them valid whatever the program later takes as its working folder.
    o.document = QDir(QDir::currentPath()).absoluteFilePath(o.document);
    if (!o.pressFile.isEmpty())
        o.pressFile = QDir(QDir::currentPath()).absoluteFilePath(o.pressFile);
    return o;
}
