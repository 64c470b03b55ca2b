// Reading SELECT statements back into a panel's rows, without widgets.
#include "common/sqlscript.h"
#include "queryfixture.h"
#include "shopdb.h"
#include "testutil.h"

#include "querybuilder/yquerpnl_import.h"
#include "querybuilder/ysqlpars.h"

#include "platform/strutils.h"

#include <QRegularExpression>

using namespace zv;

namespace {

class TImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Panel.SetDbStruct(&M.Model);
        Panel.SetActive(true);
    }
    QString Rows() const { return DescribeRows(Panel.Root(), M.Model); }
    QString Stored() { return StoredForm(Panel).join(u'\n'); }

    TQueryModel M;
    TQueryPanelCore Panel;
};

TEST(MatchSQLTemplate, CapturesPlaceholders) {
    const struct {
        const char *Template;
        const char *Text;
        const char *Expected; // the captures, or "-" for no match
    } Cases[] = {
        {"@f = '@1'", "name = 'Smith'", "@f=name;@1=Smith"},
        {"@f = '@1'", "qty = 5", "@f=qty;@1=5"},
        {"@f = '@1'", "name = 'O''Brien'", "@f=name;@1=O'Brien"},
        {"@f = '@1'", "name = ''", "@f=name;@1="},
        {"@f = '@1'", "name = '@2'", "@f=name;@1=@2"},
        {"@f in (@1)", "x in ('a','b')", "@f=x;@1='a','b'"},
        {"@f in (@1)", "x in ('a)', f(1, 2))", "@f=x;@1='a)', f(1, 2)"},
        {"@f between '@1' and '@2'", "Qty BETWEEN 1 AND 5", "@f=Qty;@1=1;@2=5"},
        // A typed literal holds a blank.
        {"@f between '@1' and '@2'",
         "d between TIMESTAMP '2024-02-01 00:00:00' and DATE '2024-03-05'",
         "@f=d;@1=TIMESTAMP '2024-02-01 00:00:00';@2=DATE '2024-03-05'"},
        {"not(@f like '%@1%')", "NOT(name like '%ab%')", "@f=name;@1=ab"},
        {"@f like '%@1%'", "name like 'a%b'", "-"},
        // Inside a template's literal the value is the literal's text: quotes undone, blanks and
        // wildcards kept.
        {"@f like '%@1%'", "name like '%O''Brien%'", "@f=name;@1=O'Brien"},
        {"@f like '@1%'", "name like ' alp%'", "@f=name;@1= alp"},
        {"@f like '%@1%'", "name like '%50%%'", "@f=name;@1=50%"},
        {"@f like '%@1'", "name like '%x '", "@f=name;@1=x "},
        {"@f = '@1'", "name = ' a  b '", "@f=name;@1= a  b "},
        {"@f like '%@1%'", "name like '% ab %'", "@f=name;@1= ab "},
        {"@f like '%@1%'", "name like 'ab'", "-"},
        {"@f like '%@1%'", "name like '%ab%' escape '!'", "-"},
        {"@f like '@1%'", "name like 'ab'", "-"},
        {"@f = 'x@1y@2z'", "name = 'x1y2z'", "@f=name;@1=1;@2=2"},
        {"@f = '@1'", "name <> 'x'", "-"},
        {"@f is null", "name is null", "@f=name"},
        {"@f is null", "name is null or", "-"},
        {"", "", ""},
    };
    for (const auto &Case : Cases) {
        QStringList Values;
        const bool Matched = MatchSQLTemplate(QString::fromLatin1(Case.Template),
                                              QString::fromLatin1(Case.Text), Values);
        EXPECT_EQ(Matched ? Values.join(u';') : QStringLiteral("-"),
                  QString::fromLatin1(Case.Expected))
            << Case.Template << " / " << Case.Text;
    }
}

