/*
 * A gtest fixture that builds a main window over a temporary program folder, with a scoped com.ini
 * registry, a user registry file of its own, scripted dialogs and a message recorder. Members are
 * built in declaration order: folder, scoped registry, services, dialogs, recorder, then the form,
 * which takes the services, the dialogs' address and the registry path. The constructor routes
 * reported errors to the recorder, rotates the log and only then runs FormCreate and shows the
 * window. Helpers copy a fixture label, write job files, run deferred deletes and read back
 * captions and log messages.
 */
#pragma once
// A main window over a throw-away program folder: no clinical bridge, the
// built-in PDF printer only, a registry file of its own and dialogs that
// answer from a script.

#include "app/core/appservices.h"
#include "app/mru/adpmru.h"
#include "app/mainform.h"
#include "app/messages.h"
#include "com_test_registry.h"
#include "qstring_printer.h"
#include "label/document/mdilabel.h"
#include "temp_prog_dir.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QToolBar>
#include <QMdiArea>
#include <QTest>

#include <deque>
#include <gtest/gtest.h>
#include <memory>

class ScriptedDialogs : public MainDialogs {
public:
    std::deque<QString> openAnswers; // empty text: cancel
    std::deque<Answer> questions;
    QStringList asked;
    QStringList errors;
    QStringList saveFolders;

    // Answers are taken from the front. An empty answer is popped and means cancel; once the queue
    // is empty, every call returns false without changing fileName.
    bool OpenFile(QString& fileName, const QString&, const QString&, const QString&) override
    {
        if (openAnswers.empty() || openAnswers.front().isEmpty()) {
            if (!openAnswers.empty())
                openAnswers.pop_front();
            return false;
        }
        fileName = openAnswers.front();
        openAnswers.pop_front();
        return true;
    }
    bool SaveFile(QString& fileName, const QString&, const QString&, const QString& folder) override
    {
        // Each save dialog records the folder it was offered and then takes the next answer from
        // the same queue as the open dialog.
        saveFolders << folder;
        return OpenFile(fileName, {}, {}, {});
    }
    Answer AskYesNoCancel(const QString& message) override
    {
        asked << message;
        // When the scripted answers run out, every question is answered No.
        if (questions.empty())
            return Answer::No;
        const Answer a = questions.front();
        questions.pop_front();
        return a;
    }
    bool EditText(QStringList&) override { return false; }
    void ShowError(const QString& message) override { errors << message; }
};

class NotedMessages : public MessageUi {
public:
    QStringList shown;
    void ShowErrorBox(const QString& caption, const QString& message) override
    {
        // Error boxes are recorded as "caption: message", the form the error guard test compares.
        shown << caption + QStringLiteral(": ") + message;
    }
    void ShowMessage(const QString& message) override { shown << message; }
    void ShowTopMostMessage(const QString& message) override { shown << message; }
};

class MainFormTest : public ::testing::Test {
protected:
    MainFormTest()
        : comRegistry_(dir.filePath(QStringLiteral("com.ini"))),
          services(options(dir)),
          main(std::make_unique<TMainForm>(services, &dialogs, dir.filePath(QStringLiteral("user-registry.ini"))))
    {
        services.errors.setUi(&messages);
        services.log.Rotate();
        main->FormCreate({}, nullptr);
        // Without this, closing the last window during a test could end the application.
        QApplication::setQuitOnLastWindowClosed(false);
        main->resize(1000, 700);
        main->show();
    }
    // The form is destroyed first, while the services and dialogs it refers to still exist.
    ~MainFormTest() override { main.reset(); }

    static AppServicesOptions options(const TempProgDir& d)
    {
        AppServicesOptions o;
        o.progDir = d.progDir();
        o.printers.systemPrinters = false;
        o.printers.pdfFolder = d.filePath(QStringLiteral("pdf"));
        // The creator always throws, so every attempt to make the interface object fails with this
        // error.
        o.creator = []() -> ComPtr<IDTUI> { throw Exception(QStringLiteral("Class not registered")); };
        return o;
    }

    QString labelFile(const QString& name)
    {
        return dir.copyFixture(QStringLiteral("print/patient.lbl"), name);
    }
    QString jobFile(const QString& name, const QStringList& labels)
    {
        // A job file is one label path per CRLF line, ending with a "None" line.
        QByteArray text;
        for (const QString& l : labels)
            text += l.toUtf8() + "\r\n";
        text += "None\r\n";
        return dir.writeFile(name, text);
    }
    // Lets windows closed during the test go.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    QStringList captions() const
    {
        QStringList result;
        for (TMDILabel* d : main->Documents())
            result << d->Caption().trimmed(); // the caption ends in blanks and the hot key
        return result;
    }
    QStringList logLines() const
    {
        QStringList lines;
        for (const QString& l : services.log.ReadLines())
            lines << l.mid(l.indexOf(QStringLiteral(" - ")) + 3);
        return lines;
    }

    TempProgDir dir;
    ScopedComRegistry comRegistry_;
    AppServices services;
    ScriptedDialogs dialogs;
    NotedMessages messages;
    std::unique_ptr<TMainForm> main;
};
