// SQL generation: the build of a query's clauses and the assembly of its statement.
#include "querybuilder/yquerpnl_build.h"
#include "querybuilder/yquerpnl_kept.h"

#include "platform/strutils.h"

#include <algorithm>

namespace zv {

namespace {

// Line break written between the pieces of a FROM text; each other clause of the statement is its
// own list item.
const QString CRLF = QStringLiteral("\r\n");
// Indent of every FROM line after the "FROM " line; with bracketed joins each nested level adds
// four more blanks.
const QString FromIndent = QStringLiteral("     ");

// Code 8: the result is read before a model or a placed table exists (Formats, FromClause).
[[noreturn]] void NotBuilt() {
    throw EYQueryPanelError(8, QStringLiteral("Query was not built properly"));
}

// True when any value from 1 to GetValueCount is empty and has no parameter; a condition with no
// values never lacks one.
bool LacksValue(const TFilterCond &C) {
    for (int I = 1; I <= C.GetValueCount(); ++I)
        if (C.GetValue(I).isEmpty() && !C.GetParam(I))
            return true;
    return false;
}

// Row when it is an enabled condition, else the first enabled condition inside it.
const TFilterRow *FirstEnabledCondition(const TFilterRow &Row) {
    // A disabled bracket hides every row inside it, enabled or not.
    if (!Row.Enabled())
        return nullptr;
    if (Row.RowType() != frtBracket)
        return &Row;
    const auto &B = static_cast<const TFilterBracket &>(Row);
    // Depth first: the earliest enabled condition in screen order wins, even one nested in inner
    // brackets.
    for (int I = 0; I < B.RowCount(); ++I)
        if (const TFilterRow *Found = FirstEnabledCondition(*B.GetRow(I)))
            return Found;
    return nullptr;
}

[[noreturn]] void NotEnoughInfo() {
    throw EYQueryPanelError(1, QStringLiteral("Not enough information for building query"));
}

[[noreturn]] void FitsNeither(const TFilterRow &Row) {
    throw EYQueryPanelError(
        0, QStringLiteral("Condition %s fits neither WHERE nor HAVING of its bracket"),
        {NamedRow(Row)});
}

// Under "any of" or "not all of" the WHERE and the HAVING part would be joined by AND.
[[noreturn]] void MixedRoot(const TFilterRow &Plain, const TFilterRow &Total) {
    throw EYQueryPanelError(0,
                            QStringLiteral("Condition %s on rows and condition %s on totals "
                                           "cannot be joined by \"any of\" or \"not all of\""),
                            {NamedRow(Plain), NamedRow(Total)});
}

// Raises MixedRoot when Root joins by "or" rows of both kinds.
void CheckRootKinds(const TFilterBracket &Root) {
    // Only "any of" and "not all of" are checked; the other links pass rows of both kinds.
    if (Root.LinkType() != fltAny && Root.LinkType() != fltNotAll)
        return;
    // First[0] holds the first enabled condition found under a WHERE row, First[1] under a HAVING
    // row; a bracket counts by its own IsHavingRow, though the condition kept is the first one
    // inside it.
    const TFilterRow *First[2] = {nullptr, nullptr};
    for (int I = 0; I < Root.RowCount(); ++I) {
        const TFilterRow *Row = Root.GetRow(I);
        const TFilterRow *Cond = FirstEnabledCondition(*Row);
        const TFilterRow *&Kind = First[Row->IsHavingRow() ? 1 : 0];
        if (Cond && !Kind)
            Kind = Cond;
    }
    // Example: a root "any of" with enabled rows a (on rows) and b (on totals) raises, naming a
    // and b; with b disabled nothing is raised.
    if (First[0] && First[1])
        MixedRoot(*First[0], *First[1]);
}

// A long panel's rows are no longer in the cache when a build reaches them: the next row and
// its first value are asked for while this row is written. Asking never faults.
void Prefetch(const TFilterBracket &Br, int I) {
    // Two rows ahead: the row object itself, in 64-byte steps over the size of a simple condition.
    if (I + 2 < Br.RowCount()) {
        const auto *Bytes = reinterpret_cast<const char *>(Br.GetRow(I + 2));
        for (size_t Offset = 0; Offset < sizeof(TSimpleCond); Offset += 64)
            __builtin_prefetch(Bytes + Offset);
    }
    if (I + 1 >= Br.RowCount())
        return;
    // One row ahead: the characters of its first value, only for condition rows.
    if (const TFilterRow *Next = Br.GetRow(I + 1); Next->RowType() != frtBracket)
        __builtin_prefetch(static_cast<const TFilterCond *>(Next)->GetValue(1).constData());
}

// A new WHERE line whose condition Write appends, in brackets when asked.
template <typename TWrite> void AddConditionLine(TLineText &Where, bool Bracket, TWrite Write) {
    // AddLineText opens a new line and returns the whole text, so Write appends at its end, which
    // is that line; the closing bracket joins the same line.
    Write(Where.AddLineText(Bracket ? QStringView(u"(") : QStringView()));
    if (Bracket)
        Where.Append(u")");
}

// A result field whose model field is gone, named as a row is: its number and caption.
[[noreturn]] void NoField(int Index, const TResultField &Field) {
    // Index counts from 0 and is shown from 1: the third result field reads as 3.
    throw EYQueryPanelError(1,
                            QStringLiteral("Not enough information for building query: result "
                                           "field %s \"%s\" has no field"),
                            {QString::number(Index + 1), Field.Caption()});
}

[[noreturn]] void NoPath(const TDSTable &From, const TDSTable &To) {
    throw EYQueryPanelError(0, QStringLiteral("No path between table \"%s\" and \"%s\""),
                            {From.TableAlias(), To.TableAlias()});
}

// The kind of the placeholder at Pos ("@" there): its piece kind, length and value number.
TTemplatePiece::TKind TokenAt(const QString &T, qsizetype Pos, int ValueCount, qsizetype &Length,
                              int &Value) {
    // Two characters ("@" and a letter) unless the number scan below sets the length; an "@" at
    // the very end stays text of length 2.
    Length = 2;
    if (Pos + 1 >= T.size())
        return TTemplatePiece::pkText;
    // Letters match in any case: "@F" and "@f" both name the field.
    switch (T[Pos + 1].toLower().unicode()) {
    case u'f':
        return TTemplatePiece::pkField;
    case u't':
        return TTemplatePiece::pkTable;
    case u'm':
        return TTemplatePiece::pkMain;
    default:
        break;
    }
    qsizetype End = Pos + 1;
    while (End < T.size() && T[End] >= u'0' && T[End] <= u'9')
        ++End;
    Length = End - Pos;
    // At most nine digits are read (Length up to 10), so the number fits an int. Example: "@12x"
    // gives Length 3 and Value 12, a value piece only when ValueCount is 12 or more; a bare "@"
    // gives Length 1 and Value 0, which is text.
    Value = Length > 1 && Length <= 10 ? T.mid(Pos + 1, Length - 1).toInt() : 0;
    return Value >= 1 && Value <= ValueCount ? TTemplatePiece::pkValue : TTemplatePiece::pkText;
}

// Whether the literal from Open to Close of Template is the pattern of a "like" that the build
// escapes: one with an ESCAPE clause of the template's own is the template's to escape.
bool IsLikePattern(QStringView Template, qsizetype Open, qsizetype Close) {
    // Example: "x LIKE '%@1%'" is such a pattern; "x LIKE '%@1%' ESCAPE '!'" is not, and neither
    // is "x = '%@1%'".
    return Template.left(Open).trimmed().endsWith(u"like", Qt::CaseInsensitive) &&
           !Template.mid(Close + 1).trimmed().startsWith(u"escape", Qt::CaseInsensitive);
}

} // namespace

QString NamedRow(const TFilterRow &Row) {
    // RowID ends with a dot ("1.2."), dropped here, and RowText starts with a blank, trimmed: the
    // row reads as 1.2 "its captions".
    const QString &ID = Row.RowID();
    return ID.left(ID.size() - 1) + QLatin1String(" \"") + Row.RowText().trimmed() + u'"';
}

// Code 1, naming the row and the part it lacks.
void NotEnoughInfo(const TFilterRow &Row, const char *Missing) {
    throw EYQueryPanelError(
        1, QStringLiteral("Not enough information for building query: condition %s has no %s"),
        {NamedRow(Row), QLatin1String(Missing)});
}

void ListParameter(const TFilterRow &Row) {
    throw EYQueryPanelError(
        0, QStringLiteral("Condition %s: a list of values cannot be a parameter"), {NamedRow(Row)});
}

// Placeholders are "@f", "@t", "@m" (any case) and "@" with a value number. A value's operand
// is quoted when the placeholder stands inside a string literal of the template that holds no
// other placeholder.
std::vector<TTemplatePiece> SplitTemplate(const QString &Template, int ValueCount) {
    // QuotesBefore counts the quotes left of the token: an odd count means the token stands inside
    // a string literal.
    struct TToken {
        qsizetype Pos, Length;
        TTemplatePiece::TKind Kind;
        int Value;
        int QuotesBefore;
    };
    std::vector<TToken> Tokens;
    std::vector<qsizetype> Quotes;
    // One pass collects quote positions and placeholders; a placeholder's characters are skipped,
    // so no quote is ever taken from inside one.
    for (qsizetype I = 0; I < Template.size(); ++I) {
        if (Template[I] == u'\'') {
            Quotes.push_back(I);
        } else if (Template[I] == u'@') {
            qsizetype Length = 0;
            int Value = 0;
            const auto Kind = TokenAt(Template, I, ValueCount, Length, Value);
            if (Kind != TTemplatePiece::pkText)
                Tokens.push_back({I, Length, Kind, Value, static_cast<int>(Quotes.size())});
            I += Length - 1;
        }
    }
    // The first quote after Pos, or -1 when the literal is never closed.
    const auto QuoteAfter = [&](qsizetype Pos) {
        const auto It = std::upper_bound(Quotes.begin(), Quotes.end(), Pos);
        return It == Quotes.end() ? qsizetype(-1) : *It;
    };
    std::vector<TTemplatePiece> Pieces;
    qsizetype From = 0;
    // Appends the text between the previous piece and To, when there is any.
    const auto AddText = [&](qsizetype To) {
        if (To > From)
            Pieces.push_back(
                {TTemplatePiece::pkText, Template.mid(From, To - From), 0, false, {}, {}});
    };
    for (size_t K = 0; K < Tokens.size(); ++K) {
        const TToken &T = Tokens[K];
        TTemplatePiece P{T.Kind, Template.mid(T.Pos, T.Length), T.Value, false, {}, {}};
        qsizetype Start = T.Pos, End = T.Pos + T.Length;
        // Example: in "x LIKE '%@1%'" the token @1 has one quote before it; Open is that quote and
        // Close is the next one.
        if (T.Kind == TTemplatePiece::pkValue && T.QuotesBefore % 2 == 1) {
            const qsizetype Open = Quotes[T.QuotesBefore - 1];
            const qsizetype Close = QuoteAfter(End - 1);
            // Alone means no other token lies between the quotes; otherwise the value stays an
            // unquoted piece inside plain text.
            const bool Alone = (K == 0 || Tokens[K - 1].Pos < Open) &&
                               (K + 1 == Tokens.size() || Tokens[K + 1].Pos > Close);
            if (Close >= 0 && Alone) {
                P.Quoted = true;
                P.Like = IsLikePattern(Template, Open, Close);
                // Before and After keep the literal's text around the token, quotes included ("'%"
                // and "%'" above), and the piece swallows the whole literal, so the text pieces
                // skip it.
                P.Before = Template.mid(Open, T.Pos - Open);
                P.After = Template.mid(End, Close + 1 - End);
                Start = Open;
                End = Close + 1;
            }
        }
        AddText(Start);
        Pieces.push_back(std::move(P));
        From = End;
    }
    // The text after the last token, or the whole template when it has none.
    AddText(Template.size());
    return Pieces;
}

// Lines in one text

void TLineText::Clear() {
    FText.Clear();
    FStarts.clear();
    // Lines must cut again after any change, so the cache flag drops.
    FCut = false;
}

void TLineText::AddLine(QStringView Line) {
    FStarts.push_back(FText.Size());
    FText += Line;
    FCut = false;
}

TSQLText &TLineText::AddLineText(QStringView Start) {
    // The returned text is the whole buffer; appending to it extends the new last line.
    AddLine(Start);
    return FText;
}

void TLineText::Append(QStringView Text) {
    // Extends the last line: Walk adds " AND" to a condition's line this way.
    FText += Text;
    FCut = false;
}

void TLineText::Truncate(qsizetype LineCount, qsizetype Size) {
    // Rolls back to a snapshot of LineCount and Size taken earlier; Walk does this for a row that
    // stored nothing.
    FStarts.resize(LineCount);
    FText.Truncate(Size);
    FCut = false;
}

const QStringList &TLineText::Lines() const {
    // The cut stays valid until the next change, so calls in between return the same list.
    if (FCut)
        return FLines;
    // A line that no one else holds keeps its room for the next cut.
    FLines.resize(LineCount());
    for (size_t I = 0; I < FStarts.size(); ++I) {
        const qsizetype End = I + 1 < FStarts.size() ? FStarts[I + 1] : FText.Size();
        QString &Line = FLines[I];
        // A line of unchanged length is overwritten in place.
        if (Line.size() != End - FStarts[I])
            Line.resize(End - FStarts[I]);
        std::copy_n(FText.View().data() + FStarts[I], Line.size(), Line.data());
    }
    FCut = true;
    return FLines;
}

// Result tables

TResultTable *TRTableList::GetItem(int Index) const {
    // Negative or too large indexes raise.
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
    return FItems[Index].get();
}

void TRTableList::ResetAll() {
    for (const auto &R : FItems)
        R->Processed = false;
}

int TRTableList::Add(TDSTable *ATable, TDSLink *ALink) {
    auto Entry = std::make_unique<TResultTable>();
    Entry->Table = ATable;
    Entry->Link = ALink;
    // A table without a link (the main table, or any table in filter mode) goes to the end.
    if (!ALink) {
        FItems.push_back(std::move(Entry));
        return Count() - 1;
    }
    // The table at the link's other end must be listed already, and the new one goes right after
    // it. Example: [Main, A] plus B linked to Main gives [Main, B, A] and returns 1.
    const TDSTable *Other = ALink->Table1() == ATable ? ALink->Table2() : ALink->Table1();
    const int Index = IndexOf(Other);
    if (Index < 0)
        throw EYQueryPanelError(2, QStringLiteral("Can't add result table: wrong link"));
    FItems.insert(FItems.begin() + Index + 1, std::move(Entry));
    return Index + 1;
}

void TRTableList::Delete(int Index) {
    // The range check comes first: an out-of-range index raises instead of erasing.
    GetItem(Index);
    FItems.erase(FItems.begin() + Index);
}

int TRTableList::IndexOf(const TDSTable *ATable) const {
    for (int I = 0; I < Count(); ++I)
        if (FItems[I]->Table == ATable)
            return I;
    return -1;
}

TResultTable *TRTableList::Find(const QString &TblAlias) const {
    // Aliases compare without case in ASCII; entries with no table are skipped.
    for (const auto &R : FItems)
        if (R->Table && SameTextAscii(R->Table->TableAlias(), TblAlias))
            return R.get();
    return nullptr;
}

// The build

TQueryBuild::TQueryBuild(TQueryPanelCore &Panel)
    : FPanel(Panel), FResult(*Panel.QResult()), FModel(*Panel.DbStruct()) {}

void TQueryBuild::Run() {
    // The WHERE lines are cut at the end, so that the list a caller refers to follows each build.
    const TLineText &Where = FResult.FWhereClause;
    try {
        Build();
    } catch (...) {
        // A failed build leaves no part of a statement behind.
        ClearResult();
        // Table filters that a filter build had collected are dropped too.
        FPanel.TableFilters()->Clear();
        // The cut then follows the cleared text, so the list a caller holds comes out empty.
        Where.Lines();
        throw;
    }
    Where.Lines();
}

void TQueryBuild::ClearResult() {
    FResult.FWhereClause.Clear();
    FResult.FHavingClause.clear();
    FResult.FOrderClause.clear();
    FResult.FGroupClause.clear();
    FResult.FRTables->Clear();
}

void TQueryBuild::Build() {
    // An accepted editor may still change a row's field, and so the tables used.
    if (FPanel.Active())
        FPanel.CloseEdits(true);
    // The panel is in state stBuilding for the guard's lifetime.
    const TStateGuard Building(FPanel, stBuilding);
    ClearResult();
    FPanel.RefreshMainTable();
    // The main table is placed first, with no link: JoinText and the "@m" placeholder take item 0
    // as the start.
    if (TDSTable *Main = FPanel.MainTable())
        FResult.FRTables->Add(Main, nullptr);
    // Order runs first: it places the result fields' tables and sets FAggregates, which BuildGroup
    // reads.
    BuildOrder();
    if (FPanel.Active())
        BuildConditions();
    // Groups come after the conditions, because HAVING text alone also calls for them.
    BuildGroup();
    // Comma joins are checked only once every table is placed.
    FResult.CheckCommaJoins();
}

void TQueryBuild::BuildConditions() {
    // Bare names in filter mode, or with soFilter while at most one table is used; set before any
    // FieldText call so the cached texts agree. Here UsedTables is asked for only when soFilter is
    // on and filter mode is off.
    FBareNames = FPanel.TableFilterMode() ||
                 (FPanel.SQLOptions().Contains(soFilter) && UsedTables().size() < 2);
    CheckRootKinds(*FPanel.Root());
    // The first walk writes WHERE and records in FHavingRows whether any root row belongs to
    // HAVING.
    Walk(*FPanel.Root(), false);
    // Only the root's rows may go to HAVING: deeper ones fit their bracket or raise.
    if (FHavingRows)
        Walk(*FPanel.Root(), true);
    // With no placed table at all (no main table, fields or conditions) there is nothing to select
    // from: code 1.
    if (FResult.FRTables->Count() == 0)
        NotEnoughInfo();
}

// A total in HAVING needs the groups even when no result field aggregates.
void TQueryBuild::BuildGroup() {
    // With no aggregate field and no HAVING text there is no GROUP BY.
    if (!FAggregates && FResult.FHavingClause.isEmpty())
        return;
    QStringList Group;
    for (const TResultField *F : *FResult.RFields())
        if (!F->Agregate())
            Group << F->SQLExpr();
    // Every non-aggregate result field's SQL expression, in field order, separated by ", ".
    FResult.FGroupClause = Group.join(QLatin1String(", "));
}

// Collected when first asked, by a join path or the filter option: a build whose tables are
// all placed at once never walks the rows for them.
const std::vector<TDSTable *> &TQueryBuild::UsedTables() {
    // Once collected, the list stays for the rest of the build, even when tables are placed later.
    if (FUsedCollected)
        return FUsed;
    FUsedCollected = true;
    if (TDSTable *Main = FPanel.MainTable()) {
        // FUsed keeps the order (main table, result fields, rows) that decides BestPath's ties;
        // FUsedSet only answers membership.
        FUsed.push_back(Main);
        FUsedSet.insert(Main);
    }
    for (const TResultField *F : *FResult.RFields())
        for (const TDSField *D : *F->DSFields())
            UseTables(D ? D->Tables() : nullptr);
    CollectUsed(*FPanel.Root());
    return FUsed;
}

void TQueryBuild::UseTables(const TSimpleDSTableList *Tables) {
    if (!Tables)
        return;
    for (TDSTable *T : *Tables)
        if (T && !FUsedSet.contains(T)) {
            FUsed.push_back(T);
            FUsedSet.insert(T);
        }
}

void TQueryBuild::CollectUsed(const TFilterBracket &Br) {
    for (int I = 0; I < Br.RowCount(); ++I) {
        const TFilterRow *Row = Br.GetRow(I);
        // A disabled row, or a disabled bracket with everything it holds, adds no table.
        if (!Row->Enabled())
            continue;
        if (Row->RowType() == frtBracket)
            CollectUsed(static_cast<const TFilterBracket &>(*Row));
        else
            UseTables(static_cast<const TFilterCond *>(Row)->GetTables());
    }
}

void TQueryBuild::AddTables(const TSimpleDSTableList *Tables) {
    if (!Tables)
        return;
    for (TDSTable *T : *Tables) {
        // A table placed already needs no path.
        if (!FPanel.TableFilterMode() && FResult.FRTables->IndexOf(T) >= 0)
            continue;
        // Visited starts with T, so BestPath never looks for a path from T to itself.
        std::vector<TDSTable *> Visited{T};
        AddTable(T, Visited);
    }
}

void TQueryBuild::AddTable(TDSTable *T, std::vector<TDSTable *> &Visited) {
    TRTableList &Tables = *FResult.FRTables;
    // The first table, and every table in filter mode, is placed alone, unlinked.
    if (Tables.Count() == 0 || FPanel.TableFilterMode()) {
        Tables.Add(T, nullptr);
        return;
    }
    if (Tables.Find(T->TableAlias()))
        return;
    // The best path starts at a used table; when that start is not placed yet it is placed first
    // the same way, and Visited grows so the recursion cannot come back to a table already on the
    // way.
    const std::vector<TDSTable *> Path = BestPath(T, Visited);
    if (!Tables.Find(Path.front()->TableAlias())) {
        Visited.push_back(Path.front());
        AddTable(Path.front(), Visited);
    }
    // Each later table of the path is added by its link to the one before it, and Add places it
    // right after that one. Example: the path Main, Orders, Items adds Orders by the Main-Orders
    // link, then Items by the Orders-Items link.
    for (size_t I = 1; I < Path.size(); ++I)
        if (!Tables.Find(Path[I]->TableAlias()))
            Tables.Add(Path[I], Path[I - 1]->LinkByTable(Path[I]));
}

bool TQueryBuild::WithinUsed(const std::vector<TDSTable *> &Path) const {
    // An empty path counts as within.
    return std::all_of(Path.begin(), Path.end(),
                       [this](const TDSTable *T) { return FUsedSet.contains(T); });
}

// A path within the used tables beats one that brings in others; then the shorter one wins,
// then the first found.
std::vector<TDSTable *> TQueryBuild::BestPath(TDSTable *T, const std::vector<TDSTable *> &Visited) {
    std::vector<TDSTable *> Best;
    bool BestWithin = false;
    // The candidates are the used tables in collection order, minus the visited ones.
    for (TDSTable *U : UsedTables()) {
        if (std::find(Visited.begin(), Visited.end(), U) != Visited.end())
            continue;
        const TDSPath *Found = FModel.GetPath(U->TableAlias(), T->TableAlias());
        // A used table with no model path to T raises at once, before the remaining candidates are
        // tried.
        if (!Found)
            NoPath(*U, *T);
        std::vector<TDSTable *> Path;
        for (int I = 0; I < Found->TableCount(); ++I)
            Path.push_back(Found->Tables(I));
        const bool Within = WithinUsed(Path);
        // Example: a three-table path inside the used tables beats a two-table one that brings in
        // a new table; between two inside paths the shorter wins, and on equal length the first
        // found stays.
        if (Best.empty() || (Within && !BestWithin) ||
            (Path.size() < Best.size() && (Within || !BestWithin))) {
            Best = std::move(Path);
            BestWithin = Within;
        }
    }
    // Every used table was visited: the error names the first placed table.
    if (Best.empty())
        NoPath(*FResult.FRTables->GetItem(0)->Table, *T);
    return Best;
}

void TQueryBuild::BuildOrder() {
    TRFieldList &Fields = *FResult.RFields();
    // Numbers are made before the positional ORDER BY items read them.
    Fields.GenerateNumbers();
    Fields.RegenerateAliases();
    // ORDER BY names the aliases that SELECT will write.
    FResult.ReplaceNonAsciiAliases();
    // By name when the SELECT is "*" (JustSorting), which gives no positions, or when
    // soSortByNames asks for it.
    const bool ByName = Fields.JustSorting() || FResult.SQLOptions().Contains(soSortByNames);
    std::vector<std::pair<int, QString>> Order;
    for (int I = 0; I < Fields.Count(); ++I) {
        const TResultField *F = Fields.RField(I);
        FAggregates = FAggregates || F->Agregate();
        for (const TDSField *D : *F->DSFields()) {
            // A missing field, or the model's null field, raises and names the result field.
            if (!D || D == FModel.NullField())
                NoField(I, *F);
            // The tables of each field are placed here, so the joins grow from the main table in
            // field order.
            AddTables(D->Tables());
        }
        if (F->Sorting() == stNoSort)
            continue;
        const QString Name = ByName ? F->OrderName() : QString::number(F->Number());
        Order.emplace_back(
            F->SortOrder(),
            Name + (F->Sorting() == stAscending ? QLatin1String(" ASC") : QLatin1String(" DESC")));
    }
    // A stable sort by SortOrder keeps field order among equal values. Example: field 1 (SortOrder
    // 2, ascending) and field 2 (SortOrder 1, descending) give "2 DESC, 1 ASC".
    std::stable_sort(Order.begin(), Order.end(),
                     [](const auto &A, const auto &B) { return A.first < B.first; });
    QStringList Items;
    for (const auto &Entry : Order)
        Items << Entry.second;
    FResult.FOrderClause = Items.join(QLatin1String(", "));
}

// A bracket writes its opening text at its first row that contributes a condition, so one
// without such a row writes nothing: no logical word, no brackets.
void TQueryBuild::Walk(const TFilterBracket &Br, bool Having) {
    const TFilterLinkType Link = Br.LinkType();
    // all gives AND and "("; any gives OR and "("; none gives OR and "NOT ("; not all gives AND
    // and "NOT (", since NOT (a OR b) holds when none holds and NOT (a AND b) when not all hold.
    const QStringView Word =
        Link == fltAll || Link == fltNotAll ? QStringView(u" AND") : QStringView(u" OR");
    const QStringView Open =
        Link == fltNone || Link == fltNotAll ? QStringView(u"NOT (") : QStringView(u"(");
    TLineText &Where = FResult.FWhereClause;
    QString &HavingText = FResult.FHavingClause;
    bool Taken = false;
    for (int I = 0; I < Br.RowCount(); ++I) {
        TFilterRow *Row = Br.GetRow(I);
        Prefetch(Br, I);
        if (!Row->Enabled())
            continue;
        // A row of the other kind: in a nested bracket an enabled condition raises FitsNeither; in
        // the root the row waits for the second walk, which FHavingRows asks for.
        if (Row->IsHavingRow() != Having) {
            // The other walk leaves this bracket out: such a row would be lost.
            if (const TFilterRow *Lost = Br.IsRoot() ? nullptr : FirstEnabledCondition(*Row))
                FitsNeither(*Lost);
            // Set only during the WHERE walk.
            FHavingRows = FHavingRows || !Having;
            continue;
        }
        // A row that stores nothing leaves the text as it was.
        const qsizetype Lines = Where.LineCount();
        const qsizetype WhereLength = Where.Size();
        const qsizetype HavingLength = HavingText.size();
        const int Stored = FStored;
        // HAVING stays on one line: the first row writes the opening, later rows the word. WHERE
        // puts the opening on a line of its own and the word at the end of the previous
        // condition's line. Example: a root "all" with a and b gives the lines "(", "a AND", "b",
        // ")".
        if (Having)
            HavingText += Taken ? Word : Open;
        else if (Taken)
            Where.Append(Word);
        else
            Where.AddLine(Open);
        if (Row->RowType() == frtBracket)
            Walk(static_cast<const TFilterBracket &>(*Row), Having);
        else
            StoreCondition(static_cast<TFilterCond &>(*Row), Having);
        // Nothing stored (every value unset and skipped, or an empty bracket): the texts roll back
        // and Taken keeps its value.
        if (FStored == Stored) {
            Where.Truncate(Lines, WhereLength);
            HavingText.truncate(HavingLength);
            continue;
        }
        Taken = true;
    }
    if (!Taken)
        return;
    if (Having)
        HavingText += QLatin1String(" )");
    else
        Where.AddLine(u")");
}

void TQueryBuild::StoreCondition(TFilterCond &C, bool Having) {
    // With SkipUnsetValues a condition missing a value is left out and not counted.
    if (FPanel.SkipUnsetValues() && LacksValue(C))
        return;
    // FStored is what Walk compares to tell whether a row stored anything.
    ++FStored;
    // A WHERE condition is written straight into its line (as AddCondition would add it).
    if (!Having && !FPanel.TableFilterMode()) {
        AddConditionLine(FResult.FWhereClause, FResult.BracketsConditions(),
                         [&](TSQLText &Line) { ConditionText(C, Line); });
        return;
    }
    // FText is a scratch buffer reused for every HAVING and filter condition.
    FText.Clear();
    ConditionText(C, FText);
    if (Having) {
        FResult.AddHavingCondition(FText.ToString());
    } else {
        const TSimpleDSTableList *Tables = C.GetTables();
        // A table filter belongs to the condition's first table; a condition without tables is
        // filed under nullptr.
        FResult.AddTableFilterCondition(Tables && Tables->Count() > 0 ? Tables->Items(0) : nullptr,
                                        FText.ToString());
    }
}

void TQueryBuild::ConditionText(TFilterCond &C, TSQLText &S) {
    // The condition's tables are placed before its text, so its columns have their joins.
    AddTables(C.GetTables());
    const TSimpleCond *Simple = nullptr;
    if (C.RowType() == frtSimpleCondition) {
        Simple = static_cast<const TSimpleCond *>(&C);
        // A missing part raises code 1, naming it: field or operator here, condition for a custom
        // row.
        if (!Simple->Field() || Simple->Field() == FModel.NullField())
            NotEnoughInfo(C, "field");
        if (!Simple->DSOperator() || Simple->DSOperator() == FModel.NullOperator())
            NotEnoughInfo(C, "operator");
    } else {
        const TDSCondition *D = static_cast<const TCustomCond &>(C).DSCondition();
        if (!D || D == FModel.NullCondition())
            NotEnoughInfo(C, "condition");
    }
    const TFieldText *Field = Simple ? &FieldText(*Simple->Field()) : nullptr;
    const bool Lowered = ComparesLowered(C);
    // Source is the operator or the model condition; together with the value count it keys the
    // template cache.
    const void *Source = Simple ? static_cast<const void *>(Simple->DSOperator())
                                : static_cast<const TCustomCond &>(C).DSCondition();
    const std::vector<TTemplatePiece> &Template = TemplateOf(C, Source);
    // S may already hold earlier lines and this line's opening bracket, so this condition's own
    // text starts here.
    FConditionStart = S.Size();
    for (const TTemplatePiece &P : Template) {
        switch (P.Kind) {
        case TTemplatePiece::pkText:
            S += P.Text;
            break;
        case TTemplatePiece::pkField:
            // A custom condition has no field, so its "@f" stays as written.
            if (Field)
                AppendField(*Field, Lowered, S);
            else
                S += P.Text;
            break;
        case TTemplatePiece::pkTable: {
            const TSimpleDSTableList *Tables = C.GetTables();
            // The first of the condition's tables, or else the placeholder text.
            const TDSTable *Table = Tables && Tables->Count() > 0 ? Tables->Items(0) : nullptr;
            S += Table ? Table->TableName() : P.Text;
            break;
        }
        case TTemplatePiece::pkMain: {
            const TRTableList &Placed = *FResult.FRTables;
            // Item 0 of the placed tables: the main table whenever Build placed one.
            const TDSTable *Main = Placed.Count() > 0 ? Placed.GetItem(0)->Table : nullptr;
            S += Main ? Main->TableName() : P.Text;
            break;
        }
        case TTemplatePiece::pkValue:
            try {
                AppendValue(C, P, Lowered, S);
            } catch (EConvertError &E) {
                E.AddFact(QStringLiteral("Condition"), NamedRow(C));
                throw;
            }
            break;
        }
    }
    // The handler sees only this condition's text and may rewrite it; the rewrite replaces that
    // text in S.
    if (FPanel.OnBuildSQL()) {
        QString Text = S.View().sliced(FConditionStart).toString();
        FPanel.OnBuildSQL()(&C, Text);
        S.Truncate(FConditionStart);
        S += Text;
    }
}

// A condition's template is its operator's, or its model condition's, the same for every
// row that uses it.
const std::vector<TTemplatePiece> &TQueryBuild::TemplateOf(const TFilterCond &C,
                                                           const void *Source) {
    // The same operator with another value count splits differently, because value numbers above
    // the count stay text.
    const std::pair<const void *, int> Key{Source, C.GetValueCount()};
    auto Found = FTemplateOf.find(Key);
    if (Found == FTemplateOf.end())
        Found = FTemplateOf.emplace(Key, TemplatePieces(C.GetSQLExpr(), Key.second)).first;
    // The map holds the shared vector, so the reference lasts for the build even if the thread
    // cache lets go of it.
    return *Found->second;
}

const TQueryBuild::TFieldText &TQueryBuild::FieldText(const TDSField &Field) {
    auto Found = FFieldTexts.find(&Field);
    if (Found == FFieldTexts.end()) {
        // Cached per field for this build; with FBareNames the table is dropped and the filter
        // expression is used.
        const TDSTable *Table = FBareNames ? nullptr : Field.SQLExprTable();
        Found = FFieldTexts
                    .emplace(&Field,
                             TFieldText{Table ? Table->WhereExpr() : QString(),
                                        FBareNames ? Field.FilterSQLExpr() : Field.SQLExprColumn(),
                                        Table != nullptr})
                    .first;
    }
    return Found->second;
}

// In the model's lowering function when Lowered.
void TQueryBuild::AppendField(const TFieldText &Field, bool Lowered, TSQLText &S) const {
    AppendLowered(S, *FModel.SQLFormats(), Lowered, [&] {
        // Qualified only when a table is known: "table.column", otherwise the column alone.
        if (Field.Qualified) {
            S += Field.Table;
            S += u'.';
        }
        S += Field.Column;
    });
}

bool TQueryBuild::InLikePattern(const QString &Template, int ValueCount, int Value) {
    const auto Pieces = TemplatePieces(Template, ValueCount);
    return std::any_of(Pieces->begin(), Pieces->end(), [Value](const TTemplatePiece &P) {
        return P.Kind == TTemplatePiece::pkValue && P.Value == Value && P.Like;
    });
}

std::shared_ptr<const std::vector<TTemplatePiece>>
TQueryBuild::TemplatePieces(const QString &Template, int ValueCount) {
    // One cache per thread, kept across builds; builds on different threads never share it.
    thread_local TKeptByText<std::vector<TTemplatePiece>> Split;
    return Split.Get(Template, ValueCount, [&] {
        return std::make_shared<const std::vector<TTemplatePiece>>(
            SplitTemplate(Template, ValueCount));
    });
}

// The panel

void TQueryPanelCore::SetSQLOptions(TSQLOptions Value) {
    FSQLOptions = Value;
    FQResult->SetSQLOptions(Value);
    FQResult->RFields()->SetQuoteAliases(Value.Contains(soQuoteAliases));
}

void TQueryPanelCore::SetSQLSyntax(TSQLSyntax Value) {
    FSQLSyntax = Value;
    FQResult->SetSQLSyntax(Value);
}

void TQueryPanelCore::BuildQuery() {
    CheckModel();
    // CheckModel runs first; each build is a new TQueryBuild, so its caches of field texts and
    // templates last for one build.
    TQueryBuild(*this).Run();
}

// The result tables of a filter build are not joined, so no statement is read from them.
void TQueryPanelCore::BuildFilters() {
    // The destructor runs on return and on an exception alike: filter mode ends and the unjoined
    // tables are dropped either way.
    struct TFilterMode {
        TQueryPanelCore &P;
        ~TFilterMode() {
            P.FTableFilterMode = false;
            P.FQResult->RTables()->Clear();
        }
    } Mode{*this};
    FTableFilterMode = true;
    // Filters start empty; if the build fails, its own error path clears them again.
    FTableFilters->Clear();
    BuildQuery();
}

// The statement

// The flag is set also for unchanged options: the result fields' own copy may have drifted.
void TQueryResult::SetSQLOptions(TSQLOptions Value) {
    FSQLOptions = Value;
    FRFields->SetAsciiAliases(Value.Contains(soASCIIRFields));
}

const TSQLFormats &TQueryResult::Formats() const {
    // Without a panel or a model the result cannot write SQL: code 8.
    if (!FQueryPanel || !FQueryPanel->DbStruct())
        NotBuilt();
    return *FQueryPanel->DbStruct()->SQLFormats();
}

TSQLDialect TQueryResult::Dialect() const {
    return TSQLDialect(Formats(), FSQLSyntax);
}

bool TQueryResult::BracketsConditions() const {
    return FQueryPanel && FQueryPanel->SQLOptions().Contains(soBracketConditions);
}

QString TQueryResult::AdjustCondition(const QString &Cond) const {
    // Example: "a = 1" becomes "(a = 1)" with soBracketConditions.
    return BracketsConditions() ? u'(' + Cond + u')' : Cond;
}

void TQueryResult::AddCondition(QStringView Cond) {
    // The same line shape as the build's own WHERE conditions.
    AddConditionLine(FWhereClause, BracketsConditions(), [Cond](TSQLText &Line) { Line += Cond; });
}

void TQueryResult::AddHavingCondition(const QString &Cond) {
    // Each condition goes after a blank; the joining words come from Walk. Example: Walk's "(",
    // then " a", " AND", " b" and " )" give "( a AND b )".
    FHavingClause += u' ' + AdjustCondition(Cond);
}

void TQueryResult::GetResFieldCaptions(QStringList &ACaptions) const {
    ACaptions.clear();
    for (const TResultField *F : *FRFields)
        ACaptions << F->Caption();
}

void TQueryResult::ReplaceNonAsciiAliases() {
    if (!FSQLOptions.Contains(soASCIIRFields))
        return;
    for (int I = 0; I < FRFields->Count(); ++I) {
        TResultField *F = FRFields->RField(I);
        // Any character above 127 renames the alias to C and the field's position from 1: the
        // third field becomes C3.
        if (std::any_of(F->Alias().begin(), F->Alias().end(),
                        [](QChar C) { return C.unicode() > 127; }))
            F->SetAlias(u'C' + QString::number(I + 1));
    }
}

QString TQueryResult::SelectClause() {
    // Runs here too, so a SELECT read without a build also has ASCII aliases.
    ReplaceNonAsciiAliases();
    QString S = FSQLOptions.Contains(soSelectDistinct) ? QStringLiteral("SELECT DISTINCT ")
                                                       : QStringLiteral("SELECT ");
    if (FQueryPanel && !FQueryPanel->SQLTopClause().isEmpty())
        S += QLatin1String(" TOP ") + FQueryPanel->SQLTopClause() + u' ';
    // With no listed fields, or a query that only sorts, the SELECT takes "*".
    if (FRFields->JustSorting() || FRFields->Count() == 0)
        return S + u'*';
    QStringList Items;
    for (const TResultField *F : *FRFields)
        Items << F->SelectExpr();
    return S + Items.join(QLatin1String(", "));
}

void TQueryResult::CheckCommaJoins() const {
    // Only SQL1 joins with commas, and there a link can only be inner.
    if (FSQLSyntax != ssSQL1)
        return;
    for (int I = 0; I < FRTables->Count(); ++I)
        if (const TDSLink *Link = FRTables->GetItem(I)->Link; Link && Link->LinkType() != ltInner)
            throw EYQueryPanelError(
                0, QStringLiteral("Link \"%s\" is an outer join, which SQL1 cannot write"),
                {Link->DisplayName()});
}

QStringList TQueryResult::FromClause() {
    // No placed table means no build ran or the last one failed: code 8.
    if (FRTables->Count() == 0)
        NotBuilt();
    CheckCommaJoins();
    // Both are state that JoinText writes: FWasSQL1Joins tells SQL whether join conditions go to
    // WHERE, and Processed marks the tables already written.
    FWasSQL1Joins = false;
    FRTables->ResetAll();
    // Every table is reached from item 0 through its links, in one text that SplitListText turns
    // into the FROM lines.
    const QStringList Joins =
        SplitListText(FromIndent + JoinText(*FRTables->GetItem(0), FromIndent, true));
    QStringList Lines;
    Lines.reserve(Joins.size() + 1);
    Lines << QStringLiteral("FROM ") << Joins;
    return Lines;
}

// The FROM text of R and of the tables joined to it that are not placed yet, depth first.
QString TQueryResult::JoinText(TResultTable &R, const QString &Indent, bool Written) {
    // Marked before the loop, so a link back to R never writes it again.
    R.Processed = true;
    const TSQLDialect D = Dialect();
    const bool Bracket = FSQLOptions.Contains(soBracketJoins);
    // When Written is false the caller has written R's table already, and only its joins are
    // wanted.
    QString S = Written ? R.Table->FromExpr() : QString();
    for (int I = 0; I < FRTables->Count(); ++I) {
        TResultTable &X = *FRTables->GetItem(I);
        bool LeftSided = false;
        // X joins here when it is unwritten, linked, and its link holds R; LeftSided tells on
        // which side R stands.
        if (X.Processed || !X.Link || !X.Link->ContainsTableEx(R.Table, LeftSided))
            continue;
        // Comma dialect: X goes on a new line after a comma, followed by its own joins; the link's
        // condition goes to WHERE through AddSQL1Joins.
        if (D.CommaJoins()) {
            FWasSQL1Joins = true;
            S += QLatin1String(", ") + CRLF + Indent + X.Table->FromExpr() +
                 JoinText(X, Indent, false);
            continue;
        }
        S += u' ' + D.JoinWord(X.Link->LinkType(), LeftSided) + QLatin1String(" JOIN ");
        const QString Inner = Bracket ? Indent + QLatin1String("    ") : Indent;
        // With brackets the recursion writes X itself (Written true) along with deeper joins;
        // without them, X and its ON are written here and the recursion adds only X's further
        // joins.
        const QString N = JoinText(X, Inner, Bracket);
        if (Bracket) {
            // A multi-line inner text starts on a new indented line, a one-line one follows on the
            // same line. Example: S "A" and N "B" give "(A <word> JOIN B" and then, on the next
            // line, "ON <link>)".
            S += N.contains(u'\n') ? CRLF + Inner + N : u' ' + N.trimmed();
            S = u'(' + S + CRLF + Inner + QLatin1String("ON ") + X.Link->SQLExpr() + u')';
        } else {
            S += u' ' + X.Table->FromExpr() + QLatin1String(" ON ") + X.Link->SQLExpr() + CRLF +
                 Indent + N.trimmed();
        }
    }
    return S;
}

bool TQueryResult::AddSQL1Joins(QStringList &Strings) const {
    bool Added = false;
    // Starts at item 1, since item 0 is the start table; unlinked entries add nothing. Each
    // condition gets its own line, and the line before it gets " AND".
    for (int I = 1; I < FRTables->Count(); ++I) {
        const TDSLink *Link = FRTables->GetItem(I)->Link;
        if (!Link)
            continue;
        // Oracle takes the link's own Oracle expression.
        const QString Cond = FSQLSyntax == ssOracle ? Link->OracleSQLExpr() : Link->SQLExpr();
        if (Added)
            Strings.last() += QLatin1String(" AND");
        Strings << QLatin1String("   ") + AdjustCondition(Cond);
        Added = true;
    }
    return Added;
}

QString TQueryResult::JoinConditions() const {
    QStringList Lines;
    AddSQL1Joins(Lines);
    return Lines.join(CRLF);
}

QStringList TQueryResult::SQL() {
    QStringList S;
    // Room for SELECT, FROM and its join lines, join conditions, WHERE lines and the closing
    // clauses; this is only a size hint.
    S.reserve(FRTables->Count() * 2 + FWhereClause.LineCount() + 8);
    S << SelectClause();
    // FromClause must run before FWasSQL1Joins is read, because it sets it.
    S << FromClause();
    if (FWasSQL1Joins || FWhereClause.LineCount() > 0) {
        S << QStringLiteral("WHERE");
        // Join conditions come first; " AND" links them to the panel's conditions only when both
        // exist.
        if (FWasSQL1Joins && AddSQL1Joins(S) && FWhereClause.LineCount() > 0)
            S.last() += QLatin1String(" AND");
        S << FWhereClause.Lines();
    }
    if (!FGroupClause.isEmpty())
        S << QLatin1String("GROUP BY ") + FGroupClause;
    if (!FHavingClause.isEmpty())
        S << QLatin1String("HAVING ") + FHavingClause;
    if (!FOrderClause.isEmpty())
        S << QLatin1String("ORDER BY ") + FOrderClause;
    if (FQueryPanel && !FQueryPanel->SQLLimitClause().isEmpty())
        S << QLatin1String("LIMIT ") + FQueryPanel->SQLLimitClause();
    return S;
}

} // namespace zv