TEST(ProcessSQLDateValue, ReadsFormatsAndTheBuildersLiterals) {
    const struct {
        TFieldType Type;
        const char *Value;
        const char *Expected;
    } Cases[] = {
        {ftDate, "2020-01-31", "43861"},
        {ftDate, "31.12.2020", "44196"},
        {ftDate, "12/31/2020", "44196"},
        {ftDate, "DATE '2024-02-01'", "45323"},
        {ftDate, "TO_DATE('01-02-2024 00:00:00', 'dd-mm-yyyy hh24:mi:ss')", "45323"},
        {ftDateTime, "2024-02-01 12:00:00", "45323.5"},
        {ftDateTime, "TIMESTAMP '2024-02-01 18:00:00'", "45323.75"},
        {ftTimeStamp, "01.02.2024 06:00:00", "45323.25"},
        {ftTime, "12:00:00", "0.5"},
        {ftTime, "TIME '18:00'", "0.75"},
        {ftInteger, "whatever", "whatever"},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(ProcessSQLDateValue(Case.Type, QString::fromLatin1(Case.Value)),
                  QString::fromLatin1(Case.Expected))
            << Case.Value;
    for (const char *Bad : {"2020-02-31", "yesterday", ""}) {
        try {
            ProcessSQLDateValue(ftDate, QString::fromLatin1(Bad));
            ADD_FAILURE() << Bad;
        } catch (const EConvertError &E) {
            EXPECT_EQ(E.Message().contains(QString::fromLatin1(Bad)), true) << E.what();
        }
    }
}

TEST_F(TImportTest, StatementsBecomeRows) {
    const struct {
        const char *SQL;
        const char *Rows;
    } Cases[] = {
        {"select * from t", "all()"},
        {"select * from t where name like '%ab%'", "all(Name Contains ab)"},
        {"select * from t where t.name = 'x'", "all(Name Equal x)"},
        {"select * from t where name <> 'x'", "all(Name NotEqual x)"},
        {"select * from t where name != 'x'", "all(Name NotEqual x)"},
        {"select * from t where not (name = 'x')", "all(Name NotEqual x)"},
        {"select * from t where name not like '%ab%'", "all(Name NotContains ab)"},
        {"select * from t where name like 'a%b'", "all(Name ? )"},
        {"select * from t where name like '%O''Brien%'", "all(Name Contains O'Brien)"},
        {"select * from t where name like ' alp%'", "all(Name StartsWith  alp)"},
        {"select * from t where name not like 'Steve'", "all(Name ? )"},
        {"select * from t where name like 'Steve'", "all(Name ? )"},
        // A column is no value: the row is refused by the build rather than comparing text.
        {"select * from t where qty = qty", "all(Qty ? )"},
        {"select * from t where qty <> qty", "all(Qty ? )"},
        {"select * from t where not (qty = name)", "all(Qty ? )"},
        {"select * from t where qty between qty and 5", "all(Qty ? )"},
        {"select * from t where qty between 1 and qty", "all(Qty ? )"},
        {"select * from t where name in ('Test', name)", "all(Name ? )"},
        {"select * from t where qty in (1, 2 + 3)", "all(Qty ? )"},
        {"select * from t where qty = 2 * 3", "all(Qty ? )"},
        // A Boolean word is a value of a Boolean field only.
        {"select * from t where name = true", "all(Name ? )"},
        {"select * from t where not (qty = 5)", "all(Qty NotEqual 5)"},
        {"select * from t where qty != -5", "all(Qty NotEqual -5)"},
        // Only a bare ":name" is a parameter.
        {"select * from t where name = ':p1'", "all(Name Equal :p1)"},
        {"select * from t where name = :p1", "all(Name Equal :)"},
        {"select * from t where name in (':a', ':b')", "all(Name InList :a,:b)"},
        {"select * from t where name in (:a)", "all(Name ? )"},
        {"select * from t where name in (:a, 'b')", "all(Name ? )"},
        {"select * from t where name = 'O''Brien'", "all(Name Equal O'Brien)"},
        {"select * from t where name != 'O''Brien'", "all(Name NotEqual O'Brien)"},
        {"select * from t where not (name = 'O''Brien')", "all(Name NotEqual O'Brien)"},
        {"select * from t where name != 'x@2y@fz'", "all(Name NotEqual x@2y@fz)"},
        {"select * from t where qty > :Param1", "all(Qty Greater :)"},
        {"select * from t where qty between 1 and :p", "all(Qty Between 1|:)"},
        {"select * from t where qty is null", "all(Qty IsNull)"},
        {"select * from t where qty in (1, 2)", "all(Qty InList 1,2)"},
        {"select * from t where name in ('O''Brien', 'a,b')", "all(Name InList O'Brien,\"a,b\")"},
        {"select * from t where name = 'a)b' and qty = 1", "all(Name Equal a)b; Qty Equal 1)"},
        {"select * from t where name in ('a)', 'b')", "all(Name InList a),b)"},
        {"select * from t where name in ('')", "all(Name InList \"\")"},
        {"select * from t where name in ('', 'b''c d')", "all(Name InList ,\"b'c d\")"},
        {"select * from t where not (qty = 1 or qty = 2)", "none(Qty Equal 1; Qty Equal 2)"},
        {"select * from t where not (qty = 1 and qty = 2)", "notall(Qty Equal 1; Qty Equal 2)"},
        {"select * from t where qty = 1 and (name = 'a' or name = 'b')",
         "all(Qty Equal 1; any(Name Equal a; Name Equal b))"},
        {"select * from t c where c.name like '%ab%'", "all(? Contains ab)"},
        {"select * from t where t.qty > 100", "all(#1)"},
        {"select * from t where T.QTY  >  100", "all(#1)"},
        {"select * from t where qty = 1 or t.qty>100", "any(Qty Equal 1; #1)"},
        {"select * from t where qty is not null", "none(Qty IsNull)"},
        {"select * from t where born between '2020-01-31' and '31.12.2020'",
         "all(Born Between 43861|44196)"},
        {"select * from t where born in ('2020-01-31', '31.12.2020')",
         "all(Born InList 43861,44196)"},
        {"select * from t where born = DATE '2024-02-01'", "all(Born Equal 45323)"},
        {"select * from t where born in (TO_DATE('01-02-2024 00:00:00', 'dd-mm-yyyy hh24:mi:ss'), "
         "TO_DATE('02-02-2024 00:00:00', 'dd-mm-yyyy hh24:mi:ss'))",
         "all(Born InList 45323,45324)"},
        {"select * from t where born in (DATE '2024-02-01', DATE '2024-02-02')",
         "all(Born InList 45323,45324)"},
        {"select * from t where stamp = '2024-02-01 12:00:00'", "all(Stamp Equal 45323.5)"},
    };
    for (const auto &Case : Cases) {
        Panel.ParseSQL({QString::fromLatin1(Case.SQL)});
        EXPECT_EQ(Rows(), QString::fromLatin1(Case.Rows)) << Case.SQL;
        EXPECT_EQ(Panel.Active(), true);
        EXPECT_EQ(Panel.State(), stIdle);
    }
}

// Of two predefined conditions with the same text, case and blanks aside, the first is taken.
TEST_F(TImportTest, FirstOfEqualPredefinedConditions) {
    auto *Same = new TDSCondition(&M.Model);
    Same->SetSQLExpr(QStringLiteral("T.QTY>100"));
    M.Model.Conditions()->Add(Same);
    Panel.ParseSQL({QStringLiteral("select * from t where t.qty > 100")});
    EXPECT_EQ(Rows(), QStringLiteral("all(#1)"));
}

// The words "and"/"or" that rows get as they are added equal those of a pass over the whole
// tree, in nested brackets, whichever side of a condition they stand on.
TEST_F(TImportTest, LogicalWordsOfAnImportEqualAFreshPass) {
    const auto Words = [this] {
        QStringList S;
        for (TFilterRow *R = Panel.Root(); R; R = TQueryPanelCore::NextInDisplay(R)) {
            const TRowWord &W = *R->Word(wdLogOp);
            S << QString::number(W.Shown) + W.Value;
        }
        return S;
    };
    for (const TLogicalOperatorStyle Style : {losBeforeCond, losAfterCond}) {
        Panel.Appearance()->SetLogOpStyle(Style);
        Panel.ParseSQL({QStringLiteral("select * from t where (qty = 1 or (qty = 2 and qty = 3)) "
                                       "and qty = 4 and (qty = 5 or qty = 6)")});
        const QStringList Added = Words();
        Panel.Root()->UpdateLogOpLabel();
        EXPECT_EQ(Added, Words()) << int(Style);
    }
}

// Operators are looked up by the character after the field: operators that share it, and those
// whose template begins otherwise, are all tried in template order.
TEST_F(TImportTest, OperatorsThatShareTheirFirstCharacter) {
    // Longer than the model's "@f <= '@1'" and "@f like '@1%'", so tried before them.
    TDSOperator *AtMost = M.AddOp("AtMost", "is at most", "@f  <= '@1'", "");
    TDSOperator *Starts = M.AddOp("Starts", "starts with", "@f  LIKE '@1%'", "");
    // Its characters go on past the operation into the value; longer than "@f = '@1'".
    TDSOperator *Minus = M.AddOp("Minus", "is minus", "@f  =  -@1", "");
    // Its field reads up to "=", blanks and all.
    TDSOperator *Bracketed = M.AddOp("Bracketed", "is bracketed", "@f=(@1)", "");
    M.Qty->AddOperator(AtMost);
    M.Qty->AddOperator(Minus);
    M.Qty->AddOperator(Bracketed);
    M.Name->AddOperator(Starts);
    const struct {
        const char *SQL;
        const char *Rows;
    } Cases[] = {
        {"select * from t where qty < 5", "all(Qty LessThan 5)"},
        {"select * from t where qty <= 5", "all(Qty AtMost 5)"},
        {"select * from t where qty <> 5", "all(Qty NotEqual 5)"},
        {"select * from t where qty >= 5", "all(Qty GreaterOrEqual 5)"},
        {"select * from t where qty > 5", "all(Qty Greater 5)"},
        {"select * from t where name like 'ab%'", "all(Name Starts ab)"},
        {"select * from t where name like '%ab%'", "all(Name Contains ab)"},
        {"select * from t where name not like '%ab%'", "all(Name NotContains ab)"},
        {"select * from t where qty = -5", "all(Qty Minus 5)"},
        {"select * from t where qty = - 5", "all(Qty Minus 5)"},
        {"select * from t where qty = 5", "all(Qty Equal 5)"},
        {"select * from t where qty=-5", "all(Qty Minus 5)"},
        {"select * from t where QTY = -5", "all(Qty Minus 5)"},
        {"select * from t where t.qty = -5", "all(Qty Minus 5)"},
        {"select * from t where \"qty\" = -5", "all(Qty Minus 5)"},
        {"select * from t where qty + 0 = -5", "all(? ? )"},
        {"select * from t where qty = (5)", "all(Qty Bracketed 5)"},
        {"select * from t where not (qty = -5)", "all(Qty NotEqual -5)"},
        {"select * from t where qty <= -5", "all(Qty AtMost -5)"},
        {"select * from t where qty != -5", "all(Qty NotEqual -5)"},
        {"select * from t where name != 'a' || 'b'", "all(Name ? )"},
        {"select * from t where name != 'a''b' ", "all(Name NotEqual a'b)"},
        {"select * from t where name LIKE 'ab%'", "all(Name Starts ab)"},
        {"select * from t where name like 'ab%' || 'c'", "all(Name ? )"},
        {"select * from t where nAme like 'n%'", "all(Name Starts n)"},
        {"select * from t where qty not in (1, 2)", "all(Qty NotInList 1,2)"},
        {"select * from t where not (QTY in (1, (2)))", "all(Qty ? )"},
        {"select * from t where qty not in (1, qty)", "all(Qty ? )"},
        {"select * from t where not (qty + 0 in (1, 2))", "all(? ? )"},
        {"select * from t where not (qty = 'a''b' )", "all(Qty NotEqual a'b)"},
        {"select * from t where not (qty = (5))", "none(Qty Bracketed 5)"},
        {"select * from t where not (qty <= 5)", "none(Qty AtMost 5)"},
    };
    for (const auto &Case : Cases) {
        Panel.ParseSQL({QString::fromLatin1(Case.SQL)});
        EXPECT_EQ(Rows(), QString::fromLatin1(Case.Rows)) << Case.SQL;
    }
}

// Of operators with the same template, the one the field offers is taken; where it offers
// none of them, the first in template order.
TEST_F(TImportTest, OperatorsTheFieldOffersComeFirst) {
    TDSOperator *After = M.AddOp("After", "is after", "@f > '@1'", "");
    M.Born->RemoveOperator(M.Greater);
    M.Born->AddOperator(After);
    const struct {
        const char *SQL;
        const char *Rows;
    } Cases[] = {
        {"select * from t where born > '2020-01-01'", "all(Born After 43831)"},
        {"select * from t where t.born>'2020-01-01'", "all(Born After 43831)"},
        {"select * from t where qty > 5", "all(Qty Greater 5)"},
        {"select * from t where sum(t.qty) > 5", "all(Total Greater 5)"},
    };
    for (const auto &Case : Cases) {
        Panel.ParseSQL({QString::fromLatin1(Case.SQL)});
        EXPECT_EQ(Rows(), QString::fromLatin1(Case.Rows)) << Case.SQL;
    }
}

// A value in double quotes is a name where the model quotes names so (the row is refused by
// the build), and a string where it quotes them otherwise.
TEST_F(TImportTest, DoubleQuotedValuesByTheModelsQuotes) {
    const struct {
        char16_t Open, Close;
        const char *SQL;
        const char *Rows;
    } Cases[] = {
        {u'"', u'"', "name = \"x\"", "all(Name ? )"},
        {u'"', u'"', "name like \"%x%\"", "all(Name ? )"},
        {u'"', u'"', "qty between 1 and \"x\"", "all(Qty ? )"},
        {u'"', u'"', "name = 'x'", "all(Name Equal x)"},
        {u'[', u']', "name = \"x\"", "all(Name Equal x)"},
        {u'[', u']', "qty between 1 and \"5\"", "all(Qty Between 1|5)"},
    };
    for (const auto &Case : Cases) {
        M.Model.SQLFormats()->SetQuoteSymbol1(Case.Open);
        M.Model.SQLFormats()->SetQuoteSymbol2(Case.Close);
        Panel.ParseSQL({QStringLiteral("select * from t where ") + QString::fromLatin1(Case.SQL)});
        EXPECT_EQ(Rows(), QString::fromLatin1(Case.Rows)) << Case.SQL;
    }
}

// What the operators read is kept from import to import; an operator added, a template changed
// and an operator removed between imports, and another model's import in between, all reach the
// next import.
TEST_F(TImportTest, OperatorsFollowTheModelFromImportToImport) {
    const auto Import = [this](TQueryPanelCore &Into) {
        Into.ParseSQL({QStringLiteral("select * from t where qty <= 5")});
        return DescribeRows(Into.Root(), *Into.DbStruct());
    };
    TQueryModel Other;
    TQueryPanelCore OtherPanel;
    OtherPanel.SetDbStruct(&Other.Model);
    EXPECT_EQ(Import(Panel), QStringLiteral("all(Qty LessOrEqual 5)"));
    TDSOperator *AtMost = M.AddOp("AtMost", "is at most", "@f  <= '@1'", "");
    M.Qty->AddOperator(AtMost);
    EXPECT_EQ(Import(Panel), QStringLiteral("all(Qty AtMost 5)"));
    EXPECT_EQ(Import(OtherPanel), QStringLiteral("all(Qty LessOrEqual 5)"));
    EXPECT_EQ(Import(Panel), QStringLiteral("all(Qty AtMost 5)"));
    AtMost->SetSQLExpr(QStringLiteral("@f  =< '@1'"));
    EXPECT_EQ(Import(Panel), QStringLiteral("all(Qty LessOrEqual 5)"));
    AtMost->SetSQLExpr(QStringLiteral("@f  <= '@1'"));
    EXPECT_EQ(Import(Panel), QStringLiteral("all(Qty AtMost 5)"));
    M.Model.DeleteOperatorByName(QStringLiteral("AtMost"));
    EXPECT_EQ(Import(Panel), QStringLiteral("all(Qty LessOrEqual 5)"));
}

// Fields are looked up by their SQL expression in lower case without identifier quotes: of two
// fields that read the same that way, the first in the model's order is taken.
TEST_F(TImportTest, FieldsWithEqualExpressions) {
    TDSField *Quoted =
        M.AddField(QStringLiteral("\"T\".\"NAME\""), QStringLiteral("Quoted"), ftString, {M.Equal});
    Panel.ParseSQL({QStringLiteral("select * from t where T.Name = 'x' and \"t\".qty = 1")});
    EXPECT_EQ(Rows(), QStringLiteral("all(Name Equal x; Qty Equal 1)"));
    M.Model.Fields()->Move(M.Model.Fields()->IndexOf(Quoted), 0);
    Panel.ParseSQL({QStringLiteral("select * from t where t.name = 'x'")});
    EXPECT_EQ(Rows(), QStringLiteral("all(Quoted Equal x)"));
}

// A field the model takes in the middle of an import serves the import's later conditions of
// its name, though an earlier one found none.
TEST_F(TImportTest, FieldsFollowTheModelWithinAnImport) {
    Panel.SetOnElementCreate([this](TFilterCond *, int, std::unique_ptr<TRowWord> &) {
        if (!M.Model.FieldByName(fnSQLExpr, QStringLiteral("t.price")))
            M.AddField(QStringLiteral("t.price"), QStringLiteral("Price"), ftInteger, {M.Equal});
    });
    Panel.ParseSQL({QStringLiteral("select * from t where price = 1 and qty = 5 and price = 2")});
    EXPECT_EQ(Rows(), QStringLiteral("all(? Equal 1; Qty Equal 5; Price Equal 2)"));
}

// What an import found for a left expression is kept for the next import while the model's
// lookups answer the same: another first table alias, another model's import in between, other
// identifier quotes and a field renamed all reach the next import.
TEST_F(TImportTest, FieldsFollowTheModelFromImportToImport) {
    TDSField *Title =
        M.AddField(QStringLiteral("\"T\".\"TITLE\""), QStringLiteral("Title"), ftString, {M.Equal});
    TQueryModel Other;
    TQueryPanelCore OtherPanel;
    OtherPanel.SetDbStruct(&Other.Model);
    const auto Import = [](TQueryPanelCore &Into, const char *Rest) {
        Into.ParseSQL({QStringLiteral("select * from t") + QLatin1String(Rest)});
        return DescribeRows(Into.Root(), *Into.DbStruct());
    };
    const QString Found = QStringLiteral("all(Title Equal x)");
    const QString None = QStringLiteral("all(? Equal x)");
    EXPECT_EQ(Import(Panel, " where title = 'x' and qty = 1"),
              QStringLiteral("all(Title Equal x; Qty Equal 1)"));
    EXPECT_EQ(Import(Panel, " c where title = 'x'"), None);
    EXPECT_EQ(Import(Panel, " where title = 'x'"), Found);
    EXPECT_EQ(Import(OtherPanel, " where title = 'x'"), None);
    EXPECT_EQ(Import(Panel, " where title = 'x'"), Found);
    TSQLFormats &Formats = *M.Model.SQLFormats();
    Formats.SetQuoteSymbol1(u'[');
    Formats.SetQuoteSymbol2(u']');
    EXPECT_EQ(Import(Panel, " where title = 'x'"), None);
    Formats.SetQuoteSymbol1(u'"');
    Formats.SetQuoteSymbol2(u'"');
    EXPECT_EQ(Import(Panel, " where title = 'x'"), Found);
    Title->SetFieldExpr(QStringLiteral("t.heading"));
    EXPECT_EQ(Import(Panel, " where title = 'x'"), None);
    EXPECT_EQ(Import(Panel, " where heading = 'x'"), Found);
}

// The rows of an import share the field list of their bracket's kind; a change of the model
// reaches the rows of the next import and the rows added by hand.
TEST_F(TImportTest, FieldListsFollowTheModel) {
    const auto Offered = [this](int Row) {
        return Panel.Root()->GetRow(Row)->Word(wdField)->Values;
    };
    Panel.ParseSQL({QStringLiteral("select * from t where name = 'x' and qty = 1")});
    EXPECT_EQ(Offered(0).size(), M.Model.Fields()->Count());
    EXPECT_EQ(Offered(1), Offered(0));
    TDSField *Extra =
        M.AddField(QStringLiteral("t.extra"), QStringLiteral("Extra"), ftString, {M.Equal});
    Panel.ParseSQL({QStringLiteral("select * from t where extra = 'x' and qty = 1")});
    EXPECT_EQ(Rows(), QStringLiteral("all(Extra Equal x; Qty Equal 1)"));
    EXPECT_EQ(Offered(0).contains(QString::number(Extra->ID())), true);
    EXPECT_EQ(Offered(1), Offered(0));
    M.Name->SetUseInConditions(false);
    Panel.Root()->AddCond();
    EXPECT_EQ(Offered(2).contains(QString::number(M.Name->ID())), false);
    EXPECT_EQ(Offered(2).contains(QString::number(Extra->ID())), true);
}

// The lists kept from import to import are, after any change of the model in between, those
// of a panel that never imported before.
TEST(KeptLists, FollowTheModelFromImportToImport) {
    const struct {
        const char *Change;
        void (*Apply)(TQueryModel &M, TDSFieldGroup &People);
    } Cases[] = {
        {"field added",
         [](TQueryModel &M, TDSFieldGroup &) {
             M.AddField(QStringLiteral("t.extra"), QStringLiteral("Extra"), ftString, {M.Equal});
         }},
        {"field deleted",
         [](TQueryModel &M, TDSFieldGroup &) {
             M.Model.DelField(M.Model.Fields()->IndexOf(M.Stamp));
         }},
        {"field renamed",
         [](TQueryModel &M, TDSFieldGroup &) { M.Born->SetDisplayName(QStringLiteral("Birth")); }},
        {"field's ID changed", [](TQueryModel &M, TDSFieldGroup &) { M.Stamp->SetID(999); }},
        {"field moved into a group",
         [](TQueryModel &M, TDSFieldGroup &People) { M.Stamp->SetGroup(&People); }},
        {"group renamed",
         [](TQueryModel &, TDSFieldGroup &People) {
             People.SetGroupName(QStringLiteral("Persons"));
         }},
        {"root fields after the groups",
         [](TQueryModel &M, TDSFieldGroup &) {
             M.Model.SetRootFieldsFirst(!M.Model.RootFieldsFirst());
         }},
        {"field kept from conditions",
         [](TQueryModel &M, TDSFieldGroup &) { M.Stamp->SetUseInConditions(false); }},
        {"field without operators",
         [](TQueryModel &M, TDSFieldGroup &) {
             while (M.Stamp->OperatCount() > 0)
                 M.Stamp->DelOperator(0);
         }},
        {"field made an aggregate",
         [](TQueryModel &M, TDSFieldGroup &) { M.Stamp->SetIsAggregate(true); }},
        {"aggregate no longer",
         [](TQueryModel &M, TDSFieldGroup &) { M.Total->SetIsAggregate(false); }},
        {"operator added", [](TQueryModel &M, TDSFieldGroup &) { M.Qty->AddOperator(M.Contains); }},
        {"operator removed",
         [](TQueryModel &M, TDSFieldGroup &) { M.Qty->RemoveOperator(M.InList); }},
        {"operators reordered", [](TQueryModel &M, TDSFieldGroup &) { M.Qty->MoveOperat(0, 1); }},
        {"operator renamed",
         [](TQueryModel &M, TDSFieldGroup &) { M.Between->SetName(QStringLiteral("Within")); }},
        {"operator's title changed",
         [](TQueryModel &M, TDSFieldGroup &) {
             M.Between->SetDisplayName(QStringLiteral("lies between"));
         }},
    };
    // Every list of the panel's condition rows, with its values, items and groups; the rows
    // in the bracket offer no aggregate, those outside offer every field.
    const auto Lists = [](TQueryPanelCore &Panel) {
        const QStringList SQL = {
            QStringLiteral("select * from t where qty = 1 and (name = 'x' or qty = 2)")};
        Panel.ParseSQL(SQL);
        QStringList Result;
        for (const TFilterRow *R = Panel.FirstRow(); R; R = TQueryPanelCore::NextInDisplay(R))
            for (const int Slot : {int(wdField), int(wdOperator)})
                if (R->RowType() != frtBracket) {
                    const TRowWord &W = *R->Word(Slot);
                    Result << W.Values.join(u',') + u'|' + W.Items.join(u',') + u'|' +
                                  W.Groups.join(u',');
                }
        return Result;
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Change);
        TQueryModel M;
        TDSFieldGroup &People = *M.Model.FieldGroups()->Items(
            M.Model.FieldGroups()->AddGroup(QStringLiteral("People"), M.Born));
        TQueryPanelCore Panel;
        Panel.SetDbStruct(&M.Model);
        const QStringList Before = Lists(Panel);
        Case.Apply(M, People);
        TQueryPanelCore Fresh;
        Fresh.SetDbStruct(&M.Model);
        const QStringList After = Lists(Fresh);
        EXPECT_NE(After, Before);
        EXPECT_EQ(Lists(Panel), After);
    }
}

