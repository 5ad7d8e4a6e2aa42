/*
 * Holds the document rules every host shares. A file's kind comes from its extension. A lookup
 * matches the exact file name and, if asked, opens the file. CreateDocument makes an empty window
 * for a kind, and LoadDocument reads a file the way that kind reads. Hosts pass FindOrOpenDocument
 * their window list and an open callback, such as HeadlessDocuments::OpenDocument, which creates
 * and then loads.
 */
#include "label/jobs/documenthost.h"

#include "label/document/mdilabel.h"
#include "label/jobs/apjob.h"
#include "label/jobs/mdijob.h"

int DocumentKindOfFile(const QString& fileName)
{
    // Only the part after the last separator can hold the extension, so a
    // folder named "x.lbl" does not make its files labels.
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    // Only '/' counts as a separator; with none, lastIndexOf gives -1 and the whole name is kept.
    // "a.b/x" gives "x", which has no dot, so the result is -1.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return -1;
    // The comparison keeps letter case: "x.LBL" gives -1. A bare ".lbl" gives 0.
    const QString ext = name.mid(dot);
    if (ext == QLatin1String(".lbl"))
        return 0;
    if (ext == QLatin1String(".lbj"))
        return 1;
    if (ext == QLatin1String(".lba"))
        return 2;
    return -1;
}

TMDILabel* FindOrOpenDocument(const QString& fileName, bool openIfMissing, const std::vector<TMDILabel*>& windows,
                              const std::function<void(const QString&)>& eventLog,
                              const std::function<TMDILabel*(const QString& fileName, int kind)>& open)
{
    eventLog(QStringLiteral("Getting label ") + fileName);
    TMDILabel* result = nullptr;
    // Null entries are skipped, and the earliest matching window wins.
    for (TMDILabel* window : windows) {
        if (window && window->FileName() == fileName) {
            result = window;
            eventLog(QStringLiteral("Label already open"));
            break;
        }
    }
    if (!result && openIfMissing) {
        eventLog(QStringLiteral("Loading label"));
        const int kind = DocumentKindOfFile(fileName);
        // For an unknown extension, open is never called and the result stays null.
        if (kind >= 0)
            result = open(fileName, kind);
    }
    eventLog(QStringLiteral("Got label success"));
    return result;
}

std::unique_ptr<TMDILabel> CreateDocument(int kind, LabelWindowHost& host, LabelWindowDialogs& dialogs,
                                          DocumentHost& documents, JobDialogs& jobDialogs)
{
    switch (kind) {
    case 0:
        return std::make_unique<TMDILabel>(host, dialogs);
    case 1:
        return std::make_unique<TMDIJob>(host, dialogs, documents, jobDialogs);
    case 2:
        return std::make_unique<TApptJob>(host, dialogs, documents, jobDialogs);
    default:
        return nullptr;
    }
}

void LoadDocument(TMDILabel& window, const QString& fileName)
{
    if (window.Kind() == 0) {
        // Takes the label size from the printer set-up as it reads.
        window.LoadFromFile(fileName);
    } else {
        // Kinds 1 and 2 are made by CreateDocument as TMDIJob or its subclass TApptJob, so the
        // cast holds for windows made there.
        static_cast<TMDIJob&>(window).LoadJobFile(fileName);
    }
    // Reading does not count as an edit, so a freshly loaded window is not asked about unsaved
    // changes.
    window.MarkModified(false);
}
