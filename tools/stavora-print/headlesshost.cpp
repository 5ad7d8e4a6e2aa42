/*
 * Fills the class registry from the program folder at construction and passes each log line on to
 * the event log it was given.
 */
#include "headlesshost.h"

#include "app/core/eventlog.h"
#include "label/document/labelclasses.h"

HeadlessLabelHost::HeadlessLabelHost(QString progDir, PrinterSetup& setup, ::EventLog& log)
    : progDir_(std::move(progDir)), setup_(setup), log_(log)
{
    RegisterLabelClasses(classes_, progDir_);
}

void HeadlessLabelHost::EventLog(const QString& line)
{
    log_.Write(line);
}
