#pragma once
// A label job: a document window whose content is a list of label files
// printed one after another as one task, kept in a ".lbj" file. It shows
// the list in place of a design surface, whose designer stays off. The
// appointment job (TApptJob) derives from it.

#include "label/document/mdilabel.h"

#include <QPointer>
#include <QStringList>

class DocumentHost;
class JobDialogs;
class QIODevice;
class TListBox;

class TMDIJob : public TMDILabel {
    Q_OBJECT

public:
    // The window's limits while the user sizes it.
    static constexpr int MinWidth = 400;
    static constexpr int MaxWidth = 408;
    static constexpr int MinHeight = 293;
    static constexpr int MaxHeight = 304;

    // A window as its creation leaves it: kind 1, hot-key action print, an
    // empty list.
    TMDIJob(LabelWindowHost& host, LabelWindowDialogs& dialogs, DocumentHost& documents, JobDialogs& jobDialogs,
            QObject* parent = nullptr, const QString& templateName = QStringLiteral("MDIJob"));
    ~TMDIJob() override;

    // What the description above the list says.
    virtual QString DescriptionTitle() const { return QStringLiteral("Label Job"); }
    virtual QStringList DescriptionText() const
    {
        return {QStringLiteral("Labels in the list below will be printed in sequence as a single task")};
    }

    // ---- the list ----------------------------------------------------------
    // The list the window shows (ListBox1): its lines and the selected line.
    TListBox& ListBox1() const { return *listBox_; }
    QStringList Lines() const;
    int ItemIndex() const;
    void SetItemIndex(int index);

    // ---- the job file ------------------------------------------------------
    // The list := the stream's lines without the last (the hot-key line);
    // then unmodified.
    void LoadJob(QIODevice& stream);
    // Opens FileName := fileName and loads it (EFOpenError when it cannot be
    // read).
    void LoadJobFile(const QString& fileName);
    // Writes the list and the hot-key line (asks for a name when it has none).
    void SaveLabel() override;

    // ---- list editing (the toolbar and the list's double click) ------------
    // The open dialog; the chosen label becomes the last line.
    virtual void AddLabel();
    // Deletes the selected line; marks the window modified either way.
    void RemoveLabel();
    void MoveUp();
    void MoveDown();
    // A copy of the selected line above it; the selection stays on the
    // copied line.
    void Duplicate();
    // Finds or opens the selected line's label and brings it to the front.
    void LoadCurrentLabel();
    // Finds or opens every line's label.
    void LoadAllLabels();

    // Prints every line's label with its own data, in list order.
    void PrintLabel() override;

    // The close question; an error on the way never closes the window unsaved.
    bool FormCloseQuery() override;
    // The property panel shows the job; the designer is left alone.
    void FormActivate() override;

protected:
    // Marks the job as printing for the life of the guard: a job that lists
    // itself, directly or through another job, is not printed again inside
    // its own print.
    class PrintingGuard {
    public:
        explicit PrintingGuard(TMDIJob& job) : job_(job) { job_.jobPrinting_ = true; }
        ~PrintingGuard() { job_.jobPrinting_ = false; }
        PrintingGuard(const PrintingGuard&) = delete;
        PrintingGuard& operator=(const PrintingGuard&) = delete;

    private:
        TMDIJob& job_;
    };
    // False, after an event-log line, when this job is printing already.
    bool MayStartJobPrint();
    // Whether the window is a job whose print is under way.
    static bool IsJobPrinting(const TMDILabel* window);

    // The window of a label file, found or opened; one that has no printing
    // services yet prints with the job's.
    TMDILabel* OpenLabel(const QString& path);
    // The window of a label the job prints: found, or opened from its file.
    // A label that is not there, or cannot be read, is reported as not
    // printed (naming the file and the reason) and gives none.
    TMDILabel* OpenLabelToPrint(const QString& path);
    // Replaces the lines and selects `index` (-1 none).
    void SetLines(const QStringList& lines, int index);
    void EventLog(const QString& line);
    DocumentHost& documents() { return documents_; }
    JobDialogs& jobDialogs() { return jobDialogs_; }

private:
    // The windows of the list's labels that may print as part of this job
    // (named `job` in the failures); `kinds` gains the field kinds they show.
    QList<QPointer<TMDILabel>> labelsToPrint(const QString& job, quint16& kinds);

    DocumentHost& documents_;
    JobDialogs& jobDialogs_;
    TListBox* listBox_ = nullptr;
    bool jobPrinting_ = false;
};