// The builder writes dates in the model's formats; they read first, the fixed ones after.
TEST_F(TImportTest, DatesInTheModelsFormats) {
    const struct {
        const char *Date, *DateTime, *SQL, *Rows;
    } Cases[] = {
        {"dd/mm/yyyy", "", "born = '01/02/2024'", "all(Born Equal 45323)"},
        {"dd/mm/yyyy", "", "born in ('01/02/2024', '02/02/2024')", "all(Born InList 45323,45324)"},
        {"dd/mm/yyyy", "", "born = '2024-02-01'", "all(Born Equal 45323)"},
        {"yyyy/mm/dd", "", "born between '2024/02/01' and '2024/02/02'",
         "all(Born Between 45323|45324)"},
        {"", "dd/mm/yyyy hh:nn", "stamp = '01/02/2024 12:00'", "all(Stamp Equal 45323.5)"},
    };
    for (const auto &Case : Cases) {
        M.Model.SQLFormats()->SetDate(QString::fromLatin1(Case.Date));
        M.Model.SQLFormats()->SetDateTime(QString::fromLatin1(Case.DateTime));
        Panel.ParseSQL({QStringLiteral("select * from t where ") + QString::fromLatin1(Case.SQL)});
        EXPECT_EQ(Rows(), QString::fromLatin1(Case.Rows)) << Case.SQL;
    }
}

