#pragma once

// Reads the text of one SELECT statement into a small tree: the select list, the tables of
// FROM and its joins (with their kinds and ON conditions), the WHERE and HAVING clauses as
// brackets and conditions, the GROUP BY items and the ORDER BY sorting. Expressions and values are
// kept as the source text they span. Comments ("--", "/* */") are skipped. Text that the tree
// cannot hold (a further clause or statement, another logical word) raises.

#include "platform/sysutils.h"
#include "platform/zvexport.h"
#include "utility/YScanner.h"
#include "utility/YUtils.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace zv {

// "Wrong SQL statement" or "Lost bracket", CR LF, "Line:" and the zero-based line.
class ZV_EXPORT ESQLParserError : public Exception {
public:
    using Exception::Exception;
};

// One column of the select list, or a field only sorted by (after "select *").
class ZV_EXPORT TSQLResultField : public TObject {
public:
    const QString &Alias() const { return FAlias; }
    void SetAlias(const QString &Value) { FAlias = Value; }
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &Value) { FCaption = Value; }
    const QString &SQLExpr() const { return FSQLExpr; }
    // Also sets Caption: the text after the first "." unless a "(" comes before it.
    void SetSQLExpr(const QString &Value);
    // 0 not sorted, 1 ascending, 2 descending (the values of TSortingType).
    std::int32_t Sorting() const { return FSorting; }
    void SetSorting(std::int32_t Value) { FSorting = Value; }
    // Position among the ORDER BY items from 1; 0 when not sorted.
    std::int32_t SortOrder() const { return FSortOrder; }
    void SetSortOrder(std::int32_t Value) { FSortOrder = Value; }

private:
    QString FAlias;
    QString FCaption;
    QString FSQLExpr;
    std::int32_t FSorting = 0;
    std::int32_t FSortOrder = 0;
};

class ZV_EXPORT TSQLResultFieldList : public TYObjectListOf<TSQLResultField> {
public:
    // The select list was "*": ORDER BY names become fields used only for sorting.
    bool JustSorting() const { return FJustSorting; }
    void SetJustSorting(bool Value) { FJustSorting = Value; }
    // The first index whose alias (expression) equals the text ignoring ASCII case; -1 if none.
    int IndexByAlias(const QString &AAlias) const;
    int IndexByExpr(const QString &AExpr) const;

private:
    int IndexOf(const QString &(TSQLResultField::*Property)() const, const QString &Text) const;

    bool FJustSorting = false;
};

class TSQLNode;

// How a table of FROM is joined: sjNone for the first table and for one after a comma.
enum TSQLJoinKind : std::uint8_t { sjNone, sjInner, sjLeft, sjRight, sjFull };

class ZV_EXPORT TSQLTable : public TObject {
public:
    TSQLTable();
    ~TSQLTable() override;
    const QString &TableName() const { return FTableName; }
    // Also sets AliasName while that is empty.
    void SetTableName(const QString &Value);
    const QString &AliasName() const { return FAliasName; }
    void SetAliasName(const QString &Value) { FAliasName = Value; }
    // The join that brings the table in; of a bracket of joined tables, its first table holds
    // the join of the whole bracket.
    TSQLJoinKind JoinKind() const { return FJoinKind; }
    void SetJoinKind(TSQLJoinKind Value) { FJoinKind = Value; }
    // The ON condition; nullptr without one.
    const TSQLNode *JoinCondition() const { return FJoinCondition.get(); }
    void SetJoinCondition(std::unique_ptr<TSQLNode> Value);
    // The join as written, from its first word to the end of its ON condition.
    const QString &JoinText() const { return FJoinText; }
    void SetJoinText(const QString &Value) { FJoinText = Value; }

private:
    QString FTableName;
    QString FAliasName;
    TSQLJoinKind FJoinKind = sjNone;
    std::unique_ptr<TSQLNode> FJoinCondition;
    QString FJoinText;
};

class ZV_EXPORT TSQLTableList : public TYObjectListOf<TSQLTable> {};

class TSQLBracket;
class TSQLCondition;

// A node of the WHERE tree.
class ZV_EXPORT TSQLNode : public TObject {
public:
    // The node as a bracket or a condition; nullptr when it is not one.
    virtual const TSQLBracket *AsBracket() const { return nullptr; }
    virtual const TSQLCondition *AsCondition() const { return nullptr; }
    // Set by the node list that receives the node; nullptr for the root.
    TSQLBracket *Parent() const { return FParent; }
    void SetParent(TSQLBracket *Value) { FParent = Value; }
    bool Negative() const { return FNegative; }
    void SetNegative(bool Value) { FNegative = Value; }

private:
    TSQLBracket *FParent = nullptr;
    bool FNegative = false;
};

// The nodes of a bracket; a node added or put into a slot gets the bracket as its parent.
class ZV_EXPORT TSQLConditionNodeList : public TYObjectListOf<TSQLNode> {
public:
    explicit TSQLConditionNodeList(TSQLBracket *AParentBracket) : FParentBracket(AParentBracket) {}

protected:
    void Notify(TObject *Ptr, TListNotification Action) override;

private:
    TSQLBracket *FParentBracket;
};

