// Error reports (the box and the exact log line of each road) and the help
// menu's shell targets.
#include "clinical_fixture.h"

#include "app/core/errors_help.h"
#include "platform/desktop/desktop.h"

#include <QFile>
#include <QUrlQuery>

#include <functional>

namespace {

struct ReportCase {
    const char* name;
    std::function<void(ErrorReporter&)> act;
    QString box;     // the error box's message
    QString logLine; // empty: no line
};

class ErrorReports : public ClinicalTest, public ::testing::WithParamInterface<ReportCase> {};

// Each case must leave exactly one transcript entry, the box under the fixed title prefix, so a
// road that showed no box or two boxes fails here, and the log must hold exactly the one expected
// line or nothing.
TEST_P(ErrorReports, ShowTheBoxAndLogTheirLine)
{
    const ReportCase& c = GetParam();
    c.act(errors);
    EXPECT_EQ(t, Transcript({QStringLiteral("box Stavora: ") + c.box}));
    // An empty logLine stands for "no line at all", so the startup road is checked to log nothing
    // rather than to log an empty line.
    EXPECT_EQ(logMessages(), c.logLine.isEmpty() ? QStringList() : QStringList{c.logLine});
}

// Throws inside a try block and calls HandleCurrentException from the catch, so the reporter sees
// an exception that is still in flight. The catch-all means a non-standard throw, such as a bare
// int, reaches it too.
void raiseAndCatch(ErrorReporter& e, std::function<void()> raise)
{
    try {
        raise();
    } catch (...) {
        e.HandleCurrentException();
    }
}

// The cases differ only in the log heading. RaiseAndReport and a std::runtime_error log under
// "Exception", a library exception names its own class, and an in-flight exception logs with
// "**ERROR**" instead. A thrown int becomes "Unknown error", and ShowStartupError shows the box
// but logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Roads, ErrorReports,
    ::testing::Values(
        ReportCase{"RaiseAndReport", [](ErrorReporter& e) { e.RaiseAndReport(QStringLiteral("Login failed Code = 2")); },
                   "Login failed Code = 2", "### Exception ###  Login failed Code = 2"},
        ReportCase{"OwnClassName", [](ErrorReporter& e) { e.ReportException(EInOutError(QStringLiteral("Disk full"))); },
                   "Disk full", "### EInOutError ###  Disk full"},
        ReportCase{"ForeignError", [](ErrorReporter& e) { e.ReportException(std::runtime_error("plain")); }, "plain",
                   "### Exception ###  plain"},
        ReportCase{"Unhandled",
                   [](ErrorReporter& e) {
                       raiseAndCatch(e, [] { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); });
                   },
                   "'x' is not a valid integer value", "**ERROR** 'x' is not a valid integer value"},
        ReportCase{"UnhandledNonStandard", [](ErrorReporter& e) { raiseAndCatch(e, [] { throw 42; }); },
                   "Unknown error", "**ERROR** Unknown error"},
        ReportCase{"BeforeTheMainWindow",
                   [](ErrorReporter& e) { e.ShowStartupError(EOleSysError(QStringLiteral("Class not registered"), 0)); },
                   "Class not registered", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Despite its name, RaiseAndReport returns normally; the flag proves the statement after it ran.
TEST_F(ClinicalTest, RaiseAndReportLetsTheCallerGoOn)
{
    bool after = false;
    EXPECT_NO_THROW({
        errors.RaiseAndReport(QStringLiteral("T"));
        after = true;
    });
    EXPECT_TRUE(after);
}

// No report raises, even with the log gone: an error escaping the reporter
// ended the program.
TEST_F(ClinicalTest, LostLogLine)
{
    // The log file is removed first, and the ASSERT stops the test if there was none to remove.
    // Both reports must still show their boxes, in order, without throwing.
    ASSERT_TRUE(QFile::remove(log.LogPath()));
    EXPECT_NO_THROW(errors.HandleApplicationException(Exception(QStringLiteral("first"))));
    EXPECT_NO_THROW(errors.ReportException(Exception(QStringLiteral("second"))));
    EXPECT_EQ(t, Transcript({QStringLiteral("box Stavora: first"), QStringLiteral("box Stavora: second")}));
}

// While boxes are held (a hot key's road) the log lines come at once and no
// box waits; the last release shows each message once, as a notice.
TEST_F(ClinicalTest, HeldBoxesComeAsNoticesAtTheLastRelease)
{
    // Holds nest like a counter: after two holds the first ReleaseBoxes shows nothing, and only
    // the second shows the notices.
    errors.HoldBoxes();
    errors.HoldBoxes();
    // The same text is reported twice while held. It is logged both times, which gives three log
    // lines from the three reports, but it becomes a single notice; HoldMessage queues a notice
    // without logging.
    errors.RaiseAndReport(QStringLiteral("The file gone.lbl for hotkey Ctrl+F10 was not found"));
    // An EOSError becomes "System Error.  Code: 87." followed by a newline and its message, both
    // in the box text and in the notice.
    errors.ReportException(EOSError(87, QStringLiteral("The parameter is incorrect")));
    errors.RaiseAndReport(QStringLiteral("The file gone.lbl for hotkey Ctrl+F10 was not found"));
    // HoldMessage returns true only while boxes are held, meaning the text was queued; after the
    // last release it returns false and queues nothing.
    EXPECT_TRUE(errors.HoldMessage(QStringLiteral("No patient is selected in the clinical system")));
    EXPECT_EQ(logMessages().size(), 3) << "logged at once";
    errors.ReleaseBoxes();
    EXPECT_TRUE(t.empty()) << "still held by the outer hold";
    errors.ReleaseBoxes();
    // Notices come in the order each distinct text first arrived.
    EXPECT_EQ(t, Transcript({QStringLiteral("notice: The file gone.lbl for hotkey Ctrl+F10 was not found"),
                             QStringLiteral("notice: System Error.  Code: 87.\nThe parameter is incorrect"),
                             QStringLiteral("notice: No patient is selected in the clinical system")}));

    // Released: boxes are boxes again, and nothing more is held.
    t.clear();
    // A release with no hold left does not put the reporter back into holding: the next report is
    // an ordinary box again.
    errors.ReleaseBoxes();
    EXPECT_FALSE(errors.HoldMessage(QStringLiteral("x")));
    errors.RaiseAndReport(QStringLiteral("later"));
    EXPECT_EQ(t, Transcript({QStringLiteral("box Stavora: later")}));
}

// Records each target instead of opening it, so the test sees exactly what each help command hands
// to the shell.
class RecordingShell : public ShellUi {
public:
    QStringList opened;
    void ShellOpen(const QString& target) override { opened << target; }
};

TEST(HelpCommands, TargetsHandedToTheShell)
{
    // The context holds the program folder (with a trailing slash), the remote-support URL, the
    // user and the practice.
    const HelpContext context{QStringLiteral("/opt/stavora/"), QStringLiteral("http://www.brissom.co.uk/support11.html"),
                              QStringLiteral("jsmith"), QStringLiteral("Oak Lane")};
    // The manual is the program folder plus a fixed file name. The website is a bare host, and
    // interactive support is a fixed page that does not come from the context's URL. Remote
    // support appends user and practice as a percent-encoded query, so a space becomes %20.
    const struct {
        HelpCommand command;
        QString target;
    } cases[] = {
        {HelpCommand::ReadUserManual, "/opt/stavora/Stavora.pdf"},
        {HelpCommand::VisitWebsite, "www.brissom.co.uk"},
        {HelpCommand::InteractiveSupport, "http://www.brissom.co.uk/support4.html"},
        {HelpCommand::RemoteSupport, "http://www.brissom.co.uk/support11.html?user=jsmith&practice=Oak%20Lane"},
    };
    RecordingShell shell;
    for (const auto& c : cases) {
        RunHelpCommand(c.command, context, shell);
        EXPECT_EQ(shell.opened.last(), c.target);
    }
    // Exactly four opens: one per command and no extra.
    EXPECT_EQ(shell.opened.size(), 4);

    HelpContext empty = context;
    empty.supporturl.clear();
    // With the support URL empty, the query is still produced on its own rather than dropped.
    EXPECT_EQ(HelpTarget(HelpCommand::RemoteSupport, empty), QStringLiteral("?user=jsmith&practice=Oak%20Lane"));
}

// A URL parser reads the names back whole, whatever characters they hold.
TEST(HelpCommands, RemoteSupportValuesSurviveAUrlParser)
{
    // Each practice name holds characters that would split or cut a query if joined unencoded: &,
    // %, #, =, ?, and non-ASCII letters.
    for (const QString& practice : {QStringLiteral("Smith & Jones Surgery"), QStringLiteral("50% #1 = best?"),
                                    QStringLiteral("Ysgol Feddygol Tŷ Gwyn")}) {
        const HelpContext context{{}, QStringLiteral("http://support.example/s11.html"), QStringLiteral("a&b"), practice};
        const QUrl url(HelpTarget(HelpCommand::RemoteSupport, context));
        ASSERT_TRUE(url.isValid());
        const QUrlQuery query(url);
        // Two items show that the & in the user and the practice was encoded, not taken as a
        // separator.
        EXPECT_EQ(query.queryItems().size(), 2) << qPrintable(url.toString());
        EXPECT_EQ(query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded), QStringLiteral("a&b"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("practice"), QUrl::FullyDecoded), practice);
    }
}

TEST(HelpCommands, ShellUrlOpensPathsAsFilesAndBareHostsAsWebPages)
{
    // A plain path becomes a file URL, a bare host gets the http scheme, and a full URL keeps its
    // own path.
    EXPECT_EQ(ShellUrl(QStringLiteral("/opt/stavora/Stavora.pdf")), QUrl::fromLocalFile(QStringLiteral("/opt/stavora/Stavora.pdf")));
    const QUrl site = ShellUrl(QStringLiteral("www.brissom.co.uk"));
    EXPECT_EQ(site.scheme(), QStringLiteral("http"));
    EXPECT_EQ(site.host(), QStringLiteral("www.brissom.co.uk"));
    EXPECT_EQ(ShellUrl(QStringLiteral("http://www.brissom.co.uk/support4.html")).path(), QStringLiteral("/support4.html"));
}

} // namespace