TEST_F(TImportTest, SelectListBecomesResultFields) {
    const struct {
        const char *SQL;
        bool JustSorting;
        const char *Fields; // SQL expression and sorting of each
    } Cases[] = {
        {"select * from t", true, ""},
        {"select t.name, t.qty from t where qty = 1", false, "t.name 0, t.qty 0"},
        {"select name from t", false, "name 0"},
        {"select t.name, t.qty as q from t order by q desc, t.name", false, "t.name 1, t.qty 2"},
        {"select * from t order by t.name", true, "t.name 1"},
    };
    for (const auto &Case : Cases) {
        Panel.ParseSQL({QString::fromLatin1(Case.SQL)});
        const TRFieldList &Fields = *Panel.QResult()->RFields();
        QStringList Items;
        for (int I = 0; I < Fields.Count(); ++I)
            Items << Fields.RField(I)->SQLExpr() + u' ' +
                         QString::number(Fields.RField(I)->Sorting());
        EXPECT_EQ(Items.join(QStringLiteral(", ")), QString::fromLatin1(Case.Fields)) << Case.SQL;
        EXPECT_EQ(Fields.JustSorting(), Case.JustSorting) << Case.SQL;
    }
}

TEST_F(TImportTest, ParametersOfImportedRows) {
    Panel.ParseSQL({QStringLiteral("select * from t where qty between :a and :b or name = 'x'")});
    EXPECT_EQ(Panel.QResult()->ParamCount(), 2);
    EXPECT_EQ(Panel.QResult()->Param(0)->ParamName(), QStringLiteral("Param1"));
}

