/*
 * Holds the window's published values, each behind a getter and setter pair named by a meta-object
 * property, so a reader or writer can reach every one of them by name. Setters of what the widget
 * shows (position, border, caption, client size, colour, font, visibility) emit Changed, while
 * those of style, placement, scaling, handler names and resolution only store. The defaults give a
 * sizeable, hidden window with system menu, minimise and maximise icons, a light grey colour, 96
 * pixels per inch and a text height of 13.
 */
#pragma once
// The properties a document window keeps in its file besides its own: the
// form's position, border, caption, client size, colour, font, style, the
// handler names of its five events, and the resolution it was designed at.
// Only values live here; the widget that shows a window reads them.

#include "platform/canvas_tools.h"

#include <QColor>
#include <QObject>
#include <QString>

class TForm : public QObject {
    Q_OBJECT
    // Written after every other property of the window, as the form's own
    // resolution entries always were.
    Q_CLASSINFO("StreamLast", "PixelsPerInch TextHeight")
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(TBorderIcons BorderIcons READ BorderIcons WRITE SetBorderIcons)
    Q_PROPERTY(TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(::Font Font READ GetFont WRITE SetFont)
    Q_PROPERTY(TFormStyle FormStyle READ FormStyle WRITE SetFormStyle)
    Q_PROPERTY(bool OldCreateOrder READ OldCreateOrder WRITE SetOldCreateOrder)
    Q_PROPERTY(TPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool Scaled READ Scaled WRITE SetScaled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QString OnActivate READ OnActivate WRITE SetOnActivate)
    Q_PROPERTY(QString OnClose READ OnClose WRITE SetOnClose)
    Q_PROPERTY(QString OnCloseQuery READ OnCloseQuery WRITE SetOnCloseQuery)
    Q_PROPERTY(QString OnCreate READ OnCreate WRITE SetOnCreate)
    Q_PROPERTY(QString OnDeactivate READ OnDeactivate WRITE SetOnDeactivate)
    Q_PROPERTY(int PixelsPerInch READ PixelsPerInch WRITE SetPixelsPerInch)
    Q_PROPERTY(int TextHeight READ TextHeight WRITE SetTextHeight)

public:
    enum TBorderIcon { biSystemMenu = 0x1, biMinimize = 0x2, biMaximize = 0x4, biHelp = 0x8 };
    // TBorderIcons is the QFlags set of these bits, and Q_FLAG registers it so a property value
    // converts to and from its names, as in biSystemMenu|biMinimize.
    Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
    Q_FLAG(TBorderIcons)
    enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
    // Registering the enum lets a BorderStyle value be read and written by its name (bsSingle)
    // rather than its number; the same holds for the two enums below.
    Q_ENUM(TFormBorderStyle)
    enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
    Q_ENUM(TFormStyle)
    enum TPosition {
        poDesigned,
        poDefault,
        poDefaultPosOnly,
        poDefaultSizeOnly,
        poScreenCenter,
        poDesktopCenter,
        poMainFormCenter,
        poOwnerFormCenter,
    };
    Q_ENUM(TPosition)

    explicit TForm(QObject* parent = nullptr);

    int Left() const { return left_; }
    // Emits Changed even when the value is the same; of all the setters, only SetCaption compares
    // first.
    void SetLeft(int v) { left_ = v; emit Changed(); }
    int Top() const { return top_; }
    void SetTop(int v) { top_ = v; emit Changed(); }
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons v) { borderIcons_ = v; emit Changed(); }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle v) { borderStyle_ = v; emit Changed(); }
    QString Caption() const { return caption_; }
    // Emits Changed only when the caption really differs, so setting the same caption again (as
    // MarkModified does) sends nothing.
    void SetCaption(const QString& v);
    int ClientHeight() const { return clientHeight_; }
    // Clamps to 0..32767 before storing, so -5 becomes 0 and 40000 becomes 32767; Changed is
    // emitted even when the clamped value is unchanged.
    void SetClientHeight(int v);
    int ClientWidth() const { return clientWidth_; }
    void SetClientWidth(int v);
    QColor Color() const { return color_; }
    void SetColor(const QColor& v) { color_ = v; emit Changed(); }
    const ::Font& GetFont() const { return font_; }
    // Virtual so that a subclass can follow a new font with work of its own; TMDILabel passes it
    // on to its elements once this has stored it and emitted Changed.
    virtual void SetFont(const ::Font& v) { font_ = v; emit Changed(); }
    TFormStyle FormStyle() const { return formStyle_; }
    // Neither this setter nor any other down to SetTextHeight, apart from SetVisible, emits
    // Changed: these values are only kept, and nothing is told that they changed.
    void SetFormStyle(TFormStyle v) { formStyle_ = v; }
    bool OldCreateOrder() const { return oldCreateOrder_; }
    void SetOldCreateOrder(bool v) { oldCreateOrder_ = v; }
    TPosition Position() const { return position_; }
    void SetPosition(TPosition v) { position_ = v; }
    bool Scaled() const { return scaled_; }
    void SetScaled(bool v) { scaled_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; emit Changed(); }
    QString OnActivate() const { return onActivate_; }
    void SetOnActivate(const QString& v) { onActivate_ = v; }
    QString OnClose() const { return onClose_; }
    void SetOnClose(const QString& v) { onClose_ = v; }
    QString OnCloseQuery() const { return onCloseQuery_; }
    void SetOnCloseQuery(const QString& v) { onCloseQuery_ = v; }
    QString OnCreate() const { return onCreate_; }
    void SetOnCreate(const QString& v) { onCreate_ = v; }
    QString OnDeactivate() const { return onDeactivate_; }
    void SetOnDeactivate(const QString& v) { onDeactivate_ = v; }
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int v) { pixelsPerInch_ = v; }
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int v) { textHeight_ = v; }

signals:
    // Something the window's widget shows changed (caption, size, colour...).
    void Changed();

private:
    int left_ = 0;
    int top_ = 0;
    TBorderIcons borderIcons_ = TBorderIcons(biSystemMenu) | biMinimize | biMaximize;
    TFormBorderStyle borderStyle_ = bsSizeable;
    QString caption_;
    int clientHeight_ = 0;
    int clientWidth_ = 0;
    // A light grey, 240 of 255 in each of red, green and blue; TMDILabel's constructor sets white
    // in its place.
    QColor color_{0xF0, 0xF0, 0xF0};
    ::Font font_;
    TFormStyle formStyle_ = fsNormal;
    bool oldCreateOrder_ = false;
    TPosition position_ = poDesigned;
    bool scaled_ = true;
    bool visible_ = false;
    QString onActivate_;
    QString onClose_;
    QString onCloseQuery_;
    QString onCreate_;
    QString onDeactivate_;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
};
// Declares the global | operators for TBorderIcon values, so biSystemMenu | biMinimize yields a
// TBorderIcons rather than an int; this declaration has to stand outside the class.
Q_DECLARE_OPERATORS_FOR_FLAGS(TForm::TBorderIcons)
