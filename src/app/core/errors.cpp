#include "app/core/errors.h"

#include "app/core/eventlog.h"
#include "platform/exception.h"

#include <utility>

const QString ErrorReporter::DefaultTitle = QStringLiteral("Stavora");

QString ExceptionClassName(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->className();
    return QStringLiteral("Exception");
}

QString ExceptionMessage(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

ErrorReporter::ErrorReporter(EventLog* log, MessageUi* ui, QString applicationTitle)
    : log_(log), ui_(ui), title_(std::move(applicationTitle))
{
}

void ErrorReporter::showBox(const QString& message)
{
    if (HoldMessage(message))
        return;
    if (ui_)
        ui_->ShowErrorBox(title_, message);
}

bool ErrorReporter::HoldMessage(const QString& message)
{
    if (!Holding())
        return false;
    // One notice per message: a road that fails the same way twice says it once.
    if (!held_.contains(message))
        held_.append(message);
    return true;
}

void ErrorReporter::ReleaseBoxes()
{
    if (holds_ == 0 || --holds_ > 0)
        return;
    const QStringList messages = std::exchange(held_, {});
    if (!ui_)
        return;
    for (const QString& message : messages) {
        try {
            ui_->ShowTopMostNotice(message);
        } catch (...) {
            // The log has the error; a window that cannot be shown changes nothing.
        }
    }
}

void ErrorReporter::HandleApplicationException(const std::exception& error)
{
    const QString message = ExceptionMessage(error);
    showBox(message);
    if (!log_)
        return;
    try {
        log_->Write(QStringLiteral("**ERROR** ") + message);
    } catch (...) {
        // The last handler must not raise: the user has seen the error.
    }
}

void ErrorReporter::HandleCurrentException()
{
    try {
        throw;
    } catch (const std::exception& error) {
        HandleApplicationException(error);
    } catch (...) {
        HandleApplicationException(Exception(QStringLiteral("Unknown error")));
    }
}

void ErrorReporter::ReportException(const std::exception& error)
{
    const QString message = ExceptionMessage(error);
    showBox(message);
    if (!log_)
        return;
    try {
        log_->Write(QStringLiteral("### %1 ###  %2").arg(ExceptionClassName(error), message));
    } catch (...) {
        // Reporting an error must never raise one: the user has seen it, and
        // the log tells of its own failure.
    }
}

void ErrorReporter::RaiseAndReport(const QString& text)
{
    try {
        throw Exception(text);
    } catch (const Exception& error) {
        ReportException(error);
    }
}

void ErrorReporter::ShowStartupError(const std::exception& error)
{
    showBox(ExceptionMessage(error));
}
