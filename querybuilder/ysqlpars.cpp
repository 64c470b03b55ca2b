#include "ysqlpars.h"

#include "datamodel/ZVConsts.h"
#include "platform/numtext.h"
#include "platform/strutils.h"
#include "utility/YStrings.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <utility>

// The steps taken for every token are defined inline: used only in this file, they are called
// directly (and may be merged) instead of through the library's exported symbols.

namespace zv {

namespace {

constexpr qsizetype MaxGrammarWord = 9; // "intersect"
constexpr int stAscending = 1;
constexpr int stDescending = 2;

// A word of up to nine ASCII characters (no NUL) packed seven bits a character, its letters
// lowered, so that the grammar's words are found without hashing text; 0 for any other word.
std::uint64_t WordKey(QStringView Word) {
    if (Word.size() > MaxGrammarWord)
        return 0;
    std::uint64_t Key = 0;
    for (const QChar Ch : Word) {
        if (Ch.unicode() == 0 || Ch.unicode() >= 128)
            return 0;
        const char16_t Code = Ch.unicode();
        Key = Key << 7 | (Code >= u'A' && Code <= u'Z' ? Code + 32 : Code);
    }
    return Key;
}

[[noreturn]] void RaiseAt(const QString &Message, int Line) {
    throw ESQLParserError(Message + "\r\nLine:" + QString::number(Line));
}

// Reads SQL text line by line as the tokenizer will meet it: comments ("--", "//" and
// "/* */") become one blank; string literals and names in double quotes or brackets are kept.
// A name may not hold what the tokenizer would read as a string or a comment.
class TSQLTextReader {
public:
    // Appends the line to Out.
    void ReadLine(const QString &Text, int Line, QString &Out);
    bool InLiteral() const { return FState == Literal; }
    int LiteralLine() const { return FOpenLine; }

private:
    enum TState { Plain, Literal, Name, Comment };

