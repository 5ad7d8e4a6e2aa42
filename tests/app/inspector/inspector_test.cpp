// The property inspector over real label windows and elements: what it lists
// for a label, the window itself and the job windows, the names it shows,
// its editors by kind (driven by keys and clicks), the label printer by its
// aliases, the Text Editor for "Text", and what a change does.

#include "../../label/ui/designer/designer_support.h"

#include "app/inspector/inspectorfilter.h"
#include "app/inspector/propertydelegate.h"
#include "app/inspector/propertyfilter.h"
#include "app/inspector/propertyinspector.h"
#include "app/inspector/propertymodel.h"
#include "label/document/elementaccess.h"
#include "label/elements/picture.h"
#include "label/jobs/apjob.h"
#include "label/jobs/documenthost.h"
#include "label/jobs/mdijob.h"
#include "label/stream/textparser.h"
#include "label/ui/stringeditor.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

using namespace designertest;

namespace {

// A document host that never finds a label and ignores requests to bring one to the front, so job
// windows can be made without a main window.
struct NoDocuments : DocumentHost {
    TMDILabel* GetLabel(const QString&, bool) override { return nullptr; }
    void BringToFront(TMDILabel*) override {}
};
// Job dialogs whose open dialog is always cancelled and whose errors are dropped.
struct NoJobDialogs : JobDialogs {
    bool ExecuteOpenDialog(QString&, const QString&, const QString&) override { return false; }
    void ShowError(const QString&) override {}
};

// Each test inspects elements placed on a fresh label window and reads or drives the panel through
// its model, proxy and view.
class Inspector : public ::testing::Test, public DesignerFixture {
protected:
    // The hooks feed the fixture's fields. The value-changed hook also marks the document as
    // modified, and that is how a change in the panel shows as Modified. The panel is shown so
    // that its editors can become visible.
    void SetUp() override
    {
        window = newWindow();
        inspector.resize(320, 520);
        // The alias list is read each time the callback runs, not copied when it is set.
        inspector.SetPrinterAliases([this] { return aliases; });
        inspector.SetErrorHandler([this](const QString& m) { inspectorErrors << m; });
        inspector.SetOnValueChanged([this] {
            ++changes;
            window->document().MarkModified(true);
        });
        inspector.SetOnValueSet([this] { ++sets; });
        inspector.show();
    }

    Control* element(const QString& className)
    {
        // Every element goes to the same spot, (16, 16), on the window's surface.
        return place(*window, className, QPoint(16, 16));
    }

    // The value cell of a listed property, in the view's model.
    QModelIndex cell(const QString& fullName)
    {
        // The model's index is mapped through the proxy, because the view shows the proxy and not
        // the model itself.
        const QModelIndex source = inspector.model().IndexOf(fullName);
        return inspector.proxy().mapFromSource(source);
    }

    // Opens the editor of a listed property with a click on its value.
    template <class T>
    T* openEditor(const QString& fullName)
    {
        // Fails the expectation, but still goes on, when the property is not listed.
        const QModelIndex index = cell(fullName);
        EXPECT_TRUE(index.isValid()) << qPrintable(fullName) << " is not listed";
        inspector.view().scrollTo(index);
        // Making it current opens its editor, as a click on it does.
        inspector.view().setCurrentIndex(index);
        // The open editor: closed ones are hidden until they are deleted.
        auto open = [this] {
            T* editor = nullptr;
            // Closed editors stay as hidden children until deleted, so only a visible one counts;
            // if several are visible, the last one found wins.
            for (T* candidate : inspector.view().viewport()->findChildren<T*>())
                if (candidate->isVisible())
                    editor = candidate;
            return editor;
        };
        T* editor = open();
        // Becoming current did not open an editor here, so editing is started directly.
        if (!editor) {
            inspector.view().edit(index);
            editor = open();
        }
        EXPECT_NE(editor, nullptr) << qPrintable(fullName);
        return editor;
    }

