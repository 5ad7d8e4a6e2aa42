#pragma once
// The design surface of a label window: one widget that paints the label's
// elements through the same canvas path that prints them, with the grid,
// the selection's grab handles and the rubber band on top. It keeps one
// explicit state (idle, rubber-band select, move, resize by a handle, or
// place) that the mouse changes; a finished gesture becomes operations on
// the label document, which then hears the designer's events in the order
// the window's handlers expect: move/size once per selected element, then
// change.

#include "label/document/labelhost.h"
#include "label/document/arrange.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

class Control;
#include <QMenu>
class TMDILabel;

class DesignSurface : public QWidget, public FormDesigner {
    Q_OBJECT

public:
    enum class State { Idle, RubberBand, Move, Resize, Place };
    // Grab handles, clockwise from the top left corner.
    enum Handle { NoHandle = -1, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

    static constexpr int GridStep = 8;
    static constexpr int HandleSize = 6;

    // The surface shows `document` and hands it the designer's events; it
    // registers itself as the document's designer.
    explicit DesignSurface(TMDILabel& document, QWidget* parent = nullptr);
    ~DesignSurface() override;

    TMDILabel& document() const { return document_; }

    // ---- as the window drives it ---------------------------------------------
    void SetActive(bool active) override;
    bool Active() const { return active_; }
    bool DisplayGrid() const override { return displayGrid_; }
    void SetDisplayGrid(bool on) override;
    bool SnapToGrid() const override { return snapToGrid_; }
    void SetSnapToGrid(bool on) override;
    void ClearSelection() override;
    void BeginPlacing(const QString& className) override;
    // The class armed for placing; empty when none.
    QString PlacingClass() const { return placingClass_; }

    State state() const { return state_; }

    // ---- selection -------------------------------------------------------------
    const QList<Control*>& Selection() const { return selection_; }
    int SelectedCount() const { return int(selection_.size()); }
    Control* FirstSelected() const { return selection_.isEmpty() ? nullptr : selection_.first(); }
    bool IsSelected(const Control* control) const;
    // Selects the element alone, or adds it to the selection.
    void Select(Control* control, bool add = false);
    void SelectAll();

    // ---- editing commands ---------------------------------------------------------
    // Each raises what the document raises; the caller reports it.
    void CopyToClipboard();
    void CutToClipboard();
    // Pastes what the clipboard holds for us (nothing happens for anything
    // else), selects it and moves the first pasted element one grid step
    // down and right.
    void PasteFromClipboard();
    void DeleteSelection();
    void SendToBack();
    void AlignToGrid();
    void AlignSelection(Arrange::Align horizontal, Arrange::Align vertical);
    void SizeSelection(Arrange::Size width, int widthValue, Arrange::Size height, int heightValue);

    // The label menu, shown on a right click.
    void SetContextMenu(QMenu* menu) { contextMenu_ = menu; }
    QMenu* ContextMenu() const { return contextMenu_; }
    // Errors of mouse and key gestures are shown through this (an error box
    // unless set).
    void SetErrorHandler(std::function<void(const QString&)> handler) { errorHandler_ = std::move(handler); }

    // Where a barcode's printed footprint leaves its box, leaves the label or
    // overlaps another element, one line per element (as last painted).
    const QStringList& FootprintNotes() const { return footprintNotes_; }

    // The element under a surface point (the front-most), or none.
    Control* ElementAt(const QPoint& point) const;
    // The grab handle of the single selected element under a point.
    Handle HandleAt(const QPoint& point) const;
    // Where each handle of a rectangle is drawn.
    static QRect HandleRect(const QRect& bounds, Handle handle);

signals:
    void SelectionChanged();
    void PlacingChanged(const QString& className);
    void FootprintNotesChanged(const QStringList& notes);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Surface pixels and element coordinates are the same: the surface is
    // exactly the label's client area. Kept as one place to change.
    static QPoint toElement(const QPoint& p) { return p; }

    void syncSize();
    void watch(Control* control);
    void forget(QObject* control);
    void selectionEdited(Control* newlySelected);
    void setBounds(const QList<Control*>& controls, const QList<QRect>& rects);
    void finishMoveSize(const QList<Control*>& moved);
    void placeAt(const QRect& area);
    int snap(int v) const;
    QRect draggedRect(const QRect& original, const QPoint& delta) const;
    QRect resizedRect(const QRect& original, Handle handle, const QPoint& point) const;
    void moveOrSizeByKey(int dx, int dy, bool size);
    void cancelGesture();
    void report(const std::exception& e);
    template <class F>
    void guarded(F f);

    TMDILabel& document_;
    bool active_ = true;
    bool displayGrid_ = true;
    bool snapToGrid_ = true;
    QString placingClass_;
    QList<Control*> selection_;
    QSet<const QObject*> watched_;
    QPointer<QMenu> contextMenu_;
    std::function<void(const QString&)> errorHandler_;

    State state_ = State::Idle;
    QPoint pressPoint_;
    QPoint currentPoint_;
    bool dragged_ = false;
    bool additive_ = false;
    Handle handle_ = NoHandle;
    QList<QRect> original_;
    QStringList footprintNotes_;
};
