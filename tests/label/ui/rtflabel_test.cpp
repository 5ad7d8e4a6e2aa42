// The rich-text label: its background (the parent's colour when transparent),
// the one-pixel inset of the text, and the description of the job windows.

#include "label/ui/jobwindow.h"
#include "label/ui/rtflabel.h"

#include <QImage>
#include <QMetaProperty>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

struct Drawn {
    QImage image;
    QColor background;
};

// A red parent with a label on it, coloured blue, drawn as the screen would.
Drawn drawLabel(bool transparent, const QByteArray& rtf)
{
    QWidget parent;
    parent.resize(200, 80);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(200, 0, 0));
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    auto* label = new TRTFLabel(&parent);
    label->setGeometry(10, 10, 150, 50);
    label->SetColor(QColor(0, 0, 200));
    label->SetTransparent(transparent);
    label->SetRichText(QString::fromLatin1(rtf));
    QImage image(label->size(), QImage::Format_RGB32);
    image.fill(Qt::green);
    label->render(&image);
    return {image, label->BackgroundColor()};
}

TEST(RTFLabel, BackgroundIsTheParentsWhenTransparent)
{
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        const Drawn drawn = drawLabel(transparent, "{\\rtf1 \\b Hello}");
        const QColor expected = transparent ? QColor(200, 0, 0) : QColor(0, 0, 200);
        EXPECT_EQ(drawn.background, expected);
        // Away from the text: the background of the drawing rectangle.
        EXPECT_EQ(drawn.image.pixelColor(140, 45), expected);
        // The text is drawn inside, one pixel in from the top left: the top
        // row and left column carry no text.
        bool textSeen = false;
        for (int y = 1; y < 20; ++y)
            for (int x = 1; x < 60; ++x)
                textSeen |= drawn.image.pixelColor(x, y) != expected;
        EXPECT_TRUE(textSeen);
        // Row 0 and column 0 lie outside the drawing rectangle: no text
        // there, only the background (the parent's shows through when
        // transparent).
        const QColor edge = expected;
        for (int x = 0; x < drawn.image.width(); ++x)
            ASSERT_EQ(drawn.image.pixelColor(x, 0), edge) << x;
        for (int y = 0; y < drawn.image.height(); ++y)
            ASSERT_EQ(drawn.image.pixelColor(0, y), edge) << y;
    }
}

TEST(RTFLabel, PublishesItsPropertiesInStreamOrder)
{
    TRTFLabel label;
    const QMetaObject* meta = label.metaObject();
    QStringList names;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names.append(QString::fromLatin1(meta->property(i).name()));
    EXPECT_EQ(names.mid(0, 4), (QStringList{"RichText", "Align", "Color", "Transparent"}));
    // A form template sets the text, then Loaded reads it again.
    label.setProperty("RichText", QStringLiteral("{\\rtf1 loaded}"));
    label.Loaded();
    EXPECT_EQ(label.Document().toPlainText(), QStringLiteral("loaded"));
    // Text given as characters rather than escapes reads the same.
    label.SetRichText(QStringLiteral("{\\rtf1 caf\u00e9 \u20ac \\'e9}"));
    EXPECT_EQ(label.Document().toPlainText(), QStringLiteral("caf\u00e9 \u20ac \u00e9"));
}

TEST(RTFLabel, JobDescriptionsReadAsTitleAndText)
{
    const QString rtf = JobWindow::DescriptionRtf(QStringLiteral("Appointment Job"),
                                                  {QStringLiteral("First {one}."), QStringLiteral("Second \\ two.")});
    TRTFLabel label;
    label.SetRichText(rtf);
    QTextDocument& doc = const_cast<QTextDocument&>(label.Document());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Appointment Job\nFirst {one}.\nSecond \\ two.\n"));
    const QTextBlock title = doc.firstBlock();
    EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat titleFormat = title.begin().fragment().charFormat();
    EXPECT_GE(titleFormat.fontWeight(), QFont::Bold);
    EXPECT_EQ(titleFormat.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(titleFormat.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    const QTextCharFormat body = title.next().begin().fragment().charFormat();
    EXPECT_EQ(body.foreground().color(), QColor(0, 0, 255));
    EXPECT_LT(body.fontWeight(), QFont::Bold);
}

} // namespace