    // Declared before the panel, which calls back into them until it goes.
    std::unique_ptr<LabelWindow> window;
    // "Label" appears twice and one printer is called "None", so choices must map by position and
    // not by text.
    QStringList aliases{QStringLiteral("Office"), QStringLiteral("Label"), QStringLiteral("Label"),
                        QStringLiteral("None"), QStringLiteral("Printer 5")};
    QStringList inspectorErrors;
    int changes = 0;
    int sets = 0;
    PropertyInspector inspector;
};

TEST_F(Inspector, ListsForALabelItsElementsAndTheWindowItself)
{
    const struct {
        const char* className;
        QStringList listed;
    } cases[] = {
        {"TELabel",
         {"Left", "Top", "Width", "Height", "Alignment", "AutoSize", "Caption", "Color", "Font", "Font.Color",
          "Font.Name", "Font.Size", "Font.Style", "WordWrap", "Field", "Text", "Stretchtext", "FitText", "ApptIndex",
          "HideBlankLines"}},
        {"TEShape", {"Left", "Top", "Width", "Height", "Shape", "Linewidth"}},
        {"TELine", {"Left", "Top", "Width", "Height", "Direction", "LineColour", "LineWidth"}},
    };
    // Each kind's names must match exactly and in this order.
    for (const auto& c : cases) {
        Control* e = element(QLatin1String(c.className));
        inspector.Inspect(e);
        EXPECT_EQ(inspector.ListedNames(), c.listed) << c.className;
        Screenshot(&inspector, QStringLiteral("inspector-%1").arg(QLatin1String(c.className)));
    }
    // Every listed name is on the list; every element kind lists something.
    for (const char* cls : {"TEStBarcode", "TEStPDF417Barcode", "TEImage"}) {
        inspector.Inspect(element(QLatin1String(cls)));
        const QStringList names = inspector.ListedNames();
        EXPECT_FALSE(names.isEmpty()) << cls;
        for (const QString& n : names)
            EXPECT_TRUE(InspectorFilter::InPropList(n)) << cls << ": " << qPrintable(n);
        Screenshot(&inspector, QStringLiteral("inspector-%1").arg(QLatin1String(cls)));
    }
    // The last kind inspected above is TEImage, which lists its Picture.
    EXPECT_TRUE(inspector.ListedNames().contains(QStringLiteral("Picture")));

    // The label window itself lists its document properties, with no position or size.
    inspector.Inspect(&window->document());
    EXPECT_EQ(inspector.ListedNames(),
              (QStringList{"Color", "Font", "Font.Color", "Font.Name", "Font.Size", "Font.Style", "Labels",
                           "HotkeyAction", "WarnIfNoPatient", "Showgrid", "Snaptogrid", "LabelPrinter"}));
    Screenshot(&inspector, QStringLiteral("inspector-window"));
}

TEST_F(Inspector, ShowsColourNamesFromItsDictionary)
{
    inspector.Inspect(element(QStringLiteral("TEStBarcode")));
    // Column 0 holds the shown name: "Color" is shown as "Colour", while "Code" stays as it is.
    EXPECT_EQ(cell(QStringLiteral("Color")).siblingAtColumn(0).data().toString(), QStringLiteral("Colour"));
    EXPECT_EQ(cell(QStringLiteral("BarColor")).siblingAtColumn(0).data().toString(), QStringLiteral("BarColour"));
    EXPECT_EQ(cell(QStringLiteral("Code")).siblingAtColumn(0).data().toString(), QStringLiteral("Code"));
}

TEST_F(Inspector, JobWindowsListOnlyWhatTheirKindAllows)
{
    NoDocuments documents;
    NoJobDialogs jobDialogs;
    ScriptedDialogs dialogs;
    TMDIJob job(host, dialogs, documents, jobDialogs);
    inspector.Inspect(&job);
    // A label job lists only a Hotkey property, which it does not publish.
    EXPECT_TRUE(inspector.ListedNames().isEmpty());

    TApptJob appointments(host, dialogs, documents, jobDialogs);
    inspector.Inspect(&appointments);
    const QStringList names = inspector.ListedNames();
    EXPECT_TRUE(names.contains(QStringLiteral("ClientWidth")));
    EXPECT_TRUE(names.contains(QStringLiteral("LabelPrinter")));
    // The appointment job lists its own size and printer but none of the window's position, size
    // or caption.
    for (const char* hidden : {"Left", "Top", "Width", "Height", "Caption"})
        EXPECT_FALSE(names.contains(QLatin1String(hidden))) << hidden;

    // The kind is the active window's when the main window says so.
    inspector.SetActiveKind([] { return 1; });
    inspector.Inspect(&window->document());
    EXPECT_TRUE(inspector.ListedNames().isEmpty());
}

TEST_F(Inspector, LabelPrinterByItsAliases)
{
    TMDILabel& label = window->document();
    inspector.Inspect(&label);
    const QModelIndex printer = cell(QStringLiteral("LabelPrinter"));
    ASSERT_TRUE(printer.isValid());
    EXPECT_EQ(printer.data().toString(), QStringLiteral("Office"));
    // The choices are the five aliases as given, then one more "None".
    EXPECT_EQ(printer.data(PropertyModel::ChoicesRole).toStringList(),
              (QStringList{"Office", "Label", "Label", "None", "Printer 5", "None"}));

    // Chosen in the list with the keys: the second "Label" still means printer 2.
    auto* combo = openEditor<QComboBox>(QStringLiteral("LabelPrinter"));
    ASSERT_NE(combo, nullptr);
    // From "Office", two Down presses reach the second "Label" entry; Return commits it.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(label.LabelPrinter(), TMDILabel::printer2);
    EXPECT_EQ(cell(QStringLiteral("LabelPrinter")).data().toString(), QStringLiteral("Label"));
    // Selecting through the combo counts as one change, and the fixture's hook sets Modified.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(label.Modified());

    QAbstractItemModel* model = inspector.view().model();
    // Text set through the view's model picks the printer by alias.
    const struct {
        const char* text;
        TMDILabel::TLabelPrinter stored;
    } cases[] = {
        {"None", TMDILabel::printer_none}, // even with a printer called "None"
        {"Printer 5", TMDILabel::printer5},
        {"Label", TMDILabel::printer2},
        {"Nobody's printer", TMDILabel::printer2}, // no such alias: unchanged
    };
    for (const auto& c : cases) {
        model->setData(cell(QStringLiteral("LabelPrinter")), QLatin1String(c.text));
        EXPECT_EQ(label.LabelPrinter(), c.stored) << c.text;
    }
    // None of the texts, not even the unknown alias, reported an error.
    EXPECT_TRUE(inspectorErrors.isEmpty());
}

TEST_F(Inspector, EnumerationAndSetEditedAndWrittenToTheFile)
{
    Control* text = element(QStringLiteral("TELabel"));
    inspector.Inspect(text);
    const int before = changes;

    // taLeftJustify, taRightJustify, taCenter: two down.
    auto* combo = openEditor<QComboBox>(QStringLiteral("Alignment"));
    ASSERT_NE(combo, nullptr);
    // The QPointer turns null if the combo is deleted, so the wait below ends either way.
    QPointer<QComboBox> open(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return !open || !open->isVisible(); }));
    EXPECT_EQ(cell(QStringLiteral("Alignment")).data().toString(), QStringLiteral("taCenter"));

    auto* list = openEditor<QListWidget>(QStringLiteral("Font.Style"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->item(0)->text(), QStringLiteral("fsBold"));
    ASSERT_EQ(list->item(1)->text(), QStringLiteral("fsItalic"));
    // Space toggles each checked row, and Return closes the list.
    for (int row : {0, 1}) {
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Space);
    }
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return cell(QStringLiteral("Font.Style")).data().toString() == QLatin1String("[fsBold,fsItalic]"); }))
        << qPrintable(cell(QStringLiteral("Font.Style")).data().toString());
    // Each choice in the list took effect as it was made: three values set.
    EXPECT_EQ(changes, before + 3);

    // Written as the file form has them, and read back the same.
    const StreamObject file = ParseComponentText(window->document().WriteLabel());
    ASSERT_EQ(file.children.size(), 1u);
    QHash<QString, StreamValue> values;
    for (const StreamProperty& p : file.children.front().properties)
        values.insert(p.name, p.value);
    EXPECT_EQ(values.value(QStringLiteral("Alignment")), StreamValue::fromIdentifier(QStringLiteral("taCenter")));
    EXPECT_EQ(values.value(QStringLiteral("Font.Style")),
              StreamValue::fromSet({QStringLiteral("fsBold"), QStringLiteral("fsItalic")}));
    auto reopened = newWindow();
    reopened->document().ReadLabel(window->document().WriteLabel());
    Control* back = reopened->document().Elements().front();
    // taCenter reads back as 2, its place in the order fsBold list above shows for alignments.
    EXPECT_EQ(back->property("Alignment").toInt(), 2);
    EXPECT_EQ(back->property("Font").value<::Font>().Style(), ::Font::TFontStyles(::Font::fsBold | ::Font::fsItalic));
}

