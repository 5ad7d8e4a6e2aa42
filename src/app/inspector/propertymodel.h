#pragma once
// The inspected object's published properties as an item model: one row
// per property in declaration order, a gadget's properties (Font, Pen,
// Brush) as its children; column 0 the name shown, column 1 the value as
// text, with the raw value and the kind of editor it needs in roles.
// Setting a value goes through the property's setter; an error the setter
// raises leaves the value as it was and is reported through a signal.

#include <QAbstractItemModel>
#include <QMetaProperty>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class PropertyModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum class Kind { Integer, Float, Enumeration, Set, Colour, Font, Gadget, Boolean, Picture, Text, ReadOnly };
    Q_ENUM(Kind)

    enum Role {
        KindRole = Qt::UserRole + 1, // Kind
        FullNameRole,                // "Font.Color"
        NameRole,                    // "Color"
        ChoicesRole,                 // QStringList: enumeration and set names, printer aliases
        SetMaskRole,                 // int: the members of a set as bits of the choices
        MinimumRole,                 // the range of an integer
        MaximumRole,
    };

    explicit PropertyModel(QObject* parent = nullptr);

    // The object whose properties are shown; none empties the model.
    void SetObject(QObject* object);
    QObject* Object() const { return object_; }

    // The five printer aliases in key order, for the label printer property.
    void SetPrinterAliases(std::function<QStringList()> aliases) { aliases_ = std::move(aliases); }

    // The row of a property by its full name, invalid when there is none.
    QModelIndex IndexOf(const QString& fullName, int column = 1) const;

    // The label printer shown as its alias ("None" for no printer).
    QString PrinterText(int value) const;
    // The enumeration name an alias text stands for ("printer1".."printer5",
    // "printer_none"), empty for a text that is none of them: two printers
    // with one alias give the lower-numbered one.
    QString PrinterValueName(const QString& text) const;


    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

public slots:
    // Every value shown again (the object changed behind the panel's back).
    void Refresh();

signals:
    // A value was set through the panel.
    void ValueSet(const QString& fullName);
    // Setting a value failed; the message says why.
    void ErrorOccurred(const QString& message);

private:
    struct Node {
        int parent = -1; // node index of the gadget row, -1 at the top
        QMetaProperty property;
        QString fullName;
        Kind kind = Kind::ReadOnly;
        std::vector<int> children;
    };

    void build();
    QVariant rawValue(const Node& node) const;
    void writeValue(const Node& node, const QVariant& value);
    QString valueText(const Node& node) const;
    QVariant converted(const Node& node, const QVariant& value) const;
    static Kind kindOf(const QMetaProperty& property);

    QPointer<QObject> object_;
    std::vector<Node> nodes_;
    std::vector<int> top_;
    std::function<QStringList()> aliases_;
    QMetaObject::Connection changed_;
    QMetaObject::Connection destroyed_;
};
