#pragma once
// What the printing road needs of the shell: every seam, in one reference.

#include "label/hostseams.h"

class PrintHost : public virtual LogSink,
                  public virtual ClinicalSource,
                  public virtual PrintSettings,
                  public virtual UserPrompts {
};
