/*
 * Shows a label document at its client size and lets the user select, move, size and add its
 * elements by mouse and keys. A press records pressPoint_, picks state_ and, for moves and
 * resizes, saves the starting bounds in original_. Mouse moves set dragged_ once the threshold is
 * passed, and paintEvent draws a preview. Release copies that state, resets it and applies it
 * through setBounds and finishMoveSize, which tell the document. watch ties each element's
 * destroyed signal to forget, so a deleted element leaves the selection. Document calls run inside
 * guarded, which reports exceptions.
 */
#include "label/ui/designer/designsurface.h"

#include "label/document/mdilabel.h"
#include "label/elements/picture.h"
#include "platform/canvas.h"
#include "platform/control.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include "label/ui/designer/symbolview.h"

#include <algorithm>

namespace {

// The area between two points, as wide as they are apart.
QRect spanned(QPoint a, QPoint b)
{
    // Unlike QRect(QPoint, QPoint), the size is the plain distance between the points. So (10,20)
    // and (4,30) give x 4, y 20, width 6, height 10, and a click with no travel gives an empty
    // rect.
    return QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())), QSize(qAbs(a.x() - b.x()), qAbs(a.y() - b.y())));
}

// How far the mouse travels before a press becomes a drag: a click that
// wobbles a pixel must not move an element.
constexpr int DragThreshold = 3;

constexpr int DefaultElementSize = 65;

} // namespace

// The surface registers as the document's designer so the document can reach it, and it resizes
// whenever the document changes.
DesignSurface::DesignSurface(TMDILabel& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    document_.SetDesigner(this);
    connect(&document_, &TForm::Changed, this, &DesignSurface::syncSize);
    syncSize();
}

DesignSurface::~DesignSurface()
{
    // The link is cleared only while it still points here, so a surface set later for the same
    // document keeps its own.
    if (document_.Designer() == this)
        document_.SetDesigner(nullptr);
}

void DesignSurface::syncSize()
{
    // The size is at least 1×1, and the fixed size is set only when it differs, to avoid needless
    // relayouts.
    const QSize size(qMax(document_.ClientWidth(), 1), qMax(document_.ClientHeight(), 1));
    if (size != this->size() || minimumSize() != size)
        setFixedSize(size);
    update();
}

void DesignSurface::watch(Control* control)
{
    // paintEvent calls this for every element on every paint, so the set keeps each control to a
    // single pair of connections.
    if (!control || watched_.contains(control))
        return;
    watched_.insert(control);
    connect(control, &Control::Changed, this, qOverload<>(&QWidget::update));
    connect(control, &QObject::destroyed, this, &DesignSurface::forget);
}

void DesignSurface::forget(QObject* control)
{
    // The pointer is only compared, never used: the object is going.
    watched_.remove(control);
    // SelectionChanged fires only when the destroyed control was actually selected.
    const auto before = selection_.size();
    selection_.removeIf([control](Control* c) { return static_cast<QObject*>(c) == control; });
    if (selection_.size() != before)
        emit SelectionChanged();
    update();
}

// ---- the window's switches ------------------------------------------------------

void DesignSurface::SetActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    // Turning the surface off drops any half-done gesture, so a later release applies nothing.
    if (!active_)
        cancelGesture();
    update();
}

void DesignSurface::SetDisplayGrid(bool on)
{
    displayGrid_ = on;
    update();
}

void DesignSurface::SetSnapToGrid(bool on) { snapToGrid_ = on; }

void DesignSurface::ClearSelection()
{
    if (selection_.isEmpty())
        return;
    selection_.clear();
    emit SelectionChanged();
    update();
}

void DesignSurface::BeginPlacing(const QString& className)
{
    placingClass_ = className;
    // An empty class name ends placing mode.
    setCursor(className.isEmpty() ? Qt::ArrowCursor : Qt::CrossCursor);
    emit PlacingChanged(className);
}

// ---- selection ----------------------------------------------------------------------

bool DesignSurface::IsSelected(const Control* control) const
{
    return std::find(selection_.begin(), selection_.end(), control) != selection_.end();
}

void DesignSurface::Select(Control* control, bool add)
{
    if (!control)
        return;
    watch(control);
    // Without add, the selection is replaced. A control that is already selected is not appended
    // again, but the change is still reported.
    if (!add)
        selection_.clear();
    if (!IsSelected(control))
        selection_.append(control);
    selectionEdited(control);
}

