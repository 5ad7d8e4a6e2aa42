#pragma once
// "Check for new version": made once at start-up after the settings, never
// shown. It checks the maker's server at start when the settings ask for it,
// and runs the update wizard (from the main window's command, or after Yes
// to its question). A finished download ends the program and leaves the
// replacing of its files to the updater "stavora-update", which starts it
// again.

#include "app/update/webupdate.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWizard;
class UpdateWizard;

class Twuform : public QObject {
    Q_OBJECT
public:
    static const QString NewVersionQuestion;
    static const QString RestartQuestion;
    static const QString NoNewVersion;

    struct Hooks {
        // The installation as it is now (the clinical type can change with
        // a new binding).
        std::function<UpdateContext()> context;
        // A question with Yes and No; true for Yes.
        std::function<bool(const QString&)> confirm;
        // An information box.
        std::function<void(const QString&)> inform;
        // Starts the updater with its arguments; false when it cannot.
        std::function<bool(const QStringList&)> startUpdater;
        // Ends the program in its orderly way; false when it stays (an open
        // document's owner chose to keep it).
        std::function<bool()> closeProgram;
        // Shows the wizard modally (tests drive it themselves).
        std::function<void(QWizard&)> runWizard;
        // The wizard's own log of its steps (none when empty).
        std::function<void(const QString&)> log;
    };

    // A log that appends time-stamped lines to a text file.
    static std::function<void(const QString&)> FileLog(const QString& path);

    // Checks at once when autoCheck is on. Started again by the updater
    // after a failed install (STAVORA_UPDATE_FAILED), it shows the reason.
    Twuform(Hooks hooks, bool autoCheck, QObject* parent = nullptr);
    ~Twuform() override;

    // The check at start: a newer version asks the question; finding
    // nothing, or no answer from the server, shows nothing.
    void Checkversioninfo();
    // The wizard: checks, shows what is new, downloads, verifies, installs.
    void RunWizard();

    WebUpdate& webUpdate() { return *web_; }

    // The status boxes: 4 "No new version available"; 2 the text and
    // "\rUpdate discontinued"; other codes show nothing.
    void Status(int code, const QString& text);
    // The success step: asks to shut down, ends the program and hands the
    // package to the updater. False when the user said No, the program did
    // not close or the updater could not start (the reason is shown).
    bool Install(const QStringList& packages, const UpdateInfo& info);
    // One line in the wizard's log.
    void Log(const QString& line) const;

private:
    Hooks hooks_;
    WebUpdate* web_;
};
