/*
 * Keeps and converts the values of query parameters: each TSQLParam stands for one value of a
 * filter condition, TSQLParamList owns them in order, and TQueryResult adds, names, renumbers and
 * deletes them. Values are stored in an invariant text form: SetUserText turns the user's typed
 * date, time or number into it, UserText turns it back, and BindValue turns it into the typed
 * value a driver binds. Names run "Param1", "Param2" and so on after any parent query's parameters
 * and are renumbered after each deletion. Each change of the list calls the panel's
 * ParametersListChanged.
 */
#include "querybuilder/yquerpnl_params.h"

#include "datamodel/ZVConsts.h"
#include "datamodel/ysqldialect.h"
#include "datamodel/zvglobal.h"
#include "platform/numtext.h"
#include "platform/strutils.h"
#include "querybuilder/DDLabel_input.h"
#include "querybuilder/yquerpnl_build.h"

#include <algorithm>
#include <optional>

namespace zv {

namespace {

// The user's short date format with the year in four digits: a typed year is never read in
// another century.
QString UserDateFormat() {
    QString Format = UserShortDateFormat();
    // Only a two-digit year is widened, so "dd.MM.yy" becomes "dd.MM.yyyy" while a format that
    // already has "yyyy" stays unchanged.
    if (!Format.contains(QLatin1String("yyyy")))
        Format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return Format;
}

QString UserDateText(TFieldType Type, TDateTime Value) {
    const QDateTime Moment = DateTimeToQt(Value);
    const QLocale Locale = UserLocale();
    const QString Date = Locale.toString(Moment.date(), UserDateFormat());
    const QString Time = Locale.toString(Moment.time(), UserLongTimeFormat());
    if (Type == ftDate || Type == ftTime)
        return Type == ftDate ? Date : Time;
    // A date-time at midnight shows only its date, so a value typed without a time reads back the
    // same way.
    return Moment.time() == QTime(0, 0) ? Date : Date + u' ' + Time;
}

// The moment of the ISO form of a value of Type ("2024-03-05", "2024-03-05 14:30:00" or
// "14:30:00"), which result grids show; invalid for other text.
QDateTime IsoMoment(TFieldType Type, const QString &Text) {
    const auto TimeOf = [](const QString &T) {
        return QTime::fromString(T, QStringLiteral("HH:mm:ss"));
    };
    if (Type == ftTime) {
        const QTime Time = TimeOf(Text);
        // A time is put on the same fixed date that UserDateValue uses, so both paths give equal
        // moments for the same time.
        return Time.isValid() ? QDateTime(QDate(1899, 12, 30), Time, Qt::UTC) : QDateTime();
    }
    const QDate Date = QDate::fromString(Text.left(10), QStringLiteral("yyyy-MM-dd"));
    // Exactly ten characters read as a date at midnight for any type; an unreadable date yields an
    // invalid moment.
    if (Text.size() == 10)
        return QDateTime(Date, QTime(0, 0), Qt::UTC);
    // Only types other than ftDate accept the 19-character form: "2024-03-05 14:30:00" splits into
    // "2024-03-05" and "14:30:00"; any other length or separator gives an invalid time and so no
    // moment.
    const bool Timed = Type != ftDate && Text.size() == 19 && Text[10] == u' ';
    const QTime Time = Timed ? TimeOf(Text.mid(11)) : QTime();
    return Date.isValid() && Time.isValid() ? QDateTime(Date, Time, Qt::UTC) : QDateTime();
}

// The moment the user's text of a value of Type names, or its ISO form; none for other text. A
// date-time may be typed without its time. Moments made here are in UTC: no clock change moves
// them.
std::optional<TDateTime> UserDateValue(TFieldType Type, const QString &Text) {
    const QLocale Locale = UserLocale();
    QDateTime Moment;
    if (Type == ftTime) {
        // A date-time of a date and no valid time would be midnight.
        const QTime Time = Locale.toTime(Text, UserLongTimeFormat());
        if (Time.isValid())
            Moment = QDateTime(QDate(1899, 12, 30), Time, Qt::UTC);
    } else if (Type != ftDate) {
        // A date-time first tries the user's date and long time formats together; failing that,
        // the date alone is tried below at midnight.
        Moment = Locale.toDateTime(Text, UserDateFormat() + u' ' + UserLongTimeFormat());
    }
    if (!Moment.isValid() && Type != ftTime)
        Moment = QDateTime(Locale.toDate(Text, UserDateFormat()), QTime(0, 0), Qt::UTC);
    // The ISO form is the last attempt, after both user formats have failed.
    if (!Moment.isValid())
        Moment = IsoMoment(Type, Text);
    if (!Moment.isValid())
        return std::nullopt;
    return DateTimeFromQt(Moment);
}

std::optional<TValueType> NumberType(TFieldType Type) {
    if (TSQLDialect::IsIntegerType(Type))
        return vtInteger;
    // Non-numeric types return none, which callers use to treat the value as text, date or
    // Boolean.
    if (ZVFloatTypes.Contains(Type) || Type == ftBCD || Type == ftFMTBcd)
        return vtFloat;
    return std::nullopt;
}

// A Boolean the model writes unquoted is compared as a number, or as the engine's TRUE or FALSE.
QVariant BooleanValue(const TSQLDialect &Dialect, const QString &Text) {
    const QString Literal = Dialect.BooleanLiteral(Text);
    if (Dialect.Formats().QuoteBool())
        return Literal;
    bool IsNumber = false;
    const qlonglong Number = Literal.toLongLong(&IsNumber);
    // An unquoted literal that parses as an integer binds as that number; any other literal binds
    // as a bool, true only when it matches the dialect's TrueValue ignoring ASCII case.
    if (IsNumber)
        return Number;
    return SameTextAscii(Literal, Dialect.Formats().TrueValue());
}

} // namespace

TSQLParam::TSQLParam(TFilterCond *ACondition, int AValueIndex)
    : FCondition(ACondition), FValueIndex(AValueIndex) {}

void TSQLParam::SetDisplayName(const QString &ACaption) {
    // An unchanged caption returns early, so the condition's caption is not set again.
    if (ACaption == FDisplayName)
        return;
    FDisplayName = ACaption;
    if (FCondition)
        FCondition->SetCaption(FValueIndex, ACaption);
}

std::unique_ptr<TRowWord> TSQLParam::CreateValueLabel() const {
    return FCondition ? FCondition->CreateValueLabel(FValueIndex, false) : nullptr;
}

QString TSQLParam::FullValue() const {
    return Formatted(FValue);
}

// Inside a like pattern the text is escaped as the build escapes a literal there.
QString TSQLParam::Formatted(QString Text) const {
    // Text is taken by value, so the escaping changes only this copy; without a condition, panel
    // or model no escaping happens.
    const TQueryPanelCore *Panel = FCondition ? FCondition->QueryPanel() : nullptr;
    if (Panel && Panel->DbStruct() && EscapesLikeValue(*FCondition, FValueIndex))
        EscapeLikeValue(TSQLDialect(*Panel->DbStruct()->SQLFormats(), Panel->SQLSyntax()), Text);
    // The replacement works on a copy, so FValueFormat keeps "@v": a format "%@v%" with text "ab"
    // gives "%ab%".
    return QString(FValueFormat).replace(QStringLiteral("@v"), Text);
}

QString TSQLParam::UserText() const {
    if (FValue.isEmpty())
        return FValue;
    if (ZVDateTimeTypes.Contains(FParamType)) {
        try {
            return UserDateText(FParamType, ZvStrToDateTime(FValue));
        } catch (const EConvertError &) {
            // The stored form is not a serial number, so it is shown unchanged.
            return FValue; // no serial number: shown as it stands
        }
    }
    if (const auto Number = NumberType(FParamType))
        return UserValueText(FValue, *Number, false, UserDecimalSeparator());
    return FValue;
}

void TSQLParam::SetUserText(const QString &Text) {
    const bool Dated = ZVDateTimeTypes.Contains(FParamType);
    const auto Number = NumberType(FParamType);
    const QString Trimmed = Text.trimmed();
    // Text of other types is stored untrimmed; dates and numbers are trimmed, and blank text
    // clears the value.
    if (!Dated && !Number) {
        FValue = Text;
    } else if (Trimmed.isEmpty()) {
        FValue.clear();
    } else if (Dated) {
        const auto Moment = UserDateValue(FParamType, Trimmed);
        if (!Moment)
            throw EConvertError(Format(SNotADateTime(), {Text}));
        FValue = ZvDateTimeToStr(*Moment);
    } else {
        FValue = InvariantValueText(Trimmed, *Number, false, UserDecimalSeparator());
    }
}

QVariant TSQLParam::BindValue() const {
    // FCondition is used without a check, so a parameter bound here needs a condition whose panel
    // has a model.
    TQueryPanelCore *Panel = FCondition->QueryPanel();
    Panel->CheckModel();
    const TSQLFormats &Formats = *Panel->DbStruct()->SQLFormats();
    const bool Dated = ZVDateTimeTypes.Contains(FParamType);
    const auto Number = NumberType(FParamType);
    // Text, and numbers the model writes as strings, bind as they are.
    const bool AsText =
        Number ? Formats.QuotedTypes().Contains(FParamType) : !Dated && FParamType != ftBoolean;
    // FullValue keeps the format and the like escaping for values bound as text.
    if (AsText)
        return FullValue();
    // A blank value stops before any conversion: only text may be empty.
    if (FValue.trimmed().isEmpty())
        NotEnoughInfo(*FCondition, "value");
    const TSQLDialect Dialect(Formats);
    QVariant Value;
    if (Dated)
        Value = FormatDateTime(Dialect.DateFormat(FParamType), ZvStrToDateTime(FValue));
    else if (!Number)
        Value = BooleanValue(Dialect, FValue);
    else if (*Number == vtInteger)
        Value = Dialect.NumberLiteral(FValue, FParamType).toLongLong();
    else
        Value = StrToFloat(FValue);
    // With the plain "@v" format the typed value is kept; any other format turns it into text, so
    // 42 with "(@v)" binds "(42)".
    if (FValueFormat == QLatin1String("@v"))
        return Value;
    return Formatted(Value.toString());
}

TSQLParam *TSQLParamList::GetItem(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
    return FItems[Index].get();
}

TSQLParam *TSQLParamList::Add(std::unique_ptr<TSQLParam> Param) {
    // The returned pointer stays valid until the item is deleted or the list cleared.
    FItems.push_back(std::move(Param));
    return FItems.back().get();
}

bool TSQLParamList::Delete(const TSQLParam *Param) {
    // Items are matched by address, so only a parameter of this list is found.
    const auto It = std::find_if(FItems.begin(), FItems.end(),
                                 [Param](const auto &P) { return P.get() == Param; });
    if (It == FItems.end())
        return false;
    FItems.erase(It);
    return true;
}

bool TSQLParamList::DeleteByCondition(const TFilterCond *ACondition) {
    return std::erase_if(FItems,
                         [ACondition](const auto &P) { return P->Condition() == ACondition; }) > 0;
}

int TSQLParamList::IndexByCondition(const TFilterCond *ACondition, int AValueIndex) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[i]->Condition() == ACondition && FItems[i]->ValueIndex() == AValueIndex)
            return i;
    return -1;
}

