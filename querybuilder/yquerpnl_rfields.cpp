/*
 * Result fields of a query. Each TResultField holds a formula whose placeholders "@N" stand for
 * the Nth entry of its own model field list, together with a caption, an alias and a sorting.
 * Formulas are built from "{display name}" expressions or from SQL text, and are turned back into
 * text by putting each field's SQL, normalized SQL or braced display name in place of its
 * placeholder. TRFieldList owns the fields and passes their changes to the query panel unless it
 * is updating. It saves to the "RFields" and "RField1", "RField2"… sections, and loads them into a
 * fresh list that it takes over only once all of it was read.
 */
#include "querybuilder/yquerpnl_rfields.h"

#include "platform/strutils.h"
#include "querybuilder/yquerpnl_core.h"
#include "querybuilder/yquerpnl_qry.h"
#include "utility/YStrings.h"

#include <algorithm>

namespace zv {

namespace {

// The length of the digit run at Pos.
qsizetype DigitRun(const QString &Text, qsizetype Pos) {
    qsizetype End = Pos;
    // Only ASCII digits count. isDigit alone also accepts other scripts' digits, which the toInt
    // call would not read.
    while (End < Text.size() && Text[End].isDigit() && Text[End].unicode() < 128)
        ++End;
    return End - Pos;
}

// Calls Visit(start, length, n) for every placeholder of the formula with its number (0 when
// the digit run is too long to be one).
template <class F> void ForEachPlaceholder(const QString &Formula, F &&Visit) {
    for (qsizetype I = Formula.indexOf(u'@'); I >= 0; I = Formula.indexOf(u'@', I + 1)) {
        const qsizetype Run = DigitRun(Formula, I + 1);
        if (Run == 0)
            continue;
        // A run of ten or more digits could overflow int, so it gets number 0, which no field list
        // entry matches. For example, "@0000000001" is visited with N 0.
        const int N = Run <= 9 ? Formula.mid(I + 1, Run).toInt() : 0;
        Visit(I, Run + 1, N);
        // Skipping the run keeps an "@" from being looked for inside it. For "a@12+@", the visit
        // is (1, 3, 12), and the next search starts at 4; it finds the final "@", which has no
        // digits and is skipped.
        I += Run;
    }
}

QString Placeholder(int N) {
    return u'@' + QString::number(N);
}

// An alias written without quotes: letters, digits and "_" (ASCII ones only under Ascii),
// never a digit first.
QString UnquotedAlias(const QString &Caption, bool Ascii) {
    // Under Ascii, characters that are not ASCII word characters are dropped; otherwise each
    // non-word character becomes "_". Leading digits are then cut. "1st Name" gives "st_Name", or
    // "stName" under Ascii.
    QString Result;
    for (const QChar C : Caption) {
        const bool Plain = C.unicode() < 128;
        const bool Word = C == u'_' || C.isLetterOrNumber();
        if (Word && (!Ascii || Plain))
            Result += C;
        else if (!Ascii)
            Result += u'_';
    }
    qsizetype Lead = 0;
    while (Lead < Result.size() && Result[Lead].isDigit())
        ++Lead;
    return Result.mid(Lead);
}

QString CaptionKey(const TResultField &F) {
    return F.Caption();
}
QString AliasKey(const TResultField &F) {
    return F.Alias();
}

// The model field that a stored reference names, by the rule of the text's version.
TDSField *StoredField(const TYCustomDBStructure &Model, const QString &Ref, double Version) {
    // Texts below version 1.4 name fields by full name, those below 2.0 by SQL expression, and
    // later ones by numeric ID. An unknown reference still yields the null field, so entry N keeps
    // matching "@N".
    TDSField *Field = Version < 1.4   ? Model.FieldByName(fnFullName, Ref)
                      : Version < 2.0 ? Model.FieldByName(fnSQLExpr, Ref)
                                      : Model.FieldByID(XStrToInt(Ref));
    return Field ? Field : Model.NullField();
}

// Holds the update bracket of a panel or a list (none for nullptr) for its lifetime.
template <class T> class TUpdateScope {
public:
    // The bracket is closed in the destructor, so an exception between the two calls still ends
    // the update.
    explicit TUpdateScope(T *Target) : FTarget(Target) {
        if (FTarget)
            FTarget->BeginUpdate();
    }
    ~TUpdateScope() {
        if (FTarget)
            FTarget->EndUpdate();
    }
    TUpdateScope(const TUpdateScope &) = delete;
    TUpdateScope &operator=(const TUpdateScope &) = delete;

private:
    T *FTarget;
};

[[noreturn]] void BadSections(const QString &What, const QString &Text) {
    throw EConvertError(Format(QStringLiteral("Invalid result field %s: '%s'"), {What, Text}));
}

} // namespace

// Only placeholders numbered 1 to Count are replaced; the others, including number 0, are copied
// as they stand. With Count 2 and every number replaced by "x", "@1+@3" gives "x+@3".
QString ReplacePlaceholders(const QString &Formula, int Count,
                            const std::function<QString(int)> &Replace) {
    QString Result;
    qsizetype From = 0;
    ForEachPlaceholder(Formula, [&](qsizetype Start, qsizetype Length, int N) {
        if (N < 1 || N > Count)
            return;
        Result.append(QStringView(Formula).mid(From, Start - From)).append(Replace(N));
        From = Start + Length;
    });
    return Result.append(QStringView(Formula).mid(From));
}

// Only the first placeholder with that number is taken. Start stays as the span was constructed
// when none is found, and HasPlaceholder reads only Start >= 0 as found.
TPlaceholderSpan FindPlaceholder(const QString &Formula, int N) {
    TPlaceholderSpan Span;
    ForEachPlaceholder(Formula, [&](qsizetype Start, qsizetype Length, int M) {
        if (M == N && Span.Start < 0)
            Span = {Start, Length};
    });
    return Span;
}

bool HasPlaceholder(const QString &Formula, int N) {
    return FindPlaceholder(Formula, N).Start >= 0;
}

// TResultField

TResultField::TResultField(TRFieldList *ARFList)
    : FRFList(ARFList), FDSFields(std::make_unique<TDSFieldList>(ARFList->DBStruct())) {}

TQueryPanelCore *TResultField::QueryPanel() const {
    return FRFList->QueryPanel();
}

TYCustomDBStructure *TResultField::DBStruct() const {
    return FRFList->DBStruct();
}

void TResultField::Changed() {
    FRFList->RFieldChanged(this);
}

void TResultField::SetFormula(const QString &Value) {
    if (Value == FFormula)
        return;
    FFormula = Value;
    // Numbers are checked from the highest down because DelDSField renumbers the placeholders
    // above the removed one. With three fields and formula "@1", entries 3 and then 2 are deleted,
    // and "@1" keeps its field.
    for (int N = FDSFields->Count(); N >= 1; --N)
        if (!HasPlaceholder(FFormula, N))
            DelDSField(N - 1);
    Changed();
}

// Drops the text of the first "@Index+1" and lowers every higher number by one before removing the
// entry. With Index 1, "@1+@2+@3" becomes "@1++@2". It raises no change itself; the callers do.
void TResultField::DelDSField(int Index) {
    bool Removed = false;
    FFormula = ReplacePlaceholders(FFormula, FDSFields->Count(), [&](int N) {
        if (N == Index + 1 && !Removed) {
            Removed = true;
            return QString();
        }
        return Placeholder(N > Index + 1 ? N - 1 : N);
    });
    FDSFields->Delete(Index);
}

void TResultField::SetCaption(const QString &Value) {
    if (Value == FCaption)
        return;
    FCaption = Value;
    GenerateAlias();
    Changed();
}

void TResultField::SetAlias(const QString &Value) {
    if (Value == FAlias)
        return;
    // An empty value clears the alias. Any other value is numbered by GetUniqAlias when a field of
    // the list already uses it, the ASCII case ignored. This setter raises no change.
    FAlias = Value.isEmpty() ? QString() : FRFList->GetUniqAlias(Value);
}

void TResultField::SetSorting(TSortingType Value) {
    if (Value == FSorting)
        return;
    FSorting = Value;
    // A field that becomes sorted with no order is placed after the sorted ones: with orders 1 and
    // 3 already used, it gets 4. Its own order is still 0 here, so it does not count.
    if (Value != stNoSort && FSortOrder == 0) {
        int Max = 0;
        for (const TResultField *F : *FRFList)
            if (F->Sorting() != stNoSort)
                Max = std::max(Max, F->SortOrder());
        FSortOrder = Max + 1;
    }
    Changed();
}

// A field read without a model is null: its placeholder stays.
QString TResultField::ReplaceFields(const std::function<QString(const TDSField &)> &Text) const {
    return ReplacePlaceholders(FFormula, FDSFields->Count(), [&](int N) {
        const TDSField *Field = FDSFields->Items(N - 1);
        return Field ? Text(*Field) : Placeholder(N);
    });
}

QString TResultField::SQLExpr() const {
    return ReplaceFields([](const TDSField &F) { return F.SQLExpr(); });
}

QString TResultField::NormalSQLExpr() const {
    return ReplaceFields([](const TDSField &F) { return F.NormalSQLExpr(); });
}

QString TResultField::Expression() const {
    return ReplaceFields([](const TDSField &F) { return u'{' + F.DisplayName() + u'}'; });
}

// Without soQuoteAliases an alias is quoted only where an engine would not read it bare.
QString TResultField::SQLAlias() const {
    if (!FRFList->QuoteAliases() && (FAlias.isEmpty() || !TSQLDialect::NeedsQuotes(FAlias)))
        return FAlias;
    const TYCustomDBStructure *Model = DBStruct();
    // Without a model, or when the model has no SQL formats, both quote symbols are the double
    // quote.
    const TSQLFormats *F = Model ? Model->SQLFormats() : nullptr;
    return TSQLDialect::QuotedName(FAlias, F ? F->QuoteSymbol1() : QChar(u'"'),
                                   F ? F->QuoteSymbol2() : QChar(u'"'));
}

bool TResultField::AliasNamesSingleField(Qt::CaseSensitivity Cs) const {
    return FDSFields->Count() == 1 && FDSFields->Items(0) &&
           FDSFields->Items(0)->FieldExpr().compare(FAlias, Cs) == 0;
}

QString TResultField::SelectExpr() const {
    // The "as" part is left out when the alias only repeats the single field's own expression, the
    // case ignored.
    if (FAlias.isEmpty() || AliasNamesSingleField(Qt::CaseInsensitive))
        return SQLExpr();
    return SQLExpr() + QLatin1String(" as ") + SQLAlias();
}

// ORDER BY names what SELECT wrote: under "SELECT *" no alias exists.
QString TResultField::OrderName() const {
    if (FRFList->JustSorting() || FAlias.isEmpty() || AliasNamesSingleField(Qt::CaseInsensitive))
        return SQLExpr();
    return SQLAlias();
}

bool TResultField::Agregate() const {
    // A field counts as aggregate when its first model field is one, or when its lowered formula
    // contains any of these call texts.
    if (FDSFields->Count() > 0 && FDSFields->Items(0) && FDSFields->Items(0)->IsAggregate())
        return true;
    const QString Lower = FFormula.toLower();
    for (const char *Call : {"sum(", "count(", "max(", "min(", "avg("})
        if (Lower.contains(QLatin1String(Call)))
            return true;
    return false;
}

void TResultField::GenerateAlias() {
    if (!FRFList->UseAliases()) {
        FAlias.clear();
        return;
    }
    // Goes through SetAlias, so the generated alias is also made unique. Quoted aliases keep the
    // caption as it stands.
    SetAlias(FRFList->QuoteAliases() ? FCaption : UnquotedAlias(FCaption, FRFList->AsciiAliases()));
}

void TResultField::GenerateCaption() {
    QString Caption;
    for (const TDSField *F : *FDSFields)
        if (F)
            Caption += F->DisplayName();
    // Display names are joined with no separator. When no field has a name, the caption is the
    // field's 1-based position, for example "3" for the third field.
    FCaption = Caption.isEmpty() ? QString::number(FRFList->IndexOf(this) + 1) : Caption;
}

// The field's own fields are replaced by those the expression names.
void TResultField::ProcessExpression(const QString &AExpression) {
    FDSFields->Clear();
    FFormula = AExpression;
    const TYCustomDBStructure *Model = DBStruct();
    // Names are searched in the given expression, while replacements go into FFormula.
    // "{Price}*{Qty}" gives the fields Price and Qty and the formula "@1*@2". An unclosed "{" or
    // an empty "{}" ends the scan and leaves the rest as text. A name the model lacks becomes its
    // null field; without a model, the entry is nullptr.
    for (qsizetype Open = AExpression.indexOf(u'{'); Open >= 0;
         Open = AExpression.indexOf(u'{', Open)) {
        const qsizetype Close = AExpression.indexOf(u'}', Open + 1);
        if (Close < 0 || Close == Open + 1)
            break;
        const QString Name = AExpression.mid(Open + 1, Close - Open - 1);
        TDSField *Field = Model ? Model->FieldByName(fnDisplayName, Name) : nullptr;
        if (!Field && Model)
            Field = Model->NullField();
        FDSFields->Add(Field);
        FFormula.replace(u'{' + Name + u'}', Placeholder(FDSFields->Count()));
        Open = Close + 1;
    }
}

void TResultField::ProcessSQLExpr(const QString &ASQLExpr) {
    FDSFields->Clear();
    // Matching is done on ASCII-lowered text, and a matched formula stays lowered. When nothing
    // matches, the formula goes back to the text as given, with no fields. "t.a" alone gives "@1",
    // and "sum(t.a)" gives "sum(@1)".
    FFormula = LowerAscii(ASQLExpr);
    const TYCustomDBStructure *Model = DBStruct();
    if (!Model) {
        FFormula = ASQLExpr;
        return;
    }
    if (TDSField *Field = Model->FieldByName(fnSQLExpr, FFormula)) {
        FDSFields->Add(Field);
        FFormula = Placeholder(1);
        return;
    }
    // Whole words only: the expression of field "t.a" must not take part of "t.ab".
    for (QString (TDSField::*Text)() const : {&TDSField::NormalSQLExpr, &TDSField::FullName}) {
        // Each match adds one entry numbered after those already found. Full names are tried only
        // when no normalized expression matched.
        for (TDSField *Field : *Model->Fields()) {
            const QString Word = Field ? LowerAscii((Field->*Text)()) : QString();
            if (ReplaceWholeWord(FFormula, Word, Placeholder(FDSFields->Count() + 1)))
                FDSFields->Add(Field);
        }
        if (FDSFields->Count() > 0)
            return;
    }
    FFormula = ASQLExpr;
}

// Dest's panel hears of one change, after the whole field was copied.
void TResultField::AssignTo(TResultField &Dest) const {
    if (&Dest == this)
        return;
    TUpdateScope<TQueryPanelCore> Update(Dest.QueryPanel());
    // Fields are copied before the formula. When the formula differs, SetFormula then keeps only
    // the entries it names.
    Dest.FDSFields->Clear();
    for (TDSField *F : *FDSFields)
        Dest.FDSFields->Add(F);
    Dest.SetFormula(FFormula);
    Dest.SetCaption(FCaption);
    // Set after SetCaption, whose generated alias it replaces. The copied alias is still made
    // unique within Dest's list.
    Dest.SetAlias(FAlias);
    Dest.SetSorting(FSorting);
    // Assigned directly after SetSorting, because SetSorting may have given a newly sorted field a
    // fresh order.
    Dest.FSortOrder = FSortOrder;
}

// TRFieldList

TRFieldList::TRFieldList(TYCustomDBStructure *ADBStruct) : FDBStruct(ADBStruct) {}

void TRFieldList::SetDBStruct(TYCustomDBStructure *Value) {
    if (Value == FDBStruct)
        return;
    // Existing fields are dropped only when they were built on another model. A null Value keeps
    // them.
    if (Value && Count() > 0 && Items(0)->DSFields()->DbStruct() != Value)
        Clear();
    FDBStruct = Value;
}

QString TRFieldList::Caption() const {
    QStringList Captions;
    for (const TResultField *F : *this)
        Captions << F->Caption();
    const QString Text = Captions.join(QLatin1String(", "));
    // An empty list is shown as "*", the way it is selected.
    return Text.isEmpty() ? QStringLiteral("*") : Text;
}

int TRFieldList::SortCount() const {
    int N = 0;
    for (const TResultField *F : *this)
        N += F->Sorting() != stNoSort;
    return N;
}

// Dest's panel hears of one change, after the whole list was copied.
void TRFieldList::AssignTo(TRFieldList &Dest) const {
    if (&Dest == this)
        return;
    TUpdateScope<TQueryPanelCore> PanelUpdate(Dest.QueryPanel());
    TUpdateScope<TRFieldList> Update(&Dest);
    Dest.SetJustSorting(FJustSorting);
    Dest.Clear();
    for (int I = 0; I < Count(); ++I)
        Dest.New(I)->Assign(*Items(I));
}

TResultField *TRFieldList::New(int Index) {
    // The unique pointer frees the field should Insert raise; once inserted, the list owns it.
    // Unlike Insert, New leaves JustSorting as it is.
    auto Field = std::make_unique<TResultField>(this);
    TYObjectListOf::Insert(Index, Field.get());
    return Field.release();
}

TResultField *TRFieldList::Add(const QString &AFormula, const std::vector<TDSField *> &AFields,
                               const QString &ACaption) {
    return Insert(Count(), AFormula, AFields, ACaption);
}

TResultField *TRFieldList::Insert(int AIndex, const QString &AFormula,
                                  const std::vector<TDSField *> &AFields, const QString &ACaption) {
    auto Field = std::make_unique<TResultField>(this);
    // Entries are added before the formula, so SetFormula drops those it does not name. Fields [a,
    // b] with formula "@2" keep only b, and the formula becomes "@1".
    for (TDSField *F : AFields)
        Field->FDSFields->Add(F);
    Field->SetFormula(AFormula);
    Field->SetCaption(ACaption);
    TYObjectListOf::Insert(AIndex, Field.get());
    FJustSorting = false;
    return Field.release();
}

TResultField *TRFieldList::AddByExpression(const QString &ACaption, const QString &AExpression,
                                           TSortingType ASorting, int ASortOrder) {
    return InsertByExpression(Count(), ACaption, AExpression, ASorting, ASortOrder);
}

TResultField *TRFieldList::InsertByExpression(int Index, const QString &ACaption,
                                              const QString &AExpression, TSortingType ASorting,
                                              int ASortOrder) {
    TResultField *Field = New(Index);
    Field->SetCaption(ACaption);
    Field->ProcessExpression(AExpression);
    // A formula that names no field still gets the model's null field as its entry.
    if (Field->DSFields()->Count() == 0 && FDBStruct)
        Field->FDSFields->Add(FDBStruct->NullField());
    Field->SetSorting(ASorting);
    // Applied after SetSorting, which may already have numbered the field.
    Field->SetSortOrder(ASortOrder);
    FJustSorting = false;
    return Field;
}

TResultField *TRFieldList::AddBySQLExpr(const QString &ACaption, const QString &ASQLExpr,
                                        TSortingType ASorting, int ASortOrder) {
    return InsertBySQLExpr(Count(), ACaption, ASQLExpr, ASorting, ASortOrder);
}

TResultField *TRFieldList::InsertBySQLExpr(int Index, const QString &ACaption,
                                           const QString &ASQLExpr, TSortingType ASorting,
                                           int ASortOrder) {
    TResultField *Field = New(Index);
    Field->ProcessSQLExpr(ASQLExpr);
    if (ACaption.isEmpty())
        Field->GenerateCaption();
    else
        Field->SetCaption(ACaption);
    Field->SetSorting(ASorting);
    Field->SetSortOrder(ASortOrder);
    FJustSorting = false;
    return Field;
}

QString TRFieldList::GetUniq(const QString &S, QString (*Key)(const TResultField &)) const {
    const auto Taken = [&](const QString &Text) {
        for (const TResultField *F : *this)
            if (SameTextAscii(Key(*F), Text))
                return true;
        return false;
    };
    // The key is compared ignoring ASCII case, and numbers are tried from 1. With "Sum" and "Sum1"
    // taken, "Sum2" is returned.
    if (!Taken(S))
        return S;
    for (int N = 1;; ++N)
        if (!Taken(S + QString::number(N)))
            return S + QString::number(N);
}

QString TRFieldList::GetUniqAlias(const QString &S) const {
    return GetUniq(S, AliasKey);
}

QString TRFieldList::GetUniqCaption(const QString &S) const {
    return GetUniq(S, CaptionKey);
}

void TRFieldList::GenerateNumbers() {
    // Numbers are 1-based list positions.
    for (int I = 0; I < Count(); ++I)
        Items(I)->FNumber = I + 1;
}

void TRFieldList::RegenerateAliases() {
    for (TResultField *F : *this)
        F->GenerateAlias();
}

void TRFieldList::EndUpdate() {
    // The whole bracket is reported to the panel as one change.
    FUpdating = false;
    RFieldChanged(nullptr);
}

void TRFieldList::RFieldChanged(TResultField *) {
    if (!FUpdating && FQueryPanel)
        FQueryPanel->QueryChanged();
}

void TRFieldList::FieldRemoving(const TObject *Field) {
    if (!FDBStruct)
        return;
    // References are replaced by the null field rather than removed, so each "@N" keeps its
    // position in the entry list.
    for (TResultField *RF : *this)
        for (int I = 0; I < RF->FDSFields->Count(); ++I)
            if (RF->FDSFields->Items(I) == Field)
                RF->FDSFields->SetItem(I, FDBStruct->NullField());
}

void TRFieldList::SaveToStrings(QStringList &Strings) const {
    AddSLSection(Strings, QStringLiteral("RFields"));
    AddSLInt(Strings, "Count", Count());
    // Written as the escaped form version, so the texts below are escaped. Fields are stored by
    // ID, and a null entry is stored as 0.
    AddSLValue(Strings, "Version", QStringLiteral("3.7"));
    AddSLBool(Strings, "JustSorting", FJustSorting);
    Strings << QString();
    for (int I = 0; I < Count(); ++I) {
        const TResultField *F = Items(I);
        QStringList IDs;
        for (const TDSField *D : *F->DSFields())
            IDs << QString::number(D ? D->ID() : 0);
        AddSLSection(Strings, QStringLiteral("RField") + QString::number(I + 1));
        AddSLValue(Strings, "Formula", EscapeStoredText(F->Formula()));
        AddSLValue(Strings, "Fields", IDs.join(u','));
        AddSLValue(Strings, "Alias", EscapeStoredText(F->Alias()));
        AddSLValue(Strings, "Caption", EscapeStoredText(F->Caption()));
        AddSLInt(Strings, "Sorting", F->Sorting());
        AddSLInt(Strings, "SortOrder", F->SortOrder());
        Strings << QString();
    }
}

// The text is read into a fresh list that replaces this one only when all of it was read.
void TRFieldList::LoadFromStrings(const QStringList &Strings) {
    TRFieldList Fresh(FDBStruct);
    Fresh.FQueryPanel = FQueryPanel;
    Fresh.FAsciiAliases = FAsciiAliases;
    Fresh.FQuoteAliases = FQuoteAliases;
    Fresh.FUseAliases = FUseAliases;
    // While reading, changes are not passed to the panel. Should ReadFields raise, this list is
    // left untouched, and the partly read fields go with Fresh.
    Fresh.FUpdating = true;
    Fresh.ReadFields(Strings);
    // The panel hears one change, after the takeover.
    TUpdateScope<TRFieldList> Update(this);
    TakeOver(Fresh);
}

void TRFieldList::ReadFields(const QStringList &Strings) {
    TSectionReader Reader(Strings);
    const QStringList Head = Reader.ReadFirst(QStringLiteral("RFields"));
    const QString CountText = ListValue(Head, QStringLiteral("Count"));
    const int N = XStrToInt(CountText);
    // A count above the number of lines cannot be backed by sections, so it is rejected before any
    // field is read.
    if (N < 0 || N > Strings.size())
        BadSections(QStringLiteral("count"), CountText);
    FJustSorting = XStrToBool(ListValue(Head, QStringLiteral("JustSorting")));
    const TQueryPanelCore *Panel = FQueryPanel;
    // While the panel is loading a form, the form's version wins over the section's own; otherwise
    // a missing version reads as 1.7.
    FVersion = Panel && Panel->State() == stLoading
                   ? Panel->FormVersion()
                   : XStrToFloat(ListValue(Head, QStringLiteral("Version")), 1.7);
    // Without a model, only the header is read and no field is built.
    if (!FDBStruct)
        return;
    int MaxSortOrder = 0;
    for (int I = 0; I < N; ++I) {
        const QStringList Body = Reader.Read(QStringLiteral("RField") + QString::number(I + 1));
        const auto Value = [&Body](const char *Key) { return ListValue(Body, QLatin1String(Key)); };
        const auto Text = [&](const char *Key) {
            const QString Stored = Value(Key);
            return IsEscapedForm(FVersion) ? UnescapeStoredText(Stored) : Stored;
        };
        TResultField *F = New(I);
        // The entry list is still empty here, so SetFormula prunes nothing. The caption's
        // generated alias is then overridden by the stored one, kept under "Name" before version
        // 1.4.
        F->SetFormula(Text("Formula"));
        F->SetCaption(Text("Caption"));
        F->SetAlias(Text(FVersion < 1.4 ? "Name" : "Alias"));
        if (const QString S = Value("Sorting"); !S.isEmpty()) {
            const int Sorting = XStrToInt(S);
            // Values outside stNoSort..stDescending are rejected rather than cast.
            if (Sorting < stNoSort || Sorting > stDescending)
                BadSections(QStringLiteral("sorting"), S);
            F->FSorting = static_cast<TSortingType>(Sorting);
        }
        // Without a stored order a sorted field comes after those read so far.
        if (const QString S = Value("SortOrder"); !S.isEmpty())
            F->FSortOrder = XStrToInt(S);
        else if (F->FSorting != stNoSort)
            F->FSortOrder = MaxSortOrder + 1;
        if (F->FSorting != stNoSort)
            MaxSortOrder = std::max(MaxSortOrder, F->FSortOrder);
        QStringList Refs;
        // Entries are added in stored order, so the Nth reference backs "@N".
        ComposeCommaText(Value("Fields"), Refs);
        for (const QString &Ref : Refs)
            F->FDSFields->Add(StoredField(*FDBStruct, Ref, FVersion));
    }
}

void TRFieldList::TakeOver(TRFieldList &Source) {
    Clear();
    FJustSorting = Source.FJustSorting;
    FVersion = Source.FVersion;
    while (Source.Count() > 0) {
        TResultField *F = Source.Extract(Source.First());
        // Pointing the moved field at this list sends its later changes and alias checks here
        // instead of to the emptied source.
        F->FRFList = this;
        TYObjectListOf::Add(F);
    }
}

} // namespace zv