void DesignSurface::SelectAll()
{
    selection_.clear();
    // Selects the document's elements in their own order, watching each one.
    for (Control* e : document_.Elements()) {
        watch(e);
        selection_.append(e);
    }
    selectionEdited(FirstSelected());
}

void DesignSurface::selectionEdited(Control* newlySelected)
{
    // Order: listeners first, then a repaint, then the document is told which control was newly
    // picked (null when none).
    emit SelectionChanged();
    update();
    document_.FormDesignerSelectControl(newlySelected);
}

// ---- hit tests ----------------------------------------------------------------------

Control* DesignSurface::ElementAt(const QPoint& point) const
{
    const auto& elements = document_.Elements();
    // The search runs from last to first, so the element painted on top wins. Each grab area is at
    // least 3×3: a line of height 0 at y 10 can be hit from y 10 to 12.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const QRect r = (*it)->BoundsRect();
        // A line or an empty text is still something to grab.
        const QRect grab(r.x(), r.y(), qMax(r.width(), 3), qMax(r.height(), 3));
        if (grab.contains(point))
            return *it;
    }
    return nullptr;
}

QRect DesignSurface::HandleRect(const QRect& b, Handle handle)
{
    const int l = b.left();
    const int t = b.top();
    // Right and bottom are one past the last pixel (left plus width), unlike QRect::right(). Each
    // square is centred on a corner or an edge midpoint.
    const int r = b.left() + b.width();
    const int bt = b.top() + b.height();
    const int cx = l + b.width() / 2;
    const int cy = t + b.height() / 2;
    QPoint c;
    switch (handle) {
    case TopLeft: c = {l, t}; break;
    case Top: c = {cx, t}; break;
    case TopRight: c = {r, t}; break;
    case Right: c = {r, cy}; break;
    case BottomRight: c = {r, bt}; break;
    case Bottom: c = {cx, bt}; break;
    case BottomLeft: c = {l, bt}; break;
    case Left: c = {l, cy}; break;
    case NoHandle: return {};
    }
    return QRect(c.x() - HandleSize / 2, c.y() - HandleSize / 2, HandleSize, HandleSize);
}

DesignSurface::Handle DesignSurface::HandleAt(const QPoint& point) const
{
    // Handles exist only on a single selection. Each square is hit-tested one pixel larger all
    // round. The handles are tried in enum order from TopLeft to Left, and the first hit wins.
    if (selection_.size() != 1)
        return NoHandle;
    const QRect b = selection_.first()->BoundsRect();
    for (int h = TopLeft; h <= Left; ++h)
        if (HandleRect(b, Handle(h)).adjusted(-1, -1, 1, 1).contains(point))
            return Handle(h);
    return NoHandle;
}

// ---- geometry --------------------------------------------------------------------------

int DesignSurface::snap(int v) const { return snapToGrid_ ? Arrange::SnapToStep(v, GridStep) : v; }

QRect DesignSurface::draggedRect(const QRect& original, const QPoint& delta) const
{
    return original.translated(delta);
}

QRect DesignSurface::resizedRect(const QRect& o, Handle handle, const QPoint& point) const
{
    // The offset is taken from the press point, not from the last move. Only the edges that the
    // handle touches move. Each moved edge is snapped and clamped so the rect keeps at least 1
    // pixel. For example, with snapping off, o = (10,10,50,20), BottomRight, press (60,30) and
    // point (73,36) give (10,10,63,26).
    const QPoint d = point - pressPoint_;
    int left = o.left();
    int top = o.top();
    int right = o.left() + o.width();
    int bottom = o.top() + o.height();
    const bool w = handle == TopLeft || handle == Left || handle == BottomLeft;
    const bool e = handle == TopRight || handle == Right || handle == BottomRight;
    const bool n = handle == TopLeft || handle == Top || handle == TopRight;
    const bool s = handle == BottomLeft || handle == Bottom || handle == BottomRight;
    if (w)
        left = qMin(snap(left + d.x()), right - 1);
    if (e)
        right = qMax(snap(right + d.x()), left + 1);
    if (n)
        top = qMin(snap(top + d.y()), bottom - 1);
    if (s)
        bottom = qMax(snap(bottom + d.y()), top + 1);
    return QRect(left, top, right - left, bottom - top);
}

void DesignSurface::setBounds(const QList<Control*>& controls, const QList<QRect>& rects)
{
    // Controls and rects are paired by index, and the shorter list decides how many are set.
    for (int i = 0; i < controls.size() && i < rects.size(); ++i)
        controls[i]->SetBounds(rects[i].x(), rects[i].y(), rects[i].width(), rects[i].height());
}

