/*
 * Parses date and time text under a caller's pattern and does calendar arithmetic on TDateTime
 * values, whose whole part counts days and whose fraction is the time of day.
 * TryStrToDateTimeByFormat copies the system format settings and replaces the date separator and
 * the short date format with what the pattern implies. It then hands both to TDateScanner, a
 * cursor over the text that tries a date with an optional time, then a time alone. The calendar
 * helpers decode with DecodeDate and rebuild with EncodeDate, so an impossible result raises
 * there. GetDateName reads names from a static built on first use, which InitDateTimeParams may
 * overwrite.
 */
#include "YDattime.h"

#include "YStrings.h"
#include "platform/formatsettings.h"
#include "platform/sysutils.h"

#include <QDate>

#include <cmath>

namespace zv {

namespace {

enum TDateOrder { doMDY, doDMY, doYMD };

// Letters are compared lower-cased, so "D", "M" and "Y" count as date letters too.
bool IsDateLetter(QChar C) {
    const char16_t L = C.toLower().unicode();
    return L == u'd' || L == u'm' || L == u'y';
}

// The order of the first d, m or y letter of a short date format.
TDateOrder DateOrderOf(const QString &ShortDateFormat) {
    // The first date letter decides: "dd.mm.yyyy" gives doDMY and "yyyy-mm-dd" gives doYMD; a
    // format with no d, m or y falls back to doMDY.
    for (const QChar C : ShortDateFormat) {
        switch (C.toLower().unicode()) {
        case u'd':
            return doDMY;
        case u'y':
            return doYMD;
        case u'm':
            return doMDY;
        default:
            break;
        }
    }
    return doMDY;
}

// The date separator that Format asks for; the default settings' one for a run of "/", none or
// an empty quoted run.
QChar DateSeparatorOf(const QString &Format, QChar Default) {
    // Skips the first run of date letters, then takes the run of other characters up to the next
    // letter. For "yyyy-mm-dd", Start is 4, End is 5 and Run is "-". Only the run's first
    // character is used, so "dd. mm" yields '.'.
    qsizetype Start = 0;
    while (Start < Format.size() && IsDateLetter(Format[Start]))
        ++Start;
    qsizetype End = Start;
    while (End < Format.size() && !IsDateLetter(Format[End]))
        ++End;
    const QString Run = Format.mid(Start, End - Start);
    if (Run.startsWith(u'"')) {
        QString Unquoted;
        try {
            Unquoted = UnquotedString(Run, u'"');
        } catch (const Exception &) {
            // A malformed "#" code after the quotes: the format says no separator.
        }
        // An empty unquoted text, including the one left after a failed unquote, gives the
        // default.
        return Unquoted.isEmpty() ? Default : Unquoted[0];
    }
    return Run.isEmpty() || Run == QLatin1String("/") ? Default : Run[0];
}

// A day count and a time of day as one value; before the base date the time counts away from
// it, as with every date-time value.
TDateTime Compose(TDateTime Days, TDateTime Time) {
    // For example, Days -2 and Time 0.25 give -2.25, so the fraction still reads as a quarter day
    // past midnight.
    return Days >= 0 ? Days + Time : Days - Time;
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime &Value) {
    // QDate checks the date first, so EncodeDate is reached only with a real calendar date in
    // years 1 to 9999; the scanner then fails softly instead of letting EncodeDate raise.
    if (Year < 1 || Year > 9999 || !QDate::isValid(Year, Month, Day))
        return false;
    Value = EncodeDate(Year, Month, Day);
    return true;
}

// Years of up to two digits land within the century window that ends Window years ago.
int WindowYear(int Year, int Window) {
    // With the current year 2024 and Window 50 the pivot is 1974: 30 becomes 1930, which is below
    // the pivot, so 2030; 80 becomes 1980. A Window of 0 keeps every year in the pivot's century,
    // so 99 gives 2099.
    const int Pivot = GetYear(Date()) - Window;
    Year += Pivot / 100 * 100;
    if (Window > 0 && Year < Pivot)
        Year += 100;
    return Year;
}

// Reads dates and times under settings; never reads past the text.
class TDateScanner {
public:
    // The scanner keeps references to Text and Settings, so both must outlive it; FPos is its only
    // state and advances as parts match.
    TDateScanner(const QString &Text, const TFormatSettings &Settings)
        : FText(Text), FSettings(Settings) {}

