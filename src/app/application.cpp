/*
 * Every event delivery goes through DeliverGuarded, so an exception from a handler is caught there
 * and the event reported unhandled instead of leaving notify.
 */
#include "app/application.h"

#include "app/core/errors.h"

bool DeliverGuarded(ErrorReporter* errors, const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (...) {
        if (errors)
            errors->HandleCurrentException();
        return false;
    }
}

StavoraApplication::StavoraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool StavoraApplication::notify(QObject* receiver, QEvent* event)
{
    return DeliverGuarded(errors_, [&] { return QApplication::notify(receiver, event); });
}
