/*
 * Answers the main window's dialogs with Qt's own, and converts filters from the
 * "Description|patterns|..." form to Qt's ";;"-separated one. OpenFile and SaveFile run a file
 * dialog and write into fileName only when a file was chosen; the message boxes take the
 * application name as their title.
 */
#include "app/maindialogs.h"

#include "label/ui/stringeditor.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

QString QtFilter(const QString& vclFilter)
{
    const QStringList parts = vclFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in description and pattern pairs; an odd last part with no pattern after it
    // is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // ";"-joined patterns become space-separated, the form Qt reads: "Labels|*.lbl;*.lbx"
        // gives "Labels (*.lbl *.lbx)".
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the brackets of the description.
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (%1)").arg(patterns);
        else
            description = description.left(description.indexOf(QLatin1Char('('))) + QStringLiteral("(%1)").arg(patterns);
        filters << description;
    }
    return filters.join(QStringLiteral(";;"));
}

QString WithDefaultExtension(const QString& fileName, const QString& defaultExt)
{
    // "Newlabel1" with "lbl" gives "Newlabel1.lbl", while "a.txt" and an empty name come back
    // unchanged.
    if (fileName.isEmpty() || defaultExt.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + defaultExt;
}

bool QtMainDialogs::OpenFile(QString& fileName, const QString& defaultExt, const QString& filter,
                             const QString& folder)
{
    Q_UNUSED(defaultExt);
    const QString chosen = QFileDialog::getOpenFileName(parent_, QString(), folder, QtFilter(filter));
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

bool QtMainDialogs::SaveFile(QString& fileName, const QString& defaultExt, const QString& filter,
                             const QString& folder)
{
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QtFilter(filter));
    dialog.setDefaultSuffix(defaultExt);
    // A new document's name ("Newlabel1") has no folder: it would start
    // wherever the program was started from.
    if (!QFileInfo(fileName).isAbsolute() && !folder.isEmpty())
        dialog.setDirectory(folder);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The default extension is added again here, for a name the dialog returned without one.
    fileName = WithDefaultExtension(dialog.selectedFiles().first(), defaultExt);
    return true;
}

MainDialogs::Answer QtMainDialogs::AskYesNoCancel(const QString& message)
{
    const auto button = QMessageBox::question(parent_, QApplication::applicationName(), message,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Yes);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    if (button == QMessageBox::No)
        return Answer::No;
    // Any other result counts as Cancel.
    return Answer::Cancel;
}

bool QtMainDialogs::EditText(QStringList& lines)
{
    TfrmStringeditor editor(parent_);
    editor.SetStrings(lines);
    if (editor.exec() != QDialog::Accepted)
        return false;
    // On Cancel the lines are left as they were.
    lines = editor.GetStrings();
    return true;
}

void QtMainDialogs::ShowError(const QString& message)
{
    QMessageBox::critical(parent_, QApplication::applicationName(), message);
}
