/*
 * Builds the print set-up form: a printer list with a note on where each printer prints, a paper
 * list of the printer's named sizes plus a custom row edited in millimetres, orientation, and
 * copies. base_ holds the full settings of the printer shown, and Chosen() overwrites only its
 * page size, orientation and copies from the form. filling_ marks changes made by the code itself.
 * pageEdited_ records whether the user touched the paper, so an untouched page comes back exactly
 * as loaded. QtPrinterSetupDialog::Execute runs the form and passes the chosen printer and
 * settings to Printer::SetPrinter.
 */
#include "label/ui/printersetupdialog.h"

#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Spin-box limits in millimetres, converted from the micrometre paper limits.
constexpr double MinLabelMm = MinPaperMicrometres / 1000.0;
constexpr double MaxLabelMm = MaxPaperMicrometres / 1000.0;

// Null unless the device at this index prints to PDF files.
const PdfPrinterDevice* pdfDevice(const Printer& printer, int index)
{
    return dynamic_cast<const PdfPrinterDevice*>(&printer.Device(index));
}

// The paper a queue offers; a file printer takes any, so the usual sheets.
QList<QPageSize> namedSizes(const Printer& printer, int index)
{
    QList<QPageSize> sizes;
    // Only a real queue is asked for its sizes; a PDF device, or a queue that reports none, gets
    // the five common sheets.
    if (!pdfDevice(printer, index))
        sizes = QPrinterInfo::printerInfo(printer.Device(index).DeviceName()).supportedPageSizes();
    if (sizes.isEmpty())
        for (auto id : {QPageSize::A4, QPageSize::A5, QPageSize::A6, QPageSize::Letter, QPageSize::Legal})
            sizes << QPageSize(id);
    // A queue's own label sizes are custom sizes with names of their own: they stay.
    sizes.removeIf([](const QPageSize& s) { return !s.isValid(); });
    return sizes;
}

// A PDF device shows its folder. A queue shows its description and location joined by a comma, or
// its port name when both are empty or the queue is unknown.
QString whereText(const Printer& printer, int index)
{
    if (const PdfPrinterDevice* pdf = pdfDevice(printer, index))
        return QStringLiteral("Writes each print as a PDF file into %1").arg(pdf->Folder());
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.Device(index).DeviceName());
    QStringList parts;
    if (!info.isNull()) {
        if (!info.description().isEmpty())
            parts << info.description();
        if (!info.location().isEmpty())
            parts << info.location();
    }
    return parts.isEmpty() ? printer.Device(index).PortName() : parts.join(QStringLiteral(", "));
}