int TSQLParamList::IndexByName(const QString &AName) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[i]->ParamName().compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TSQLParamList::Reindex(int StartIndex) {
    for (int i = 0; i < Count(); ++i)
        FItems[i]->FParamName = QStringLiteral("Param") + QString::number(StartIndex + i);
}

TQueryResult::TQueryResult(TQueryPanelCore *AQueryPanel)
    : FQueryPanel(AQueryPanel), FRFields(std::make_unique<TRFieldList>(nullptr)),
      FRTables(std::make_unique<TRTableList>()) {
    // The field list is made without a panel and given it here.
    FRFields->SetQueryPanel(AQueryPanel);
}

TQueryResult::~TQueryResult() = default;

void TQueryResult::DbStructChanged() {
    FRFields->SetDBStruct(FQueryPanel ? FQueryPanel->DbStruct() : nullptr);
}

QString TQueryResult::BaseDisplayName(const TFilterCond *ACondition, int ValueIndex) const {
    const QString Title = FQueryPanel ? FQueryPanel->GetTitle(QStringLiteral("ttlParameter"))
                                      : QStringLiteral("Parameter");
    // Without a panel the English title "Parameter" is used.
    return Title + u' ' + ACondition->GetValueName(ValueIndex);
}

void TQueryResult::UpdateDisplayName(TSQLParam *AParam) {
    TFilterCond *Cond = AParam->Condition();
    const int Index = AParam->ValueIndex();
    const QString Base = BaseDisplayName(Cond, Index);
    // Value 1 looks for the condition's value 2 and any other index looks for value 1; when both
    // exist each gets its number, as in "Parameter X 1" and "Parameter X 2".
    TSQLParam *Other = FindParameterByCondition(Cond, Index == 1 ? 2 : 1);
    if (!Other) {
        AParam->SetDisplayName(Base);
        return;
    }
    Other->SetDisplayName(Base +
                          (Other->ValueIndex() == 1 ? QStringLiteral(" 1") : QStringLiteral(" 2")));
    AParam->SetDisplayName(Base + (Index == 1 ? QStringLiteral(" 1") : QStringLiteral(" 2")));
}