TEST_F(Inspector, ValuesByKindAndBadValuesRefused)
{
    Control* text = element(QStringLiteral("TELabel"));
    inspector.Inspect(text);
    QAbstractItemModel* model = inspector.view().model();
    const int left = text->Left();

    // setData's result and the presence of an error must agree for every case.
    const struct {
        const char* property;
        QVariant value;
        bool accepted;
    } cases[] = {
        {"Left", QStringLiteral("24"), true},
        {"Left", QStringLiteral("twelve"), false},
        {"ApptIndex", QStringLiteral("70000"), false}, // beyond a 16-bit number
        {"Font.Color", QStringLiteral("clRed"), true},
        {"Color", QStringLiteral("$00FF0000"), true},
        {"Color", QStringLiteral("clNoSuchColour"), false},
        {"WordWrap", QStringLiteral("True"), true},
        {"Field", QStringLiteral("NoSuchField"), false},
    };
    for (const auto& c : cases) {
        inspectorErrors.clear();
        EXPECT_EQ(model->setData(cell(QLatin1String(c.property)), c.value), c.accepted) << c.property;
        EXPECT_EQ(inspectorErrors.isEmpty(), c.accepted) << c.property;
    }
    EXPECT_EQ(text->Left(), 24);
    // Proves the element really moved, not that it was at 24 already.
    EXPECT_NE(left, 24);
    EXPECT_EQ(text->property("Font").value<::Font>().Color(), QColor(Qt::red));
    EXPECT_EQ(cell(QStringLiteral("Font.Color")).data().toString(), QStringLiteral("clRed"));
    EXPECT_EQ(text->property("Color").value<QColor>(), QColor(Qt::blue));
    EXPECT_TRUE(text->property("WordWrap").toBool());
    // The panel follows changes made on the surface.
    text->SetLeft(40);
    EXPECT_EQ(cell(QStringLiteral("Left")).data().toString(), QStringLiteral("40"));
}

