// Label files are outside input. Mutated copies of a real label file must
// either open or fail with one of the program's own errors: never crash,
// hang or exhaust memory. The cases the mutation loop once tripped over are
// kept as plain cases below it.

#include "label_doc_support.h"

#include "label/elements/elabel.h"
#include "label/elements/egraphics.h"
#include "label/elements/epdf417.h"

#include "platform/canvas.h"
#include "platform/control.h"

#include <QFile>
#include <QImage>

#include <random>

namespace {

// EXPECT is used rather than ASSERT because gtest's ASSERT needs a void function. A missing
// fixture gives empty bytes and a recorded failure.
QByteArray fixture(const char* name)
{
    QFile f(qEnvironmentVariable("STAVORA_FIXTURES") + QStringLiteral("/label/files/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Opens text the way the program opens a file; true when it opened, false
// when it failed with one of the program's errors. Any other outcome fails
// the test with the input that caused it.
bool opens(FakeLabelHost& host, ScriptedDialogs& dialogs, const QByteArray& text)
{
    // Each input gets a fresh label window, so nothing read from one input carries into the next;
    // only the host and the dialogs are shared.
    TMDILabel label(host, dialogs);
    try {
        label.ReadLabel(text);
        // Writing and painting run over whatever was read, so values accepted by the reader but
        // not handled later still show up.
        label.WriteLabel(); // whatever was read can be written again
        // and shown on the design surface
        QImage surface(500, 300, QImage::Format_RGB32);
        for (Control* e : label.Elements()) {
            Canvas canvas(&surface);
            e->Paint(canvas);
        }
        return true;
    } catch (const Exception&) {
        return false;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "foreign exception " << e.what() << " for:\n" << text.left(2000).constData();
        return false;
    }
}

// The text is taken by value, so the caller's original is never changed.
QByteArray mutate(QByteArray text, std::mt19937& rng)
{
    static const QByteArray tokens[] = {
        "object ", "end\r\n", "'", "''", "#", "#13#10", "{", "}", "(", ")", "[", "]", "<", ">", "+", " = ",
        "99999999999999999999", "-2147483649", "2147483648", "$FFFFFFFFF", "1.7E308", "1.5E-400", ".",
        "Picture.Data", "Font.Style", "Font.", "TELabel", "TEStPDF417Barcode", "TButton", "item", "\x00",
        "\xFF\xFE", "clNone", "ApptIndex = ", "LabelPrinter = ", "Labels = ", "Code = ", "NumColumns = ",
        "ECCLevel = ", "ResolutionX = ", "BarCodeType = ", "Field = ",
    };
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    // Each call makes 1 to 4 edits.
    const int edits = 1 + pick(4);
    // An empty text stops the edits because pick(0) would build a distribution over 0..-1.
    for (int e = 0; e < edits && !text.isEmpty(); ++e) {
        const int at = pick(int(text.size()));
        switch (pick(7)) {
        case 0: text[at] = char(pick(256)); break;
        case 1: text.insert(at, char(pick(256))); break;
        // Up to 40 bytes are removed; QByteArray::remove cuts at the end when the count runs past
        // it.
        case 2: text.remove(at, 1 + pick(40)); break;
        // A slice of up to 200 bytes from elsewhere is copied in; mid clamps a length that runs
        // past the end.
        case 3: text.insert(at, text.mid(pick(int(text.size())), 1 + pick(200))); break;
        case 4: text.truncate(at); break;
        case 5: text.insert(at, tokens[pick(int(std::size(tokens)))]); break;
        // The span from a " = " up to its '\n' is replaced by another line's span. The carriage
        // return is included and the '\n' kept, so "Labels = 2\r\n" can become "Labels = 'x'\r\n".
        case 6: { // a value swapped for another line's value
            const int eq = int(text.indexOf(" = ", at));
            const int from = int(text.indexOf(" = ", pick(int(text.size()))));
            if (eq >= 0 && from >= 0) {
                const int endEq = int(text.indexOf('\n', eq));
                const int endFrom = int(text.indexOf('\n', from));
                // indexOf returns -1 when there is no later line end, so both spans must be
                // checked before the replace.
                if (endEq > eq && endFrom > from)
                    text.replace(eq, endEq - eq, text.mid(from, endFrom - from));
            }
            break;
        }
        }
    }
    return text;
}

TEST(LabelFileFuzz, TheFixtureOpensAsWritten)
{
    FakeLabelHost host;
    ScriptedDialogs dialogs;
    TMDILabel label(host, dialogs);
    label.ReadLabel(fixture("every-element.lbl"));
    // The fixture holds six elements; the tests below rely on index 0 being text, 1 a picture and
    // 5 a PDF417 code.
    ASSERT_EQ(label.Elements().size(), 6u);
    EXPECT_EQ(label.Labels(), 2);
    EXPECT_EQ(label.HotkeyAction(), TMDILabel::hkprint);
    EXPECT_FALSE(label.Snaptogrid());
    auto* text = qobject_cast<TELabel*>(label.Elements()[0]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), QStringLiteral("Name: [SURNAME], [FORENAME]\r\nNHS: [NHSNo]"));
    EXPECT_EQ(text->GetFont().Color(), QColor(0, 0, 0x80));
    EXPECT_EQ(text->ApptIndex(), 2);
    auto* image = qobject_cast<TEImage*>(label.Elements()[1]);
    ASSERT_TRUE(image);
    const TPicture picture = image->property("Picture").value<TPicture>();
    EXPECT_EQ(picture.Format(), QByteArray("PNG"));
    EXPECT_EQ(picture.Image().pixelColor(1, 0), QColor(Qt::white));
    EXPECT_EQ(picture.Image().pixelColor(3, 1), QColor(Qt::blue));
    auto* pdf = qobject_cast<TEStPDF417Barcode*>(label.Elements()[5]);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->Code(), QStringLiteral("[SURNAME]|[FORENAME]|[NHSNo]|[DOB]"));
    EXPECT_EQ(label.GetFont().Color(), QColor(Qt::black)); // clWindowText
}

TEST(LabelFileFuzz, MutatedFilesOpenOrFailCleanly)
{
    FakeLabelHost host;
    ScriptedDialogs dialogs;
    const QByteArray original = fixture("every-element.lbl");
    // The default is 1500 mutated files; the seed is fixed, so a failing run can be repeated.
    const int iterations = qEnvironmentVariableIsSet("STAVORA_FUZZ_ITERATIONS")
                             ? qEnvironmentVariableIntValue("STAVORA_FUZZ_ITERATIONS")
                             : 1500;
    // Longer runs by hand: STAVORA_FUZZ_ITERATIONS and STAVORA_FUZZ_SEED.
    std::mt19937 rng(qEnvironmentVariableIsSet("STAVORA_FUZZ_SEED") ? qEnvironmentVariableIntValue("STAVORA_FUZZ_SEED")
                                                                       : 20240615);
    int opened = 0;
    // Every iteration mutates the untouched original, so edits never accumulate across iterations.
    for (int i = 0; i < iterations; ++i)
        opened += opens(host, dialogs, mutate(original, rng)) ? 1 : 0;
    // Both outcomes occur: the loop is not stuck on one side.
    EXPECT_GT(opened, 0);
    EXPECT_LT(opened, iterations);
}

// Every published property of every class, given the extreme values a file
// can hold for its type.
TEST(LabelFileFuzz, ExtremeValuesForEveryProperty)
{
    FakeLabelHost host;
    ScriptedDialogs dialogs;
    const QByteArray integers[] = {"0", "-1", "1", "2147483647", "-2147483648", "65535", "32767", "-32768"};
    const QByteArray reals[] = {"0.0", "-1.0", "1.7E308", "-1.7E308", "4.9E-324"};
    const QByteArray texts[] = {"''", "'" + QByteArray(100000, 'W') + "'", "#0#1#13#10#127", "'\xF0\x9F\x98\x80[SURNAME'"};
    int opened = 0, refused = 0;
    for (const QString& className : host.classes.Names()) {
        const QMetaObject* meta = host.classes.Find(className)->meta;
        // Starting past QObject's own properties skips the ones every class shares, such as
        // objectName.
        for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (!p.isWritable())
                continue;
            QList<QByteArray> values;
            // Doubles and floats get the real values and strings the text values; every other
            // type, bool included, gets the integers.
            switch (p.metaType().id()) {
            case QMetaType::Double:
            case QMetaType::Float:
                values = QList<QByteArray>(std::begin(reals), std::end(reals));
                break;
            case QMetaType::QString:
                values = QList<QByteArray>(std::begin(texts), std::end(texts));
                break;
            default:
                values = QList<QByteArray>(std::begin(integers), std::end(integers));
                break;
            }
            // Enumerated properties also get each of their key names; flag types get each key as a
            // one-member set in brackets.
            if (p.isEnumType())
                for (int k = 0; k < p.enumerator().keyCount(); ++k)
                    values << (p.isFlagType() ? "[" + QByteArray(p.enumerator().key(k)) + "]" : QByteArray(p.enumerator().key(k)));
            for (const QByteArray& v : values) {
                // A minimal label with one element named E of the class, setting only the one
                // property.
                const QByteArray text = "object MDILabel: TMDILabel\r\n  LabelPrinter = printer_none\r\n  object E: "
                                      + className.toLatin1() + "\r\n    " + p.name() + " = " + v + "\r\n  end\r\nend\r\n";
                (opens(host, dialogs, text) ? opened : refused)++;
            }
        }
    }
    // Both counts must be non-zero, so the file reader neither accepts nor refuses everything.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

TEST(LabelFileFuzz, ManyElementsOfOneNameOpenAndTooManyAreRefused)
{
    FakeLabelHost host;
    ScriptedDialogs dialogs;
    auto text = [](int n) {
        QByteArray t = "object MDILabel: TMDILabel\r\n  LabelPrinter = printer_none\r\n";
        for (int i = 0; i < n; ++i)
            t += "  object Same: TEShape\r\n  end\r\n";
        return t + "end\r\n";
    };
    TMDILabel label(host, dialogs);
    label.ReadLabel(text(2000));
    ASSERT_EQ(label.Elements().size(), 2000u);
    // Elements that share a name are renamed; the 2000th is expected to be named "EShape2000".
    EXPECT_EQ(label.Elements().back()->objectName(), QStringLiteral("EShape2000"));
    try {
        // One more element than the limit is refused with EReadError.
        label.ReadLabel(text(2001));
        ADD_FAILURE() << "read 2001 elements";
    } catch (const EReadError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("too many elements"))) << e.what();
    }
    // After the refused read the label still holds the 2000 elements of the earlier successful
    // read.
    EXPECT_EQ(label.Elements().size(), 2000u);
}

