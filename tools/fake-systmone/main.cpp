// fake-systmone serve --answers DIR [--record DIR] [--port N]
//                     [--mode answer|slow|garbage|drop|hang|endless|drip] [--pause-ms N]
//   Plays SystmOne's client-integration service on 127.0.0.1. Prints
//   "listening PORT" once it takes connections (port 0 or none: any free
//   port), then "request FUNCTION" for every request line and "recorded N"
//   once connection N has ended and its bytes are in DIR/N.req.
//
// fake-systmone windows --window TITLE [--window TITLE ...] [--answer-window TITLE]
//   Opens SystmOne-like windows on the X display and prints the keys they
//   receive (see keywindows.h). (Not "--title": the X11 platform takes that
//   option for itself.)
//
// fake-systmone apptbook --rows FILE [--list-tab 5|6] [--no-patient-dialog]
//                        [--no-appointment-dialog]
//   Opens a SystmOne-like appointment book with its two details dialogs
//   (see apptbook.h).
#include "apptbook.h"
#include "keywindows.h"
#include "service.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int usage()
{
    std::fputs("Usage: fake-systmone serve --answers DIR [--record DIR] [--port N] "
               "[--mode answer|slow|garbage|drop|hang|endless|drip] [--pause-ms N]\n"
               "       fake-systmone windows --window TITLE [--window TITLE ...] [--answer-window TITLE]\n"
               "       fake-systmone apptbook --rows FILE [--list-tab 5|6] [--no-patient-dialog] "
               "[--no-appointment-dialog]\n",
               stderr);
    return 2;
}

int serve(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("serve"), QString());
    const QCommandLineOption answers(QStringLiteral("answers"), QString(), QStringLiteral("dir"));
    const QCommandLineOption recordFile(QStringLiteral("record"), QString(), QStringLiteral("dir"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption mode(QStringLiteral("mode"), QString(), QStringLiteral("mode"), QStringLiteral("answer"));
    const QCommandLineOption pause(QStringLiteral("pause-ms"), QString(), QStringLiteral("n"), QStringLiteral("20"));
    p.addOptions({answers, recordFile, port, mode, pause});
    if (!p.parse(app.arguments()) || !p.isSet(answers))
        return usage();

    const QString m = p.value(mode);
    FakeService::Mode serviceMode;
    if (m == QLatin1String("answer"))
        serviceMode = FakeService::Mode::Answer;
    else if (m == QLatin1String("slow"))
        serviceMode = FakeService::Mode::Slow;
    else if (m == QLatin1String("garbage"))
        serviceMode = FakeService::Mode::Garbage;
    else if (m == QLatin1String("drop"))
        serviceMode = FakeService::Mode::Drop;
    else if (m == QLatin1String("hang"))
        serviceMode = FakeService::Mode::Hang;
    else if (m == QLatin1String("endless"))
        serviceMode = FakeService::Mode::Endless;
    else if (m == QLatin1String("drip"))
        serviceMode = FakeService::Mode::Drip;
    else
        return usage();

    FakeService service(p.value(answers), p.value(recordFile), serviceMode, p.value(pause).toInt());
    if (!service.listen(quint16(p.value(port).toUInt()))) {
        std::fprintf(stderr, "fake-systmone: cannot listen: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    std::printf("listening %u\n", unsigned(service.port()));
    std::fflush(stdout);
    return app.exec();
}

int windows(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("windows"), QString());
    const QCommandLineOption title(QStringLiteral("window"), QString(), QStringLiteral("title"));
    const QCommandLineOption answerTitle(QStringLiteral("answer-window"), QString(), QStringLiteral("title"));
    p.addOptions({title, answerTitle});
    if (!p.parse(app.arguments()) || !p.isSet(title))
        return usage();
    return runKeyWindows({p.values(title), p.value(answerTitle)});
}

int apptbook(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("apptbook"), QString());
    const QCommandLineOption rows(QStringLiteral("rows"), QString(), QStringLiteral("file"));
    const QCommandLineOption listTab(QStringLiteral("list-tab"), QString(), QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption noPatient(QStringLiteral("no-patient-dialog"));
    const QCommandLineOption noAppointment(QStringLiteral("no-appointment-dialog"));
    p.addOptions({rows, listTab, noPatient, noAppointment});
    if (!p.parse(app.arguments()) || !p.isSet(rows))
        return usage();
    ApptBookOptions options;
    options.rowsFile = p.value(rows);
    options.listTab = p.value(listTab).toInt();
    options.noPatientDialog = p.isSet(noPatient);
    options.noAppointmentDialog = p.isSet(noAppointment);
    if (options.listTab != 5 && options.listTab != 6)
        return usage();
    return runApptBook(options);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "serve") == 0)
        return serve(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "windows") == 0)
        return windows(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "apptbook") == 0)
        return apptbook(argc, argv);
    return usage();
}
