#pragma once
// Sample values for the field tokens, so the design surface can draw a
// label's barcodes as the real symbols they print as. A made-up patient of
// typical lengths (a valid NHS number, a two-part surname, a five-line
// address); nothing is fetched, logged or asked.

#include "label/fields.h"
#include "label/standalonehost.h"

class SampleFieldHost : public StandaloneFieldHost {
public:
    QString fixedVariable(const QString& name) const override { return name; }
    QString ResolvePromptVariable(TEFieldtype, const QString&) override { return QStringLiteral("Sample"); }
    QString WindowsUserName() override { return QStringLiteral("user"); }
};

// A field engine over the sample values.
class SampleFields {
public:
    SampleFields();
    FieldEngine& engine() { return engine_; }

private:
    SampleFieldHost host_;
    PrintSnapshot sample_;
    FieldEngine engine_{host_, sample_};
};
