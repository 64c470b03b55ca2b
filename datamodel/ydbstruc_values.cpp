// Value editors, condition values and predefined conditions.
#include "ydbstruc.h"

#include "ZVConsts.h"
#include "platform/strutils.h"
#include "utility/YStrings.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <vector>

namespace zv {

namespace {

std::unique_ptr<TDSValueEditor> NewValueEditor(TDSEditType EditType,
                                               TYCustomDBStructure *DBStruct) {
    switch (EditType) {
    case etEdit:
        return std::make_unique<TDSTextEditor>();
    case etList:
        return std::make_unique<TDSListEditor>();
    case etCustom:
        return std::make_unique<TDSCustomEditor>();
    case etSQL:
        return std::make_unique<TDSSQLEditor>(DBStruct);
    case etAuto:
        break;
    }
    return nullptr;
}

// The length of the quoted part at the start of Text (Text[0] is the quote, a doubled quote
// stands inside); -1 when it is not closed.
qsizetype QuotedLength(QStringView Text) {
    const QChar Quote = Text[0];
    for (qsizetype i = 1; i < Text.size(); ++i) {
        if (Text[i] != Quote)
            continue;
        if (i + 1 < Text.size() && Text[i + 1] == Quote)
            ++i;
        else
            return i + 1;
    }
    return -1;
}

// The length of the quoted text or comment at the start of Text, 0 when there is none.
qsizetype QuotedOrCommentLength(QStringView Text) {
    if (Text.startsWith(u'\'') || Text.startsWith(u'"')) {
        const qsizetype Length = QuotedLength(Text);
        return Length < 0 ? Text.size() : Length;
    }
    if (Text.startsWith(u"--")) {
        const auto End = std::find_if(Text.begin(), Text.end(),
                                      [](QChar C) { return C == u'\r' || C == u'\n'; });
        return End - Text.begin();
    }
    if (Text.startsWith(u"/*")) {
        const qsizetype End = Text.indexOf(u"*/", 2);
        return End < 0 ? Text.size() : End + 2;
    }
    return 0;
}

bool IsStringLiteral(QStringView Value) {
    return Value.startsWith(u'\'') && QuotedLength(Value) == Value.size();
}

// [sign] digits [. digits] [e [sign] digits], at least one digit before the exponent.
bool IsNumberLiteral(QStringView Value) {
    qsizetype i = 0;
    const auto Sign = [&] {
        if (i < Value.size() && (Value[i] == u'+' || Value[i] == u'-'))
            ++i;
    };
    const auto Digits = [&] {
        const qsizetype From = i;
        while (i < Value.size() && IsDigit(Value[i]))
            ++i;
        return i - From;
    };
    Sign();
    qsizetype Mantissa = Digits();
    if (i < Value.size() && Value[i] == u'.') {
        ++i;
        Mantissa += Digits();
    }
    if (Mantissa == 0)
        return false;
    if (i < Value.size() && (Value[i] == u'e' || Value[i] == u'E')) {
        ++i;
        Sign();
        if (Digits() == 0)
            return false;
    }
    return i == Value.size();
}

// One literal as TDSField::ValueAsString writes it: a string, a number, or the model's false
// or true value.
bool IsSQLLiteral(const QString &Value, const TYCustomDBStructure *DBStruct) {
    if (IsStringLiteral(Value) || IsNumberLiteral(Value))
        return true;
    static const TSQLFormats Defaults;
    const TSQLFormats &Formats = DBStruct ? *DBStruct->SQLFormats() : Defaults;
    return !Value.isEmpty() && (Value == Formats.FalseValue() || Value == Formats.TrueValue());
}

// Puts the values of "name=value" lines in place of ":name" in an SQL text.
class TSQLParamWriter {
public:
    TSQLParamWriter(const QStringList &Lines, const TYCustomDBStructure *DBStruct)
        : FDBStruct(DBStruct) {
        // Each name takes the value of the first line of that name; a line without a name is
        // passed over (it would stand for every ":").
        QHash<QString, QString> FirstValues;
        for (const QString &Line : Lines) {
            const QString Name = LineName(Line);
            if (Name.isEmpty())
                continue;
            const QString Key = LowerAscii(Name);
            if (!FirstValues.contains(Key))
                FirstValues.insert(Key, LineValue(Line));
            FParams.push_back({Name, u':' + Name, FirstValues.value(Key)});
        }
    }

