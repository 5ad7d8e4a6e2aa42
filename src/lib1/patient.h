#pragma once
// The patient open in the clinical system: the record a bridge fills and
// writes as a Patient document, and that the main program reads back and
// formats for labels.

#include "lib1/data_layout.h"

#include <QString>
#include <QVariant>

class TPatient {
public:
    explicit TPatient(DataLayout layout = DataLayout::Current) : layout_(layout) {}
    TPatient(const TPatient&) = delete;
    TPatient& operator=(const TPatient&) = delete;

    DataLayout Layout() const { return layout_; }
    void SetLayout(DataLayout layout) { layout_ = layout; }

    const QString& Surname() const { return FSurname; }
    void SetSurname(const QString& v) { FSurname = v; }
    const QString& Forename() const { return FForename; }
    void SetForename(const QString& v) { FForename = v; }
    // The clinical system's identifier: a number, or a text as a document
    // gave it; invalid (unassigned) for a new patient.
    const QVariant& ID() const { return FID; }
    void SetID(const QVariant& v) { FID = v; }
    const QString& Sex() const { return FSex; }
    void SetSex(const QString& v) { FSex = v; }
    const QString& Address1() const { return FAddress1; }
    void SetAddress1(const QString& v) { FAddress1 = v; }
    const QString& Address2() const { return FAddress2; }
    void SetAddress2(const QString& v) { FAddress2 = v; }
    const QString& Address3() const { return FAddress3; }
    void SetAddress3(const QString& v) { FAddress3 = v; }
    const QString& Address4() const { return FAddress4; }
    void SetAddress4(const QString& v) { FAddress4 = v; }
    const QString& Address5() const { return FAddress5; }
    void SetAddress5(const QString& v) { FAddress5 = v; }
    const QString& Postcode() const { return FPostcode; }
    void SetPostcode(const QString& v) { FPostcode = v; }
    const QString& TelNo() const { return FTelNo; }
    void SetTelNo(const QString& v) { FTelNo = v; }
    const QString& MobTelNo() const { return FMobTelNo; }
    void SetMobTelNo(const QString& v) { FMobTelNo = v; }
    // Stored without blanks, shown grouped 3-3-4.
    QString GetNHSNo() const;
    void SetNHSNo(const QString& Value);
    QString NHSNo() const { return GetNHSNo(); }
    const QString& DOB() const { return FDOB; }
    void SetDOB(const QString& v) { FDOB = v; }
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& v) { FTitle = v; }
    const QString& RegDate() const { return FRegDate; }
    void SetRegDate(const QString& v) { FRegDate = v; }
    const QString& RecordsStart() const { return FRecordsStart; }
    void SetRecordsStart(const QString& v) { FRecordsStart = v; }
    const QString& PreviousName() const { return FPreviousName; }
    void SetPreviousName(const QString& v) { FPreviousName = v; }
    const QVariant& RegisteredGP() const { return FRegisteredGP; }
    void SetRegisteredGP(const QVariant& v) { FRegisteredGP = v; }
    // The usual GP, or the registered GP when no usual GP is known.
    QVariant GetUsualGP() const;
    QVariant UsualGP() const { return GetUsualGP(); }
    void SetUsualGP(const QVariant& v) { FUsualGP = v; }

    // Empties every text, sets ID to 0 and both GPs to the empty text, and
    // forgets the last document read.
    void Clear();

    // "Title Forename Surname", blanks kept where parts are empty.
    QString GetFullname() const;
    QString FullName() const { return GetFullname(); }
    // Address lines and postcode, each non-empty one, joined by CR LF.
    QString GetShortAddress() const;
    QString ShortAddress() const { return GetShortAddress(); }
    // The same joined by bare commas.
    QString GetShortAddress1() const;
    QString ShortAddress1() const { return GetShortAddress1(); }
    // FullName, CR LF, ShortAddress.
    QString GetFullAddress() const;
    QString FullAddress() const { return GetFullAddress(); }
    // FullName, ",", ShortAddress1.
    QString GetFullAddress1() const;
    QString FullAddress1() const { return GetFullAddress1(); }
    // The address in at most four lines, the postcode joined to the fourth.
    QString GetShortAddress4() const;
    QString ShortAddress4() const { return GetShortAddress4(); }

    // The Patient document. Reading the same text as last time changes
    // nothing; reading never raises.
    QString GetXML() const;
    void SetXML(const QString& Value);
    QString XML() const { return GetXML(); }
    const QString& LastXML() const { return FXML; }

private:
    QString FSurname;
    QString FForename;
    QVariant FID;
    QString FSex;
    QString FAddress1;
    QString FAddress2;
    QString FAddress3;
    QString FAddress4;
    QString FAddress5;
    QString FPostcode;
    QString FTelNo;
    QString FMobTelNo;
    QString FNHSNo;
    QString FDOB;
    QString FTitle;
    QString FRegDate;
    QString FRecordsStart;
    QString FPreviousName;
    QVariant FRegisteredGP;
    QVariant FUsualGP;
    QString FXML;
    DataLayout layout_;
};
