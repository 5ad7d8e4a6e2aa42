#pragma once
// The application object: every error that reaches the event loop goes to
// the application-wide handler, and the program goes on with the next event.

#include <QApplication>

#include <functional>

class ErrorReporter;

// Runs one delivery; an error out of it goes to the reporter (or, without
// one, is dropped) and the delivery counts as not handled.
bool DeliverGuarded(ErrorReporter* errors, const std::function<bool()>& deliver);

class StavoraApplication : public QApplication {
    Q_OBJECT
public:
    StavoraApplication(int& argc, char** argv);
    void setErrorReporter(ErrorReporter* errors) { errors_ = errors; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    ErrorReporter* errors_ = nullptr;
};