    TState FState = Plain;
    QChar FEnd;        // closes the literal or the name
    int FOpenLine = 0; // where the literal or the name opened
};

void TSQLTextReader::ReadLine(const QString &Text, int Line, QString &Out) {
    qsizetype Copied = 0; // Text before this is in Out or skipped
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar Ch = Text[I];
        // Most characters change nothing.
        if ((FState == Plain && Ch != u'\'' && Ch != u'"' && Ch != u'[' && Ch != u'-' &&
             Ch != u'/') ||
            (FState == Literal && Ch != FEnd) || (FState == Comment && Ch != u'*'))
            continue;
        const QChar After = I + 1 < Text.size() ? Text[I + 1] : QChar();
        const bool LineComment = (Ch == u'-' && After == u'-') || (Ch == u'/' && After == u'/');
        const bool BlockComment = Ch == u'/' && After == u'*';
        switch (FState) {
        case Literal:
        case Name:
            if (Ch == FEnd && After == FEnd)
                ++I; // stands for itself
            else if (Ch == FEnd)
                FState = Plain;
            else if (FState == Name &&
                     (Ch == u'\'' || (Ch == u'/' && (After == u'/' || BlockComment))))
                RaiseAt(SWrongSQL(), Line);
            break;
        case Comment:
            if (Ch == u'*' && After == u'/') {
                FState = Plain;
                Copied = ++I + 1;
            }
            break;
        case Plain:
            if (Ch == u'\'' || Ch == u'"' || Ch == u'[') {
                FState = Ch == u'\'' ? Literal : Name;
                FEnd = Ch == u'[' ? QChar(u']') : Ch;
                FOpenLine = Line;
            } else if (LineComment || BlockComment) {
                Out += QStringView(Text).mid(Copied, I - Copied);
                Out += u' ';
                if (BlockComment) {
                    FState = Comment;
                    Copied = ++I + 1;
                } else { // to the end of the line or a line break inside it
                    while (I < Text.size() && Text[I] != u'\r' && Text[I] != u'\n')
                        ++I;
                    Copied = I;
                }
            }
            break;
        }
    }
    if (FState == Comment)
        return;
    if (Copied == 0 && Out.isEmpty())
        Out = Text; // unchanged: shared, not copied
    else
        Out += QStringView(Text).mid(Copied);
}

// A condition without operation: a bracketed operand read as far as its ")" (see
// TYSQLParser::ProcessConditionFrom). It never stays in a tree.
bool IsOperandOnly(const TSQLNode &Node) {
    auto *Condition = dynamic_cast<const TSQLCondition *>(&Node);
    return Condition && Condition->Operation().isEmpty();
}

// The root of a WHERE or HAVING tree: the node when it is a bracket, else a bracket that only
// wraps it.
std::unique_ptr<TSQLBracket> AsRootBracket(std::unique_ptr<TSQLNode> Node) {
    if (auto *Bracket = dynamic_cast<TSQLBracket *>(Node.get())) {
        Node.release();
        return std::unique_ptr<TSQLBracket>(Bracket);
    }
    auto Root = std::make_unique<TSQLBracket>();
    Root->Nodes().Add(Node.release());
    return Root;
}

// A value that is one name in double quotes is taken as a string literal: "it""s" reads 'it"s'.
// Whether the value was such a name.
bool QuoteRule(QString &Value) {
    if (Value.size() < 2 || Value.front() != u'"' || Value.back() != u'"')
        return false;
    QString Text = Value.mid(1, Value.size() - 2);
    for (qsizetype I = 0; I < Text.size(); ++I)
        if (Text[I] == u'"' && (I + 1 == Text.size() || Text[++I] != u'"'))
            return false; // more than one name
    Value = u'\'' + Text.replace(QStringLiteral("\"\""), QStringLiteral("\"")) + u'\'';
    return true;
}

// The name that a quoted name (in double quotes or brackets, as written) encloses.
QString UnquotedName(const QString &Quoted) {
    const QChar Closer = Quoted.back();
    return TrimCtl(Quoted.mid(1, Quoted.size() - 2).replace(QString(2, Closer), Closer));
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

TSQLTable::TSQLTable() = default;

TSQLTable::~TSQLTable() = default;

void TSQLTable::SetJoinCondition(std::unique_ptr<TSQLNode> Value) {
    FJoinCondition = std::move(Value);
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
    QString Text;
    WriteSQLExpr(Text);
    return Text;
}

void TSQLCondition::WriteSQLExpr(QString &Text) const {
    const bool Not = Negative();
    AssignPieces(Text, {Not ? QStringView(u"not(") : QStringView(), FLeftExpr, u" ", FOperation,
                        u" ", FRightExpr, Not ? QStringView(u")") : QStringView()});
}

void TYParserResult::Clear() {
    FWhereClause.reset();
    FGroupBy.clear();
    FHavingClause.reset();
    FTables.Clear();
    FFromShape.clear();
    FResultFields.Clear();
    FDistinct = false;
    FAllRFields = false;
    FResultFields.SetJustSorting(false);
}

// The parser

// The words that have a role, in open addressing by a multiplicative hash of their keys.
class TYSQLParser::TWordTable {
public:
    TWordTable() {
        // Words of one role, separated by blanks.
        const std::pair<int, const char *> Groups[] = {
            {wrComparison, "= <> != < > <= >= like in is between"},
            {wrOperator, "* / % || | & ^ collate escape"},
            {wrOperator | wrSign, "+ -"},
            {wrSign, ": @ ."},
            {wrQuote, "\" ["},
            {wrClause, "having limit offset union intersect except ;"},
            {wrKeyword, "and or not xor as on case"},
            {0, "( ) , ] select from where group order by join inner left right full outer "
                "distinct asc desc with end"}};
        for (const auto &[Role, Words] : Groups)
            for (const QString &Text : QString::fromLatin1(Words).split(u' ')) {
                std::size_t I = Home(WordKey(Text));
                while (FSlots[I].Key != 0)
                    I = (I + 1) % Size;
                FSlots[I] = {WordKey(Text), Role, Text};
            }
    }

    // nullptr for a word without a role.
    const TGrammarWord *Find(QStringView Word) const {
        const std::uint64_t Key = WordKey(Word);
        if (Key == 0)
            return nullptr;
        for (std::size_t I = Home(Key); FSlots[I].Key != 0; I = (I + 1) % Size)
            if (FSlots[I].Key == Key)
                return &FSlots[I];
        return nullptr;
    }

private:
    static constexpr int Bits = 7;
    static constexpr std::size_t Size = std::size_t(1) << Bits; // over three times the words
    static std::size_t Home(std::uint64_t Key) {
        return (Key * 0x9E3779B97F4A7C15ULL) >> (64 - Bits);
    }

    std::array<TGrammarWord, Size> FSlots;
};

inline const TYSQLParser::TGrammarWord *TYSQLParser::FindWord(QStringView Word) {
    static const TWordTable Table;
    return Table.Find(Word);
}

TYSQLParser::TYSQLParser() : FScanner(ssSQL), FParserResult(std::make_unique<TYParserResult>()) {
    static const QStringList RWords = {"select", "from", "join", "where", "order", "group", "by"};
    FScanner.SetRWords(RWords);
}

TYSQLParser::~TYSQLParser() = default;

void TYSQLParser::Parse() {
    FParserResult->Clear();
    FNesting = 0;
    FScanner.SetSource(ScanText());
    FScanner.FirstToken();
    FHasTokens = !AtEnd();
    ClassifyToken();
    ProcessSelect();
    ProcessFrom();
    if (IsWord(u"where"))
        ProcessWhere();
    if (IsWord(u"group"))
        ProcessGroupBy();
    if (IsWord(u"having"))
        ProcessHaving();
    if (IsWord(u"order"))
        ProcessOrderBy();
    ExpectStatementEnd();
}

// The SQL lines as the tokenizer reads them. A string literal that runs over line ends stays on
// the line where it starts, its lines joined by CR LF; the lines it took stay behind empty, so
// every other line keeps its number, and FLineJoins notes where a later line goes on.
QStringList TYSQLParser::ScanText() {
    QStringList Result;
    FLineJoins.clear();
    TSQLTextReader Reader;
    int Target = 0;
    for (int Line = 0; Line < FSQL.size(); ++Line) {
        Result.append(QString());
        if (Reader.InLiteral()) {
            Result[Target] += u"\r\n";
            FLineJoins.push_back({Target, Result[Target].size(), Line});
        } else {
            Target = Line;
        }
        Reader.ReadLine(FSQL[Line], Line, Result[Target]);
    }
    if (Reader.InLiteral())
        RaiseAt(SWrongSQL(), Reader.LiteralLine());
    return Result;
}

// The line of the SQL text where the token stands.
int TYSQLParser::SourceLine(const TYToken &Token) const {
    const auto Join = std::upper_bound(FLineJoins.begin(), FLineJoins.end(),
                                       std::pair<int, qsizetype>(Token.TokLine, Token.TokStart - 1),
                                       [](const auto &Pos, const TLineJoin &Join) {
                                           return Pos < std::pair(Join.ScanLine, Join.Column);
                                       });
    if (Join != FLineJoins.begin() && std::prev(Join)->ScanLine == Token.TokLine)
        return std::prev(Join)->Line;
    return Token.TokLine;
}

inline void TYSQLParser::Next() {
    if (!AtEnd()) {
        FPrevLine = FScanner.TokLine();
        FPrevEnd = FScanner.TokEnd();
    }
    FScanner.NextToken();
    ClassifyToken();
}

// Once for each token that becomes current: its TWordRole flags. A string literal never steers
// the grammar ('from' or ')' in quotes is a value). A word without a role is a name, a number
// or a parameter mark; pieces lose the control characters at their ends, so it may not start
// with one.
inline void TYSQLParser::ClassifyToken() {
    FRoles = 0;
    FWord = nullptr;
    if (AtEnd())
        return;
    const TYTokenType Type = FScanner.TokType();
    if (Type == ttString || Type == ttLString || Type == ttChar) {
        FRoles = wrLiteral;
        return;
    }
    const QStringView Text = FScanner.RealStrView();
    FWord = FindWord(Text);
    // Beyond ASCII, lowering may make a word of the grammar (of the same length).
    if (!FWord && Text.size() <= MaxGrammarWord &&
        std::any_of(Text.begin(), Text.end(), [](QChar Ch) { return Ch.unicode() >= 128; }))
        FWord = FindWord(FScanner.TokStr());
    FRoles = FWord ? FWord->Role : 0;
    if (FRoles == 0 && Type != ttSeparator && Type != ttReservedWord && Text.front() > u' ')
        FRoles = wrPlain;
}

// A comparison, or a word that a model's operator may use ("glob", "~").
bool TYSQLParser::IsOperation() const {
    const TYTokenType Type = FScanner.TokType();
    return (FRoles & wrComparison) || (IsPlainWord() && (Type == ttIdent || Type == ttUnknown));
}

// The end of the text, a reserved word or a word that ends a clause.
bool TYSQLParser::AtClauseEnd() const {
    return AtEnd() || FScanner.TokType() == ttReservedWord || (FRoles & wrClause);
}

inline TYSQLParser::TPieceMark TYSQLParser::PieceMark() const {
    if (AtEnd())
        return {};
    return {false, FScanner.TokLine(), FScanner.TokStart()};
}

// The source from the marked token to the one before the current token (or the end).
QString TYSQLParser::PieceFrom(const TPieceMark &Mark) const {
    if (Mark.AtEnd)
        return {};
    if (AtEnd())
        return FScanner.ExtractText(Mark.Line, Mark.Start);
    return FScanner.ExtractText(Mark.Line, Mark.Start, FPrevLine, FPrevEnd);
}

// The line is that of the current token, or of the last one once the text has ended.
void TYSQLParser::Error(const QString &Message) const {
    int Line = 0;
    if (!AtEnd())
        Line = SourceLine(FScanner.Tokens(0));
    else if (FHasTokens)
        Line = SourceLine(FScanner.Tokens(-1));
    RaiseAt(Message, Line);
}

// [;] and the end of the text. A ")" left over has no "(".
void TYSQLParser::ExpectStatementEnd() {
    if (IsWord(u";"))
        Next();
    if (!AtEnd())
        Error(IsWord(u")") ? SLostBracket() : SWrongSQL());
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

// Tokens up to a reserved word, "," or "as" outside brackets and quoted names.
QString TYSQLParser::ProcessSQLExpr() {
    const TPieceMark Mark = PieceMark();
    int Depth = 0;
    while (!AtEnd() &&
           (Depth > 0 || !(FScanner.TokType() == ttReservedWord || IsWord(u",") || IsWord(u"as"))))
        StepInBrackets(Depth);
    return PieceFrom(Mark);
}

// Past the current token, a name in quotes as a whole; brackets are counted in Depth.
inline void TYSQLParser::StepInBrackets(int &Depth) {
    if (AtQuotedName()) {
        SkipQuotedName();
        return;
    }
    if (IsWord(u"("))
        ++Depth;
    else if (IsWord(u")"))
        --Depth;
    Next();
}

// At the '"' or "[" that opens a name: past the sign that closes it. A closing sign written
// twice stands for itself.
void TYSQLParser::SkipQuotedName() {
    const QStringView Closer = IsWord(u"[") ? u"]" : u"\"";
    Next();
    for (;;) {
        if (AtEnd())
            Error(SWrongSQL());
        const bool Closing = IsWord(Closer);
        Next();
        if (!Closing)
            continue;
        if (!IsWord(Closer) || FScanner.TokLine() != FPrevLine || FScanner.TokStart() != FPrevEnd)
            return;
        Next();
    }
}

// A token as written, or a name in double quotes or brackets: with its signs when asked, else
// what they enclose.
QString TYSQLParser::ProcessIdentifier(bool KeepQuotes) {
    if (!AtQuotedName()) {
        const QString Result = AtEnd() ? QString() : FScanner.RealStr();
        Next();
        return Result;
    }
    const TPieceMark Mark = PieceMark();
    SkipQuotedName();
    const QString Quoted = PieceFrom(Mark);
    return KeepQuotes ? Quoted : UnquotedName(Quoted);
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

// from joined tables {, joined tables}
void TYSQLParser::ProcessFrom() {
    if (!IsWord(u"from"))
        Error(SWrongSQL());
    Next();
    bool Joined = false;
    QString Shape = ProcessJoinedTables(Joined);
    while (IsWord(u",")) {
        Next();
        Shape += u',' + ProcessJoinedTables(Joined);
    }
    FParserResult->SetFromShape(Shape);
}

bool TYSQLParser::IsJoinWord() const {
    return IsAnyWord(u"join", u"inner", u"left", u"right", u"full");
}

// A word here is no alias.
bool TYSQLParser::AtTableEnd() const {
    return AtEnd() || IsAnyWord(u",", u"where", u"group", u"order", u")") || (FRoles & wrClause);
}

// table {join words table on condition}, its shape (see FromShape); Joined: it holds a join.
QString TYSQLParser::ProcessJoinedTables(bool &Joined) {
    QString Shape = ProcessTable(Joined);
    while (IsJoinWord()) {
        const TPieceMark Mark = PieceMark();
        const TSQLJoinKind Kind = ProcessJoinWords();
        const int First = FParserResult->Tables().Count();
        bool Inner = false;
        const QString Right = ProcessTable(Inner);
        if (!IsWord(u"on"))
            Error(SWrongSQL());
        Next();
        std::unique_ptr<TSQLNode> Condition = ProcessBoolExpr();
        if (IsOperandOnly(*Condition))
            Error(SWrongSQL());
        TSQLTable &Table = *FParserResult->Tables().Items(First);
        Table.SetJoinKind(Kind);
        Table.SetJoinCondition(std::move(Condition));
        Table.SetJoinText(PieceFrom(Mark));
        Shape += u'*' + (Inner ? u'(' + Right + u')' : Right);
        Joined = true;
    }
    return Shape;
}

// ( joined tables ) [[as] alias] [with hints], the alias only of one table in brackets;
// or name [[as] alias] [with hints]
QString TYSQLParser::ProcessTable(bool &Joined) {
    TSQLTableList &Tables = FParserResult->Tables();
    const int First = Tables.Count();
    Joined = false;
    QString Shape;
    if (IsWord(u"(")) {
        // Parse resets the count after an error.
        if (FNesting == MaxNesting)
            Error(SWrongSQL());
        ++FNesting;
        Next();
        Shape = ProcessJoinedTables(Joined);
        if (!IsWord(u")"))
            Error(AtClauseEnd() ? SLostBracket() : SWrongSQL());
        Next();
        --FNesting;
        if (Joined)
            return Shape;
    } else {
        auto Table = std::make_unique<TSQLTable>();
        Table->SetTableName(ProcessTableName());
        Tables.Add(Table.release());
        Shape = QString::number(First);
    }
    if (!AtTableEnd() && !IsJoinWord())
        ProcessTableTail(*Tables.Items(First));
    return Shape;
}

// [inner | (left | right | full) [outer]] join
TSQLJoinKind TYSQLParser::ProcessJoinWords() {
    TSQLJoinKind Kind = sjInner;
    if (!IsWord(u"join")) {
        Kind = IsWord(u"left")    ? sjLeft
               : IsWord(u"right") ? sjRight
               : IsWord(u"full")  ? sjFull
                                  : sjInner;
        Next();
        if (Kind != sjInner && IsWord(u"outer"))
            Next();
        if (!IsWord(u"join"))
            Error(SWrongSQL());
    }
    Next();
    return Kind;
}

// [[as] alias] [with hints], before the joins or "on".
void TYSQLParser::ProcessTableTail(TSQLTable &Table) {
    if (IsWord(u"as")) {
        Next();
        if (AtEnd())
            Error(SWrongSQL());
        Table.SetAliasName(ProcessIdentifier(false));
    } else if (!IsAnyWord(u"with", u"on")) {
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

// where condition
void TYSQLParser::ProcessWhere() {
    if (!IsWord(u"where"))
        Error(SWrongSQL());
    Next();
    FParserResult->SetWhereClause(AsRootBracket(ProcessBoolExpr()));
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
        std::unique_ptr<TSQLNode> Node = (this->*ReadOperand)();
        if (IsOperandOnly(*Node))
            Error(SWrongSQL());
        Bracket->Nodes().Add(Node.release());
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

// {not} (( expression ) | condition); each "not" inverts the node.
std::unique_ptr<TSQLNode> TYSQLParser::ProcessBoolFactor() {
    bool Not = false;
    while (IsWord(u"not")) {
        Not = !Not;
        Next();
    }
    std::unique_ptr<TSQLNode> Node = IsWord(u"(") ? ProcessBracketFactor() : ProcessCondition();
    if (Not) {
        if (IsOperandOnly(*Node))
            Error(SWrongSQL());
        Node->SetNegative(!Node->Negative());
    }
    return Node;
}

// ( expression ), or a condition whose left operand is a bracket: "(cost * 2) < price",
// "(select max(x) from u) > 1".
std::unique_ptr<TSQLNode> TYSQLParser::ProcessBracketFactor() {
    const TPieceMark Mark = PieceMark();
    Next();
    if (IsWord(u"select")) {
        SkipToClosingBracket(1);
        return ProcessConditionFrom(Mark, true);
    }
    // Parse resets the count after an error.
    if (FNesting == MaxNesting)
        Error(SWrongSQL());
    ++FNesting;
    std::unique_ptr<TSQLNode> Node = ProcessBoolExpr();
    if (!IsWord(u")"))
        Error(AtClauseEnd() ? SLostBracket() : SWrongSQL());
    Next();
    --FNesting;
    if (IsOperandOnly(*Node))
        return ProcessConditionFrom(Mark, static_cast<TSQLCondition &>(*Node).ContainsSubQuery());
    return Node;
}

// value [not] operation [not] value [and value]
std::unique_ptr<TSQLNode> TYSQLParser::ProcessCondition() {
    const TPieceMark Mark = PieceMark();
    bool SubSelect = false;
    if (!SkipOperand(&SubSelect))
        Error(SWrongSQL());
    return ProcessConditionFrom(Mark, SubSelect);
}

// The condition whose left value starts at Mark with an operand that has been read. Inside a
// bracket, a left value that the bracket's ")" ends is handed back without operation, so that
// the bracket becomes the operand.
std::unique_ptr<TSQLNode> TYSQLParser::ProcessConditionFrom(const TPieceMark &Mark,
                                                            bool SubSelect) {
    auto Condition = std::make_unique<TSQLCondition>();
    Condition->SetContainsSubQuery(SubSelect);
    Condition->SetLeftExpr(FinishValue(Mark));
    if (FNesting > 0 && IsWord(u")"))
        return Condition;
    bool Negated = IsWord(u"not");
    if (Negated)
        Next();
    if (!IsOperation())
        Error(SWrongSQL());
    // The word's own text leaves the token's storage to the tokenizer.
    const QString Operation = FWord ? FWord->Text : FScanner.TokStr();
    Condition->SetOperation(Operation);
    Next();
    if (Operation == u"is" && IsWord(u"not")) {
        Negated = true;
        Next();
    }
    Condition->SetNegative(Negated);
    QString Right = ProcessConditionValue(*Condition);
    bool QuotedName = QuoteRule(Right);
    if (Operation == u"is")
        Right = Right.toLower();
    if (Operation == u"between") {
        if (!IsWord(u"and"))
            Error(SWrongSQL());
        Next();
        QString Second = ProcessConditionValue(*Condition);
        QuotedName = QuoteRule(Second) || QuotedName;
        Right += " and " + Second;
    }
    Condition->SetRightExpr(Right);
    Condition->SetQuotedNameValue(QuotedName);
    return Condition;
}

QString TYSQLParser::ProcessConditionValue(TSQLCondition &Condition) {
    bool SubSelect = false;
    const QString Value = ProcessValue(&SubSelect);
    if (SubSelect)
        Condition.SetContainsSubQuery(true);
    return Value;
}

// operand {operator operand}; *SubSelect is set when the value starts with a bracketed
// sub-select.
QString TYSQLParser::ProcessValue(bool *SubSelect) {
    const TPieceMark Mark = PieceMark();
    if (!SkipOperand(SubSelect))
        Error(SWrongSQL());
    return FinishValue(Mark);
}

// The rest of a value whose first operand starts at Mark and has been read.
QString TYSQLParser::FinishValue(const TPieceMark &Mark) {
    while (SkipOperator())
        if (!SkipOperand(nullptr))
            Error(SWrongSQL());
    return PieceFrom(Mark);
}

// {sign} (bracket | literal | case ... end | name {. name} [bracket | literal]), the signs being
// "-", "+", ":" and "@" (parameters) and "." (".5"); a name followed by a literal is a typed
// literal (date '2020-01-31'). False when no operand starts here.
bool TYSQLParser::SkipOperand(bool *SubSelect) {
    bool Signed = false;
    while (FRoles & wrSign) {
        Signed = true;
        Next();
    }
    if (IsWord(u"(")) {
        SkipBracket(Signed ? nullptr : SubSelect);
        return true;
    }
    if (IsLiteral()) {
        Next();
        return true;
    }
    if (IsWord(u"case")) {
        SkipCase();
        return true;
    }
    if (!AtQuotedName() && !IsPlainWord())
        return false;
    do {
        if (AtQuotedName())
            SkipQuotedName();
        else
            Next();
        if (!IsWord(u"."))
            break;
        Next();
    } while (AtQuotedName() || IsPlainWord());
    if (IsWord(u"("))
        SkipBracket(nullptr);
    else if (IsLiteral())
        Next();
    return true;
}

// An arithmetic or string operator, "collate", "escape" or the cast "::"; false when none
// stands here.
inline bool TYSQLParser::SkipOperator() {
    if (IsWord(u":")) {
        Next();
        if (!IsWord(u":"))
            Error(SWrongSQL());
    } else if (!(FRoles & wrOperator)) {
        return false;
    }
    Next();
    return true;
}

// At "(": past the ")" that closes it. *SubSelect is set when "select" follows the opening
// brackets.
void TYSQLParser::SkipBracket(bool *SubSelect) {
    int Depth = 0;
    while (IsWord(u"(")) {
        ++Depth;
        Next();
    }
    if (SubSelect && IsWord(u"select"))
        *SubSelect = true;
    SkipToClosingBracket(Depth);
}

// Inside Depth brackets: past the ")" that closes the outermost. Brackets are only counted.
void TYSQLParser::SkipToClosingBracket(int Depth) {
    while (Depth > 0) {
        if (AtEnd())
            Error(SLostBracket());
        StepInBrackets(Depth);
    }
}

// case ... end, with the case expressions inside it.
void TYSQLParser::SkipCase() {
    int Cases = 0;
    int Brackets = 0;
    do {
        if (AtEnd())
            Error(SWrongSQL());
        if (Brackets == 0 && IsWord(u"case"))
            ++Cases;
        else if (Brackets == 0 && IsWord(u"end"))
            --Cases;
        StepInBrackets(Brackets);
    } while (Cases > 0);
}

// group by value {, value}
void TYSQLParser::ProcessGroupBy() {
    if (!IsWord(u"group"))
        Error(SWrongSQL());
    Next();
    if (!IsWord(u"by"))
        Error(SWrongSQL());
    do {
        Next();
        FParserResult->GroupBy().append(ProcessValue(nullptr));
    } while (IsWord(u","));
}

// having condition
void TYSQLParser::ProcessHaving() {
    if (!IsWord(u"having"))
        Error(SWrongSQL());
    Next();
    FParserResult->SetHavingClause(AsRootBracket(ProcessBoolExpr()));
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
    // The field whose alias is AsAlias, else the one whose expression is Name; -1 when none.
    int IndexOf(const QString &Name, const QString &AsAlias) const {
        const auto Alias = ByAlias.constFind(LowerAscii(AsAlias));
        return Alias != ByAlias.cend() ? *Alias : ByExpr.value(LowerAscii(Name), -1);
    }

    QHash<QString, int> ByAlias;
    QHash<QString, int> ByExpr;
};

// order by item [asc | desc] {, item [asc | desc]}: all items positions or all names.
void TYSQLParser::ProcessOrderBy() {
    if (!IsWord(u"order"))
        Error(SWrongSQL());
    Next();
    if (!IsWord(u"by"))
        Error(SWrongSQL());
    Next();
    const bool ByPosition = !AtEnd() && FScanner.TokType() == ttNumber;
    const TSortNames Names(FParserResult->ResultFields());
    for (int Counter = 1;; ++Counter) {
        TSQLResultField *Field = ByPosition ? OrderByPosition() : OrderByName(Names);
        Field->SetSorting(stAscending);
        Field->SetSortOrder(Counter);
        if (IsWord(u"desc"))
            Field->SetSorting(stDescending);
        if (IsAnyWord(u"asc", u"desc"))
            Next();
        if (!IsWord(u","))
            return;
        Next();
        if (ByPosition && (AtEnd() || FScanner.TokType() != ttNumber))
            Error(SWrongSQL());
    }
}

// A position in the select list, from 1.
TSQLResultField *TYSQLParser::OrderByPosition() {
    TSQLResultFieldList &Fields = FParserResult->ResultFields();
    int Position = 0;
    if (!TryStrToInt(FScanner.RealStr(), Position) || Position < 1 || Position > Fields.Count())
        Error(SWrongSQL());
    Next();
    return Fields.Items(Position - 1);
}

// A name or alias of the select list; after "select *" a new field sorted only.
TSQLResultField *TYSQLParser::OrderByName(const TSortNames &Names) {
    if (AtEnd())
        Error(SWrongSQL());
    const bool Quoted = AtQuotedName();
    QString Name = ProcessIdentifier(true);
    // Aliases are kept without their quotes: a quoted name meets one by what it encloses.
    QString AsAlias = Quoted ? UnquotedName(Name) : Name;
    if (IsWord(u".")) {
        Next();
        Name += u'.' + ProcessIdentifier(true);
        AsAlias = Name;
    }
    TSQLResultFieldList &Fields = FParserResult->ResultFields();
    if (Fields.JustSorting()) {
        auto Field = std::make_unique<TSQLResultField>();
        Field->SetSQLExpr(Name);
        TSQLResultField *Added = Field.get();
        Fields.Add(Field.release());
        return Added;
    }
    const int Index = Names.IndexOf(Name, AsAlias);
    if (Index < 0)
        Error(SWrongSQL());
    return Fields.Items(Index);
}

} // namespace zv
