#pragma once
// What the SystmOne bridge keeps in the host program's "Stavora.ini"
// (section Defaults), read afresh at every use because the program's
// settings dialog writes the same file.

#include <QString>

// The folder of the running program (the host that loaded this library).
QString hostProgramFolder();
// A file in that folder.
QString hostProgramFile(const QString& name);

class TppSettings {
public:
    TppSettings();

    // The identifier SystmOne gave this device; sent with every request.
    QString DeviceID() const;
    void SetDeviceID(const QString& value);
    // Whether a patient lookup drives the appointment ledger first.
    bool AutoOpen() const;
    // Shortens the waits of the ledger driving.
    int FDWSpeed() const;
    // Whether appointments come from the appointment-book reader.
    bool UseFDW() const;
    // The key the client-integration service knows this program by.
    QString APIKey() const;
    // How long one exchange with the service may take in all before it
    // fails: "TPPTimeout" seconds, 60 unless set above 0.
    int AnswerTimeoutMs() const;
    // Whether traces keep patients' records as they came ("TPPRawTraces",
    // off unless support asks for it).
    bool RawTraces() const;

    static const QString Section;
    static const QString DefaultAPIKey;

private:
    QString fileName_;
};