// Without Contains a like pattern imports only where StartsWith gives it back exactly: its
// value is taken literally, so a leading wildcard is no part of it.
TEST_F(TImportTest, LikeWithoutContains) {
    while (M.Model.OperatorByName(QStringLiteral("Contains")))
        M.Model.DeleteOperatorByName(QStringLiteral("Contains"));
    const struct {
        const char *SQL;
        const char *Rows;
    } Cases[] = {
        {"name like 'ab%'", "all(Name StartsWith ab)"},
        {"name like '%ab%'", "all(Name ? )"},
        {"name like 'a%b%c'", "all(Name ? )"},
    };
    for (const auto &Case : Cases) {
        Panel.ParseSQL({QStringLiteral("select * from t where ") + QString::fromLatin1(Case.SQL)});
        EXPECT_EQ(Rows(), QString::fromLatin1(Case.Rows)) << Case.SQL;
    }
}

// A like template with an ESCAPE clause of its own meets the whole condition, its value as the
// statement writes it.
TEST_F(TImportTest, ALikeTemplateWithItsOwnEscapeClause) {
    while (M.Model.OperatorByName(QStringLiteral("Contains")))
        M.Model.DeleteOperatorByName(QStringLiteral("Contains"));
    M.Name->AddOperator(M.AddOp("Holds", "holds", "@f like '%@1%' ESCAPE '\\'", ""));
    Panel.ParseSQL({QStringLiteral("select * from t where name like '%a\\_b%' ESCAPE '\\'")});
    EXPECT_EQ(Rows(), QStringLiteral("all(Name Holds a\\_b)"));
}

