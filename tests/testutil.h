#pragma once

// Helpers shared by the test programs.
#include "platform/uiservices.h"
#include "platform/values.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Lets GoogleTest print QStrings in failure messages.
inline void PrintTo(const QString &S, std::ostream *Os) {
    *Os << '"' << S.toStdString() << '"';
}

// Writes Bytes as the whole file Path; false when it cannot.
inline bool WriteFileBytes(const QString &Path, const QByteArray &Bytes) {
    QFile F(Path);
    return F.open(QIODevice::WriteOnly | QIODevice::Truncate) && F.write(Bytes) == Bytes.size();
}

// Expects Action to raise E with the message Text.
template <class E, class F> void ExpectMessage(F &&Action, const QString &Text) {
    try {
        Action();
        ADD_FAILURE() << "no exception; expected \"" << Text.toStdString() << '"';
    } catch (const E &Error) {
        EXPECT_EQ(Error.Message(), Text);
    }
}

// Sets the default locale for the lifetime of the guard.
class TLocaleGuard {
public:
    explicit TLocaleGuard(const QLocale &Locale) { QLocale::setDefault(Locale); }
    ~TLocaleGuard() { QLocale::setDefault(FSaved); }

private:
    QLocale FSaved = QLocale();
};

// Makes a folder the current one for the lifetime of the guard.
class TCurrentDir {
public:
    explicit TCurrentDir(const QString &Path) { QDir::setCurrent(Path); }
    ~TCurrentDir() { QDir::setCurrent(FSaved); }
    TCurrentDir(const TCurrentDir &) = delete;
    TCurrentDir &operator=(const TCurrentDir &) = delete;

private:
    QString FSaved = QDir::currentPath();
};

// Installs UI services for the lifetime of the guard, then puts the previous ones back.
class TServicesGuard {
public:
    explicit TServicesGuard(zv::TUIServices *Services) : FPrevious(zv::SetUIServices(Services)) {}
    ~TServicesGuard() { zv::SetUIServices(FPrevious); }
    TServicesGuard(const TServicesGuard &) = delete;
    TServicesGuard &operator=(const TServicesGuard &) = delete;

private:
    zv::TUIServices *FPrevious;
};

// Fixes the clock that Now and Date read for the lifetime of the guard.
class TClockGuard {
public:
    explicit TClockGuard(zv::TDateTime Value)
        : FPrevious(zv::SetClock([Value] { return Value; })) {}
    ~TClockGuard() { zv::SetClock(FPrevious); }
    TClockGuard(const TClockGuard &) = delete;
    TClockGuard &operator=(const TClockGuard &) = delete;

private:
    zv::TClock FPrevious;
};