    bool DateTime(TDateTime &Value) {
        TDateTime Day = 0;
        TDateTime Time = 0;
        // A date may stand alone or be followed by a time, and in both cases only blanks may
        // remain. With '/' and ':' as separators, "1/2 3" fails both branches because the 3 has no
        // time separator after it.
        if (ScanDate(Day) && (AtEndAfterBlanks() || (ScanTime(Time) && AtEndAfterBlanks()))) {
            Value = Compose(Day, Time);
            return true;
        }
        // The date attempt may have consumed text, so the time-only attempt restarts from the
        // beginning.
        FPos = 0;
        if (ScanTime(Time) && AtEndAfterBlanks()) {
            Value = Time;
            return true;
        }
        return false;
    }

private:
    void SkipBlanks() {
        while (FPos < FText.size() && FText[FPos] == u' ')
            ++FPos;
    }

    bool AtEndAfterBlanks() {
        SkipBlanks();
        return FPos >= FText.size();
    }

    // Char and Word skip blanks first, which is why blanks are allowed before every part.
    bool Char(QChar C) {
        SkipBlanks();
        if (FPos >= FText.size() || FText[FPos] != C)
            return false;
        ++FPos;
        return true;
    }

    bool Word(const QString &W) {
        SkipBlanks();
        // The empty check matters because an empty AM or PM string in the settings would otherwise
        // match at every position.
        if (W.isEmpty() || !QStringView(FText).mid(FPos).startsWith(W, Qt::CaseInsensitive))
            return false;
        FPos += W.size();
        return true;
    }

    // Up to four digits; Digits gets their count.
    bool Number(int &Value, int &Digits) {
        SkipBlanks();
        Value = 0;
        Digits = 0;
        // A fifth digit stops the read: "12345" yields 1234 and leaves "5", which the next step
        // then fails to match.
        while (FPos < FText.size() && Digits < 4 && FText[FPos] >= u'0' && FText[FPos] <= u'9') {
            Value = Value * 10 + (FText[FPos].unicode() - u'0');
            ++Digits;
            ++FPos;
        }
        return Digits > 0;
    }

    bool Number(int &Value) {
        int Digits;
        return Number(Value, Digits);
    }

    bool ScanDate(TDateTime &Value) {
        const QChar Sep = FSettings.DateSeparator;
        int N1, N2, N3, L1, L2, L3;
        if (!Number(N1, L1) || !Char(Sep) || !Number(N2, L2))
            return false;
        int Year, YearDigits, Month, Day;
        const TDateOrder Order = DateOrderOf(FSettings.ShortDateFormat);
        if (Char(Sep)) {
            if (!Number(N3, L3))
                return false;
            switch (Order) {
            case doDMY:
                Year = N3, YearDigits = L3, Month = N2, Day = N1;
                break;
            case doYMD:
                Year = N1, YearDigits = L1, Month = N2, Day = N3;
                break;
            default:
                Year = N3, YearDigits = L3, Month = N1, Day = N2;
                break;
            }
            // Only the year field's own digit count matters: "05" and "5" both go through the
            // window, while "0005" stays year 5.
            if (YearDigits <= 2)
                Year = WindowYear(Year, FSettings.TwoDigitYearCenturyWindow);
        } else {
            // With two numbers the current year is used; under doYMD the first number is still the
            // month, as with doMDY.
            Year = GetYear(zv::Date());
            Month = Order == doDMY ? N2 : N1;
            Day = Order == doDMY ? N1 : N2;
        }
        return TryEncodeDate(Year, Month, Day, Value);
    }

    // 0 for AM, 12 for PM, -1 for neither.
    int AmPm() {
        // The settings' strings are tried before the literal "AM" and "PM", all
        // case-insensitively.
        if (Word(FSettings.TimeAMString) || Word(QStringLiteral("AM")))
            return 0;
        if (Word(FSettings.TimePMString) || Word(QStringLiteral("PM")))
            return 12;
        return -1;
    }

