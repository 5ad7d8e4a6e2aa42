#pragma once
// The printing services a label window prints with: the program-wide print
// state, the shell, the user and the field engine. The main window makes one
// and gives it to every document window it creates.

#include <QString>

class FieldEngine;
class PrintHost;
class PrintState;
class PrintUi;

class LabelPrinting {
public:
    // Days of coming appointments asked of the clinical system.
    static constexpr qint16 AppointmentDaysAhead = 90;
    // Documents longer than this are no answer a bridge gives for one
    // patient; they are refused rather than read.
    static constexpr qsizetype MaxDocumentLength = 1024 * 1024;

    LabelPrinting(PrintState& state, PrintHost& host, PrintUi& ui, FieldEngine& fields)
        : state_(state), host_(host), ui_(ui), fields_(fields)
    {
    }

    PrintState& state() const { return state_; }
    PrintHost& host() const { return host_; }
    PrintUi& ui() const { return ui_; }
    FieldEngine& fields() const { return fields_; }

private:
    PrintState& state_;
    PrintHost& host_;
    PrintUi& ui_;
    FieldEngine& fields_;
};

// The field-kind bits of one text (see TMDILabel::Hasfield).
quint16 FieldKindBitsOfText(const QString& text);

// Why a document from the bridge cannot be read as one with this root
// element ("Patient", "Appointments"); empty when it can. An empty text is
// readable: it means there is nothing.
QString DocumentProblem(const QString& text, const QString& rootName);
