#include "ysqlpars.h"

#include "datamodel/ZVConsts.h"
#include "platform/numtext.h"
#include "platform/strutils.h"

#include <QHash>

namespace zv {

namespace {

constexpr int stAscending = 1;
constexpr int stDescending = 2;

// A value in double quotes is taken as a string literal.
QString QuoteRule(QString Value) {
    if (!Value.isEmpty() && Value.front() == u'"' && Value.back() == u'"') {
        Value.front() = u'\'';
        Value.back() = u'\'';
    }
    return Value;
}

} // namespace

// Result objects

void TSQLResultField::SetSQLExpr(const QString &Value) {
    FSQLExpr = Value;
    const qsizetype Dot = Value.indexOf(u'.');
    const qsizetype Bracket = Value.indexOf(u'(');
    FCaption = Dot >= 0 && (Bracket < 0 || Bracket > Dot) ? Value.mid(Dot + 1) : Value;
}

int TSQLResultFieldList::IndexOf(const QString &(TSQLResultField::*Property)() const,
                                 const QString &Text) const {
    for (int I = 0; I < Count(); ++I)
        if (SameTextAscii((Items(I)->*Property)(), Text))
            return I;
    return -1;
}

int TSQLResultFieldList::IndexByAlias(const QString &AAlias) const {
    return IndexOf(&TSQLResultField::Alias, AAlias);
}

int TSQLResultFieldList::IndexByExpr(const QString &AExpr) const {
    return IndexOf(&TSQLResultField::SQLExpr, AExpr);
}

void TSQLTable::SetTableName(const QString &Value) {
    FTableName = Value;
    if (FAliasName.isEmpty())
        FAliasName = Value;
}

void TSQLConditionNodeList::Notify(TObject *Ptr, TListNotification Action) {
    auto *Node = static_cast<TSQLNode *>(Ptr);
    if (Action == lnAdded)
        Node->SetParent(FParentBracket);
    else if (Node->Parent() == FParentBracket)
        Node->SetParent(nullptr);
}

void TSQLBracket::DeleteEmptyBrackets() {
    for (int I = 0; I < FNodes.Count(); ++I) {
        auto *Child = dynamic_cast<TSQLBracket *>(FNodes.Items(I));
        while (Child && Child->Nodes().Count() == 1) {
            TSQLNode *Only = Child->Nodes().Extract(Child->Nodes().Items(0));
            if (Child->Negative())
                Only->SetNegative(!Only->Negative());
            FNodes.SetItem(I, Only);
            delete Child;
            Child = dynamic_cast<TSQLBracket *>(Only);
        }
        if (Child)
            Child->DeleteEmptyBrackets();
    }
}

QString TSQLCondition::SQLExpr() const {
    const QString Text = FLeftExpr + u' ' + FOperation + u' ' + FRightExpr;
    return Negative() ? "not(" + Text + u')' : Text;
}

void TYParserResult::Clear() {
    FWhereClause.reset();
    FTables.Clear();
    FResultFields.Clear();
    FDistinct = false;
    FAllRFields = false;
    FResultFields.SetJustSorting(false);
}

// The parser

TYSQLParser::TYSQLParser()
    : FScanner(std::make_unique<TYScanner>()), FParserResult(std::make_unique<TYParserResult>()) {
    FScanner->SetSourceStyle(ssSQL);
    FScanner->SetRWords({"select", "from", "join", "where", "order", "group", "by"});
}

TYSQLParser::~TYSQLParser() = default;

void TYSQLParser::Parse() {
    FParserResult->Clear();
    FNesting = 0;
    FScanner->SetSource(FSQL);
    FScanner->FirstToken();
    FHasTokens = !AtEnd();
    ProcessSelect();
    ProcessFrom();
    if (IsWord(u"where"))
        ProcessWhere();
    if (IsWord(u"group"))
        ProcessGroupBy();
    if (IsWord(u"order"))
        ProcessOrderBy();
}

// A string literal never steers the grammar: 'from' or ')' in quotes is a value.
bool TYSQLParser::IsLiteral() const {
    switch (FScanner->TokType()) {
    case ttString:
    case ttLString:
    case ttChar:
        return true;
    case ttUnknown: // an unclosed string
        return FScanner->Source()[FScanner->TokLine()][FScanner->TokStart() - 1] ==
               FScanner->StrQuote();
    default:
        return false;
    }
}

bool TYSQLParser::IsWord(QStringView Word) const {
    return !AtEnd() && FScanner->TokStr() == Word && !IsLiteral();
}

bool TYSQLParser::IsAnyWord(std::initializer_list<QStringView> Words) const {
    for (const QStringView Word : Words)
        if (IsWord(Word))
            return true;
    return false;
}

void TYSQLParser::SkipTokens(QStringView Sign) {
    while (IsWord(Sign))
        Next();
}

// A bookmark for ExtractPiece alone, which reads only the current and the previous token:
// copying just these keeps a piece's cost apart from the queue's size.
TYScannerBookmark TYSQLParser::PieceMark() const {
    TYScannerBookmark Result;
    Result.LastTokenIndex = AtEnd() ? -1 : 0;
    Result.TokenQueue[0] = FScanner->Tokens(0);
    Result.TokenQueue[-1] = FScanner->Tokens(-1);
    return Result;
}

// The source from the marked token to the one before the current token (or the end).
QString TYSQLParser::PieceFrom(const TYScannerBookmark &Mark) const {
    return FScanner->ExtractPiece(Mark, PieceMark(), false);
}

// The line is that of the current token, or of the last one once the text has ended.
void TYSQLParser::Error(const QString &Message) const {
    int Line = 0;
    if (!AtEnd())
        Line = FScanner->TokLine();
    else if (FHasTokens)
        Line = FScanner->Tokens(-1).TokLine;
    throw ESQLParserError(Message + "\r\nLine:" + QString::number(Line));
}

// select [distinct] (* | field {, field})
void TYSQLParser::ProcessSelect() {
    if (!IsWord(u"select"))
        Error(SWrongSQL());
    Next();
    if (IsWord(u"distinct")) {
        FParserResult->SetDistinct(true);
        Next();
    }
    if (IsWord(u"*")) {
        FParserResult->SetAllRFields(true);
        FParserResult->ResultFields().SetJustSorting(true);
        Next();
        return;
    }
    ProcessResultField();
    while (IsWord(u",")) {
        Next();
        ProcessResultField();
    }
}

// expression [as alias]
void TYSQLParser::ProcessResultField() {
    const QString Expr = ProcessSQLExpr();
    QString Alias;
    if (IsWord(u"as")) {
        Next();
        Alias = ProcessIdentifier(false);
    }
    auto Field = std::make_unique<TSQLResultField>();
    Field->SetSQLExpr(Expr);
    Field->SetAlias(Alias);
    FParserResult->ResultFields().Add(Field.release());
}

// Tokens up to a reserved word, "," or "as" outside brackets.
QString TYSQLParser::ProcessSQLExpr() {
    const TYScannerBookmark Mark = PieceMark();
    int Depth = 0;
    while (!AtEnd() && (Depth > 0 || !(FScanner->TokType() == ttReservedWord || IsWord(u",") ||
                                       IsWord(u"as")))) {
        if (IsWord(u"("))
            ++Depth;
        else if (IsWord(u")"))
            --Depth;
        Next();
    }
    return PieceFrom(Mark);
}

// A token as written, or the text between double quotes (quotes kept when asked).
QString TYSQLParser::ProcessIdentifier(bool KeepQuotes) {
    if (!IsWord(u"\"")) {
        const QString Result = AtEnd() ? QString() : FScanner->RealStr();
        Next();
        return Result;
    }
    Next();
    const TYScannerBookmark Mark = PieceMark();
    while (!IsWord(u"\"")) {
        if (AtEnd())
            Error(SWrongSQL());
        Next();
    }
    const QString Name = PieceFrom(Mark);
    Next();
    return KeepQuotes ? u'"' + Name + u'"' : Name;
}

// name {. name}
QString TYSQLParser::ProcessTableName() {
    QString Name = ProcessIdentifier(false);
    while (IsWord(u".")) {
        Next();
        Name += u'.' + ProcessIdentifier(false);
    }
    return Name;
}

// from table {, table}; only WHERE, GROUP BY, ORDER BY, HAVING, LIMIT or ";" may follow.
void TYSQLParser::ProcessFrom() {
    if (!IsWord(u"from"))
        Error(SWrongSQL());
    Next();
    ProcessTable();
    while (IsWord(u",")) {
        Next();
        ProcessTable();
    }
    if (!AtEnd() && !IsAnyWord({u"where", u"group", u"order", u"having", u"limit", u";"}))
        Error(SWrongSQL());
}

bool TYSQLParser::IsJoinWord() const {
    return IsAnyWord({u"join", u"inner", u"left", u"right", u"full"});
}

bool TYSQLParser::AtTableEnd() const {
    return AtEnd() || IsAnyWord({u",", u"where", u"group", u"order", u"having", u"limit", u";"});
}

// {(} name {)} [[as] alias] [with hints] {join}
void TYSQLParser::ProcessTable() {
    SkipTokens(u"(");
    auto Table = std::make_unique<TSQLTable>();
    Table->SetTableName(ProcessTableName());
    SkipTokens(u")");
    TSQLTable &Added = *Table;
    FParserResult->Tables().Add(Table.release());
    if (AtTableEnd())
        return;
    if (!IsJoinWord())
        ProcessTableTail(Added);
    if (!AtTableEnd() && IsJoinWord())
        ProcessTableJoins();
}

// [[as] alias] [with hints], before the joins or "on".
void TYSQLParser::ProcessTableTail(TSQLTable &Table) {
    if (IsWord(u"as")) {
        Next();
        if (AtEnd())
            Error(SWrongSQL());
        Table.SetAliasName(ProcessIdentifier(false));
    } else if (!IsAnyWord({u"with", u"on"})) {
        Table.SetAliasName(ProcessIdentifier(false));
    }
    if (IsWord(u"with"))
        SkipTableHints();
}

// with hint, or with ( ... )
void TYSQLParser::SkipTableHints() {
    Next();
    int Depth = 0;
    do {
        if (IsWord(u"("))
            ++Depth;
        else if (IsWord(u")"))
            --Depth;
        Next();
    } while (Depth > 0 && !AtEnd());
}

// {[inner | (left | right | full) [outer]] join name [[as] alias] [with hints] on condition}
void TYSQLParser::ProcessTableJoins() {
    while (IsJoinWord()) {
        if (!IsWord(u"join")) {
            const bool Outer = !IsWord(u"inner");
            Next();
            if (Outer && IsWord(u"outer"))
                Next();
            if (!IsWord(u"join"))
                Error(SWrongSQL());
        }
        Next();
        auto Table = std::make_unique<TSQLTable>();
        Table->SetTableName(ProcessTableName());
        ProcessTableTail(*Table);
        if (!IsWord(u"on"))
            Error(SWrongSQL());
        Next();
        ProcessBoolExpr(); // join conditions are not kept
        FParserResult->Tables().Add(Table.release());
        SkipTokens(u")");
    }
}

// where condition
void TYSQLParser::ProcessWhere() {
    if (!IsWord(u"where"))
        Error(SWrongSQL());
    Next();
    std::unique_ptr<TSQLNode> Node = ProcessBoolExpr();
    if (auto *Bracket = dynamic_cast<TSQLBracket *>(Node.get())) {
        Node.release();
        FParserResult->SetWhereClause(std::unique_ptr<TSQLBracket>(Bracket));
        return;
    }
    auto Root = std::make_unique<TSQLBracket>();
    Root->Nodes().Add(Node.release());
    FParserResult->SetWhereClause(std::move(Root));
}

// operand {Operator operand}: a bracket of the operands when there are several.
std::unique_ptr<TSQLNode> TYSQLParser::ProcessBoolChain(const QString &Operator,
                                                        TNodeReader ReadOperand) {
    std::unique_ptr<TSQLNode> First = (this->*ReadOperand)();
    if (!IsWord(Operator))
        return First;
    auto Bracket = std::make_unique<TSQLBracket>();
    Bracket->SetBoolOperator(Operator);
    Bracket->Nodes().Add(First.release());
    do {
        Next();
        if (AtEnd())
            break;
        Bracket->Nodes().Add((this->*ReadOperand)().release());
    } while (IsWord(Operator));
    return Bracket;
}

// term {or term}
std::unique_ptr<TSQLNode> TYSQLParser::ProcessBoolExpr() {
    return ProcessBoolChain(QStringLiteral("or"), &TYSQLParser::ProcessBoolTerm);
}

// factor {and factor}
std::unique_ptr<TSQLNode> TYSQLParser::ProcessBoolTerm() {
    return ProcessBoolChain(QStringLiteral("and"), &TYSQLParser::ProcessBoolFactor);
}

// [not] (( expression ) | condition)
std::unique_ptr<TSQLNode> TYSQLParser::ProcessBoolFactor() {
    const bool Not = IsWord(u"not");
    if (Not)
        Next();
    std::unique_ptr<TSQLNode> Node;
    if (IsWord(u"(")) {
        // Parse resets the count after an error.
        if (FNesting == MaxNesting)
            Error(SWrongSQL());
        ++FNesting;
        Next();
        Node = ProcessBoolExpr();
        if (!IsWord(u")"))
            Error(SLostBracket());
        Next();
        --FNesting;
    } else {
        Node = ProcessCondition();
    }
    if (Not)
        Node->SetNegative(!Node->Negative());
    return Node;
}

// value [not] operation [not] value [and value]
std::unique_ptr<TSQLNode> TYSQLParser::ProcessCondition() {
    auto Condition = std::make_unique<TSQLCondition>();
    Condition->SetLeftExpr(ProcessConditionValue(*Condition));
    if (AtEnd())
        Error(SWrongSQL());
    bool Negated = IsWord(u"not");
    if (Negated)
        Next();
    const QString Operation = AtEnd() ? QString() : FScanner->TokStr();
    Condition->SetOperation(Operation);
    Next();
    if (AtEnd())
        Error(SWrongSQL());
    if (Operation == u"is" && IsWord(u"not")) {
        Negated = true;
        Next();
    }
    Condition->SetNegative(Negated);
    QString Right = QuoteRule(ProcessConditionValue(*Condition));
    if (Operation == u"is")
        Right = Right.toLower();
    if (Operation == u"between") {
        if (!IsWord(u"and"))
            Error(SWrongSQL());
        Next();
        Right += " and " + QuoteRule(ProcessConditionValue(*Condition));
    }
    Condition->SetRightExpr(Right);
    return Condition;
}

// Tokens up to a reserved word, a comparison or logical word, or a ")" of an enclosing
// bracket.
QString TYSQLParser::ProcessConditionValue(TSQLCondition &Condition) {
    static const QStringList StopWords = {
        "=", "<>", "!=", ">", "<", ">=", "<=", "like", "in", "is", "between", "or", "and", "not"};
    const TYScannerBookmark Mark = PieceMark();
    int Depth = 0;
    while (IsWord(u"(")) {
        ++Depth;
        Next();
    }
    if (IsWord(u"select"))
        Condition.SetContainsSubQuery(true);
    while (!AtEnd()) {
        if (IsWord(u"(")) {
            ++Depth;
        } else if (IsWord(u")")) {
            if (Depth == 0)
                break;
            --Depth;
        } else if (Depth == 0) {
            const TYTokenType Type = FScanner->TokType();
            if (Type == ttReservedWord || ((Type == ttIdent || Type == ttSeparator) &&
                                           StopWords.contains(FScanner->TokStr())))
                break;
        }
        Next();
    }
    return PieceFrom(Mark);
}

// group by expression {, expression}
void TYSQLParser::ProcessGroupBy() {
    if (!IsWord(u"group"))
        Error(SWrongSQL());
    Next();
    if (!IsWord(u"by"))
        Error(SWrongSQL());
    do {
        Next();
        ProcessSQLExpr();
    } while (IsWord(u","));
}

// The select list by alias and by expression (ASCII case ignored; the first field of a name
// wins), so each ORDER BY name is found without a walk over the list.
struct TYSQLParser::TSortNames {
    explicit TSortNames(const TSQLResultFieldList &Fields) {
        if (Fields.JustSorting())
            return;
        for (int I = Fields.Count() - 1; I >= 0; --I) {
            ByAlias.insert(LowerAscii(Fields.Items(I)->Alias()), I);
            ByExpr.insert(LowerAscii(Fields.Items(I)->SQLExpr()), I);
        }
    }
    // -1 when no field has the name as alias or expression.
    int IndexOf(const QString &Name) const {
        const QString Key = LowerAscii(Name);
        const auto Alias = ByAlias.constFind(Key);
        return Alias != ByAlias.cend() ? *Alias : ByExpr.value(Key, -1);
    }

