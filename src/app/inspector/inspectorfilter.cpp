/*
 * Decides which property names the inspector lists and how two of them are shown. The fixed name
 * list is built once and matched without regard to case. Listed first picks a rule by the window's
 * kind, then removes the window's own geometry and caption when the window itself is inspected.
 * DisplayName swaps the spelling of the two colour properties for the panel.
 */
#include "app/inspector/inspectorfilter.h"

namespace InspectorFilter {

const QStringList& PropList()
{
    // Built on the first call and shared after that. contains scans every entry, so the
    // alphabetical order only helps the reader.
    static const QStringList list{
        QStringLiteral("AddCheckChar"),      QStringLiteral("Alignment"),
        QStringLiteral("ApptIndex"),         QStringLiteral("AutoSize"),
        QStringLiteral("BarCodeType"),       QStringLiteral("BarColor"),
        QStringLiteral("BarHeight"),         QStringLiteral("BarHeightToWidth"),
        QStringLiteral("BarNarrowToWideRatio"), QStringLiteral("BarToSpaceRatio"),
        QStringLiteral("BarWidth"),          QStringLiteral("Caption"),
        QStringLiteral("Center"),            QStringLiteral("Code"),
        QStringLiteral("Code128Subset"),     QStringLiteral("Color"),
        QStringLiteral("Direction"),         QStringLiteral("ECCLevel"),
        QStringLiteral("ExtendedSyntax"),    QStringLiteral("Field"),
        QStringLiteral("FitText"),           QStringLiteral("Font"),
        QStringLiteral("Font.Color"),        QStringLiteral("Font.Name"),
        QStringLiteral("Font.Size"),         QStringLiteral("Font.Style"),
        QStringLiteral("Height"),            QStringLiteral("HideBlankLines"),
        QStringLiteral("HorPixelsPerMM"),    QStringLiteral("Hotkey"),
        QStringLiteral("HotkeyAction"),      QStringLiteral("LabelPrinter"),
        QStringLiteral("Labels"),            QStringLiteral("Left"),
        QStringLiteral("LineColour"),        QStringLiteral("Linewidth"),
        QStringLiteral("NumColumns"),        QStringLiteral("NumRows"),
        QStringLiteral("Picture"),           QStringLiteral("QuietZone"),
        QStringLiteral("RelativeBarHeight"), QStringLiteral("ResolutionX"),
        QStringLiteral("ResolutionY"),       QStringLiteral("Shape"),
        QStringLiteral("Shortcut"),          QStringLiteral("ShowCode"),
        QStringLiteral("Showgrid"),          QStringLiteral("ShowGuardChars"),
        QStringLiteral("Snaptogrid"),        QStringLiteral("Stretch"),
        QStringLiteral("Stretchtext"),       QStringLiteral("SupplementalCode"),
        QStringLiteral("TallGuardBars"),     QStringLiteral("Text"),
        QStringLiteral("Top"),               QStringLiteral("Truncated"),
        QStringLiteral("VerPixelsPerMM"),    QStringLiteral("WarnIfNoPatient"),
        QStringLiteral("Width"),             QStringLiteral("WordWrap"),
    };
    return list;
}

bool InPropList(const QString& fullName)
{
    return PropList().contains(fullName, Qt::CaseInsensitive);
}

bool Listed(int activeKind, bool windowItself, const QString& fullName, bool ownDecision)
{
    // Kinds other than 0 and 1 keep the caller's decision, which defaults to true.
    bool listed = ownDecision;
    if (activeKind == 0)
        listed = InPropList(fullName);
    else if (activeKind == 1)
        listed = fullName == QLatin1String("Hotkey");
    // Runs after the kind rule and can only turn a listing off. Example: kind 0, window itself,
    // "Width": the list gives true, then this gives false. These five names are matched with case,
    // unlike the list.
    if (windowItself) {
        static const QStringList hidden{QStringLiteral("Width"), QStringLiteral("Height"), QStringLiteral("Top"),
                                        QStringLiteral("Left"), QStringLiteral("Caption")};
        if (hidden.contains(fullName))
            listed = false;
    }
    return listed;
}

QString DisplayName(const QString& name)
{
    // Exact, case-sensitive matches only; "color" is returned unchanged.
    if (name == QLatin1String("Color"))
        return QStringLiteral("Colour");
    if (name == QLatin1String("BarColor"))
        return QStringLiteral("BarColour");
    return name;
}

} // namespace InspectorFilter