    // One pass over Text; at each ":" the first parameter in line order that matches there.
    // Quoted texts and comments are copied as they stand, and an inserted value is never
    // searched again, so a value stays the one literal it is.
    QString Substitute(const QString &Text) const {
        QString Result;
        Result.reserve(Text.size());
        for (qsizetype i = 0; i < Text.size();) {
            const QStringView Rest = QStringView(Text).mid(i);
            if (const qsizetype Skip = QuotedOrCommentLength(Rest)) {
                Result += Rest.left(Skip);
                i += Skip;
            } else if (const TParam *Param = ParamAt(Rest)) {
                Append(Result, *Param);
                i += Param->Marker.size();
            } else {
                Result += Text[i++];
            }
        }
        return Result;
    }

private:
    struct TParam {
        QString Name;
        QString Marker;
        QString Value;
    };

    const TParam *ParamAt(QStringView Text) const {
        if (!Text.startsWith(u':'))
            return nullptr;
        const auto It = std::find_if(FParams.begin(), FParams.end(),
                                     [&](const TParam &P) { return Text.startsWith(P.Marker); });
        return It == FParams.end() ? nullptr : &*It;
    }

    void Append(QString &Result, const TParam &Param) const {
        if (!IsSQLLiteral(Param.Value, FDBStruct))
            throw EYDBStructError(0, SDBSEParamNotLiteral(), {Param.Name, Param.Value});
        // "x -:G" with -5 must not become the comment "--5".
        if (Result.endsWith(u'-') && Param.Value.startsWith(u'-'))
            Result += u' ';
        Result += Param.Value;
    }

