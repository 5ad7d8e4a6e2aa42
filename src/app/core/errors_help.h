#pragma once
// The Help menu's manual and support commands: each opens a document or a
// web address with the desktop's default program. A target that nothing on
// the desktop opens is said in an error box, as the Windows shell would; an
// unreachable site is the browser's to report.

#include <QString>
#include <QUrl>

// Opens a file path or a web address with its default program.
class ShellUi {
public:
    virtual ~ShellUi() = default;
    virtual void ShellOpen(const QString& target) = 0;
};

// The desktop's own opener (xdg-open behind QDesktopServices).
class DesktopShell : public ShellUi {
public:
    void ShellOpen(const QString& target) override;
};

// What the desktop is asked to open for a target: an absolute path as a
// file, anything else as a web address ("www.example.com" gets "http://").
QUrl ShellUrl(const QString& target);

enum class HelpCommand {
    ReadUserManual,     // "Read User Manual"
    VisitWebsite,       // "Visit Brissom website"
    InteractiveSupport, // "Interactive Support"
    RemoteSupport,      // "Remote Support"
};

inline constexpr char MakerWebSite[] = "www.brissom.co.uk";
inline constexpr char InteractiveSupportURL[] = "http://www.brissom.co.uk/support4.html";
inline constexpr char PracticeNameSection[] = "Defaults";
inline constexpr char PracticeNameKey[] = "PracticeName";

struct HelpContext {
    QString progDir;    // with its trailing slash
    QString supporturl; // the setting
    QString userName;   // the desktop user
    QString practice;   // the practice's name
};

// The target a command hands to ShellOpen.
QString HelpTarget(HelpCommand command, const HelpContext& context);
// Runs the command through the shell.
void RunHelpCommand(HelpCommand command, const HelpContext& context, ShellUi& shell);

// The name of the user this program runs as.
QString CurrentUserName();
// The practice's name sent with a remote-support request: the local settings
// file's Defaults/PracticeName, empty when not set.
QString PracticeName(const QString& settingsFile);
