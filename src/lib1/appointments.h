#pragma once
// One patient's coming appointments: the list a bridge fills and writes as an
// Appointments document, and that the main program reads back, walks with a
// cursor, selects for printing and sorts.

#include "lib1/data_layout.h"

#include <QString>

#include <memory>
#include <vector>

class TAppointment {
public:
    // Never set by the program; kept for the record's shape.
    const QString& PatName() const { return FPatName; }
    void SetPatName(const QString& v) { FPatName = v; }
    const QString& Site() const { return FSite; }
    void SetSite(const QString& v) { FSite = v; }
    // Date and time as the bridge wrote them (day/month/year, hours:minutes).
    const QString& Date() const { return FDate; }
    void SetDate(const QString& v) { FDate = v; }
    const QString& Time() const { return FTime; }
    void SetTime(const QString& v) { FTime = v; }
    const QString& Clinician() const { return FClinician; }
    void SetClinician(const QString& v) { FClinician = v; }
    const QString& Reason() const { return Freason; }
    void SetReason(const QString& v) { Freason = v; }
    // Chosen for printing; a new appointment is.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v) { FEnabled = v; }

private:
    QString FPatName;
    QString FSite;
    QString FDate;
    QString FTime;
    QString FClinician;
    QString Freason;
    bool FEnabled = true;
};

class TAppointments {
public:
    explicit TAppointments(DataLayout layout = DataLayout::Current) : layout_(layout) {}
    TAppointments(const TAppointments&) = delete;
    TAppointments& operator=(const TAppointments&) = delete;

    DataLayout Layout() const { return layout_; }
    void SetLayout(DataLayout layout) { layout_ = layout; }

    const QString& Patientname() const { return FPatientname; }
    void SetPatientname(const QString& v) { FPatientname = v; }
    // Stored without blanks, shown grouped 3-3-4 ("943 476 5919").
    QString GetNHSNo() const;
    void SetNHSNo(const QString& Value);
    QString NHSNo() const { return GetNHSNo(); }

    // Empties the list and the patient name; the NHS number, the cursor and
    // the last document read stay.
    void Clear();
    void Add(const QString& aSite, const QString& aDate, const QString& aTime, const QString& aClinician,
             const QString& aReason);
    // The older four-field form: no reason.
    void Add(const QString& aSite, const QString& aDate, const QString& aTime, const QString& aClinician);
    // The appointment at a 0-based position; nullptr outside the list.
    TAppointment* Nth(int apptindex) const;

    // 1: number of appointments; 2: number of those enabled.
    int getcount(int Index) const;
    int Count() const { return getcount(1); }
    int EnabledCount() const { return getcount(2); }
    int Index() const { return Fapptindex; }

    // Cursor steps 1 First, 2 Next, 3 Prior, 4 Last, 5 Current, 6 Nextenabled,
    // 7 Firstenabled; the cursor is clamped to the list after the step.
    // nullptr when the list is empty. Nextenabled stops on the last
    // appointment even when that one is not enabled.
    TAppointment* GetAppt(int Index);
    TAppointment* First() { return GetAppt(1); }
    TAppointment* Next() { return GetAppt(2); }
    TAppointment* Prior() { return GetAppt(3); }
    TAppointment* Last() { return GetAppt(4); }
    TAppointment* Current() { return GetAppt(5); }
    TAppointment* Nextenabled() { return GetAppt(6); }
    TAppointment* Firstenabled() { return GetAppt(7); }

    bool GetIslast() const { return Count() == Fapptindex + 1; }
    bool Islast() const { return GetIslast(); }
    // The cursor stands on the last enabled appointment.
    bool GetIslastenabled() const;
    bool Islastenabled() const { return GetIslastenabled(); }
    bool GetHasAppointments() const { return EnabledCount() > 0; }
    bool HasAppointments() const { return GetHasAppointments(); }

    // Enables every appointment; the cursor ends on the last one.
    void Enableall();

    // Sort by site (without regard to case) then moment, or by moment alone.
    // The moment is Date and Time read with the short date and time formats
    // of the regional settings; one that does not read raises EConvertError
    // and leaves the list as it was. Equal keys keep their order.
    void Sortsitedate();
    void Sortdate();
    // The comparisons the sorts use: negative, zero or positive.
    static int CompareBySiteAndDate(const TAppointment& a, const TAppointment& b);
    static int CompareByDateTime(const TAppointment& a, const TAppointment& b);

    // The Appointments document: written from the list (regardless of the
    // Enabled flags); reading one first clears the list. Reading never raises.
    QString GetXML() const;
    void SetXML(const QString& Value);
    QString XML() const { return GetXML(); }
    // The last document read.
    const QString& LastXML() const { return FXML; }

private:
    std::vector<std::unique_ptr<TAppointment>> FAppts;
    QString FPatientname;
    QString FNHSNo;
    int Fapptindex = 0;
    QString FXML;
    DataLayout layout_;
};