    std::vector<TParam> FParams;
    const TYCustomDBStructure *FDBStruct;
};

} // namespace

// TDSField

void TDSField::SetEditType(TDSEditType Value) {
    if (Value == FEditType)
        return;
    FEditType = Value;
    // Freed first: no editor of the old kind outlives a failed creation.
    FValueEditor.reset();
    FValueEditor = NewValueEditor(Value, FDBStruct);
}

// TDSValueEditor and descendants

void TDSValueEditor::Refresh() {}

std::unique_ptr<TDSValueEditor> TDSTextEditor::Clone() const {
    return std::make_unique<TDSTextEditor>(*this);
}

void TDSTextEditor::SetOption(std::uint32_t AOption, bool AValue) {
    if (!AValue) {
        FOptions &= ~AOption;
        return;
    }
    FOptions |= AOption;
    if (AOption & optAutoUpperCase)
        FOptions &= ~optAutoLowerCase;
    else if (AOption & optAutoLowerCase)
        FOptions &= ~optAutoUpperCase;
}

std::unique_ptr<TDSValueEditor> TDSListEditor::Clone() const {
    return std::make_unique<TDSListEditor>(*this);
}

void TDSListEditor::ClearList() {
    Items.clear();
    Values.clear();
}

TDSSQLEditor::TDSSQLEditor(TYCustomDBStructure *ADBStruct) : FDBStruct(ADBStruct) {}

std::unique_ptr<TDSValueEditor> TDSSQLEditor::Clone() const {
    return std::make_unique<TDSSQLEditor>(*this);
}

void TDSSQLEditor::Refresh() {
    SetOpened(false);
    SetOpened(true);
}

void TDSSQLEditor::SetOpened(bool Value) {
    if (Value == FOpened)
        return;
    FOpened = Value;
    ClearList();
    if (!Value)
        return;
    // A failed query leaves the editor closed, so that opening it again retries.
    try {
        TYDBInfo *DBInfo = FDBStruct ? FDBStruct->DatabaseInfo() : nullptr;
        if (!DBInfo)
            throw EYDBStructError(dbseDbInfoNotSpecified, SDBSEDbInfoNotSpecified());
        DBInfo->RunQuery(SQLText(), Values, Items);
    } catch (...) {
        FOpened = false;
        ClearList();
        throw;
    }
}

void TDSSQLEditor::SetSQLParams(const QStringList &Value) {
    if (ListText(Value) == ListText(FSQLParams))
        return;
    FSQLParams = Value;
    SetOpened(false);
}

QString TDSSQLEditor::SQLText() const {
    return TSQLParamWriter(FSQLParams, FDBStruct).Substitute(ListText(SQL));
}

bool TDSSQLEditor::HasParameter(const QString &ParamName) const {
    return ListText(SQL).contains(u':' + ParamName);
}

std::unique_ptr<TDSValueEditor> TDSCustomEditor::Clone() const {
    return std::make_unique<TDSCustomEditor>(*this);
}

std::unique_ptr<TDSValueEditor> TDSSubQueryEditor::Clone() const {
    return std::make_unique<TDSSubQueryEditor>(*this);
}

// TDSValue

TDSValue::TDSValue() = default;

TDSValue::~TDSValue() = default;

void TDSValue::SetDataType(TFieldType Value) {
    if (Value == FDataType)
        return;
    FDataType = Value;
    FValueEditor.reset();
}

void TDSValue::SetValueEditor(std::unique_ptr<TDSValueEditor> Value) {
    FValueEditor = std::move(Value);
}

void TDSValue::Assign(const TDSValue &AValue) {
    if (&AValue == this)
        return;
    // Each value owns its editor, so the editor is copied, never shared.
    std::unique_ptr<TDSValueEditor> Editor =
        AValue.FValueEditor ? AValue.FValueEditor->Clone() : nullptr;
    SetDataType(AValue.FDataType);
    FDataKind = AValue.FDataKind;
    FValueEditor = std::move(Editor);
    FText = AValue.FText;
}

// TDSCondition

TDSCondition::TDSCondition(TYCustomDBStructure *ADBStruct)
    : FDBStruct(ADBStruct), FValues(std::make_unique<TDSValueList>()),
      FTables(std::make_unique<TSimpleDSTableList>()) {}

TDSCondition::~TDSCondition() = default;

void TDSCondition::SetSQLExpr(const QString &Value) {
    if (Value == FSQLExpr)
        return;
    FSQLExpr = Value;
    FTables->Clear();
    if (FDBStruct)
        FDBStruct->ExcludeTablesBySQLExpr(Value, *FTables, nullptr);
}

void TDSCondition::SetDisplayFormat(const QString &Value) {
    if (Value == FDisplayFormat)
        return;
    FDisplayFormat = Value;
    FValues->Clear();
    qsizetype Start = 0;
    for (qsizetype Mark = Value.indexOf(u'@'); Mark >= 0; Mark = Value.indexOf(u'@', Start)) {
        auto Slot = std::make_unique<TDSValue>();
        Slot->SetDataType(ftString);
        Slot->SetText(Value.mid(Start, Mark - Start));
        FValues->Add(Slot.release());
        Start = Mark + 1;
    }
}

QString TDSCondition::Caption() const {
    if (FValues->Count() == 0)
        return FDisplayFormat;
    QString Result;
    for (int i = 0; i < FValues->Count(); ++i) {
        if (!Result.isEmpty())
            Result += u' ';
        if (const TDSValue *Value = FValues->Items(i))
            Result += Value->Text();
    }
    return Result;
}

// TDSConditionList

TDSConditionList::TDSConditionList(TYCustomDBStructure *ADBStruct) : FDBStruct(ADBStruct) {}

int TDSConditionList::Add(TDSCondition *ACondition) {
    if (ACondition) {
        if (ACondition->FID == 0) {
            if (FMaxID == std::numeric_limits<std::int32_t>::max())
                throw EYDBStructError(0, SDBSENoFreeID());
            ACondition->FID = ++FMaxID;
        } else {
            FMaxID = std::max(FMaxID, ACondition->FID);
        }
    }
    return TYObjectListOf::Add(ACondition);
}

int TDSConditionList::IndexByID(std::int32_t ID) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i) && Items(i)->ID() == ID)
            return i;
    return -1;
}

void TDSConditionList::Notify(TObject *Ptr, TListNotification Action) {
    if (Ptr && Action != lnAdded && FDBStruct)
        FDBStruct->AnnounceRemoval(Ptr);
}

// TYCustomDBStructure

TDSCondition *TYCustomDBStructure::ConditionByID(std::int32_t ID) const {
    const int Index = FConditions->IndexByID(ID);
    return Index >= 0 ? FConditions->Items(Index) : nullptr;
}

void TYCustomDBStructure::GetConditionCaptions(QStringList &AConditions) const {
    AConditions.clear();
    for (int i = 0; i < FConditions->Count(); ++i) {
        const TDSCondition *Condition = FConditions->Items(i);
        AConditions.append(Condition ? Condition->Caption() : QString());
    }
}

} // namespace zv
