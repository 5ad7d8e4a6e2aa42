#pragma once
// What label-render stands in for: the shell behind a label window (program
// folder, registered classes, printer set-up, an event log on standard
// error) and behind the field tokens (the patient and appointments read from
// documents, variables from the command line, no clinical system).

#include "label/document/labelhost.h"
#include "label/fieldhost.h"
#include "label/stream/classregistry.h"
#include "lib1/appointments.h"
#include "lib1/patient.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QHash>
#include <QTextStream>

class RenderWindowHost : public LabelWindowHost {
public:
    RenderWindowHost(QString setupDir, PrinterSetup& setup) : setupDir_(std::move(setupDir)), setup_(setup) {}

    ComponentClassRegistry classes;

    QString ProgDir() const override { return setupDir_; }
    const ComponentClassRegistry& Classes() const override { return classes; }
    PrinterSetup* PrinterSetupComponent() override { return &setup_; }
    void EventLog(const QString& line) override { QTextStream(stderr) << "log: " << line << '\n'; }
    void UpdateUi() override {}
    void ShowInInspector(QObject*) override {}
    bool InspectorEditing() const override { return false; }
    int ShortCutForFile(const QString&) override { return 0; }
    QString ShortCutCaptionForFile(const QString&) override { return {}; }
    void RenameHotkeyFile(const QString&, const QString&) override {}
    void AddRecentFile(const QString&) override {}

private:
    QString setupDir_;
    PrinterSetup& setup_;
};

// Nothing is asked while a file is only read and drawn.
class NoDialogs : public LabelWindowDialogs {
public:
    bool ExecuteSaveDialog(QString&, const QString&, const QString&) override { return false; }
    Answer AskYesNoCancel(const QString&) override { return Answer::Cancel; }
    bool ExecuteTextEditor(QStringList&) override { return false; }
};

class RenderFieldHost : public FieldHost {
public:
    TPatient patientRecord;
    TAppointments appointmentList;
    // LVAR1..3, SVAR1..3 and PVAR1..3 by name.
    QHash<QString, QString> variables;

    TPatient& patient() override { return patientRecord; }
    TAppointments& appointments() override { return appointmentList; }
    bool suppressampm() const override { return false; }
    bool enforcereasonlookup() const override { return false; }
    QString fixedVariable(const QString& name) const override { return variables.value(name.toUpper()); }
    // No alias table: a value stands for itself.
    QString AliasLookup(const QString& value, const QString&, bool) override { return value; }
    QString ResolvePromptVariable(TEFieldtype kind, const QString&) override
    {
        return variables.value(fieldTypeName(kind).toUpper());
    }
    bool hasClinicalInterface() const override { return false; }
    QVariant GetCurrentUserID() override { return {}; }
    QString WindowsUserName() override { return qEnvironmentVariable("USER"); }
    void EventLog(const QString& message) override { QTextStream(stderr) << "log: " << message << '\n'; }
};
