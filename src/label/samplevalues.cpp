#include "label/samplevalues.h"

SampleFieldHost::SampleFieldHost()
{
    patient_.SetID(QVariant(100001));
    patient_.SetTitle(QStringLiteral("Mrs"));
    patient_.SetForename(QStringLiteral("Eleanor"));
    patient_.SetSurname(QStringLiteral("Quenby-Hartle"));
    patient_.SetSex(QStringLiteral("F"));
    patient_.SetDOB(QStringLiteral("14/03/1952"));
    patient_.SetNHSNo(QStringLiteral("4010232137"));
    patient_.SetAddress1(QStringLiteral("12 Chapel Row"));
    patient_.SetAddress2(QStringLiteral("Headingley"));
    patient_.SetAddress3(QStringLiteral("Leeds"));
    patient_.SetAddress4(QStringLiteral("West Yorkshire"));
    patient_.SetPostcode(QStringLiteral("LS6 1AA"));
    patient_.SetTelNo(QStringLiteral("0113 496 0000"));
    appointments_.SetPatientname(QStringLiteral("Quenby-Hartle, Eleanor"));
    appointments_.SetNHSNo(QStringLiteral("4010232137"));
}

QString SampleFieldHost::fixedVariable(const QString& name) const
{
    return name;
}
