/*
 * Converts day-count date-times (days since 1899-12-30, the fraction being the time) to and from
 * calendar fields and QDateTime, rounds currency to four decimals, and writes date-times under a
 * letter format. DateOf truncates toward zero and DecodeTime reads the absolute fraction, so a
 * negative value carries its time as a positive fraction magnitude; DateTimeFromQt encodes in the
 * same way. Now reads a replaceable clock held in a function-local static. FormatDateTime splits
 * the value into parts once; AppendFormatted then walks the format, and AppendToken consumes one
 * token per call, recursing for the shorthand letters c, ddddd and t at most two levels deep.
 */
#include "values.h"

#include "sysutils.h"

#include <cmath>
#include <limits>
#include <utility>

namespace zv {

namespace {

// Day 0 of the count; 1900-01-01 is day 2.
const QDate BaseDate(1899, 12, 30);
constexpr double MSecsPerDay = 86400000.0;

// The date part; invalid for NaN and for values far beyond any date, which do not convert to an
// integer.
QDate DateOf(TDateTime Value) {
    const double Days = std::trunc(Value);
    // The bound keeps the cast to qint64 defined; the negated test also rejects NaN, for which
    // every comparison is false.
    if (!(std::fabs(Days) < 1e15))
        return QDate();
    return BaseDate.addDays(static_cast<qint64>(Days));
}

} // namespace

Currency Currency::FromDouble(double Value) {
    const double Scaled = Value * Scale;
    // 9.2e18 stays just under the int64 maximum (about 9.223e18), so the cast below cannot
    // overflow; infinities and NaN are refused too.
    if (!std::isfinite(Scaled) || std::fabs(Scaled) >= 9.2e18)
        throw EConvertError(QStringLiteral("%1 is not a valid currency value").arg(Value));
    // Under the default rounding mode halves go to the even neighbour: a scaled 2.5 becomes 2 and
    // 3.5 becomes 4.
    return Currency{static_cast<std::int64_t>(std::nearbyint(Scaled))};
}

TDateTime EncodeDate(int Year, int Month, int Day) {
    const QDate D(Year, Month, Day);
    if (!D.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    // Dates before the base count negative: 1899-12-29 gives -1.
    return static_cast<double>(BaseDate.daysTo(D));
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 ||
        MSec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    // Noon is 43,200,000 ms of 86,400,000, that is 0.5.
    return (((Hour * 60.0 + Min) * 60.0 + Sec) * 1000.0 + MSec) / MSecsPerDay;
}

void DecodeDate(TDateTime Value, int &Year, int &Month, int &Day) {
    // Truncation goes toward zero, so -1.25 takes day -1, 1899-12-29.
    DateOf(Value).getDate(&Year, &Month, &Day);
}

void DecodeTime(TDateTime Value, int &Hour, int &Min, int &Sec, int &MSec) {
    // For -1.25 the fraction magnitude 0.25 gives 06:00. A fraction just below 1 can round to
    // 86,400,000; the clamp turns that into 23:59:59.999, keeping Hour at 23 or less.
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
    // Before the base the time is subtracted, so 1899-12-29 06:00 gives -1.25, which DecodeDate
    // and DecodeTime read back.
    return Days >= 0 ? Days + Frac : Days - Frac;
}

QDateTime DateTimeToQt(TDateTime Value) {
    int H, M, S, MS;
    DecodeTime(Value, H, M, S, MS);
    return QDateTime(DateOf(Value), QTime(H, M, S, MS));
}

namespace {

TClock &CurrentClock() {
    // Starts empty, so Now reads the system clock until SetClock installs another.
    static TClock Clock;
    return Clock;
}

} // namespace

TClock SetClock(TClock Clock) {
    return std::exchange(CurrentClock(), std::move(Clock));
}

TDateTime Now() {
    const TClock &Clock = CurrentClock();
    // The system clock gives local time.
    return Clock ? Clock() : DateTimeFromQt(QDateTime::currentDateTime());
}

namespace {

struct TDateTimeParts {
    int Year, Month, Day, DayOfWeek, Hour, Min, Sec, MSec;
};

// Counts how often the letter repeats at Pos, ASCII case ignored.
qsizetype RunLength(const QString &Format, qsizetype Pos) {
    qsizetype End = Pos + 1;
    // "yyyy" at 0 gives 4; "Mm" counts 2 because case is ignored.
    while (End < Format.size() && Format[End].toLower() == Format[Pos].toLower())
        ++End;
    return End - Pos;
}

bool StartsWithNoCase(const QString &Format, qsizetype Pos, QLatin1String Word) {
    return QStringView(Format).mid(Pos).startsWith(Word, Qt::CaseInsensitive);
}

QString TwoDigits(int Value) {
    return QString::number(Value).rightJustified(2, u'0');
}

void AppendFormatted(QString &Out, const QString &Format, const TDateTimeParts &P, int Depth);

// One letter run at Pos; returns the characters it used. TwelveHour: the format holds am/pm or
// a/p, so hours count from 1 to 12.
qsizetype AppendToken(QString &Out, const QString &Format, qsizetype Pos, const TDateTimeParts &P,
                      bool TwelveHour, bool &LastWasHour, int Depth) {
    static const char *const Months[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    static const char *const Days[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                       "Friday", "Saturday", "Sunday"};
    const QChar C = Format[Pos].toLower();
    const qsizetype Run = RunLength(Format, Pos);
    const bool WasHour = LastWasHour;
    LastWasHour = false;
    if (C == u'\'' || C == u'"') {
        // Text runs to the next quote of the same kind; an unclosed quote copies the rest of the
        // format.
        const qsizetype End = Format.indexOf(Format[Pos], Pos + 1);
        const qsizetype Stop = End < 0 ? Format.size() : End;
        Out += QStringView(Format).mid(Pos + 1, Stop - Pos - 1);
        return (End < 0 ? Stop : End + 1) - Pos;
    }
    if (StartsWithNoCase(Format, Pos, QLatin1String("am/pm"))) {
        Out += P.Hour < 12 ? QLatin1String("am") : QLatin1String("pm");
        return 5;
    }
    if (StartsWithNoCase(Format, Pos, QLatin1String("a/p"))) {
        Out += P.Hour < 12 ? u'a' : u'p';
        return 3;
    }
    // The depth limit bounds the recursion for c, ddddd and t. The time part is added only when
    // hours, minutes or seconds are non-zero; milliseconds alone do not add it.
    if (Depth < 2 && C == u'c') {
        AppendFormatted(Out, QStringLiteral("m/d/yyyy"), P, Depth + 1);
        if (P.Hour || P.Min || P.Sec)
            AppendFormatted(Out, QStringLiteral(" hh:nn:ss"), P, Depth + 1);
        return 1;
    }
    // Hour 0 shows as 12 and 13 as 1.
    const int Hour12 = P.Hour % 12 == 0 ? 12 : P.Hour % 12;
    const int Hour = TwelveHour ? Hour12 : P.Hour;
    switch (C.unicode()) {
    case u'y':
        // A run of 1 or 2 gives two digits ("y" for 2024 gives "24"); longer runs pad to four and
        // are consumed whole.
        Out += Run <= 2 ? TwoDigits(P.Year % 100) : QString::number(P.Year).rightJustified(4, u'0');
        return Run;
    case u'm': {
        // m or mm right after an hour token (a colon between allowed) means minutes: "hh:mm"
        // writes minutes, "mm/dd" the month.
        const bool Minutes = WasHour && Run <= 2;
        const int Value = Minutes ? P.Min : P.Month;
        if (Run == 1 || Run == 2)
            Out += Run == 1 ? QString::number(Value) : TwoDigits(Value);
        else
            Out += QLatin1String(Months[P.Month - 1]).left(Run == 3 ? 3 : -1);
        return std::min<qsizetype>(Run, 4);
    }
    case u'd':
        if (Run == 1 || Run == 2)
            Out += Run == 1 ? QString::number(P.Day) : TwoDigits(P.Day);
        else if (Run <= 4)
            Out += QLatin1String(Days[P.DayOfWeek - 1]).left(Run == 3 ? 3 : -1);
        else if (Depth < 2)
            AppendFormatted(Out, QStringLiteral("m/d/yyyy"), P, Depth + 1);
        return std::min<qsizetype>(Run, 5);
    case u'h':
        Out += Run == 1 ? QString::number(Hour) : TwoDigits(Hour);
        LastWasHour = true;
        return std::min<qsizetype>(Run, 2);
    case u'n':
        Out += Run == 1 ? QString::number(P.Min) : TwoDigits(P.Min);
        return std::min<qsizetype>(Run, 2);
    case u's':
        Out += Run == 1 ? QString::number(P.Sec) : TwoDigits(P.Sec);
        return std::min<qsizetype>(Run, 2);
    case u'z':
        // Runs below 3 consume one letter, so "zz" is read as two z tokens.
        Out += Run >= 3 ? QString::number(P.MSec).rightJustified(3, u'0') : QString::number(P.MSec);
        return Run >= 3 ? 3 : 1;
    case u't':
        if (Depth < 2)
            AppendFormatted(Out, Run >= 2 ? QStringLiteral("hh:nn:ss") : QStringLiteral("hh:nn"), P,
                            Depth + 1);
        return std::min<qsizetype>(Run, 2);
    default:
        Out += Format[Pos];
        // A colon keeps the hour state, so "h:m" reads m as minutes; any other character clears
        // it, so "h m" reads the month.
        LastWasHour = WasHour && Format[Pos] == u':';
        return 1;
    }
}

void AppendFormatted(QString &Out, const QString &Format, const TDateTimeParts &P, int Depth) {
    // Decided once per format, so "hh" before a later "am/pm" is already 12-hour; the nested
    // formats for c and t hold no am/pm and are always 24-hour.
    const bool TwelveHour = Format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                            Format.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    bool LastWasHour = false;
    for (qsizetype Pos = 0; Pos < Format.size();)
        Pos += AppendToken(Out, Format, Pos, P, TwelveHour, LastWasHour, Depth);
}

} // namespace

QString FormatDateTime(const QString &Format, TDateTime Value) {
    TDateTimeParts P{};
    const QDate D = DateOf(Value);
    if (!D.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    D.getDate(&P.Year, &P.Month, &P.Day);
    P.DayOfWeek = D.dayOfWeek();
    DecodeTime(Value, P.Hour, P.Min, P.Sec, P.MSec);
    QString Out;
    // An empty format writes as "c".
    AppendFormatted(Out, Format.isEmpty() ? QStringLiteral("c") : Format, P, 0);
    return Out;
}

TDateTime Date() {
    // Truncation toward zero gives midnight of today for any date after the base.
    return std::trunc(Now());
}

} // namespace zv