void DesignSurface::finishMoveSize(const QList<Control*>& moved)
{
    const int count = SelectedCount();
    // Every moved control is reported with the selection size, then the document gets one change
    // notice for the first selected control.
    for (Control* c : moved)
        document_.FormDesignerMoveSizeControl(c, count);
    document_.FormDesignerChange(FirstSelected());
    emit SelectionChanged();
    update();
}

// ---- painting -----------------------------------------------------------------------------

void DesignSurface::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // An invalid document colour paints as white.
    p.fillRect(rect(), document_.Color().isValid() ? document_.Color() : QColor(Qt::white));

    // The grid shows only while the surface is active.
    if (displayGrid_ && active_) {
        p.setPen(QColor(0x80, 0x80, 0x80));
        QList<QPoint> dots;
        for (int y = 0; y < height(); y += GridStep)
            for (int x = 0; x < width(); x += GridStep)
                dots.append(QPoint(x, y));
        p.drawPoints(dots.constData(), int(dots.size()));
    }

    // Barcodes show as the symbols they print, where they print.
    const SymbolView symbols = LayOutSymbols(document_);
    for (Control* e : document_.Elements()) {
        // Elements drawn as barcode symbols are skipped here, because the symbol picture laid over
        // them later shows them. Watching here picks up elements added to the document since the
        // last paint.
        watch(e);
        if (symbols.footprints.contains(e))
            continue;
        const QRect b = e->BoundsRect();
        p.save();
        // Each element paints in its own coordinates, clipped to its bounds. restore runs after
        // both the normal and the failed path, so no translation leaks into the next element.
        p.translate(b.topLeft());
        p.setClipRect(QRect(0, 0, b.width(), b.height()));
        try {
            Canvas canvas(&p);
            e->Paint(canvas);
            // An empty picture draws nothing; its frame shows where it is.
            const QVariant picture = e->property("Picture");
            if (picture.canConvert<TPicture>() && picture.value<TPicture>().IsEmpty()) {
                p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(0, 0, b.width() - 1, b.height() - 1);
            }
        } catch (const std::exception&) {
            // An element that cannot draw its face is shown as its outline.
            p.setPen(QPen(Qt::red, 1, Qt::DashLine));
            p.drawRect(0, 0, b.width() - 1, b.height() - 1);
        }
        p.restore();
    }

    p.drawImage(0, 0, symbols.picture);
    // A footprint that leaves its box or the label, or overlaps another
    // element, is outlined in red; the notes say which and by how much.
    p.setPen(QPen(Qt::red, 2));
    p.setBrush(Qt::NoBrush);
    for (const QRect& r : symbols.marked)
        p.drawRect(r);
    // The notes come from the layout done in this paint, and listeners hear of them only when they
    // change.
    if (symbols.notes != footprintNotes_) {
        footprintNotes_ = symbols.notes;
        emit FootprintNotesChanged(footprintNotes_);
    }

    if (!active_)
        return;

    // Where a drag would put the selection.
    if ((state_ == State::Move || state_ == State::Resize) && dragged_ && !original_.isEmpty()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        if (state_ == State::Resize) {
            p.drawRect(resizedRect(original_.first(), handle_, currentPoint_).adjusted(0, 0, -1, -1));
        } else {
            const QPoint delta = [&] {
                const QRect first = original_.first();
                const QPoint raw = currentPoint_ - pressPoint_;
                // The whole group moves by one offset, chosen so the first rect's corner lands on
                // a snapped position. The other rects keep their spacing from it even if that
                // leaves them off the grid.
                return QPoint(snap(first.x() + raw.x()) - first.x(), snap(first.y() + raw.y()) - first.y());
            }();
            for (const QRect& r : original_)
                p.drawRect(draggedRect(r, delta).adjusted(0, 0, -1, -1));
        }
    }

    // Grab handles: black squares on a single selection, grey corners on a
    // group (a group is moved, not sized).
    const bool single = selection_.size() == 1;
    for (const Control* c : selection_) {
        const QRect b = c->BoundsRect();
        for (int h = TopLeft; h <= Left; ++h) {
            if (!single && (h % 2) != 0)
                continue;
            const QRect hr = HandleRect(b, Handle(h));
            p.fillRect(hr, single ? QColor(Qt::black) : QColor(Qt::darkGray));
        }
    }

    if (state_ == State::RubberBand && dragged_) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(spanned(pressPoint_, currentPoint_));
    }
    if (state_ == State::Place && dragged_) {
        p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(spanned(pressPoint_, currentPoint_));
    }
}