TEST_F(TImportTest, SubQueryThroughAPanelOfItsOwn) {
    Panel.ParseSQL(
        {QStringLiteral("select * from t where qty in (select qty from t where name = 'a')")});
    ASSERT_EQ(Panel.Root()->RowCount(), 1);
    auto *Row = static_cast<TSimpleCond *>(Panel.Root()->GetRow(0));
    EXPECT_EQ(Row->DSOperator(), M.InQuery);
    EXPECT_EQ(Row->GetValue(1), QStringLiteral("select qty from t where name = 'a'"));
    TQueryPanelCore Sub;
    Sub.SetDbStruct(&M.Model);
    Sub.LoadFromStrings(Row->SubQuery());
    EXPECT_EQ(DescribeRows(Sub.Root(), M.Model), QStringLiteral("all(Name Equal a)"));
    EXPECT_EQ(Panel.GetSubQueryText(Row->SubQuery()), Sub.QueryText());
}

// A sub-query (and so a custom value's text) reads its values as the outer statement does.
TEST_F(TImportTest, SubQueryValuesReadAsTheOuterOnes) {
    QStringList Strings;
    QString Text;
    Panel.ProcessSubQuery(QStringLiteral("select qty from t where name like '%O''Brien%' or "
                                         "name like ' a%' or qty = qty or name = ':p'"),
                          Strings, Text);
    TQueryPanelCore Sub;
    Sub.SetDbStruct(&M.Model);
    Sub.LoadFromStrings(Strings);
    EXPECT_EQ(
        DescribeRows(Sub.Root(), M.Model),
        QStringLiteral("any(Name Contains O'Brien; Name StartsWith  a; Qty ? ; Name Equal :p)"));
}

