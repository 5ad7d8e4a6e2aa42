/*
 * Builds, fills and reads back one editor per property row, chosen by the kind the model reports
 * under KindRole. createEditor makes the widget and wires its signals, setEditorData loads the
 * model's value, setModelData writes back only what differs, and updateEditorGeometry lets the set
 * list hang below its row. Colour, font and picture editors wrap a field in ButtonEditor, whose
 * button stores a dialog's answer and commits at once. The button on "Text" instead closes the
 * line and passes the row to the external editor.
 */
#include "app/inspector/propertydelegate.h"

#include "app/inspector/propertymodel.h"
#include "platform/canvas_tools.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>

#include <climits>

namespace {

using Kind = PropertyModel::Kind;

Kind kindOf(const QModelIndex& index) { return index.data(PropertyModel::KindRole).value<Kind>(); }

// The standard colours by the names label files use.
const QStringList& colourNames()
{
    static const QStringList names{
        QStringLiteral("clBlack"),   QStringLiteral("clMaroon"), QStringLiteral("clGreen"),
        QStringLiteral("clOlive"),   QStringLiteral("clNavy"),   QStringLiteral("clPurple"),
        QStringLiteral("clTeal"),    QStringLiteral("clGray"),   QStringLiteral("clSilver"),
        QStringLiteral("clRed"),     QStringLiteral("clLime"),   QStringLiteral("clYellow"),
        QStringLiteral("clBlue"),    QStringLiteral("clFuchsia"), QStringLiteral("clAqua"),
        QStringLiteral("clWhite"),   QStringLiteral("clMoneyGreen"), QStringLiteral("clSkyBlue"),
        QStringLiteral("clCream"),   QStringLiteral("clMedGray"),
    };
    return names;
}

// A value shown as text with a button beside it that opens a dialog; the
// dialog's answer is the editor's value.
class ButtonEditor : public QWidget {
public:
    // Reparents the field, so the editor owns it. The field stretches and the button keeps its own
    // width. The focus proxy sends focus given to the editor into the field, and the filled
    // background hides the row's painted text underneath.
    ButtonEditor(QWidget* parent, QWidget* field) : QWidget(parent), field(field)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        field->setParent(this);
        layout->addWidget(field, 1);
        button = new QToolButton(this);
        button->setText(QStringLiteral("..."));
        button->setObjectName(QStringLiteral("editorButton"));
        layout->addWidget(button);
        setFocusProxy(field);
        setAutoFillBackground(true);
    }

    QWidget* field;
    QToolButton* button;
    QVariant value; // what the dialog chose
    // Tells setModelData to write value instead of the field's text; once set it stays set for the
    // editor's life.
    bool chosen = false;
};

// A set's members as a list of check boxes.
class SetEditor : public QListWidget {
public:
    using QListWidget::QListWidget;
    // Bit i is set when item i is checked. Example: members A, B, C with A and C checked give 1 |
    // 4 = 5.
    int mask() const
    {
        int m = 0;
        for (int i = 0; i < count(); ++i)
            if (item(i)->checkState() == Qt::Checked)
                m |= 1 << i;
        return m;
    }
};

::Font fromQFont(::Font font, const QFont& chosen)
{
    // Starts from the current font, so its other fields survive. The point size wins; a pixel-only
    // font becomes a negative height, e.g. 12 px gives SetHeight(-12). With neither size, the old
    // size stays.
    font.SetName(chosen.family());
    if (chosen.pointSize() > 0)
        font.SetSize(chosen.pointSize());
    else if (chosen.pixelSize() > 0)
        font.SetHeight(-chosen.pixelSize());
    ::Font::TFontStyles style;
    style.setFlag(::Font::fsBold, chosen.bold());
    style.setFlag(::Font::fsItalic, chosen.italic());
    style.setFlag(::Font::fsUnderline, chosen.underline());
    style.setFlag(::Font::fsStrikeOut, chosen.strikeOut());
    font.SetStyle(style);
    return font;
}

} // namespace

PropertyDelegate::PropertyDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

