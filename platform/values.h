#pragma once

#include "zvexport.h"

#include <QDateTime>

#include <cstdint>
#include <functional>

namespace zv {

// Fixed point with four decimal places, held as a 64-bit integer scaled by 10,000.
struct ZV_EXPORT Currency {
    std::int64_t Scaled = 0;

    static constexpr std::int64_t Scale = 10000;
    // Rounds half to even at the fourth decimal, as the framework's conversion does.
    static Currency FromDouble(double Value);
    static constexpr Currency FromScaled(std::int64_t Value) { return Currency{Value}; }
    double ToDouble() const { return static_cast<double>(Scaled) / Scale; }

    friend bool operator==(Currency, Currency) = default;
};

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

ZV_EXPORT TDateTime EncodeDate(int Year, int Month, int Day);
ZV_EXPORT TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
ZV_EXPORT void DecodeDate(TDateTime Value, int &Year, int &Month, int &Day);
ZV_EXPORT void DecodeTime(TDateTime Value, int &Hour, int &Min, int &Sec, int &MSec);
ZV_EXPORT TDateTime DateTimeFromQt(const QDateTime &Value);
ZV_EXPORT QDateTime DateTimeToQt(TDateTime Value);
// The clock that Now and Date read: the system clock unless a test has set its own. Returns the
// clock that was set before; an empty function restores the system clock.
using TClock = std::function<TDateTime()>;
ZV_EXPORT TClock SetClock(TClock Clock);
ZV_EXPORT TDateTime Now();
// The value written under a format of the run-time library's letters: y, yy, yyyy; m, mm, mmm,
// mmmm (minutes right after h or hh); d, dd, ddd, dddd; h, hh; n, nn; s, ss; z, zzz; am/pm and
// a/p (12-hour clock); c; ddddd and t, tt; text in single or double quotes as it stands; any
// other character as it stands. Names are English and the short forms fixed ("m/d/yyyy",
// "hh:nn" and "hh:nn:ss"), so the text reads the same everywhere. An empty format is "c".
ZV_EXPORT QString FormatDateTime(const QString &Format, TDateTime Value);
ZV_EXPORT TDateTime Date();

} // namespace zv
