#pragma once
// What the printing road needs of the shell: every seam, in one reference.

#include "label/hostseams.h"

class PrintHost : public LogSink, public ClinicalSource, public PrintSettings, public UserPrompts {
};