class ZV_EXPORT TSQLBracket : public TSQLNode {
public:
    const TSQLBracket *AsBracket() const override { return this; }
    // "or", "and", or empty for a bracket that only wraps one node.
    const QString &BoolOperator() const { return FBoolOperator; }
    void SetBoolOperator(const QString &Value) { FBoolOperator = Value; }
    TSQLConditionNodeList &Nodes() { return FNodes; }
    const TSQLConditionNodeList &Nodes() const { return FNodes; }
    // Replaces every inner bracket that holds one node by that node, all the way down. A
    // negated bracket passes its negation on to the node, so the tree keeps its meaning.
    void DeleteEmptyBrackets();

private:
    QString FBoolOperator;
    TSQLConditionNodeList FNodes{this};
};

class ZV_EXPORT TSQLCondition : public TSQLNode {
public:
    const TSQLCondition *AsCondition() const override { return this; }
    const QString &LeftExpr() const { return FLeftExpr; }
    void SetLeftExpr(const QString &Value) { FLeftExpr = Value; }
    const QString &RightExpr() const { return FRightExpr; }
    void SetRightExpr(const QString &Value) { FRightExpr = Value; }
    // In lower case: "=", "like", "in", "between", "is" and so on.
    const QString &Operation() const { return FOperation; }
    void SetOperation(const QString &Value) { FOperation = Value; }
    // Either side starts a sub-select.
    bool ContainsSubQuery() const { return FContainsSubQuery; }
    void SetContainsSubQuery(bool Value) { FContainsSubQuery = Value; }
    // A value of the right side was one name in double quotes, which it holds as a string
    // literal (the quote rule).
    bool QuotedNameValue() const { return FQuotedNameValue; }
    void SetQuotedNameValue(bool Value) { FQuotedNameValue = Value; }
    // "left op right", wrapped as "not(...)" when negated.
    QString SQLExpr() const;
    // Text becomes SQLExpr, in the room it has.
    void WriteSQLExpr(QString &Text) const;

private:
    QString FLeftExpr;
    QString FRightExpr;
    QString FOperation;
    bool FContainsSubQuery = false;
    bool FQuotedNameValue = false;
};

class ZV_EXPORT TYParserResult : public TObject {
public:
    bool Distinct() const { return FDistinct; }
    void SetDistinct(bool Value) { FDistinct = Value; }
    // The select list is "*".
    bool AllRFields() const { return FAllRFields; }
    void SetAllRFields(bool Value) { FAllRFields = Value; }
    TSQLResultFieldList &ResultFields() { return FResultFields; }
    const TSQLResultFieldList &ResultFields() const { return FResultFields; }
    // nullptr when the statement has no WHERE clause.
    TSQLBracket *WhereClause() const { return FWhereClause.get(); }
    void SetWhereClause(std::unique_ptr<TSQLBracket> Value) { FWhereClause = std::move(Value); }
    // The GROUP BY items as written; empty when the statement has none.
    QStringList &GroupBy() { return FGroupBy; }
    const QStringList &GroupBy() const { return FGroupBy; }
    // nullptr when the statement has no HAVING clause.
    TSQLBracket *HavingClause() const { return FHavingClause.get(); }
    void SetHavingClause(std::unique_ptr<TSQLBracket> Value) { FHavingClause = std::move(Value); }
    TSQLTableList &Tables() { return FTables; }
    const TSQLTableList &Tables() const { return FTables; }
    // How FROM groups its tables: each table by its index, "*" for a join, "," between the
    // items of the list, and brackets only around a right operand that joins tables itself
    // (elsewhere they change nothing): "0*(1*2),3".
    const QString &FromShape() const { return FFromShape; }
    void SetFromShape(const QString &Value) { FFromShape = Value; }
    void Clear();

private:
    bool FDistinct = false;
    bool FAllRFields = false;
    TSQLResultFieldList FResultFields;
    std::unique_ptr<TSQLBracket> FWhereClause;
    QStringList FGroupBy;
    std::unique_ptr<TSQLBracket> FHavingClause;
    TSQLTableList FTables;
    QString FFromShape;
};

class ZV_EXPORT TYSQLParser : public TObject {
public:
    // Brackets of the WHERE tree, of join conditions and around joined tables nest at most this
    // deep.
    static constexpr int MaxNesting = 256;

    TYSQLParser();
    ~TYSQLParser() override;
    TYSQLParser(const TYSQLParser &) = delete;
    TYSQLParser &operator=(const TYSQLParser &) = delete;

    const QStringList &SQL() const { return FSQL; }
    void SetSQL(const QStringList &Value) { FSQL = Value; }
    // Parses SQL into ParserResult; raises ESQLParserError. After an error the result holds
    // what was complete before it.
    void Parse();
    // Owned by the parser; valid until the next Parse.
    TYParserResult *ParserResult() const { return FParserResult.get(); }

protected:
    virtual void ProcessSelect();
    virtual void ProcessFrom();
    virtual void ProcessWhere();
    virtual void ProcessOrderBy();
    virtual void ProcessGroupBy();

private:
    using TNodeReader = std::unique_ptr<TSQLNode> (TYSQLParser::*)();
    // Where a line of the scanned text goes on with a later line of SQL.
    struct TLineJoin {
        int ScanLine;
        qsizetype Column;
        int Line;
    };

