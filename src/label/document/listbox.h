/*
 * Keeps every value in a field and asks for a repaint through Invalidate when a shown value
 * changes; MultiSelect, TabOrder, the parent flags and the handler name are only stored. A writer
 * can ask each Is…Stored method whether its property needs writing. The lines end up sorted
 * whenever Sorted is on, whichever of Items and Sorted arrives first. A new instance takes a 121
 * by 97 rectangle.
 */
#pragma once
// The list box a job window shows its lines in, as a value object: its
// lines, the selected line and the published properties a file may give it.
// Label files may name the class; it draws nothing on a label.

#include "platform/canvas_tools.h"
#include "platform/control.h"

#include <QColor>
#include <QStringList>

class TListBox : public Control {
    Q_OBJECT
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(::Font Font READ GetFont WRITE SetFont)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QString OnDblClick READ OnDblClick WRITE SetOnDblClick)

public:
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
    Q_ENUM(TAlign)

    explicit TListBox(QObject* owner = nullptr) : Control(owner) { SetBounds(0, 0, 121, 97); }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign v) { align_ = v; Invalidate(); }
    QColor Color() const { return color_; }
    // A colour of its own stops the list from following its parent's: ParentColor turns false, and
    // IsColorStored then answers true.
    void SetColor(const QColor& v) { color_ = v; parentColor_ = false; Invalidate(); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; Invalidate(); }
    const ::Font& GetFont() const { return font_; }
    // Likewise, a font of its own clears ParentFont, so the font gets written where a parent's
    // font would not be.
    void SetFont(const ::Font& v) { font_ = v; parentFont_ = false; Invalidate(); }
    int ItemHeight() const { return itemHeight_; }
    // Zero or a negative height keeps the current one, so SetItemHeight(0) after 20 leaves 20; a
    // repaint is asked for either way.
    void SetItemHeight(int v) { itemHeight_ = v > 0 ? v : itemHeight_; Invalidate(); }
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v) { multiSelect_ = v; }
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v) { parentColor_ = v; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v) { parentFont_ = v; }
    bool Sorted() const { return sorted_; }
    // Turning this on sorts the lines already held at once; turning it off keeps their present
    // order.
    void SetSorted(bool v);
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int v) { tabOrder_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; Invalidate(); }
    QString OnDblClick() const { return onDblClick_; }
    void SetOnDblClick(const QString& v) { onDblClick_ = v; }

    // The lines; setting them clears the selection.
    const QStringList& Items() const { return items_; }
    // Replaces the lines, drops the selection to -1 and sorts the new lines when Sorted is on,
    // then repaints.
    void SetItems(const QStringList& v);
    int Count() const { return int(items_.size()); }
    // The selected line, -1 for none; out-of-range values select nothing.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int v) { itemIndex_ = (v >= 0 && v < Count()) ? v : -1; Invalidate(); }

    // This method and most of those below answer true only when their value differs from the one a
    // new list box starts with.
    Q_INVOKABLE bool IsAlignStored() const { return align_ != alNone; }
    Q_INVOKABLE bool IsColorStored() const { return !parentColor_; }
    Q_INVOKABLE bool IsEnabledStored() const { return !enabled_; }
    Q_INVOKABLE bool IsFontStored() const { return !parentFont_; }
    Q_INVOKABLE bool IsItemHeightStored() const { return itemHeight_ != 16; }
    Q_INVOKABLE bool IsMultiSelectStored() const { return multiSelect_; }
    Q_INVOKABLE bool IsParentColorStored() const { return !parentColor_; }
    Q_INVOKABLE bool IsParentFontStored() const { return !parentFont_; }
    Q_INVOKABLE bool IsSortedStored() const { return sorted_; }
    Q_INVOKABLE bool IsTabOrderStored() const { return tabOrder_ != -1; }
    Q_INVOKABLE bool IsVisibleStored() const { return !visible_; }

private:
    void sortItems();

    TAlign align_ = alNone;
    QColor color_ = Qt::white;
    bool enabled_ = true;
    ::Font font_;
    int itemHeight_ = 16;
    bool multiSelect_ = false;
    bool parentColor_ = false;
    // A new list starts by following its parent's font, unlike the colour, which it holds itself
    // (white).
    bool parentFont_ = true;
    bool sorted_ = false;
    int tabOrder_ = -1;
    bool visible_ = true;
    QString onDblClick_;
    QStringList items_;
    int itemIndex_ = -1;
};