TEST_F(Inspector, PicturesFromFilesThatALabelCanHold)
{
    Control* image = element(QStringLiteral("TEImage"));
    inspector.Inspect(image);
    QAbstractItemModel* model = inspector.view().model();

    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    const QString png = host.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(png));
    // A path set as the value loads that file into the picture; the cell then shows only
    // "(TPicture)".
    EXPECT_TRUE(model->setData(cell(QStringLiteral("Picture")), png));
    EXPECT_EQ(image->property("Picture").value<TPicture>().Width(), 40);
    EXPECT_EQ(cell(QStringLiteral("Picture")).data().toString(), QStringLiteral("(TPicture)"));

    const QString notAPicture = host.filePath(QStringLiteral("notes.png"));
    QFile f(notAPicture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just words");
    f.close();
    // Larger than a label file holds: refused before it is read.
    const QString huge = host.filePath(QStringLiteral("huge.bmp"));
    QFile h(huge);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    // One byte over the limit, with no picture data; the size alone refuses it.
    ASSERT_TRUE(h.resize(StreamLimits::MaxBinaryBytes + 1));
    h.close();
    // Each bad file, even a missing one, is refused with one error and leaves the 40-wide picture
    // as it was.
    for (const QString& bad : {notAPicture, huge, host.filePath(QStringLiteral("missing.png"))}) {
        inspectorErrors.clear();
        EXPECT_FALSE(model->setData(cell(QStringLiteral("Picture")), bad)) << qPrintable(bad);
        EXPECT_EQ(inspectorErrors.size(), 1) << qPrintable(bad);
        EXPECT_EQ(image->property("Picture").value<TPicture>().Width(), 40) << qPrintable(bad);
    }
    // What was loaded is saved, and opens again.
    auto reopened = newWindow();
    reopened->document().ReadLabel(window->document().WriteLabel());
    EXPECT_EQ(reopened->document().Elements().front()->property("Picture").value<TPicture>().Width(), 40);
}

