#include "app/documentviews.h"

#include "label/document/mdilabel.h"
#include "label/jobs/mdijob.h"
#include "label/printing/elementdraw.h"
#include "platform/canvas.h"
#include "platform/canvas_tools.h"
#include "platform/control.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

ReadOnlyLabelView::ReadOnlyLabelView(TMDILabel& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&document_, &TForm::Changed, this, &ReadOnlyLabelView::documentChanged);
    documentChanged();
}

void ReadOnlyLabelView::documentChanged()
{
    setFixedSize(sizeHint());
    update();
}

QSize ReadOnlyLabelView::sizeHint() const
{
    return QSize(qMax(document_.ClientWidth(), 40), qMax(document_.ClientHeight(), 20));
}

QImage ReadOnlyLabelView::Render() const
{
    const QSize size = sizeHint();
    QImage image(size, QImage::Format_RGB32);
    image.fill(document_.Color().isValid() ? document_.Color() : QColor(Qt::white));
    SetImageDpi(image, 96, 96);
    ElementRenderContext context;
    context.PrintMode = 2;
    context.ClientWidth = size.width();
    context.ClientHeight = size.height();
    context.PrinterPixelsPerInchX = 96;
    context.PrinterPixelsPerInchY = 96;
    {
        Canvas canvas(&image);
        for (Control* element : document_.Elements()) {
            try {
                ElementDraw::draw(element, canvas, size.width(), size.height(), context);
            } catch (const std::exception&) {
                // An element that cannot draw itself shows nothing; printing reports it.
            }
        }
    }
    return image;
}

void ReadOnlyLabelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}

ReadOnlyJobView::ReadOnlyJobView(TMDILabel& document, QWidget* parent) : QWidget(parent), document_(document)
{
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    layout->addWidget(title_);
    layout->addWidget(text_);
    layout->addWidget(list_, 1);
    setMinimumSize(TMDIJob::MinWidth, TMDIJob::MinHeight);
    connect(&document_, &TForm::Changed, this, &ReadOnlyJobView::refresh);
    refresh();
}

void ReadOnlyJobView::showEvent(QShowEvent* event)
{
    refresh();
    QWidget::showEvent(event);
}

void ReadOnlyJobView::refresh()
{
    auto* job = qobject_cast<TMDIJob*>(&document_);
    if (!job)
        return;
    title_->setText(job->DescriptionTitle());
    text_->setText(job->DescriptionText().join(QLatin1Char('\n')));
    const QStringList lines = job->Lines();
    if (ShownLines() != lines) {
        list_->clear();
        list_->addItems(lines);
    }
}

QStringList ReadOnlyJobView::ShownLines() const
{
    QStringList lines;
    for (int i = 0; i < list_->count(); ++i)
        lines << list_->item(i)->text();
    return lines;
}

QWidget* ReadOnlyViewFactory::CreateView(TMDILabel& document, QWidget* parent)
{
    if (document.Kind() == 0)
        return new ReadOnlyLabelView(document, parent);
    return new ReadOnlyJobView(document, parent);
}