    QStringList ScanText();
    int SourceLine(const TYToken &Token) const;
    bool AtEnd() const { return FScanner.EOS(); }
    // What a word does in the grammar; a word without a role may be a name or an operation.
    enum TWordRole : int {
        wrComparison = 1, // starts the right side of a condition
        wrOperator = 2,   // joins two operands of a value
        wrSign = 4,       // stands before an operand: a sign, a parameter mark, ".5"
        wrClause = 8,     // ends a clause of the statement
        wrQuote = 16,     // opens a name: '"' or "["
        wrKeyword = 32,   // steers the grammar otherwise
        wrLiteral = 64,   // a string literal
        wrPlain = 128,    // a word without a role
    };

    // The words of the grammar, most with a role.
    struct TGrammarWord {
        std::uint64_t Key = 0; // see WordKey
        int Role = 0;
        QString Text; // in lower case; shared by the conditions whose operation the word is
    };
    class TWordTable;
    // The word whose lower-case text is Word's with ASCII letters lowered; nullptr when none.
    static const TGrammarWord *FindWord(QStringView Word);
    bool IsLiteral() const { return FRoles & wrLiteral; }
    // Word is one of the grammar's words (see FindWord), in lower case.
    bool IsWord(QStringView Word) const {
        Q_ASSERT(FindWord(Word));
        return FWord && FWord->Text.size() == Word.size() &&
               std::equal(Word.begin(), Word.end(), FWord->Text.begin());
    }
    // A word written in the code, without measuring it at each call.
    template <qsizetype N> bool IsWord(const char16_t (&Word)[N]) const {
        return IsWord(QStringView(Word, N - 1));
    }
    template <qsizetype... N> bool IsAnyWord(const char16_t (&...Words)[N]) const {
        return (IsWord(Words) || ...);
    }
    bool IsPlainWord() const { return FRoles & wrPlain; }
    bool IsOperation() const;
    bool AtQuotedName() const { return FRoles & wrQuote; }
    bool AtClauseEnd() const;
    void Next();
    void ClassifyToken();
    // Where a piece of the source starts: the current token, or the end of the text.
    struct TPieceMark {
        bool AtEnd = true;
        std::int32_t Line = 0;
        std::int32_t Start = 0;
    };
    TPieceMark PieceMark() const;
    QString PieceFrom(const TPieceMark &Mark) const;
    [[noreturn]] void Error(const QString &Message) const;
    void ExpectStatementEnd();

    void ProcessHaving();
    void ProcessResultField();
    QString ProcessSQLExpr();
    void StepInBrackets(int &Depth);
    void SkipQuotedName();
    QString ProcessIdentifier(bool KeepQuotes);
    QString ProcessTableName();
    bool IsJoinWord() const;
    bool AtTableEnd() const;
    QString ProcessJoinedTables(bool &Joined);
    QString ProcessTable(bool &Joined);
    TSQLJoinKind ProcessJoinWords();
    void ProcessTableTail(TSQLTable &Table);
    void SkipTableHints();
    std::unique_ptr<TSQLNode> ProcessBoolChain(const QString &Operator, TNodeReader ReadOperand);
    std::unique_ptr<TSQLNode> ProcessBoolExpr();
    std::unique_ptr<TSQLNode> ProcessBoolTerm();
    std::unique_ptr<TSQLNode> ProcessBoolFactor();
    std::unique_ptr<TSQLNode> ProcessBracketFactor();
    std::unique_ptr<TSQLNode> ProcessCondition();
    std::unique_ptr<TSQLNode> ProcessConditionFrom(const TPieceMark &Mark, bool SubSelect);
    QString ProcessConditionValue(TSQLCondition &Condition);
    QString ProcessValue(bool *SubSelect);
    QString FinishValue(const TPieceMark &Mark);
    bool SkipOperand(bool *SubSelect);
    bool SkipOperator();
    void SkipBracket(bool *SubSelect);
    void SkipToClosingBracket(int Depth);
    void SkipCase();
    struct TSortNames;
    TSQLResultField *OrderByPosition();
    TSQLResultField *OrderByName(const TSortNames &Names);

    QStringList FSQL;
    TYScanner FScanner;
    std::unique_ptr<TYParserResult> FParserResult;
    std::vector<TLineJoin> FLineJoins;
    int FNesting = 0;
    int FRoles = 0;                      // of the current token, see ClassifyToken
    const TGrammarWord *FWord = nullptr; // the current token's entry, when it is a grammar word
    // Where the token before the current one ends.
    std::int32_t FPrevLine = 0;
    std::int32_t FPrevEnd = 0;
    bool FHasTokens = false;
};

} // namespace zv