TSQLParam *TQueryResult::AddParameter(TFilterCond *ACondition, int ValueIndex) {
    if (ACondition->GetValueKind(ValueIndex) == vkList)
        ListParameter(*ACondition);
    auto Param = std::make_unique<TSQLParam>(ACondition, ValueIndex);
    Param->SetParamType(ACondition->GetValueType(ValueIndex));
    // Numbering continues after the parent's parameters: with two parent and no own parameters the
    // new one is "Param3", matching what Reindex(FParentParamCount + 1) gives.
    Param->FParamName =
        QStringLiteral("Param") + QString::number(ParamCount() + FParentParamCount + 1);
    TSQLParam *Result = FParams.Add(std::move(Param));
    UpdateDisplayName(Result);
    // The row holds its parameter before anyone hears of the new list.
    ACondition->SetParam(ValueIndex, Result);
    Changed();
    return Result;
}

void TQueryResult::DeleteParameters(const TFilterCond *ACondition) {
    // A condition without parameters changes nothing: clearing many rows stays quiet.
    if (!FParams.DeleteByCondition(ACondition))
        return;
    // Renumbering closes the gap: deleting Param2 of three turns Param3 into Param2.
    FParams.Reindex(FParentParamCount + 1);
    Changed();
}

void TQueryResult::DeleteParameter(const TSQLParam *AParam) {
    FParams.Delete(AParam);
    FParams.Reindex(FParentParamCount + 1);
    // The panel is told even when the parameter was not in the list.
    Changed();
}

void TQueryResult::ClearParams() {
    for (int i = 0; i < FParams.Count(); ++i)
        FParams.GetItem(i)->Condition()->ForgetParam(FParams.GetItem(i)->ValueIndex());
    FParams.Clear();
    Changed();
}

TSQLParam *TQueryResult::FindParameter(const QString &ParamName) const {
    const int Index = FParams.IndexByName(ParamName);
    return Index < 0 ? nullptr : FParams.GetItem(Index);
}

TSQLParam *TQueryResult::FindParameterByCondition(const TFilterCond *ACondition,
                                                  int AValueIndex) const {
    const int Index = FParams.IndexByCondition(ACondition, AValueIndex);
    return Index < 0 ? nullptr : FParams.GetItem(Index);
}

void TQueryResult::Changed() {
    // Without a panel changes go unreported.
    if (FQueryPanel)
        FQueryPanel->ParametersListChanged();
}

} // namespace zv