// ---- mouse --------------------------------------------------------------------------------

void DesignSurface::report(const std::exception& e)
{
    // A message from the program's own Exception type is used when available, otherwise what().
    // The handler, if one is set, replaces the message box.
    const auto* own = dynamic_cast<const Exception*>(&e);
    const QString message = own ? own->message() : QString::fromLocal8Bit(e.what());
    if (errorHandler_)
        errorHandler_(message);
    else
        QMessageBox::critical(window(), QApplication::applicationName(), message);
}

template <class F>
void DesignSurface::guarded(F f)
{
    try {
        f();
    } catch (const std::exception& e) {
        report(e);
    }
}

void DesignSurface::cancelGesture()
{
    // This only resets the state; callers repaint if they need to.
    state_ = State::Idle;
    dragged_ = false;
    original_.clear();
    handle_ = NoHandle;
}

void DesignSurface::mousePressEvent(QMouseEvent* event)
{
    if (!active_)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint point = toElement(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // The menu acts on what was clicked.
        Control* c = ElementAt(point);
        // The menu acts on the clicked element. If that element is already part of a group, the
        // group stays selected so the menu covers all of it.
        if (c && !IsSelected(c))
            guarded([&] { Select(c); });
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    pressPoint_ = currentPoint_ = point;
    dragged_ = false;
    // Placing takes precedence, so a press over an element or handle still places.
    if (!placingClass_.isEmpty()) {
        state_ = State::Place;
        return;
    }
    const Handle h = HandleAt(point);
    if (h != NoHandle) {
        state_ = State::Resize;
        handle_ = h;
        original_ = Arrange::BoundsOf(selection_);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    Control* c = ElementAt(point);
    if (c) {
        guarded([&] {
            // Shift-clicking a selected element removes it and starts no drag. Shift-clicking an
            // unselected one adds it. A plain click on an unselected element makes it the only
            // one, while a plain click on a selected one keeps the group so it can be dragged
            // together.
            if (shift && IsSelected(c)) {
                selection_.removeOne(c);
                selectionEdited(FirstSelected());
                state_ = State::Idle;
                return;
            }
            if (shift || !IsSelected(c))
                Select(c, shift);
            state_ = State::Move;
            original_ = Arrange::BoundsOf(selection_);
        });
        return;
    }
    // A press on empty space starts a rubber band; with Shift it adds to the current selection.
    additive_ = shift;
    state_ = State::RubberBand;
}

void DesignSurface::mouseMoveEvent(QMouseEvent* event)
{
    if (state_ == State::Idle)
        return;
    currentPoint_ = toElement(event->position().toPoint());
    // A resize previews from its first move, with no threshold.
    if (!dragged_ && (state_ == State::Resize || (currentPoint_ - pressPoint_).manhattanLength() >= DragThreshold))
        dragged_ = true;
    update();
}

void DesignSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || state_ == State::Idle)
        return;
    currentPoint_ = toElement(event->position().toPoint());
    // The gesture is copied and reset before it is applied, so a document call that throws still
    // leaves the surface idle.
    const State state = state_;
    const QList<QRect> original = original_;
    const bool dragged = dragged_;
    const Handle handle = handle_;
    cancelGesture();
    guarded([&] {
        switch (state) {
        case State::Idle:
            break;
        case State::Place:
            // A click without travel passes an empty rect at the press point, and placeAt then
            // gives the element its own size.
            placeAt(dragged ? spanned(pressPoint_, currentPoint_) : QRect(pressPoint_, QSize()));
            break;
        case State::Move: {
            // If the selection changed size since the press (for example, forget removed an
            // element), the index pairing with the saved bounds no longer holds, so the move is
            // dropped.
            if (!dragged || original.isEmpty() || original.size() != selection_.size())
                break;
            const QPoint raw = currentPoint_ - pressPoint_;
            const QRect first = original.first();
            const QPoint delta(snap(first.x() + raw.x()) - first.x(), snap(first.y() + raw.y()) - first.y());
            if (delta.isNull())
                break;
            QList<QRect> rects;
            for (const QRect& r : original)
                rects.append(draggedRect(r, delta));
            setBounds(selection_, rects);
            finishMoveSize(selection_);
            break;
        }
        case State::Resize: {
            if (selection_.size() != 1 || original.size() != 1)
                break;
            const QRect r = resizedRect(original.first(), handle, currentPoint_);
            if (r == original.first())
                break;
            setBounds(selection_, {r});
            finishMoveSize(selection_);
            break;
        }
        case State::RubberBand: {
            const QRect band = spanned(pressPoint_, currentPoint_);
            if (!additive_)
                selection_.clear();
            Control* newly = nullptr;
            if (dragged) {
                for (Control* e : document_.Elements()) {
                    // QRect::intersects finds nothing for an empty rect, so the top-left test lets
                    // a band catch zero-size elements too. A click without a drag on empty space
                    // just clears the selection (unless Shift is held) and picks nothing.
                    if (e->BoundsRect().intersects(band) || band.contains(e->BoundsRect().topLeft())) {
                        watch(e);
                        if (!IsSelected(e)) {
                            selection_.append(e);
                            if (!newly)
                                newly = e;
                        }
                    }
                }
            }
            selectionEdited(newly ? newly : FirstSelected());
            break;
        }
        }
    });
    update();
}

void DesignSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is ignored while placing, so the press that places an element cannot also
    // open it.
    if (!active_ || event->button() != Qt::LeftButton || !placingClass_.isEmpty())
        return;
    cancelGesture();
    Control* c = ElementAt(toElement(event->position().toPoint()));
    if (!c)
        return;
    guarded([&] { document_.FormDesignerControlDblClick(c); });
    update();
}

void DesignSurface::contextMenuEvent(QContextMenuEvent* event)
{
    if (!active_ || !contextMenu_)
        return;
    contextMenu_->popup(event->globalPos());
}

// ---- keys ---------------------------------------------------------------------------------

void DesignSurface::keyPressEvent(QKeyEvent* event)
{
    if (!active_) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape first abandons a gesture in progress; only when idle does it end placing mode.
        if (state_ != State::Idle) {
            cancelGesture();
            update();
        } else if (!placingClass_.isEmpty()) {
            BeginPlacing(QString());
            // Placing ended without an element: the window lets its button up.
            guarded([&] { document_.FormDesignerPlaceComponent(nullptr); });
        }
        return;
    }
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Arrows do nothing with no selection or during a mouse gesture.
    if (selection_.isEmpty() || state_ != State::Idle)
        return;
    // A grid step while snapping, with Ctrl a single pixel; Shift sizes.
    const int step = (snapToGrid_ && !(event->modifiers() & Qt::ControlModifier)) ? GridStep : 1;
    guarded([&] { moveOrSizeByKey(dx * step, dy * step, event->modifiers() & Qt::ShiftModifier); });
}

void DesignSurface::moveOrSizeByKey(int dx, int dy, bool size)
{
    // Sizing keeps the top-left corner fixed and never takes width or height below 1. For example,
    // Shift+Right with a step of 1 turns width 50 into 51.
    QList<QRect> rects = Arrange::BoundsOf(selection_);
    for (QRect& r : rects) {
        if (size) {
            r.setWidth(qMax(r.width() + dx, 1));
            r.setHeight(qMax(r.height() + dy, 1));
        } else {
            r.translate(dx, dy);
        }
    }
    setBounds(selection_, rects);
    finishMoveSize(selection_);
}

// ---- placing ------------------------------------------------------------------------------

void DesignSurface::placeAt(const QRect& area)
{
    // Placing mode ends before the element is created, so a failure does not leave the surface
    // placing. The exception is rethrown for guarded to report.
    const QString className = placingClass_;
    BeginPlacing(QString());
    Control* control = nullptr;
    try {
        control = document_.CreateElement(className);
    } catch (...) {
        // The add button must not stay down for an element that never came.
        document_.FormDesignerPlaceComponent(nullptr);
        throw;
    }
    // The top-left corner is snapped. A drag of at least 3 pixels each way takes its snapped far
    // corner as the size, at least 1 pixel. Otherwise the element keeps its own size, or 65 where
    // it has none. An area of width 2 and height 40 counts as a click.
    const int left = snap(area.left());
    const int top = snap(area.top());
    // An element with no size of its own (a line) gets the size a new
    // control has, so it can be seen and grabbed.
    int width = control->Width() > 0 ? control->Width() : DefaultElementSize;
    int height = control->Height() > 0 ? control->Height() : DefaultElementSize;
    if (area.width() >= DragThreshold && area.height() >= DragThreshold) {
        width = qMax(snap(area.left() + area.width()) - left, 1);
        height = qMax(snap(area.top() + area.height()) - top, 1);
    }
    control->SetBounds(left, top, width, height);
    watch(control);
    // The new element becomes the whole selection.
    selection_ = {control};
    document_.FormDesignerPlaceComponent(control);
    selectionEdited(control);
}
