#pragma once
// Opening a document file by its extension into a document window, as the
// main window does. Label files (".lbl") open here; the job kinds join
// through RegisterDocumentOpener when their document classes exist.

#include <QString>

#include <functional>
#include <memory>

class LabelPrinting;
class LabelWindowDialogs;
class LabelWindowHost;
class TMDILabel;

using DocumentOpener = std::function<std::unique_ptr<TMDILabel>(LabelWindowHost&, LabelWindowDialogs&,
                                                                 const QString& fileName)>;

// extension without the dot, compared as written ("lbl", "lbj", "lba").
void RegisterDocumentOpener(const QString& extension, DocumentOpener opener);

// The window of the file, loaded; raises when the file cannot be read, and
// Exception for an extension no opener serves.
std::unique_ptr<TMDILabel> OpenDocument(LabelWindowHost& host, LabelWindowDialogs& dialogs, const QString& fileName);
