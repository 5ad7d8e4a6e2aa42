#pragma once
// What label-render stands in for behind the field tokens: variables from the
// command line, no clinical system. The patient and appointments are read
// from documents into the snapshot the engine draws from. The shell behind
// the label window is the headless host.

#include "label/standalonehost.h"

#include <QHash>
#include <QTextStream>

class RenderFieldHost : public StandaloneFieldHost {
public:
    // LVAR1..3, SVAR1..3 and PVAR1..3 by name.
    QHash<QString, QString> variables;

    QString fixedVariable(const QString& name) const override { return variables.value(name.toUpper()); }
    QString ResolvePromptVariable(TEFieldtype kind, const QString&) override
    {
        return variables.value(fieldTypeName(kind).toUpper());
    }
    QString WindowsUserName() override { return qEnvironmentVariable("USER"); }
    void EventLog(const QString& message) override { QTextStream(stderr) << "log: " << message << '\n'; }
};
