#pragma once
// The field host of a program with no clinical system behind it (the design
// surface's sample values, label-render, tests): nothing logged in, the
// settings' defaults, no prompt answers, values standing for themselves.
// Users override what they give.

#include "label/fieldhost.h"
#include "platform/exception.h"

class StandaloneFieldHost : public FieldHost {
public:
    void EventLog(const QString&) override {}

    bool EnsureClinicalLogin(bool) override { return false; }
    bool DoClinicalLogin() const override { return false; }
    bool ClinicalLoggedIn() const override { return false; }
    int CSType() const override { return 0; }
    bool hasClinicalInterface() const override { return false; }
    qint32 GetPatientID() override { throw noClinicalInterface(); }
    QString GetPatientfromID(qint32) override { throw noClinicalInterface(); }
    QString GetAppts(qint32, qint16) override { throw noClinicalInterface(); }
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

private:
    static Exception noClinicalInterface()
    {
        return Exception(QStringLiteral("The clinical interface is not available"));
    }
};
