#pragma once
// "Event Log": the current log in plain text, with Print, Send Log (the
// user's mail program, addressed to support, with the log and the settings
// file attached) and Clear Log. Made first of all the windows at start-up,
// which moves the older logs up one generation; shown by "View event log".

#include <QDialog>
#include <QString>

#include <functional>

class ErrorReporter;
class EventLog;
class Printer;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TViewlog : public QDialog {
    Q_OBJECT
public:
    static const QString SendQuestion;
    static const QStringList SupportMailboxes;

    struct Hooks {
        // A warning with Yes and No; true for Yes.
        std::function<bool(const QString&)> confirm;
        // The printer the log is printed on.
        std::function<Printer&()> printer;
        // Leave the generations as they are: another copy of the program
        // is running and writing the current log.
        bool keepGenerations = false;
    };

    // Rotates the log's generations (unless kept) and reads "Auto Logging". errors shows
    // and logs what goes wrong in Print, Send Log and Clear Log.
    TViewlog(EventLog& log, ErrorReporter& errors, Hooks hooks, QWidget* parent = nullptr);

    // The lines the viewer shows, read afresh.
    void reload();
    QStringList shownLines() const;

    void Print();
    void SendLog();
    void ClearLog();

    QPlainTextEdit* LogMemo = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnSendLog = nullptr;
    QPushButton* btnClearLog = nullptr;
    QCheckBox* cbAutolog = nullptr; // hidden

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void report(const QString& why);

    EventLog& log_;
    ErrorReporter& errors_;
    Hooks hooks_;
};