TEST(LabelFileFuzz, KeptCases)
{
    FakeLabelHost host;
    ScriptedDialogs dialogs;
    // Each kept case after the first starts from this header, so only its own lines differ.
    const QByteArray head = "object MDILabel: TMDILabel\r\n  LabelPrinter = printer_none\r\n";
    const struct {
        const char* name;
        QByteArray text;
        bool opens;
    } cases[] = {
        {"truncated inside a picture", fixture("every-element.lbl").left(1900), false},
        // The picture is left out; the rest of the label opens.
        {"a picture that is not one", head + "  object I: TEImage\r\n    Picture.Data = {03504E4700}\r\n  end\r\nend\r\n", true},
        {"a giant PDF417 resolution",
         head + "  object P: TEStPDF417Barcode\r\n    ResolutionX = 2147483647\r\n  end\r\nend\r\n", false},
        {"a negative label size", head + "  LabelHeight = -2147483648\r\n  LabelWidth = -1\r\nend\r\n", true},
        {"a client size past any screen", head + "  ClientWidth = 2147483647\r\n  ClientHeight = -5\r\nend\r\n", true},
        {"an element nested in an element",
         head + "  object A: TELabel\r\n    object B: TEShape\r\n    end\r\n  end\r\nend\r\n", true},
        {"a list box as an element", head + "  object L: TListBox\r\n    Items.Strings = (\r\n      'a')\r\n  end\r\nend\r\n", true},
        {"an empty name", head + "  object TELabel\r\n  end\r\n  object TELabel\r\n  end\r\nend\r\n", true},
        {"a NUL inside a text", head + "  Caption = 'a'#0'b'\r\nend\r\n", true},
        {"the window's name as an element's", head + "  object MDILabel: TELabel\r\n  end\r\nend\r\n", true},
    };
    // Each case is named in the failure message because the loop runs them all in one test.
    for (const auto& c : cases)
        EXPECT_EQ(opens(host, dialogs, c.text), c.opens) << c.name;
}

} // namespace
