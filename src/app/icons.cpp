/*
 * Gives the icon for one of the program's names. When the name maps to a freedesktop name that the
 * desktop theme has, the theme's icon is used, with the program's own SVG from the resources as
 * its fallback; otherwise the own SVG alone is used.
 */
#include "app/icons.h"

#include <QHash>

static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

QIcon StavoraIcon(const QString& name)
{
    // The resources are registered on the first call only, because a function-local static is
    // initialised exactly once.
    static const bool loaded = (initIconResources(), true);
    Q_UNUSED(loaded);
    // The freedesktop names of the icons a theme is likely to have.
    static const QHash<QString, QString> themeNames{
        {QStringLiteral("new"), QStringLiteral("document-new")},
        {QStringLiteral("open"), QStringLiteral("document-open")},
        {QStringLiteral("save"), QStringLiteral("document-save")},
        {QStringLiteral("cut"), QStringLiteral("edit-cut")},
        {QStringLiteral("copy"), QStringLiteral("edit-copy")},
        {QStringLiteral("paste"), QStringLiteral("edit-paste")},
        {QStringLiteral("delete"), QStringLiteral("edit-delete")},
        {QStringLiteral("selectall"), QStringLiteral("edit-select-all")},
        {QStringLiteral("print"), QStringLiteral("document-print")},
        {QStringLiteral("preview"), QStringLiteral("document-print-preview")},
        {QStringLiteral("about"), QStringLiteral("help-about")},
        {QStringLiteral("exit"), QStringLiteral("application-exit")},
        {QStringLiteral("information"), QStringLiteral("dialog-information")},
    };
    const QIcon own(QStringLiteral(":/icons/%1.svg").arg(name));
    const QString theme = themeNames.value(name);
    // Example: "print" maps to "document-print" and takes the theme's icon if the theme has it. A
    // name with no entry, such as "label", skips the theme and returns ":/icons/label.svg".
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme))
        return QIcon::fromTheme(theme, own);
    return own;
}
