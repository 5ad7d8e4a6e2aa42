#include "label/ui/rtflabel.h"

#include "label/rtfreader.h"

#include <QEvent>
#include <QPainter>
#include <QTextDocument>

TRTFLabel::TRTFLabel(QWidget* parent) : QWidget(parent), document_(std::make_unique<QTextDocument>())
{
    document_->setDocumentMargin(0);
    if (parent)
        parent->installEventFilter(this);
}

TRTFLabel::~TRTFLabel() = default;

void TRTFLabel::SetRichText(const QString& rtf)
{
    richText_ = rtf;
    reload();
}

void TRTFLabel::SetAlign(TAlign align)
{
    align_ = align;
    if (align_ == alClient && parentWidget())
        setGeometry(parentWidget()->contentsRect());
}

void TRTFLabel::SetColor(const QColor& color)
{
    color_ = color;
    update();
}

void TRTFLabel::SetTransparent(bool transparent)
{
    transparent_ = transparent;
    update();
}

void TRTFLabel::SetHint(const QString& hint)
{
    hint_ = hint;
    setToolTip(showHint_ ? hint_ : QString());
}

void TRTFLabel::SetShowHint(bool show)
{
    showHint_ = show;
    setToolTip(showHint_ ? hint_ : QString());
}

void TRTFLabel::Loaded()
{
    reload();
}

void TRTFLabel::reload()
{
    RtfDefaults defaults;
    defaults.font = font();
    // RTF is 8-bit by its own rules: a character past Latin-1 that came in
    // as text goes on as the escape an editor would have written for it.
    QByteArray bytes;
    bytes.reserve(richText_.size());
    for (const QChar ch : richText_) {
        const char16_t u = ch.unicode();
        if (u < 0x100)
            bytes.append(char(u));
        else
            bytes.append("\\u" + QByteArray::number(u > 32767 ? int(u) - 65536 : int(u)) + '?');
    }
    ReadRtf(bytes, *document_, defaults);
    update();
}

QColor TRTFLabel::BackgroundColor() const
{
    if (transparent_ && parentWidget())
        return parentWidget()->palette().color(parentWidget()->backgroundRole());
    return color_;
}

bool TRTFLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && align_ == alClient)
        setGeometry(parentWidget()->contentsRect());
    return QWidget::eventFilter(watched, event);
}

void TRTFLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!transparent_)
        painter.fillRect(rect(), color_);
    if (updateCount_ > 0 || !parentWidget())
        return;
    // The rich text fills the label one pixel in from the top left, on the
    // background it would have had as a control of its own.
    const QRect area(1, 1, std::max(0, width() - 1), std::max(0, height() - 1));
    painter.fillRect(area, BackgroundColor());
    document_->setTextWidth(area.width());
    painter.save();
    painter.translate(area.topLeft());
    document_->drawContents(&painter, QRectF(0, 0, area.width(), area.height()));
    painter.restore();
}
