/*
 * Shows label documents read-only and chooses the view for each new document window: a job
 * document gets a JobWindow, and every other document gets a ReadOnlyLabelView. The label view
 * resizes and repaints on each Changed signal of its document, and it renders the whole label into
 * a fresh image on every paint.
 */
#include "app/documentviews.h"

#include "label/document/mdilabel.h"
#include "label/jobs/mdijob.h"
#include "label/printing/pageplanner.h"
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
    // The first call sizes the widget before any change arrives.
    documentChanged();
}

void ReadOnlyLabelView::documentChanged()
{
    setFixedSize(sizeHint());
    update();
}

QSize ReadOnlyLabelView::sizeHint() const
{
    // A floor of 40 by 20 pixels keeps an empty or zero-sized label visible.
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
    // Client and target sizes are equal and both resolutions are 96, matching the image, so the
    // label is drawn at its own size.
    context.ClientWidth = size.width();
    context.ClientHeight = size.height();
    context.TargetWidth = size.width();
    context.TargetHeight = size.height();
    context.PrinterPixelsPerInchX = 96;
    context.PrinterPixelsPerInchY = 96;
    {
        // The canvas is scoped so it is released before the image is returned.
        Canvas canvas(&image);
        // An element that cannot draw itself shows nothing; printing reports it.
        PagePlanner::drawAll(document_.Elements(), canvas, context, [](const Control*) {});
    }
    return image;
}

void ReadOnlyLabelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}

QWidget* ReadOnlyViewFactory::CreateView(TMDILabel& document, QWidget* parent)
{
    if (auto* job = qobject_cast<TMDIJob*>(&document)) {
        auto* window = new JobWindow(*job, jobActions_, parent);
        // The error handler is passed on only when the factory has one.
        if (errors_)
            window->SetErrorHandler(errors_);
        return window;
    }
    return new ReadOnlyLabelView(document, parent);
}
