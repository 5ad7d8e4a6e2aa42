#pragma once
// The print-time dialogs without their widgets: what each shows, what the
// user can change in it, and what its buttons do. The widget layer shows
// these models (top-most, owned by the desktop, made for one use); tests and
// the command-line printer answer them from a script.

#include "platform/canvas.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// "Label Count": how many labels to print, 1 to 128.
class TLabelcountform {
public:
    static constexpr int MinValue = 1;
    static constexpr int MaxValue = 128;

    static QString Caption() { return QStringLiteral("Label Count"); }
    static QString Prompt() { return QStringLiteral("How many labels do you want to print?"); }

    // The spin value, kept within its range.
    int Value() const { return value_; }
    void SetValue(int value);

private:
    int value_ = 1;
};

// "Multiple Appointments": one line per appointment with a tick box.
class TMultiappfrm {
public:
    static QString Message()
    {
        return QStringLiteral("Multiple appointments were found for this patient.\n"
                              "Tick the ones for which you want to print labels.");
    }

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }

    void AddLine(const QString& text, bool checked);
    int Count() const { return int(lines_.size()); }
    QString Line(int index) const;
    // False for a position outside the list.
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);

    // "Tick all" and "Clear all"; neither closes the dialog.
    void TickAll();
    void ClearAll();

private:
    struct Entry {
        QString text;
        bool checked = false;
    };
    QString caption_ = QStringLiteral("Multiple Appointments");
    std::vector<Entry> lines_;
};

// "Preview": the label drawn on a white sheet with a shadow, and a Print
// button that prints the label with the data already fetched.
class TPreviewfrm {
public:
    // printLabel runs when the Print button is clicked.
    explicit TPreviewfrm(std::function<void()> printLabel = {});
    ~TPreviewfrm();
    TPreviewfrm(const TPreviewfrm&) = delete;
    TPreviewfrm& operator=(const TPreviewfrm&) = delete;

    static QString Caption() { return QStringLiteral("Preview"); }

    // which 0: the label's client height; which 1: its client width. The
    // picture gets the label's size less 10 pixels on each side, the sheet
    // the label's size, the window room around it (and for the buttons).
    void FitToLabel(int which, int value);

    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    // The sheet, its shadow and the picture, in client coordinates.
    QRect Shape1() const { return shape1_; }
    QRect Shape2() const { return shape2_; }
    QRect Image1() const { return image1_; }

    // The picture the label is drawn on, at the picture's size (at least one
    // pixel each way), at the screen's resolution.
    Bitmap& Picture();
    int PictureWidth() const;
    int PictureHeight() const;

    // The page the picture was scaled from: the label drawn as the printer
    // draws it, at the printer's resolution (null when it was drawn on the
    // picture itself).
    const QImage& Page() const { return page_; }
    void SetPage(QImage page) { page_ = std::move(page); }

    // The Print button; the preview stays open.
    void PrintButtonClick();

private:
    std::function<void()> printLabel_;
    int clientWidth_ = 510;
    int clientHeight_ = 214;
    QRect shape1_{16, 24, 369, 145};
    QRect shape2_{24, 32, 369, 145};
    QRect image1_{16, 24, 369, 145};
    std::unique_ptr<Bitmap> picture_;
    QImage page_;
};
