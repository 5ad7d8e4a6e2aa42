// make-manual SOURCE.html OUT.pdf: lays out the user manual with Qt's text
// engine and writes it as an A4 PDF, so the build needs no tool of its own.
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: make-manual SOURCE.html OUT.pdf\n", stderr);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make-manual: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 11));
    document.setHtml(QString::fromUtf8(source.readAll()));
    const QString out = QString::fromLocal8Bit(argv[2]);
    {
        QPdfWriter writer(out);
        writer.setTitle(QStringLiteral("Stavora User Manual"));
        writer.setCreator(QStringLiteral("Stavora"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                         QPageLayout::Millimeter));
        document.print(&writer);
    }
    if (QFile(out).size() == 0) {
        std::fprintf(stderr, "make-manual: nothing written to %s\n", argv[2]);
        return 1;
    }
    return 0;
}
