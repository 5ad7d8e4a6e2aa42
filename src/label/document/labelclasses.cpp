/*
 * Registers the seven classes so that reading a label can create each one by its class name. The
 * two barcode classes get factories that capture progDir by value and hand it to every instance,
 * and the other five are registered without a factory.
 */
#include "label/document/labelclasses.h"

#include "label/document/listbox.h"
#include "label/elements/ebarcode.h"
#include "label/elements/egraphics.h"
#include "label/elements/elabel.h"
#include "label/elements/epdf417.h"
#include "label/stream/classregistry.h"

void RegisterLabelClasses(ComponentClassRegistry& registry, const QString& progDir)
{
    registry.Register<TELabel>();
    registry.Register<TEImage>();
    registry.Register<TEStBarcode>([progDir](QObject* owner) { return new TEStBarcode(progDir, owner); });
    registry.Register<TEStPDF417Barcode>([progDir](QObject* owner) { return new TEStPDF417Barcode(progDir, owner); });
    registry.Register<TEShape>();
    registry.Register<TELine>();
    registry.Register<TListBox>();
}
