#pragma once
// Document windows without a main window, for headless runs (the
// command-line printer, tests): it opens label, label-job and
// appointment-job files as the main window does, owns what it opens, finds
// a window by its file as GetLabel does, and answers the job windows'
// questions without a user (the open dialog is cancelled, errors go to the
// event log).

#include "label/jobs/documenthost.h"

#include <memory>
#include <vector>

class LabelPrinting;
class LabelWindowDialogs;
class LabelWindowHost;

class HeadlessDocuments : public DocumentHost, public JobDialogs {
public:
    HeadlessDocuments(LabelWindowHost& host, LabelWindowDialogs& dialogs);
    ~HeadlessDocuments() override;
    HeadlessDocuments(const HeadlessDocuments&) = delete;
    HeadlessDocuments& operator=(const HeadlessDocuments&) = delete;

    // The printing services every window opened from now on gets.
    void SetPrinting(LabelPrinting* printing) { printing_ = printing; }

    // A new window of the kind (0 label, 1 label job, 2 appointment job),
    // captioned with the file's name and loaded from it when it exists.
    // Reading errors reach the caller, and the window is gone.
    TMDILabel* OpenDocument(const QString& fileName, int kind);
    // A window made elsewhere that lookups find as well (not owned).
    void Adopt(TMDILabel* window);
    // Closes the owned windows of the kind, newest first.
    void CloseWindows(int kind);
    // The open windows in the order they came.
    const std::vector<TMDILabel*>& Windows() const { return windows_; }

    TMDILabel* GetLabel(const QString& fileName, bool openIfMissing) override;
    void BringToFront(TMDILabel* window) override;
    bool ExecuteOpenDialog(QString& fileName, const QString& defaultExt, const QString& filter) override;
    void ShowError(const QString& message) override;

private:
    LabelWindowHost& host_;
    LabelWindowDialogs& dialogs_;
    LabelPrinting* printing_ = nullptr;
    std::vector<TMDILabel*> windows_;
    std::vector<std::unique_ptr<TMDILabel>> owned_;
};

// A document file opened by its extension into a window of its own, for a
// program without a main window. A job's window owns the windows its lines
// open, and gives them its printing services as they open.
// Exception for an extension that names no document kind.
std::unique_ptr<TMDILabel> OpenHeadlessDocument(LabelWindowHost& host, LabelWindowDialogs& dialogs,
                                                const QString& fileName);
