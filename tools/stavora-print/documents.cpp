/*
 * Maps file extensions to functions that open a document window. A table built on first use starts
 * with label files, constructed and loaded directly, and the two job kinds, opened through
 * OpenHeadlessDocument; RegisterDocumentOpener adds or replaces entries in it. OpenDocument looks
 * the suffix up exactly as written, so "LBL" finds no opener and raises Exception.
 */
#include "documents.h"

#include "label/document/mdilabel.h"
#include "label/headless/headlessdocuments.h"

#include <QFileInfo>
#include <QHash>

namespace {

QHash<QString, DocumentOpener>& openers()
{
    static QHash<QString, DocumentOpener> table{
        {QStringLiteral("lbl"),
         [](LabelWindowHost& host, LabelWindowDialogs& dialogs, const QString& fileName) {
             auto window = std::make_unique<TMDILabel>(host, dialogs);
             window->LoadFromFile(fileName);
             return window;
         }},
        // The label job (".lbj") and appointment job (".lba") windows; the
        // labels a job opens live as long as its window.
        {QStringLiteral("lbj"), OpenHeadlessDocument},
        {QStringLiteral("lba"), OpenHeadlessDocument},
    };
    return table;
}

} // namespace

void RegisterDocumentOpener(const QString& extension, DocumentOpener opener)
{
    openers().insert(extension, std::move(opener));
}

std::unique_ptr<TMDILabel> OpenDocument(LabelWindowHost& host, LabelWindowDialogs& dialogs, const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix();
    const auto it = openers().constFind(extension);
    if (it == openers().constEnd())
        throw Exception(QStringLiteral("stavora-print cannot open \"%1\" files yet").arg(extension));
    return (*it)(host, dialogs, fileName);
}
