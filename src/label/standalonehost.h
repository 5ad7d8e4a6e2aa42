#pragma once
// The hosts of a program with no clinical system behind it (the design
// surface's sample values, label-render, tests): nothing logged in, the
// settings' defaults, no prompt answers, values standing for themselves.
// Users override what they give.

#include "label/fieldhost.h"
#include "label/printing/printhost.h"
#include "platform/exception.h"

// What the field tokens see.
class StandaloneFieldHost : public FieldHost {
public:
    void EventLog(const QString&) override {}

    bool hasClinicalInterface() const override { return false; }
    QVariant GetCurrentUserID() override { return {}; }

    bool separate_sites() const override { return false; }
    int DefaultHKaction() const override { return 0; }
    bool ReasonAllowed(const QString&) override { return true; }
    bool suppressampm() const override { return false; }
    bool enforcereasonlookup() const override { return false; }
    QString fixedVariable(const QString&) const override { return {}; }
    QString AliasLookup(const QString& value, const QString&, bool) override { return value; }

    QString ResolvePromptVariable(TEFieldtype, const QString&) override { return {}; }
    void ClearPromptValuesForPrint() override {}
    bool HotkeyScopeAllows() override { return false; }
    // Nobody to show it to: it goes to the log.
    void RaiseAndReport(const QString& text) override { EventLog(text); }

    QString WindowsUserName() override { return {}; }
};

// The printing road's host too: the clinical reads fail as with no
// interface bound.
class StandaloneHost : public PrintHost, public StandaloneFieldHost {
public:
    bool EnsureClinicalLogin(bool) override { return false; }
    bool DoClinicalLogin() const override { return false; }
    bool ClinicalLoggedIn() const override { return false; }
    int CSType() const override { return 0; }
    qint32 GetPatientID() override { throw noClinicalInterface(); }
    QString GetPatientfromID(qint32) override { throw noClinicalInterface(); }
    QString GetAppts(qint32, qint16) override { throw noClinicalInterface(); }

private:
    static Exception noClinicalInterface()
    {
        return Exception(QStringLiteral("The clinical interface is not available"));
    }
};
