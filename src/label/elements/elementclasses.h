#pragma once
// The six element classes a label is made of, by the class names label files
// use, for whoever reads label files or places elements.

#include <QString>
#include <QStringList>

class Control;
class QMetaObject;
class QObject;

// "TELabel", "TEImage", "TEShape", "TELine", "TEStBarcode", "TEStPDF417Barcode".
QStringList LabelElementClassNames();
// The class's meta-object; nullptr for a name that is not an element class.
const QMetaObject* LabelElementMetaObject(const QString& className);
// A new element of the named class owned by `owner`; nullptr for a name that
// is not an element class. The barcode elements load their placeholder
// pictures from progDir and throw EFOpenError or EInvalidGraphic when they
// cannot.
Control* CreateLabelElement(const QString& className, const QString& progDir, QObject* owner = nullptr);
