/*
 * TReferral is a plain record with text fields, two integer codes and an enabled flag, and
 * TReferrals owns a list of them. The list is filled by Add, read by position with Nth and turned
 * into document text by GetXML. It cannot be copied, so each referral belongs to exactly one list.
 */
#pragma once
// A patient's referrals, written as a Referrals document by the
// demonstration bridge. Nothing reads that document back.

#include <QString>

#include <memory>
#include <vector>

// A new referral has RefType and Urgency 0 and is enabled.
class TReferral {
public:
    const QString& UniqueID() const { return FUniqueID; }
    void SetUniqueID(const QString& v) { FUniqueID = v; }
    const QString& Patname() const { return FPatname; }
    void SetPatname(const QString& v) { FPatname = v; }
    const QString& UBRN() const { return FUBRN; }
    void SetUBRN(const QString& v) { FUBRN = v; }
    const QString& Date() const { return FDate; }
    void SetDate(const QString& v) { FDate = v; }
    const QString& Consultant() const { return FConsultant; }
    void SetConsultant(const QString& v) { FConsultant = v; }
    const QString& Hospital() const { return FHospital; }
    void SetHospital(const QString& v) { FHospital = v; }
    const QString& Dept() const { return FDept; }
    void SetDept(const QString& v) { FDept = v; }
    const QString& Problem() const { return FProblem; }
    void SetProblem(const QString& v) { FProblem = v; }
    int RefType() const { return FRefType; }
    void SetRefType(int v) { FRefType = v; }
    int Urgency() const { return FUrgency; }
    void SetUrgency(int v) { FUrgency = v; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v) { FEnabled = v; }

private:
    QString FUniqueID;
    QString FPatname;
    QString FUBRN;
    QString FDate;
    QString FConsultant;
    QString FHospital;
    QString FDept;
    QString FProblem;
    int FRefType = 0;
    int FUrgency = 0;
    bool FEnabled = true;
};

class TReferrals {
public:
    TReferrals() = default;
    TReferrals(const TReferrals&) = delete;
    TReferrals& operator=(const TReferrals&) = delete;

    void Clear();
    void Add(const QString& aUniqueID, const QString& aDate, const QString& aConsultant, const QString& aHospital,
             const QString& adept, const QString& aProblem, int aRefType, int aUrgency);
    // The vector's size is narrowed to int to match Nth's index type.
    int Count() const { return int(FReferrals.size()); }
    // The referral at a 0-based position; nullptr outside the list.
    TReferral* Nth(int index) const;

    QString GetXML() const;
    // Builds a fresh document on each call, so it always reflects the current list.
    QString XML() const { return GetXML(); }

private:
    // Holding each referral through unique_ptr keeps it at a fixed address while the vector grows,
    // so pointers from Nth stay valid across Add until Clear or destruction.
    std::vector<std::unique_ptr<TReferral>> FReferrals;
};
