#pragma once
// How the program tells the user and the event log about an error.
//
// Three roads: errors the program reports itself (ReportException and
// RaiseAndReport: an error box and "### <class> ###  <message>"), errors that
// nobody caught (HandleApplicationException: an error box and
// "**ERROR** <message>"), and errors before the main window exists (only the
// box). The windows themselves sit behind MessageUi so that the logic runs
// headless and tests can script the user.

#include <QString>
#include <QStringList>

#include <exception>

class EventLog;

// The message windows the shell shows. The widget layer implements them.
class MessageUi {
public:
    virtual ~MessageUi() = default;

    // The standard error box: the caption, a stop icon, the message, OK.
    virtual void ShowErrorBox(const QString& caption, const QString& message) = 0;
    // A plain message box with OK.
    virtual void ShowMessage(const QString& message) = 0;
    // The "Information" window: top-most, owned by the desktop, modal, made
    // for this one message and freed afterwards, so that it shows above the
    // clinical system while a hot key prints.
    virtual void ShowTopMostMessage(const QString& message) = 0;
    // The same window without waiting: it stays above every program until
    // the user closes it, while the caller goes on and the program in front
    // keeps the keyboard. Where there is no such window, the message as above.
    virtual void ShowTopMostNotice(const QString& message) { ShowTopMostMessage(message); }
};

// The class name a log line shows for an error: our own exceptions carry it;
// anything else counts as a general "Exception".
QString ExceptionClassName(const std::exception& error);
// The error's message text.
QString ExceptionMessage(const std::exception& error);

class ErrorReporter {
public:
    static const QString DefaultTitle; // "Stavora"

    // log may be null until the main window installs the handler; the user
    // interface may be set later (null: nothing is shown).
    explicit ErrorReporter(EventLog* log = nullptr, MessageUi* ui = nullptr,
                           QString applicationTitle = DefaultTitle);

    void setEventLog(EventLog* log) { log_ = log; }
    void setUi(MessageUi* ui) { ui_ = ui; }
    MessageUi* ui() const { return ui_; }
    const QString& applicationTitle() const { return title_; }
    void setApplicationTitle(const QString& title) { title_ = title; }

    // The application-wide handler: the error box, then "**ERROR** " and the
    // message. It never raises: when the log line cannot be written, the box
    // has still told the user.
    void HandleApplicationException(const std::exception& error);
    // For a catch (...) block around a handler: hands whatever is in flight
    // to HandleApplicationException.
    void HandleCurrentException();

    // The error box, then "### <class> ###  <message>". Never raises, not
    // even when the log line cannot be written.
    void ReportException(const std::exception& error);
    // Reports a general error with the text at once; the caller goes on.
    void RaiseAndReport(const QString& text);

    // Before the main window exists errors get the box only.
    void ShowStartupError(const std::exception& error);

    // While held (a hot key's road runs, its keys released) no box waits
    // for the user: log lines are written at once and the messages kept.
    // The last release shows each kept message as a top-most notice, which
    // waits for nobody. Holds nest.
    void HoldBoxes() { ++holds_; }
    void ReleaseBoxes();
    bool Holding() const { return holds_ > 0; }
    // Keeps a message of another window for the release; false (nothing
    // kept) when boxes are not held.
    bool HoldMessage(const QString& message);

private:
    void showBox(const QString& message);

    EventLog* log_;
    MessageUi* ui_;
    QString title_;
    int holds_ = 0;
    QStringList held_;
};
