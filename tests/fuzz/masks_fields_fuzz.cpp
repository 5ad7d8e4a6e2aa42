// Field tokens and alias masks: the first line is an alias table's mask, the
// rest a label text full of tokens. Substitution never raises and ends, and a
// mask either matches or is refused with our error.
#include "fuzz_support.h"

#include "label/fields.h"
#include "label/standalonehost.h"
#include "platform/exception.h"
#include "platform/masks.h"

namespace {

class Host : public StandaloneFieldHost {
public:
    QString mask;
    PrintSnapshot data;
    TPatient& pat = data.Patient;
    TAppointments& appts = data.Appointments;
    bool enforcereasonlookup() const override { return true; }
    QString fixedVariable(const QString& name) const override { return name.toLower(); }
    QString AliasLookup(const QString& value, const QString&, bool enforce) override
    {
        // The settings' lookup: the mask of the table's one row, then the value itself.
        if (MatchesMask(value, mask))
            return QStringLiteral("alias");
        return enforce ? QString() : value;
    }
    QString ResolvePromptVariable(TEFieldtype, const QString& options) override { return options; }
    bool hasClinicalInterface() const override { return true; }
    QVariant GetCurrentUserID() override { return QStringLiteral("drwho"); }
    QString WindowsUserName() override { return QStringLiteral("user"); }
    QDateTime now() const override { return QDateTime(QDate(2024, 6, 15), QTime(14, 5, 9)); }
    const FormatSettings& formatSettings() const override
    {
        static const FormatSettings uk = FormatSettings::uk();
        return uk;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16 * 1024)
        return 0;
    const QString input = fuzz::text(data, size);
    const qsizetype nl = input.indexOf(QLatin1Char('\n'));
    Host host;
    host.mask = nl < 0 ? input : input.left(nl);
    const QString text = nl < 0 ? input : input.mid(nl + 1);
    host.pat.SetXML(QStringLiteral("<Patient><PatientData><ID>7</ID><Surname>Smith</Surname><Sex>F</Sex>"
                                   "<DOB>07/03/1950</DOB><NHSNo>9434765919</NHSNo></PatientData></Patient>"));
    host.appts.Add(QStringLiteral("Main"), QStringLiteral("7/3/2024"), QStringLiteral("09:05"),
                   QStringLiteral("Dr Who"), QStringLiteral("Flu jab"));

    try {
        MatchesMask(text.left(200), host.mask);
    } catch (const Exception& e) {
        fuzz::check(e.className() == QLatin1String("EMaskException"), "masks fail with their own error", e.message());
    }

    FieldEngine engine(host, host.data);
    QString output;
    try {
        engine.ParseFields(text, TEFieldtype::None, output);
    } catch (const Exception& e) {
        // A mask the settings hold that is no mask reaches the caller, which
        // reports it; anything else is a fault.
        fuzz::check(e.className() == QLatin1String("EMaskException"), "substitution raises only a mask's error",
                    e.className() + QStringLiteral(": ") + e.message());
    }
    fuzz::check(!engine.SubstitutionBusy(), "substitution ends");
    return 0;
}