bool PropertyDelegate::HasEditorButton(const QModelIndex& index)
{
    return kindOf(index) == Kind::Text && index.data(PropertyModel::NameRole).toString() == QLatin1String("Text");
}

void PropertyDelegate::commitAndClose(QWidget* editor)
{
    // Commit comes first so setModelData reads the editor before closeEditor lets the view destroy
    // it.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QWidget* PropertyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    // createEditor is const, but the lambdas must emit the delegate's signals.
    auto* self = const_cast<PropertyDelegate*>(this);
    const QStringList choices = index.data(PropertyModel::ChoicesRole).toStringList();
    switch (kindOf(index)) {
    case Kind::Integer: {
        auto* spin = new QSpinBox(parent);
        const qint64 lo = index.data(PropertyModel::MinimumRole).toLongLong();
        const qint64 hi = index.data(PropertyModel::MaximumRole).toLongLong();
        // The model's 64-bit bounds are clamped to the spin box's int range, e.g. a maximum of
        // 4294967295 becomes INT_MAX.
        spin->setRange(int(qMax<qint64>(lo, INT_MIN)), int(qMin<qint64>(hi, INT_MAX)));
        spin->setFrame(false);
        return spin;
    }
    case Kind::Float: {
        auto* spin = new QDoubleSpinBox(parent);
        // The range is fixed here and not taken from the model.
        spin->setDecimals(4);
        spin->setRange(-1e9, 1e9);
        spin->setFrame(false);
        return spin;
    }
    case Kind::Enumeration: {
        auto* combo = new QComboBox(parent);
        combo->addItems(choices);
        // A choice takes effect at once; the list stays open for the next.
        connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
        return combo;
    }
    case Kind::Boolean: {
        auto* combo = new QComboBox(parent);
        // The order matters only for display; setEditorData selects by text, not by position.
        combo->addItems({QStringLiteral("False"), QStringLiteral("True")});
        connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
        return combo;
    }
    case Kind::Set: {
        auto* list = new SetEditor(parent);
        // Item order is bit order: the i-th member is bit i of the set mask.
        for (const QString& member : choices) {
            auto* item = new QListWidgetItem(member, list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        return list;
    }
    case Kind::Colour: {
        // Created without a parent because ButtonEditor adopts it. It is editable, so a name
        // outside the list can be typed and is written when the editor commits.
        auto* combo = new QComboBox;
        combo->setEditable(true);
        combo->addItems(colourNames());
        auto* editor = new ButtonEditor(parent, combo);
        // Commits the ButtonEditor, not the combo, because the view knows only the outer widget.
        connect(combo, &QComboBox::activated, self, [self, editor] { emit self->commitData(editor); });
        connect(editor->button, &QToolButton::clicked, self, [self, editor, combo] {
            // The dialog starts from the raw value stored by setEditorData. On cancel the colour
            // is invalid, and the editor stays open and unchanged.
            const QColor chosen = QColorDialog::getColor(combo->property("colour").value<QColor>(), editor,
                                                         QStringLiteral("Colour"));
            if (!chosen.isValid())
                return;
            editor->value = QVariant::fromValue(chosen);
            editor->chosen = true;
            self->commitAndClose(editor);
        });
        return editor;
    }
    case Kind::Font:
    case Kind::Picture: {
        const bool font = kindOf(index) == Kind::Font;
        // The label only shows the current text; the value changes only through the button.
        auto* editor = new ButtonEditor(parent, new QLabel(index.data(Qt::DisplayRole).toString()));
        connect(editor->button, &QToolButton::clicked, self, [self, editor, font, index] {
            if (font) {
                // The font is read at click time, and fromQFont keeps whatever the dialog has no
                // control for.
                const ::Font current = index.data(Qt::EditRole).value<::Font>();
                bool ok = false;
                const QFont chosen = QFontDialog::getFont(&ok, current.ToQFont(), editor, QStringLiteral("Font"));
                if (!ok)
                    return;
                editor->value = QVariant::fromValue(fromQFont(current, chosen));
            } else {
                const QString file = QFileDialog::getOpenFileName(
                    editor, QStringLiteral("Load Picture"), QString(),
                    QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg);;All files (*)"), nullptr,
                    QFileDialog::DontUseNativeDialog);
                if (file.isEmpty())
                    return;
                editor->value = file;
            }
            editor->chosen = true;
            self->commitAndClose(editor);
        });
        return editor;
    }
    case Kind::Text: {
        auto* line = new QLineEdit;
        line->setFrame(false);
        if (!HasEditorButton(index)) {
            line->setParent(parent);
            return line;
        }
        auto* editor = new ButtonEditor(parent, line);
        connect(editor->button, &QToolButton::clicked, self, [self, editor, index] {
            // The external editor sets the value itself; the line is done.
            const QPersistentModelIndex keep(index);
            // closeEditor without commitData: text typed in the line is dropped. The persistent
            // index follows the row if the model changes, and the callback runs only while that
            // index is still valid. Its result is not used here.
            emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (self->externalEditor_ && keep.isValid())
                self->externalEditor_(keep);
        });
        return editor;
    }
    case Kind::Gadget:
    case Kind::ReadOnly:
        break;
    }
    // Gadget and ReadOnly rows get Qt's default editor.
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void PropertyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    // Bare editors are tested before ButtonEditor. A wrapped combo or line is a child, so the
    // casts below never mistake a ButtonEditor for its field.
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->setValue(value.toInt());
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
        spin->setValue(value.toDouble());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Boolean combos are matched by the edit value as "True"/"False", other combos by the
        // display text.
        const QString text = kindOf(index) == Kind::Boolean ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                                                            : index.data(Qt::DisplayRole).toString();
        // Text that is not in the list gives -1, so the first entry is shown instead.
        combo->setCurrentIndex(qMax(0, combo->findText(text)));
    } else if (auto* list = dynamic_cast<SetEditor*>(editor)) {
        const int mask = index.data(PropertyModel::SetMaskRole).toInt();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState((mask & (1 << i)) ? Qt::Checked : Qt::Unchecked);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(value.toString());
    } else if (auto* button = dynamic_cast<ButtonEditor*>(editor)) {
        if (auto* combo = qobject_cast<QComboBox*>(button->field)) {
            combo->setEditText(index.data(Qt::DisplayRole).toString());
            // Keeps the raw colour for the dialog's starting value.
            combo->setProperty("colour", value);
        } else if (auto* line = qobject_cast<QLineEdit*>(button->field)) {
            line->setText(value.toString());
        }
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void PropertyDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // Picks up digits typed but not yet confirmed before reading the value.
        spin->interpretText();
        model->setData(index, spin->value());
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
        spin->interpretText();
        model->setData(index, spin->value());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Writes only on a difference, so closing an untouched combo sets nothing.
        if (combo->currentText() != index.data(Qt::DisplayRole).toString())
            model->setData(index, combo->currentText());
    } else if (auto* list = dynamic_cast<SetEditor*>(editor)) {
        if (list->mask() != index.data(PropertyModel::SetMaskRole).toInt())
            model->setData(index, list->mask());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (line->text() != index.data(Qt::EditRole).toString())
            model->setData(index, line->text());
    } else if (auto* button = dynamic_cast<ButtonEditor*>(editor)) {
        // A dialog answer wins over whatever text the field holds.
        if (button->chosen) {
            model->setData(index, button->value);
        } else if (auto* combo = qobject_cast<QComboBox*>(button->field)) {
            if (combo->currentText() != index.data(Qt::DisplayRole).toString())
                model->setData(index, combo->currentText());
        } else if (auto* line = qobject_cast<QLineEdit*>(button->field)) {
            if (line->text() != index.data(Qt::EditRole).toString())
                model->setData(index, line->text());
        }
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

void PropertyDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    if (auto* list = dynamic_cast<SetEditor*>(editor)) {
        // The whole check list, hanging below the row.
        const int rows = qMax(1, list->count());
        QRect r = option.rect;
        // Example: 5 members, rows of 20 px, frame width 1: 5 × 20 + 2 = 102 px from the row's
        // top. An empty list still counts as one row.
        r.setHeight(rows * qMax(option.rect.height(), list->sizeHintForRow(0)) + 2 * list->frameWidth());
        list->setGeometry(r);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}
