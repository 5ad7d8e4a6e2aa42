#pragma once
// The program reports errors as exceptions whose class name shows in messages
// and log lines ("### EStBarCodeError ###  Invalid character"), so every
// exception carries that name alongside its message.

#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), what_(message_.toStdString()) {}
    ~Exception() override = default;

    const QString& message() const { return message_; }
    virtual QString className() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString message_;
    std::string what_;
};

// Declares an exception class deriving from Base that reports Name.
#define STAVORA_DECLARE_EXCEPTION(Name, Base)                                   \
    class Name : public Base {                                                  \
    public:                                                                     \
        using Base::Base;                                                       \
        QString className() const override { return QStringLiteral(#Name); }    \
    };

STAVORA_DECLARE_EXCEPTION(EInOutError, Exception)
STAVORA_DECLARE_EXCEPTION(EConvertError, Exception)
STAVORA_DECLARE_EXCEPTION(EIniFileException, Exception)
STAVORA_DECLARE_EXCEPTION(EMaskException, Exception)
STAVORA_DECLARE_EXCEPTION(ERangeError, Exception)
