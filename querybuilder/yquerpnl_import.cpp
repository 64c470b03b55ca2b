#include "yquerpnl_import.h"

#include "querybuilder/yquerpnl_core.h"
#include "querybuilder/yquerpnl_qry.h"
#include "querybuilder/ysqlpars.h"

#include "datamodel/ysqldialect.h"
#include "datamodel/zvglobal.h"
#include "platform/strutils.h"
#include "utility/YDattime.h"
#include "utility/YStrings.h"

#include <QRegularExpression>

#include <algorithm>

namespace zv {

namespace {

bool IsQuote(QChar C) {
    return C == u'\'' || C == u'"';
}

bool IsPlaceholderChar(QChar C) {
    return (C >= u'0' && C <= u'9') || C == u'F' || C == u'f';
}

bool IsBlank(QChar C) {
    return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r';
}

void SkipBlanks(const QString &Text, qsizetype &Pos) {
    while (Pos < Text.size() && IsBlank(Text[Pos]))
        ++Pos;
}

void SetCapture(QStringList &Values, const QString &Name, const QString &Value) {
    const QString Line = Name + u'=' + Value;
    const qsizetype Index = IndexOfName(Values, Name);
    if (Index < 0)
        Values.append(Line);
    else
        Values[Index] = Line;
}

// The value of a placeholder from Pos: up to Terminator outside quotes and brackets of its own
// (a null Terminator: to the end).
QString ReadPlaceholderValue(const QString &Text, qsizetype &Pos, QChar Terminator) {
    QString Value;
    QChar Open; // the quote of the quoted part the value is in; null outside
    int Depth = 0;
    for (; Pos < Text.size(); ++Pos) {
        const QChar C = Text[Pos];
        if (Depth == 0 && !Terminator.isNull() && C == Terminator &&
            (Open.isNull() || Terminator == Open)) {
            // A doubled quote inside a quoted placeholder is one quote of the value.
            if (!Open.isNull() || !IsQuote(C) || Pos + 1 >= Text.size() || Text[Pos + 1] != C)
                break;
            Value += C;
            ++Pos;
            continue;
        }
        if (IsQuote(C)) {
            if (Open.isNull())
                Open = C;
            else if (C == Open) {
                if (Pos + 1 < Text.size() && Text[Pos + 1] == C)
                    Value += Text[Pos++];
                else
                    Open = QChar();
            }
        } else if (Open.isNull() && C == u'(') {
            ++Depth;
        } else if (Open.isNull() && C == u')' && Depth > 0) {
            --Depth;
        }
        Value += C;
    }
    return Value;
}

// The text without blanks, in lower case: the form predefined conditions compare in.
QString ComparedText(const QString &SQL) {
    QString Result = SQL.toLower();
    Result.remove(u' ');
    return Result;
}

// "@f != '@1'" and "not(@f = '@1')" as "@f <> '@1'", the value's quotes doubled again.
QString RewriteCondition(const QString &SQL) {
    for (const char *Template : {"@f != '@1'", "not(@f = '@1')"}) {
        QStringList Values;
        if (MatchSQLTemplate(QString::fromLatin1(Template), SQL, Values))
            return ListValue(Values, QStringLiteral("@f")) + QLatin1String(" <> ") +
                   TSQLDialect::StringLiteral(ListValue(Values, QStringLiteral("@1")));
    }
    return SQL;
}

// The text of a single string literal ('O''Brien'); Item itself when it is none.
QString LiteralText(const QString &Item) {
    if (Item.size() < 2 || !Item.startsWith(u'\'') || !Item.endsWith(u'\''))
        return Item;
    const QString Inner = Item.mid(1, Item.size() - 2);
    for (qsizetype I = 0; I < Inner.size(); ++I)
        if (Inner[I] == u'\'' && (++I == Inner.size() || Inner[I] != u'\''))
            return Item; // a literal ends before the last quote
    return QString(Inner).replace(QLatin1String("''"), QLatin1String("'"));
}

// The items of an SQL list ('a', 'O''Brien', 5) as comma text; dates of the list as row text.
// Items end at commas outside quotes and brackets, so TO_DATE('...', '...') stays one.
QString SQLListToCommaText(const QString &List, TFieldType Type, const TSQLFormats &Formats) {
    QStringList Items;
    for (qsizetype Pos = 0;; ++Pos) {
        const QString Item = ReadPlaceholderValue(List, Pos, u',').trimmed();
        Items << ProcessSQLDateValue(Type, LiteralText(Item), &Formats);
        if (Pos >= List.size())
            break;
    }
    return CommaText(Items);
}

bool ReadByFormats(std::initializer_list<const char *> Formats, const QString &Text,
                   TDateTime &Value) {
    for (const char *Format : Formats)
        if (TryStrToDateTimeByFormat(QString::fromLatin1(Format), Text, Value))
            return true;
    return false;
}

enum TDateLiteral { dlNone, dlTyped, dlOracle };

// The text of the builder's own date literals and their kind; Text unchanged when it is none.
QString DateLiteralText(const QString &Text, TDateLiteral &Kind) {
    static const QRegularExpression Typed(
        QStringLiteral(R"(^\s*(?:DATE|TIME|TIMESTAMP)\s*'([^']*)'\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ToDate(
        QStringLiteral(R"(^\s*TO_DATE\s*\(\s*'([^']*)'\s*,\s*'[^']*'\s*\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    Kind = dlNone;
    if (const auto Match = Typed.match(Text); Match.hasMatch()) {
        Kind = dlTyped;
        return Match.captured(1);
    }
    if (const auto Match = ToDate.match(Text); Match.hasMatch()) {
        Kind = dlOracle;
        return Match.captured(1);
    }
    return Text;
}

} // namespace

bool MatchSQLTemplate(const QString &Template, const QString &Text, QStringList &Values) {
    qsizetype T = 0;
    qsizetype S = 0;
    for (;;) {
        const bool TemplateEnd = T >= Template.size();
        const bool TextEnd = S >= Text.size();
        if (TemplateEnd || TextEnd)
            return TemplateEnd && TextEnd;
        // A placeholder goes first: a value may begin with "@" itself.
        const bool AtPlaceholder =
            Template[T] == u'@' && T + 1 < Template.size() && IsPlaceholderChar(Template[T + 1]);
        if (!AtPlaceholder && Template[T].toLower() == Text[S].toLower()) {
            ++T;
            ++S;
            SkipBlanks(Template, T);
            SkipBlanks(Text, S);
            continue;
        }
        const bool Quoted = Template[T] == u'\'';
        if (Quoted)
            ++T;
        if (T >= Template.size() || Template[T] != u'@')
            return false;
        const qsizetype NameStart = T++;
        while (T < Template.size() && IsPlaceholderChar(Template[T]))
            ++T;
        const QString Name = Template.mid(NameStart, T - NameStart);
        if (Quoted && T < Template.size())
            ++T;
        const QChar Terminator = T < Template.size() ? Template[T] : QChar();
        SetCapture(Values, Name, ReadPlaceholderValue(Text, S, Terminator));
    }
}

QString ProcessSQLDateValue(TFieldType FieldType, const QString &Value,
                            const TSQLFormats *Formats) {
    if (!ZVDateTimeTypes.Contains(FieldType))
        return Value;
    TDateLiteral Kind;
    const QString Text = DateLiteralText(Value, Kind);
    TDateTime Result = 0;
    bool Read;
    if (Kind == dlOracle)
        Read = ReadByFormats({"dd-mm-yyyy hh:nn:ss"}, Text, Result);
    else if (Kind == dlNone && Formats &&
             TryStrToDateTimeByFormat(TSQLDialect(*Formats).DateFormat(FieldType), Text, Result))
        Read = true;
    else if (FieldType == ftDate)
        Read = ReadByFormats({"yyyy-mm-dd", "mm/dd/yyyy", "mm/dd/yy", "dd.mm.yyyy", "dd.mm.yy"},
                             Text, Result);
    else if (FieldType == ftTime)
        Read = ReadByFormats({"hh:nn:ss", "hh:nn"}, Text, Result);
    else
        Read = ReadByFormats({"yyyy-mm-dd hh:nn:ss", "mm/dd/yyyy hh:nn:ss", "mm/dd/yy hh:nn:ss",
                              "dd.mm.yyyy hh:nn:ss", "dd.mm.yy hh:nn:ss"},
                             Text, Result);
    if (!Read)
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(Value));
    return ZvDateTimeToStr(Result);
}

TSQLImport::TSQLImport(TQueryPanelCore &Panel) : FPanel(Panel), FModel(Panel.DbStruct()) {
    for (int I = 0; I < FModel->OperatCount(); ++I)
        FOperators.push_back(FModel->Operators(I));
    std::stable_sort(FOperators.begin(), FOperators.end(),
                     [](const TDSOperator *A, const TDSOperator *B) {
                         return A->SQLExpr().size() > B->SQLExpr().size();
                     });
    const TDSConditionList &Conditions = *FModel->Conditions();
    for (int I = Conditions.Count() - 1; I >= 0; --I)
        FConditions.insert(ComparedText(Conditions.Items(I)->SQLExpr()), Conditions.Items(I));
}

TDSCondition *TSQLImport::FindCustomCondition(const TSQLCondition &Condition) const {
    return FConditions.value(ComparedText(Condition.SQLExpr()));
}

TDSOperator *TSQLImport::OperatorBySQLCond(const TSQLCondition &Condition, QString &Value1,
                                           QString &Value2, QStringList &SubQuery) {
    Value1.clear();
    Value2.clear();
    const QString SQL = RewriteCondition(Condition.SQLExpr());
    for (TDSOperator *Operator : FOperators) {
        if (Condition.ContainsSubQuery() != (Operator->ValueKind() == vkSubQuery))
            continue;
        QStringList Values;
        if (!MatchSQLTemplate(Operator->SQLExpr(), SQL, Values) ||
            !EqualToSpaces(ListValue(Values, QStringLiteral("@f")), Condition.LeftExpr()))
            continue;
        Value1 = ListValue(Values, QStringLiteral("@1"));
        Value2 = ListValue(Values, QStringLiteral("@2"));
        if (Operator->ValueKind() == vkSubQuery) {
            QString QueryText;
            FPanel.ProcessSubQuery(Value1, SubQuery, QueryText);
        }
        return Operator;
    }
    if (Condition.Operation() != QLatin1String("like"))
        return nullptr;
    TDSOperator *Like = FModel->OperatorByName(QStringLiteral("contains"));
    if (!Like)
        Like = FModel->OperatorByName(QStringLiteral("startswith"));
    if (Like)
        Value1 = Condition.RightExpr();
    return Like;
}

void TSQLImport::ProcessSQLBracket(TFilterBracket *Bracket, const TSQLBracket &SQLBracket,
                                   const TSQLTableList &Tables) {
    const bool Or = SQLBracket.BoolOperator() == QLatin1String("or");
    const bool Not = SQLBracket.Negative();
    Bracket->SetLinkType(Or ? (Not ? fltNone : fltAny) : (Not ? fltNotAll : fltAll));
    const TSQLConditionNodeList &Nodes = SQLBracket.Nodes();
    for (int I = 0; I < Nodes.Count(); ++I) {
        const TSQLNode *Node = Nodes.Items(I);
        if (const auto *Inner = dynamic_cast<const TSQLBracket *>(Node))
            ProcessSQLBracket(Bracket->AddNewBracket(), *Inner, Tables);
        else if (const auto *Condition = dynamic_cast<const TSQLCondition *>(Node))
            ProcessCondition(Bracket, *Condition, Tables);
    }
}

TDSField *TSQLImport::FieldOf(const TSQLCondition &Condition, const TSQLTableList &Tables) const {
    QString Name = Condition.LeftExpr();
    if (!Name.contains(u'.') && Tables.Count() > 0)
        Name = Tables.Items(0)->AliasName() + u'.' + Name;
    TDSField *Field = FModel->FieldByName(fnSQLExpr, Name);
    if (!Field)
        Field = FModel->FieldByName(fnFullName, Name);
    return Field ? Field : FModel->NullField();
}

void TSQLImport::ProcessCondition(TFilterBracket *Bracket, const TSQLCondition &Condition,
                                  const TSQLTableList &Tables) {
    if (TDSCondition *Custom = FindCustomCondition(Condition)) {
        Bracket->AddCustomCond(Custom);
        return;
    }
    TSimpleCond *Row = Bracket->AddCond();
    QString Values[2];
    QStringList SubQuery;
    TDSOperator *Operator = OperatorBySQLCond(Condition, Values[0], Values[1], SubQuery);
    Row->SetField(FieldOf(Condition, Tables));
    Row->SetOperator(Operator ? Operator : FModel->NullOperator());
    bool IsParam[2];
    for (int I = 0; I < 2; ++I) {
        IsParam[I] = Values[I].startsWith(u':');
        if (IsParam[I])
            Row->SetValueIsParam(I + 1, true);
    }
    const TDSOperator *RowOperator = Row->DSOperator();
    const TFieldType Type = Row->ExprType();
    const bool IsDate = ZVDateTimeTypes.Contains(Type);
    const TSQLFormats &Formats = *FModel->SQLFormats();
    for (int I = 0; I < 2; ++I) {
        if (IsParam[I])
            continue;
        const TFieldType ValueType = Row->GetValueType(I + 1);
        if (IsDate && RowOperator->ParamCount() <= I)
            Values[I].clear();
        else if (I == 0 && RowOperator->ValueKind() == vkList)
            Values[I] = SQLListToCommaText(Values[I], ValueType, Formats);
        else if (IsDate)
            Values[I] = ProcessSQLDateValue(ValueType, Values[I], &Formats);
        Row->SetValue(I + 1, Values[I]);
    }
    Row->SubQuery() = SubQuery;
}

} // namespace zv

namespace zv {

void TQueryPanelCore::ParseSQL(const QStringList &SQL) {
    CheckModel();
    TYSQLParser Parser;
    Parser.SetSQL(SQL);
    Parser.Parse();
    const TYParserResult &Result = *Parser.ParserResult();
    ReplaceQuery(*this, [&] {
        TRFieldList &Fields = *QResult()->RFields();
        Fields.Clear();
        const TSQLResultFieldList &Parsed = Result.ResultFields();
        for (int I = 0; I < Parsed.Count(); ++I) {
            const TSQLResultField *F = Parsed.Items(I);
            Fields.AddBySQLExpr(QString(), F->SQLExpr(), static_cast<TSortingType>(F->Sorting()),
                                F->SortOrder());
        }
        // After the fields: adding one clears it, and "select * ... order by" keeps its "*".
        Fields.SetJustSorting(Parsed.JustSorting());
        if (const TSQLBracket *Where = Result.WhereClause())
            TSQLImport(*this).ProcessSQLBracket(Root(), *Where, Result.Tables());
    });
}

namespace {

// A panel of its own that nobody shows, one level below Parent.
void SetUpSubPanel(TQueryPanelCore &Sub, const TQueryPanelCore &Parent) {
    Sub.SetSubQueryLevel(Parent.SubQueryLevel() + 1);
    Sub.SetDbStruct(Parent.DbStruct());
    Sub.SetSQLOptions(Parent.SQLOptions());
    Sub.SetSQLSyntax(Parent.SQLSyntax());
}

} // namespace

void TQueryPanelCore::ProcessSubQuery(const QString &SQL, QStringList &Strings,
                                      QString &QueryText) {
    TQueryPanelCore Sub;
    SetUpSubPanel(Sub, *this);
    Sub.ParseSQL(SplitListText(SQL));
    Sub.SaveToStrings(Strings);
    QueryText = Sub.QueryText();
}

QString TQueryPanelCore::GetSubQueryText(const QStringList &Strings) {
    TQueryPanelCore Sub;
    SetUpSubPanel(Sub, *this);
    Sub.LoadFromStrings(Strings);
    return Sub.QueryText();
}

} // namespace zv