    // [AM|PM] h:n[:s[.z]] [AM|PM]
    bool ScanTime(TDateTime &Value) {
        // The marker may come before or after the time; a second one is looked for only when none
        // came first.
        int BaseHour = AmPm();
        int Hour, Min, Sec = 0, MSec = 0;
        if (!Number(Hour) || !Char(FSettings.TimeSeparator) || !Number(Min))
            return false;
        if (Char(FSettings.TimeSeparator)) {
            if (!Number(Sec))
                return false;
            if (Char(FSettings.DecimalSeparator) && !Number(MSec))
                return false;
        }
        if (BaseHour < 0)
            BaseHour = AmPm();
        if (BaseHour >= 0) {
            // With a marker the hour must be 1 to 12. 12 AM gives 12 % 12 + 0 = 0, 12 PM gives 12
            // and 3 PM gives 15, while 0 or 13 with a marker fails.
            if (Hour == 0 || Hour > 12)
                return false;
            Hour = Hour % 12 + BaseHour;
        }
        // Without a marker, hours run from 0 to 23; Number never yields a negative value, so only
        // upper bounds are checked.
        if (Hour > 23 || Min > 59 || Sec > 59 || MSec > 999)
            return false;
        Value = EncodeTime(Hour, Min, Sec, MSec);
        return true;
    }