// The statement's parameter would be one the application never sees to bind.
TEST_F(TImportTest, SubQueryWithParametersIsRefused) {
    for (const char *SQL :
         {"select * from t where qty in (select qty from t where qty > :Param1)",
          "select * from t where qty in (select qty from t where qty in (select qty from t where "
          "qty > :p))"}) {
        try {
            Panel.ParseSQL({QString::fromLatin1(SQL)});
            ADD_FAILURE() << SQL;
        } catch (const EYQueryPanelError &E) {
            EXPECT_EQ(E.Message().startsWith(
                          QStringLiteral("A sub-query with parameters cannot be imported: ")),
                      true)
                << E.what();
        }
        EXPECT_EQ(Panel.Root()->RowCount(), 0) << SQL;
    }
    // A quoted ":x" is a string, no parameter.
    Panel.ParseSQL(
        {QStringLiteral("select * from t where qty in (select qty from t where name = ':p')")});
    EXPECT_EQ(Panel.QResult()->ParamCount(), 0);
}

// A statement whose WHERE holds Levels sub-queries, each inside the one before.
QString NestedStatement(int Levels) {
    QString SQL = QStringLiteral("select qty from t where name = 'O''Brien'");
    for (int I = 1; I < Levels; ++I)
        SQL = QStringLiteral("select qty from t where qty in (%1)").arg(SQL);
    return QStringLiteral("select * from t where qty in (%1)").arg(SQL);
}