    QHash<QString, int> ByAlias;
    QHash<QString, int> ByExpr;
};

// order by item [word] {, item [word]}: all items positions or all names; "desc" sorts down.
void TYSQLParser::ProcessOrderBy() {
    if (!IsWord(u"order"))
        Error(SWrongSQL());
    Next();
    if (!IsWord(u"by"))
        Error(SWrongSQL());
    Next();
    const bool ByPosition = !AtEnd() && FScanner->TokType() == ttNumber;
    const TSortNames Names(FParserResult->ResultFields());
    for (int Counter = 1;; ++Counter) {
        TSQLResultField *Field = ByPosition ? OrderByPosition() : OrderByName(Names);
        Field->SetSorting(stAscending);
        Field->SetSortOrder(Counter);
        if (!AtEnd() && !IsWord(u",")) {
            const bool Descending = IsWord(u"desc");
            Next();
            if (Descending)
                Field->SetSorting(stDescending);
        }
        if (!IsWord(u","))
            return;
        Next();
        if (ByPosition && (AtEnd() || FScanner->TokType() != ttNumber))
            Error(SWrongSQL());
    }
}

// A position in the select list, from 1.
TSQLResultField *TYSQLParser::OrderByPosition() {
    TSQLResultFieldList &Fields = FParserResult->ResultFields();
    int Position = 0;
    if (!TryStrToInt(FScanner->RealStr(), Position) || Position < 1 || Position > Fields.Count())
        Error(SWrongSQL());
    Next();
    return Fields.Items(Position - 1);
}

// A name or alias of the select list; after "select *" a new field sorted only.
TSQLResultField *TYSQLParser::OrderByName(const TSortNames &Names) {
    if (AtEnd())
        Error(SWrongSQL());
    QString Name = ProcessIdentifier(true);
    if (IsWord(u".")) {
        Next();
        Name += u'.' + ProcessIdentifier(true);
    }
    TSQLResultFieldList &Fields = FParserResult->ResultFields();
    if (Fields.JustSorting()) {
        auto Field = std::make_unique<TSQLResultField>();
        Field->SetSQLExpr(Name);
        TSQLResultField *Added = Field.get();
        Fields.Add(Field.release());
        return Added;
    }
    const int Index = Names.IndexOf(Name);
    if (Index < 0)
        Error(SWrongSQL());
    return Fields.Items(Index);
}

} // namespace zv
