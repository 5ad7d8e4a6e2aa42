#pragma once
// A label that draws a rich-text (RTF) description: the job windows' and the
// login dialog's texts. The RTF is read by our own reader into a text
// document, which draws it one pixel in from the top left on the label's
// background (the parent's colour when the label is transparent).

#include <QColor>
#include <QWidget>

#include <memory>

class QTextDocument;

class TRTFLabel : public QWidget {
    Q_OBJECT
    // In stream order.
    Q_PROPERTY(QString RichText READ RichText WRITE SetRichText)
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)

public:
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
    Q_ENUM(TAlign)

    explicit TRTFLabel(QWidget* parent = nullptr);
    ~TRTFLabel() override;

    QString RichText() const { return richText_; }
    void SetRichText(const QString& rtf);
    TAlign Align() const { return align_; }
    // alClient fills the parent (kept so on resizes of the parent).
    void SetAlign(TAlign align);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool v) { parentShowHint_ = v; }

    // After the properties were set as a whole (a form template): the text
    // is read again.
    void Loaded();

    // The colour the text is drawn on: the parent's when transparent.
    QColor BackgroundColor() const;
    // The document the RTF was read into (for its text and formats).
    const QTextDocument& Document() const { return *document_; }

    QSize sizeHint() const override { return {100, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();

    QString richText_;
    TAlign align_ = alNone;
    QColor color_{0xF0, 0xF0, 0xF0};
    bool transparent_ = false;
    QString hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    // Nothing raises it; drawing waits while it is above 0.
    int updateCount_ = 0;
    std::unique_ptr<QTextDocument> document_;
};