// Each level of a sub-query is one quoted value of its parent's stored form, so the form
// doubles per level: the import refuses what would nest deeper than the limit, at once.
TEST_F(TImportTest, SubQueriesNestOnlyToTheLimit) {
    const int Max = TQueryPanelCore::MaxSubQueryLevel;
    Panel.ParseSQL({NestedStatement(Max)});
    const QStringList Form = StoredForm(Panel);
    EXPECT_LT(Form.join(u'\n').size(), 100000);
    TQueryPanelCore Copy;
    Copy.SetDbStruct(&M.Model);
    Copy.LoadFromStrings(Form);
    EXPECT_EQ(StoredForm(Copy), Form);

    for (const int Levels : {Max + 1, 20}) {
        try {
            Panel.ParseSQL({NestedStatement(Levels)});
            ADD_FAILURE() << Levels << " levels imported";
        } catch (const EYQueryPanelError &E) {
            EXPECT_EQ(E.Message(),
                      QStringLiteral("Sub-queries nest deeper than %1 levels").arg(Max));
        }
        EXPECT_EQ(StoredForm(Panel), Form) << Levels;
    }
}

TEST_F(TImportTest, AFailedImportLeavesThePanelAsItWas) {
    Panel.ParseSQL({QStringLiteral("select * from t where name = 'keep' and qty > :p")});
    Panel.SetModified(true);
    const QString Before = Stored();
    TEventLog Log;
    Log.Attach(Panel);
    const char *const Failing[] = {
        "select * from t where",
        "select * from t where (qty = 1",
        "select * from t where born = '2020-02-31'",
        "select * from t where qty = 1 and qty in (select qty from t where)",
    };
    for (const char *SQL : Failing) {
        EXPECT_ANY_THROW(Panel.ParseSQL({QString::fromLatin1(SQL)})) << SQL;
        EXPECT_EQ(Stored(), Before) << SQL;
        EXPECT_EQ(Panel.Modified(), true) << SQL;
        EXPECT_EQ(Panel.Active(), true) << SQL;
        EXPECT_EQ(Panel.State(), stIdle) << SQL;
        EXPECT_EQ(Panel.QResult()->ParamCount(), 1) << SQL;
    }
    // The rows of a failed attempt report their changes; the panel's own events stay silent.
    EXPECT_EQ(Log.Events.filter(QRegularExpression(QStringLiteral("^(change|params)$"))),
              QStringList());
    TQueryPanelCore NoModel;
    EXPECT_THROW(NoModel.ParseSQL({QStringLiteral("select * from t")}), EYQueryPanelError);
}

// The statement's own table becomes the panel's main table, over the shop sample whose default
// main table is Orders: its customers without orders stay. A table the model does not know is
// refused, and the panel stays as it was.
TEST(ImportOfTheSample, TheStatementsTableBecomesTheMainTable) {
    TSqliteEngine Engine;
    RunScript(Engine.Db(), ScriptStatements(QStringLiteral(ZV_SAMPLES "/shop.sql")));
    TYDBStructure Model;
    Model.LoadFromFile(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    TQueryPanelCore Panel;
    Panel.SetDbStruct(&Model);
    Panel.SetActive(true);
    ASSERT_EQ(Panel.MainTable(), Model.DefaultMainTable());
    ASSERT_EQ(Panel.MainTable()->TableName(), QStringLiteral("Orders"));

    const QStringList SQL = {QStringLiteral(
        "SELECT Customers.NAME FROM Customers WHERE Customers.SINCE > '2020-01-01'")};
    Panel.ParseSQL(SQL);
    EXPECT_EQ(Panel.MainTable()->TableName(), QStringLiteral("Customers"));
    Panel.BuildQuery();
    const QStringList Again = Panel.QResult()->SQL();
    EXPECT_EQ(Again.join(u' ').contains(QLatin1String("JOIN")), false)
        << Again.join(u'\n').toStdString();
    EXPECT_EQ(Engine.Run(SQL), QStringList({"Cafe Rondo", "J. Ortiz"}));
    EXPECT_EQ(Engine.Run(Again), Engine.Run(SQL)) << Again.join(u'\n').toStdString();

    const QStringList Stored = StoredForm(Panel);
    const QString Main = Panel.MainTableName();
    try {
        Panel.ParseSQL({QStringLiteral("SELECT NAME FROM Clients WHERE NAME = 'x'")});
        ADD_FAILURE() << "imported";
    } catch (const EYQueryPanelError &E) {
        EXPECT_EQ(E.Message(),
                  QStringLiteral("The model has no table \"Clients\" of the statement"));
    }
    EXPECT_EQ(StoredForm(Panel), Stored);
    EXPECT_EQ(Panel.MainTableName(), Main);
}

} // namespace
