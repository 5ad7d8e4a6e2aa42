#pragma once
// What the job windows need of the main window, and of the user, to work on
// their lists: finding the window that shows a label file or opening it, and
// bringing a window to the front; the open dialog and the error box. The
// shell implements them over its MDI area and its dialogs; tests script them.
//
// FindOrOpenDocument is the lookup every implementation shares, so that the
// main window and the tests find and open documents by the same rules.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class LabelWindowDialogs;
class LabelWindowHost;
class TMDILabel;

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // The open document window whose FileName is exactly `fileName` (letter
    // case counts); when there is none and `openIfMissing` is set, the file
    // opened in a new window by its extension (see DocumentKindOfFile). A
    // missing file gives a new, empty window of that kind. No window for any
    // other extension. Errors reading the file reach the caller.
    virtual TMDILabel* GetLabel(const QString& fileName, bool openIfMissing) = 0;
    // Brings the window in front of the other document windows.
    virtual void BringToFront(TMDILabel* window) = 0;
};

class JobDialogs {
public:
    virtual ~JobDialogs() = default;

    // The open dialog with its default extension and filter
    // ("Stavora Files (*.lbl)|*.lbl"); false when cancelled.
    virtual bool ExecuteOpenDialog(QString& fileName, const QString& defaultExt, const QString& filter) = 0;
    // An error message with an OK button.
    virtual void ShowError(const QString& message) = 0;
};

// The document kind a file opens as, by its extension compared with letter
// case: ".lbl" 0 (label), ".lbj" 1 (label job), ".lba" 2 (appointment job);
// -1 for anything else.
int DocumentKindOfFile(const QString& fileName);

// The lookup behind GetLabel, with its event-log lines: the first of
// `windows` whose FileName equals `fileName` exactly, else (when asked to)
// what `open` makes of the file for its kind; `open` is not called for a
// file of no known kind. Errors of `open` reach the caller.
TMDILabel* FindOrOpenDocument(const QString& fileName, bool openIfMissing, const std::vector<TMDILabel*>& windows,
                              const std::function<void(const QString&)>& eventLog,
                              const std::function<TMDILabel*(const QString& fileName, int kind)>& open);

// The one place a document window is made by its kind: a new, empty window of
// `kind` (0 label, 1 label job, 2 appointment job), or null for any other.
// A job window finds and opens its lines' documents through `documents`.
std::unique_ptr<TMDILabel> CreateDocument(int kind, LabelWindowHost& host, LabelWindowDialogs& dialogs,
                                          DocumentHost& documents, JobDialogs& jobDialogs);

// Reads the file into a window made by CreateDocument, as its kind reads
// files, and leaves it unmodified. Reading errors reach the caller.
void LoadDocument(TMDILabel& window, const QString& fileName);