TEST_F(Inspector, TextGetsTheTextEditorWithThePlaceholderRule)
{
    Control* text = element(QStringLiteral("TELabel"));
    inspector.Inspect(text);
    // Only Text gets the button that opens the Text Editor; Caption is edited as plain text.
    EXPECT_TRUE(PropertyDelegate::HasEditorButton(inspector.model().IndexOf(QStringLiteral("Text"))));
    EXPECT_FALSE(PropertyDelegate::HasEditorButton(inspector.model().IndexOf(QStringLiteral("Caption"))));

    // Through the button and the real dialog: the placeholder is not offered.
    auto* button = openEditor<QToolButton>(QStringLiteral("Text"));
    ASSERT_NE(button, nullptr);
    // A value the editor cannot produce, so an empty result shows that the editor was opened with
    // no text.
    QString offered = QStringLiteral("?");
    bool editingWhileOpen = false;
    // The handler is set before the click that opens the dialog; it types two lines and presses
    // OK.
    WhenModal<TfrmStringeditor>([&](TfrmStringeditor* editor) {
        offered = editor->redStrings->toPlainText();
        editingWhileOpen = inspector.InspectorEditing();
        QTest::keyClicks(editor->redStrings, QStringLiteral("Mr"));
        QTest::keyClick(editor->redStrings, Qt::Key_Return);
        QTest::keyClicks(editor->redStrings, QStringLiteral("[SURNAME]"));
        QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(offered.isEmpty());
    // InspectorEditing is true while the Text Editor is open and false once it has closed.
    EXPECT_TRUE(editingWhileOpen);
    EXPECT_FALSE(inspector.InspectorEditing());
    // The lines joined, no line break after the last.
    EXPECT_EQ(ElementAccess::text(text), QStringLiteral("Mr\r\n[SURNAME]"));
    EXPECT_TRUE(window->document().Modified());

    // Unchanged: no value set, and the flag does not outlive the dialog.
    inspector.SetTextEditor([](QStringList&) { return true; });
    const int before = sets;
    EXPECT_FALSE(inspector.EditText(QStringLiteral("Text")));
    EXPECT_EQ(sets, before);
    // The flag is still set right after the call and clears only later, hence the wait.
    EXPECT_TRUE(inspector.InspectorEditing());
    EXPECT_TRUE(WaitFor([&] { return !inspector.InspectorEditing(); }));

    // Other text properties take their value as typed.
    auto* line = openEditor<QLineEdit>(QStringLiteral("Caption"));
    ASSERT_NE(line, nullptr);
    // The old caption is selected, so the typed text replaces it.
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("Plain"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return text->property("Caption").toString() == QLatin1String("Plain"); }));
}

TEST_F(Inspector, ColourFontAndPictureThroughTheirDialogs)
{
    Control* text = element(QStringLiteral("TELabel"));
    inspector.Inspect(text);

    // The colour dialog, from the button beside the colour's name.
    auto* colourEditor = openEditor<QToolButton>(QStringLiteral("Color"));
    ASSERT_NE(colourEditor, nullptr);
    WhenModal<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(0x12, 0x34, 0x56));
        d->accept();
    });
    QTest::mouseClick(colourEditor, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return text->property("Color").value<QColor>() == QColor(0x12, 0x34, 0x56); }));
    // Red 0x12, green 0x34, blue 0x56 show as "$00563412": blue, green and red digits, in that
    // order.
    EXPECT_EQ(cell(QStringLiteral("Color")).data().toString(), QStringLiteral("$00563412"));

    // The font dialog, from the font's own row.
    auto* fontEditor = openEditor<QToolButton>(QStringLiteral("Font"));
    ASSERT_NE(fontEditor, nullptr);
    WhenModal<QFontDialog>([](QFontDialog* d) {
        // Size 14, bold and not italic are all checked after the dialog is accepted.
        QFont f(QStringLiteral("Liberation Serif"));
        f.setPointSize(14);
        f.setBold(true);
        d->setCurrentFont(f);
        d->accept();
    });
    QTest::mouseClick(fontEditor, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return text->property("Font").value<::Font>().Size() == 14; }));
    const ::Font font = text->property("Font").value<::Font>();
    EXPECT_EQ(font.Name(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(font.Bold());
    EXPECT_FALSE(font.Italic());

    // The open dialog, for a picture element.
    Control* image = element(QStringLiteral("TEImage"));
    inspector.Inspect(image);
    QImage logo(30, 10, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    const QString png = host.filePath(QStringLiteral("sign.png"));
    ASSERT_TRUE(logo.save(png));
    auto* pictureEditor = openEditor<QToolButton>(QStringLiteral("Picture"));
    ASSERT_NE(pictureEditor, nullptr);
    WhenModal<QFileDialog>([png](QFileDialog* d) {
        // The file dialog's name field is filled and Return pressed, so the chosen picture is
        // loaded without clicking a button.
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(png);
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(pictureEditor, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return image->property("Picture").value<TPicture>().Width() == 30; }));
    // Errors are joined one per line, so any failure shows them all.
    EXPECT_TRUE(inspectorErrors.isEmpty()) << qPrintable(inspectorErrors.join(QLatin1Char(10)));
}

TEST_F(Inspector, LetsGoOfAnElementThatIsDeleted)
{
    Control* shape = element(QStringLiteral("TEShape"));
    inspector.Inspect(shape);
    ASSERT_FALSE(inspector.ListedNames().isEmpty());
    // Deleting the element must clear the panel's inspected object and its list.
    delete shape;
    EXPECT_EQ(inspector.Inspected(), nullptr);
    EXPECT_TRUE(inspector.ListedNames().isEmpty());
    // Painting once more with nothing inspected must not touch the deleted element.
    inspector.view().repaint();
}

} // namespace
