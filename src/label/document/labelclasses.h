#pragma once
// The seven classes label files may name: the six label elements and the
// list box of the job windows. The main window registers them at start-up;
// the barcode elements load their placeholder pictures from `progDir`.

#include <QString>

class ComponentClassRegistry;

void RegisterLabelClasses(ComponentClassRegistry& registry, const QString& progDir);