    const QString &FText;
    const TFormatSettings &FSettings;
    qsizetype FPos = 0;
};

struct TDateNames {
    QString YearName;
    std::array<QString, 12> MonthNames;
};

// Prepared on first use rather than at load.
TDateNames &DateNames() {
    // Month names come from the settings at the first call, each prefixed with "of ", and YearName
    // starts empty; InitDateTimeParams writes into this same instance.
    static TDateNames Names = [] {
        TDateNames Result;
        TFormatSettings Settings;
        GetCurrentFormats(Settings);
        for (int I = 0; I < 12; ++I)
            Result.MonthNames[I] = QStringLiteral("of ") + Settings.LongMonthNames[I];
        return Result;
    }();
    return Names;
}

void CheckMonth(int Month) {
    // Guards NextMonthFirstDay and GetDateName: a month outside 1 to 12 raises EConvertError
    // before any array index or date arithmetic.
    if (Month < 1 || Month > 12)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
}

} // namespace

bool TryStrToDateTimeByFormat(const QString &Format, const QString &Text, TDateTime &Value) {
    TFormatSettings Settings;
    GetCurrentFormats(Settings);
    // Only the separator and the date order follow Format. The time separator, decimal separator
    // and AM/PM strings stay those of the system settings. For example, dd"."mm"."yyyy gives '.'
    // and doDMY.
    Settings.DateSeparator = DateSeparatorOf(Format, Settings.DateSeparator);
    // The scanner reads only the date order from it.
    Settings.ShortDateFormat = Format;
    return TDateScanner(Text, Settings).DateTime(Value);
}

TDateTime StrToDateTimeByFormat(const QString &Format, const QString &Text) {
    TDateTime Value;
    return TryStrToDateTimeByFormat(Format, Text, Value) ? Value : Date();
}

TDateTime GetFirstYearDate(TDateTime Date) {
    return EncodeDate(GetYear(Date), 1, 1);
}

TDateTime GetLastYearDate(TDateTime Date) {
    return EncodeDate(GetYear(Date), 12, 31);
}

TDateTime GetFirstMonthDate(TDateTime Date) {
    int Year, Month, Day;
    DecodeDate(Date, Year, Month, Day);
    return EncodeDate(Year, Month, 1);
}

TDateTime GetLastMonthDate(TDateTime Date) {
    int Year, Month, Day;
    DecodeDate(Date, Year, Month, Day);
    return LastMonthDate(Year, Month);
}

TDateTime NextMonthFirstDay(int Year, int Month) {
    CheckMonth(Month);
    return Month == 12 ? EncodeDate(Year + 1, 1, 1) : EncodeDate(Year, Month + 1, 1);
}

TDateTime LastMonthDate(int Year, int Month) {
    // Steps back one day from the first day of the next month: for February 2024 that is 1 March
    // minus 1, which is 29 February.
    return NextMonthFirstDay(Year, Month) - 1;
}

TDateTime GetFirstQuarterDate(int Year, int Quarter) {
    // Quarter 2 starts in month 3*2-2 = 4; GetLastQuarterDate ends it on the last day of month 6.
    return EncodeDate(Year, 3 * Quarter - 2, 1);
}

TDateTime GetLastQuarterDate(int Year, int Quarter) {
    return LastMonthDate(Year, 3 * Quarter);
}

int GetQuartal(TDateTime Date) {
    // Month 7 gives (7-1)/3+1 = 3.
    return (GetMonth(Date) - 1) / 3 + 1;
}

QString GetQuartalWrite(int Quarter) {
    static const char *const Names[] = {"I", "II", "III", "IV"};
    return Quarter >= 1 && Quarter <= 4 ? QString::fromLatin1(Names[Quarter - 1]) : QString();
}

int GetYear(TDateTime Date) {
    int Year, Month, Day;
    DecodeDate(Date, Year, Month, Day);
    return Year;
}

int GetMonth(TDateTime Date) {
    int Year, Month, Day;
    DecodeDate(Date, Year, Month, Day);
    return Month;
}

int GetDay(TDateTime Date) {
    int Year, Month, Day;
    DecodeDate(Date, Year, Month, Day);
    return Day;
}

TDateTime AddDate(TDateTime Date, quint16 Years, quint16 Months, quint16 Days) {
    int Year, Month, Day;
    // trunc drops the time before the days are added, so the result has no time; the sum is
    // decoded first so that days crossing a month end are carried before the months.
    DecodeDate(std::trunc(Date) + Days, Year, Month, Day);
    const int Months0 = Month - 1 + Months;
    // Months0 is zero-based: November plus 14 months gives 10+14 = 24, which is two years on and
    // month 24%12+1 = 1.
    return EncodeDate(Year + Months0 / 12 + Years, Months0 % 12 + 1, Day);
}

TDateTime AddTime(TDateTime Date, quint16 Hours, quint16 Minutes, quint16 Seconds) {
    int Hour, Min, Sec, MSec;
    DecodeTime(Date, Hour, Min, Sec, MSec);
    // For example, 23:59:30 plus 45 seconds gives Sec 75, then Min 59+1 = 60, then Hour 23+1 = 24,
    // so one day is added and the time becomes 00:00:15.
    Sec += Seconds;
    Min += Minutes + Sec / 60;
    Hour += Hours + Min / 60;
    return Compose(std::trunc(Date) + Hour / 24, EncodeTime(Hour % 24, Min % 60, Sec % 60, MSec));
}

void GetMonthNames(QStringList &List) {
    TFormatSettings Settings;
    GetCurrentFormats(Settings);
    // The list is replaced, not appended to.
    List = QStringList(Settings.LongMonthNames.begin(), Settings.LongMonthNames.end());
}

const QString &ShortYearName() {
    return DateNames().YearName;
}

const std::array<QString, 12> &LongMonthNames2() {
    return DateNames().MonthNames;
}

QString GetDateName(TDateTime Date) {
    int Year, Month, Day;
    DecodeDate(Date, Year, Month, Day);
    CheckMonth(Month);
    // The day and year are written without padding, with single spaces around the month name.
    return QString::number(Day) + u' ' + LongMonthNames2()[Month - 1] + u' ' +
           QString::number(Year) + ShortYearName();
}

void InitDateTimeParams(const QString &YearName, const QStringList &MonthNames) {
    TDateNames &Names = DateNames();
    Names.YearName = YearName;
    // Names beyond the twelfth are ignored, and a shorter list leaves the remaining entries as
    // they were.
    for (qsizetype I = 0; I < MonthNames.size() && I < 12; ++I)
        Names.MonthNames[I] = MonthNames[I];
}

} // namespace zv
