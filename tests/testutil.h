#pragma once

// Helpers shared by the test programs.
#include <QLocale>
#include <QString>

#include <ostream>

// Lets GoogleTest print QStrings in failure messages.
inline void PrintTo(const QString &S, std::ostream *Os) {
    *Os << '"' << S.toStdString() << '"';
}

// Sets the default locale for the lifetime of the guard.
class TLocaleGuard {
public:
    explicit TLocaleGuard(const QLocale &Locale) { QLocale::setDefault(Locale); }
    ~TLocaleGuard() { QLocale::setDefault(FSaved); }

private:
    QLocale FSaved = QLocale();
};