QDoubleSpinBox* millimetres(const QString& name)
{
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setDecimals(1);
    box->setRange(MinLabelMm, MaxLabelMm);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

QPageSize LabelPageSize(double widthMm, double heightMm)
{
    // ExactMatch keeps the given size instead of letting Qt snap it to a nearby standard size; the
    // empty name leaves naming to Qt.
    return QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

PrinterSetupForm::PrinterSetupForm(Printer& printer, QWidget* parent) : QDialog(parent), printer_(printer)
{
    setWindowTitle(QStringLiteral("Print Setup"));

    auto* printerGroup = new QGroupBox(QStringLiteral("Printer"));
    printerBox_ = new QComboBox;
    printerBox_->setObjectName(QStringLiteral("printerCombo"));
    printerBox_->addItems(printer.Printers());
    where_ = new QLabel;
    where_->setObjectName(QStringLiteral("printerWhere"));
    where_->setWordWrap(true);
    where_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* printerForm = new QFormLayout(printerGroup);
    printerForm->addRow(QStringLiteral("&Name:"), printerBox_);
    printerForm->addRow(QStringLiteral("Where:"), where_);

    auto* paperGroup = new QGroupBox(QStringLiteral("Paper"));
    paperBox_ = new QComboBox;
    paperBox_->setObjectName(QStringLiteral("paperCombo"));
    width_ = millimetres(QStringLiteral("paperWidth"));
    height_ = millimetres(QStringLiteral("paperHeight"));
    auto* paperForm = new QFormLayout(paperGroup);
    paperForm->addRow(QStringLiteral("Si&ze:"), paperBox_);
    paperForm->addRow(QStringLiteral("&Width:"), width_);
    paperForm->addRow(QStringLiteral("&Height:"), height_);

    auto* orientationGroup = new QGroupBox(QStringLiteral("Orientation"));
    portrait_ = new QRadioButton(QStringLiteral("P&ortrait"));
    portrait_->setObjectName(QStringLiteral("portrait"));
    landscape_ = new QRadioButton(QStringLiteral("&Landscape"));
    landscape_->setObjectName(QStringLiteral("landscape"));
    auto* orientationBox = new QVBoxLayout(orientationGroup);
    orientationBox->addWidget(portrait_);
    orientationBox->addWidget(landscape_);
    orientationBox->addStretch();

    copies_ = new QSpinBox;
    copies_->setObjectName(QStringLiteral("copies"));
    copies_->setRange(1, MaxPrinterCopies);
    auto* copiesForm = new QFormLayout;
    copiesForm->addRow(QStringLiteral("&Copies:"), copies_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(paperGroup, 2);
    pageRow->addWidget(orientationGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerGroup);
    layout->addLayout(pageRow);
    layout->addLayout(copiesForm);
    layout->addWidget(buttons);

    base_ = printer.Settings();
    // The printer list must show the current printer before showSettings runs, because
    // showSettings reads its index.
    printerBox_->setCurrentIndex(printer.PrinterIndex());
    showSettings(base_);
    // Connected only after the first fill, so setting the initial rows does not run the handlers.
    connect(printerBox_, &QComboBox::currentIndexChanged, this, &PrinterSetupForm::printerChanged);
    connect(paperBox_, &QComboBox::currentIndexChanged, this, &PrinterSetupForm::paperChanged);
    // Width and height edits count as page edits only when the user makes them.
    for (QDoubleSpinBox* box : {width_, height_})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            if (!filling_)
                pageEdited_ = true;
        });
}

void PrinterSetupForm::showSettings(const PrinterSettings& settings)
{
    const int index = printerBox_->currentIndex();
    filling_ = true;
    // The page as loaded is kept aside, and Chosen returns it unchanged unless the paper is
    // edited. The one-decimal spin boxes would round a size such as 62.25 mm to 62.3.
    shownPage_ = settings.pageSize;
    pageEdited_ = false;
    where_->setText(whereText(printer_, index));
    sizes_ = namedSizes(printer_, index);
    const QSize wanted = PaperMicrometres(settings.pageSize);
    int current = -1;
    // The loop keeps the last named size with the same micrometre size; with no match, current
    // stays -1.
    for (int i = 0; i < sizes_.size(); ++i)
        if (PaperMicrometres(sizes_[i]) == wanted)
            current = i;
    // Signals from the paper list are blocked while it is refilled; paperChanged is then called
    // directly to enable or disable the millimetre boxes.
    QSignalBlocker block(paperBox_);
    paperBox_->clear();
    for (const QPageSize& size : sizes_)
        paperBox_->addItem(size.name());
    paperBox_->addItem(QStringLiteral("Custom (label size)"));
    // No match selects the custom row, which sits at index sizes_.size(); with A4 and A5 listed,
    // it is row 2.
    paperBox_->setCurrentIndex(current >= 0 ? current : sizes_.size());
    width_->setValue(wanted.width() / 1000.0);
    height_->setValue(wanted.height() / 1000.0);
    paperChanged();
    (settings.orientation == poLandscape ? landscape_ : portrait_)->setChecked(true);
    copies_->setValue(settings.copies);
    filling_ = false;
}

void PrinterSetupForm::printerChanged()
{
    // Another printer starts from its own settings, keeping the label size.
    const int index = printerBox_->currentIndex();
    if (index < 0)
        return;
    // The printer already in use keeps its current settings; any other printer starts from its
    // device defaults.
    PrinterSettings settings =
        index == printer_.PrinterIndex() ? printer_.Settings() : printer_.Device(index).DefaultSettings();
    base_ = settings;
    // Chosen() is read after base_ is replaced, but only its page size is used here.
    settings.pageSize = Chosen().pageSize;
    settings.orientation = landscape_->isChecked() ? poLandscape : poPortrait;
    showSettings(settings);
}

void PrinterSetupForm::paperChanged()
{
    if (!filling_)
        pageEdited_ = true;
    const int row = paperBox_->currentIndex();
    // A row of -1 or the last row means custom, the only case in which width and height can be
    // typed.
    const bool custom = row < 0 || row >= sizes_.size();
    width_->setEnabled(custom);
    height_->setEnabled(custom);
    if (!custom) {
        // A named size writes its millimetres into the disabled boxes, so they show the chosen
        // paper.
        const QSize um = PaperMicrometres(sizes_[row]);
        width_->setValue(um.width() / 1000.0);
        height_->setValue(um.height() / 1000.0);
    }
}

int PrinterSetupForm::ChosenPrinter() const
{
    return printerBox_->currentIndex();
}

PrinterSettings PrinterSetupForm::Chosen() const
{
    PrinterSettings s = base_;
    const int row = paperBox_->currentIndex();
    // Untouched paper returns the loaded size, and an edited named row returns that row's size;
    // otherwise the spin-box values make a custom label size.
    if (!pageEdited_)
        s.pageSize = shownPage_;
    else if (row >= 0 && row < sizes_.size())
        s.pageSize = sizes_[row];
    else
        s.pageSize = LabelPageSize(width_->value(), height_->value());
    s.orientation = landscape_->isChecked() ? poLandscape : poPortrait;
    s.copies = copies_->value();
    return s;
}

bool QtPrinterSetupDialog::Execute(Printer& printer)
{
    // No printers, a cancelled form or no chosen printer each return false and leave the printer
    // as it was.
    if (!printer.HasPrinters())
        return false;
    PrinterSetupForm dialog(printer, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int index = dialog.ChosenPrinter();
    if (index < 0)
        return false;
    printer.SetPrinter(index, dialog.Chosen());
    return true;
}
