#include "values.h"

#include "sysutils.h"

#include <cmath>
#include <limits>

namespace zv {

namespace {

const QDate BaseDate(1899, 12, 30);
constexpr double MSecsPerDay = 86400000.0;

// The date part; invalid for NaN and for values far beyond any date, which do not convert to an
// integer.
QDate DateOf(TDateTime Value) {
    const double Days = std::trunc(Value);
    if (!(std::fabs(Days) < 1e15))
        return QDate();
    return BaseDate.addDays(static_cast<qint64>(Days));
}

} // namespace

Currency Currency::FromDouble(double Value) {
    const double Scaled = Value * Scale;
    if (!std::isfinite(Scaled) || std::fabs(Scaled) >= 9.2e18)
        throw EConvertError(QStringLiteral("%1 is not a valid currency value").arg(Value));
    return Currency{static_cast<std::int64_t>(std::nearbyint(Scaled))};
}

TDateTime EncodeDate(int Year, int Month, int Day) {
    const QDate D(Year, Month, Day);
    if (!D.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return static_cast<double>(BaseDate.daysTo(D));
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 ||
        MSec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return (((Hour * 60.0 + Min) * 60.0 + Sec) * 1000.0 + MSec) / MSecsPerDay;
}

void DecodeDate(TDateTime Value, int &Year, int &Month, int &Day) {
    DateOf(Value).getDate(&Year, &Month, &Day);
}

void DecodeTime(TDateTime Value, int &Hour, int &Min, int &Sec, int &MSec) {
    qint64 MS = std::llround(std::fabs(Value - std::trunc(Value)) * MSecsPerDay);
    MS = std::min<qint64>(MS, 86399999);
    MSec = MS % 1000;
    Sec = MS / 1000 % 60;
    Min = MS / 60000 % 60;
    Hour = static_cast<int>(MS / 3600000);
}

TDateTime DateTimeFromQt(const QDateTime &Value) {
    const double Days = BaseDate.daysTo(Value.date());
    const double Frac = Value.time().msecsSinceStartOfDay() / MSecsPerDay;
    return Days >= 0 ? Days + Frac : Days - Frac;
}

QDateTime DateTimeToQt(TDateTime Value) {
    int H, M, S, MS;
    DecodeTime(Value, H, M, S, MS);
    return QDateTime(DateOf(Value), QTime(H, M, S, MS));
}

TDateTime Now() {
    return DateTimeFromQt(QDateTime::currentDateTime());
}

TDateTime Date() {
    return std::trunc(Now());
}

} // namespace zv
