// The generated SQL runs: queries built by a panel, executed through QtSql on a SQLite database
// and on a PostgreSQL server of the test's own, each giving its expected rows; hostile values
// select exactly their rows and leave the tables intact.
#include "querybuilder/yquerpnl_core.h"
#include "shopdb.h"
#include "sqlfixture.h"
#include "testutil.h"

#include "platform/strutils.h"
#include "utility/YStrings.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>

using namespace zv;

namespace {

// The model as the engines need it: ISO date text, Booleans "1" and "0".
class TSqlRunTest : public TShopPanelTest {
public:
    static void SetUpTestSuite() { Engines = ShopEngines(); }
    static void TearDownTestSuite() { Engines.clear(); }

    TSqlRunTest() {
        SetEngineFormats(*M.Model.SQLFormats());
        Panel.SetSQLOptions({soSelectDistinct});
    }
    void ExpectIntact() {
        for (auto &E : Engines) {
            EXPECT_EQ(E->Count("Customers"), QStringList{QString::number(Names.size())})
                << E->Name();
            EXPECT_EQ(E->Count("Items"), QStringList{"3"}) << E->Name();
        }
    }

    // The statement imported into a fresh panel builds again as it was.
    void ExpectImportedAgain(const QStringList &SQL) {
        TShopPanel Copy(M);
        Copy.SetMainTableName(Panel.MainTableName());
        Copy.SetSQLSyntax(Panel.SQLSyntax());
        Copy.SetSQLOptions(Panel.SQLOptions());
        Copy.ParseSQL(SQL);
        EXPECT_EQ(Copy.Build(), SQL);
    }

    static TEngines Engines;
};

TEngines TSqlRunTest::Engines;

TEST_F(TSqlRunTest, QueriesGiveTheirRows) {
    const QString Feb1 = ZvDateTimeToStr(EncodeDate(2024, 2, 1));
    const struct {
        const char *Name;
        std::function<void(TSqlRunTest &)> Setup;
        QStringList Expected;
        bool Oracle; // inner links only and no dates: ssOracle runs it too
    } Cases[] = {
        {"amount",
         [](TSqlRunTest &T) {
             T.Fields().Add("@1", {T.M.CustName}, "Name");
             T.Cond(T.M.Amount, "GreaterThan", "50");
         },
         {"Ann", "O'Brien"},
         false},
        {"date",
         [&](TSqlRunTest &T) {
             T.Fields().Add("@1", {T.M.OrderID}, "OrderNo");
             T.Cond(T.M.OrderDate, "Equal", Feb1);
         },
         {"1", "3"},
         false},
        {"paid",
         [](TSqlRunTest &T) {
             T.Fields().Add("@1", {T.M.OrderID}, "OrderNo");
             T.Cond(T.M.Paid, "Equal", "1");
         },
         {"1", "3"},
         false},
        {"items in list, sorted, limited",
         [](TSqlRunTest &T) {
             T.Panel.SetMainTableName("Orders");
             T.M.CustOrders->SetLinkType(ltInner);
             T.Fields().Add("@1", {T.M.Product}, "Product")->SetSorting(stAscending);
             T.Fields().Add("@1", {T.M.CustName}, "Who");
             T.Cond(T.M.Qty, "InList", "2,5");
             T.Panel.SetSQLLimitClause("1");
         },
         {"Ink,Ann"},
         true},
        {"between, counted",
         [](TSqlRunTest &T) {
             T.Panel.SetMainTableName("Orders");
             T.M.CustOrders->SetLinkType(ltInner);
             T.Fields().Add("@1", {T.M.CustName}, "Name");
             T.Fields().Add("COUNT(@1)", {T.M.Qty}, "Lines");
             T.Cond(T.M.Qty, "Between", "1", "2");
         },
         {"Ann,1", "O'Brien,1"},
         true},
        {"contains, any",
         [](TSqlRunTest &T) {
             T.Panel.Root()->SetLinkType(fltAny);
             T.Fields().Add("@1", {T.M.CustName}, "Name");
             T.Cond(T.M.CustName, "StartsWith", "An");
             T.Cond(T.M.CustName, "Contains", "Bri");
         },
         {"Ann", "O'Brien"},
         true},
        {"not all",
         [](TSqlRunTest &T) {
             T.Panel.Root()->SetLinkType(fltNotAll);
             T.Fields().Add("@1", {T.M.CustID}, "ID");
             T.Cond(T.M.City, "Equal", "Oslo");
             T.Cond(T.M.CustID, "LessThan", "9");
         },
         {"10", "11", "2", "4", "6", "8", "9"},
         true},
    };
    for (const TSQLSyntax Syntax : {ssSQL1, ssSQL2, ssAccess, ssNexusDB, ssOracle}) {
        for (const auto &C : Cases) {
            if (Syntax == ssOracle && !C.Oracle)
                continue;
            Panel.ClearRows();
            Fields().Clear();
            Panel.SetSQLLimitClause("");
            Panel.Root()->SetLinkType(fltAll);
            Panel.SetMainTableName("Customers");
            // SQL1 has no outer join.
            M.CustOrders->SetLinkType(Syntax == ssSQL1 ? ltInner : ltOuterLeft);
            Panel.SetSQLSyntax(Syntax);
            C.Setup(*this);
            const bool NexusDates = Syntax == ssNexusDB && QString(C.Name) == "date";
            M.Model.SQLFormats()->SetQuoteDate(!NexusDates);
            const QStringList SQL = Build();
            for (auto &E : Engines) {
                if (NexusDates && QString(E->Name()) == "SQLite")
                    continue; // DATE '...' is PostgreSQL's, not SQLite's
                EXPECT_EQ(E->Run(SQL), C.Expected)
                    << C.Name << " syntax " << Syntax << " on " << E->Name();
            }
        }
    }
}

TEST_F(TSqlRunTest, OuterAndInnerJoinsMixed) {
    Fields().Add("@1", {M.CustName}, "Name");
    Fields().Add("@1", {M.Product}, "Product");
    const QStringList SQL = Build();
    Panel.SetSQLOptions({soSelectDistinct, soBracketJoins});
    const QStringList Bracketed = Build();
    for (auto &E : Engines) {
        // Unbracketed the inner join drops customers without items; bracketed it keeps them.
        EXPECT_EQ(E->Run(SQL), QStringList({"Ann,Ink", "Ann,Pen", "O'Brien,Pad"})) << E->Name();
        EXPECT_EQ(E->Run(Bracketed).size(), Names.size() + 1) << E->Name();
    }
}

// A total in HAVING groups by the result fields even when none of them aggregates.
TEST_F(TSqlRunTest, ATotalGroupsByTheResultFields) {
    TDSField *Total = M.AddVirtual("SUM(Orders.Amount)", "Order total", ftFloat);
    Total->SetIsAggregate(true);
    Fields().Add("@1", {M.CustName}, "Name");
    Cond(Total, "GreaterThan", "100");
    const QStringList SQL = Build();
    EXPECT_TRUE(SQL.contains("GROUP BY Customers.Name")) << SQL.join("\n").toStdString();
    for (auto &E : Engines)
        EXPECT_EQ(E->Run(SQL), QStringList({"Ann", "O'Brien"})) << E->Name();
}

// Locale-free values give the same statement and rows under every locale.
TEST_F(TSqlRunTest, EveryLocaleGivesTheSameRows) {
    const struct {
        QLocale Locale;
        const char *Amount;
    } Cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "50.5"},
                 {QLocale(QLocale::German, QLocale::Germany), "50.5"},
                 {QLocale(QLocale::NorwegianBokmal, QLocale::Norway), "50.5"}};
    Fields().Add("@1", {M.OrderID}, "OrderNo");
    QStringList First;
    for (const auto &C : Cases) {
        const TLocaleGuard Locale(C.Locale);
        Panel.ClearRows();
        Cond(M.Amount, "GreaterThan", C.Amount);
        Cond(M.OrderDate, "Equal", ZvDateTimeToStr(EncodeDate(2024, 2, 1)));
        const QStringList SQL = Build();
        if (First.isEmpty())
            First = SQL;
        EXPECT_EQ(SQL, First) << C.Locale.name().toStdString();
        for (auto &E : Engines)
            EXPECT_EQ(E->Run(SQL), QStringList({"1", "3"}))
                << C.Locale.name().toStdString() << " on " << E->Name();
    }
}

// A ".qry" saved under one locale and opened under another builds the same statement and rows:
// number lists and dates are stored locale-free.
TEST_F(TSqlRunTest, AQueryFileMovesBetweenLocales) {
    const QLocale German(QLocale::German, QLocale::Germany), C(QLocale::C);
    const QTemporaryDir Dir;
    const QString Feb1 = ZvDateTimeToStr(EncodeDate(2024, 2, 1));
    const QString Apr10 = ZvDateTimeToStr(EncodeDate(2024, 4, 10));
    Fields().Add("@1", {M.OrderID}, "OrderNo");
    Cond(M.Amount, "InList", "100.5,50");
    Cond(M.OrderDate, "InList", Feb1 + "," + Apr10);
    Cond(M.Amount, "LessThan", "200.25");
    const QStringList SQL = Build();
    ASSERT_TRUE(SQL.contains("Orders.Amount in (100.5,50) AND")) << SQL.join("\n").toStdString();
    for (const auto &[Saved, Opened] : {std::pair(German, C), std::pair(C, German)}) {
        const QString File = Dir.filePath(Saved.name() + ".qry");
        {
            const TLocaleGuard Locale(Saved);
            Panel.SaveToFile(File);
        }
        const TLocaleGuard Locale(Opened);
        TShopPanel Loaded(M);
        Loaded.SetSQLOptions(Panel.SQLOptions());
        Loaded.LoadFromFile(File);
        const QStringList Again = Loaded.Build();
        EXPECT_EQ(Again, SQL) << Saved.name().toStdString();
        for (auto &E : Engines)
            EXPECT_EQ(E->Run(Again), QStringList({"1", "4"}))
                << Saved.name().toStdString() << " on " << E->Name();
    }
}

// PostgreSQL reads "\" in a like pattern as an escape, SQLite does not: both take it literally.
TEST_F(TSqlRunTest, BackslashInALikePattern) {
    Fields().Add("@1", {M.CustID}, "ID");
    Cond(M.CustName, "Contains", "back\\");
    const QStringList SQL = Build();
    EXPECT_EQ(Engines[0]->Run(SQL), QStringList{"6"});
    EXPECT_EQ(Engines[1]->Run(SQL), QStringList{"6"});
}

// A user's value inside a like pattern is taken literally: a wildcard, the escape character, a
// quote or a bracket selects the words that hold it, in every syntax the engines run, written
// into the statement or bound to a parameter.
TEST_F(TSqlRunTest, LikeValuesAreLiteral) {
    TDSField *Word = M.AddField(M.AddTable("Words"), "W", "Word", ftString);
    M.Model.AddOperator("EndsWith", "ends with", "@f like '%@1'", "", {ftString});
    Panel.SetMainTableName("Words");
    Fields().Add("@1", {Word}, "Word");
    const QStringList Words = Engines[0]->Run({"SELECT W FROM Words"});
    const struct {
        const char *Op;
        bool (QString::*Holds)(const QString &, Qt::CaseSensitivity) const;
        bool Not;
    } Ops[] = {{"Contains", &QString::contains, false},
               {"NotContains", &QString::contains, true},
               {"StartsWith", &QString::startsWith, false},
               {"NotStartsWith", &QString::startsWith, true},
               {"EndsWith", &QString::endsWith, false}};
    for (const TSQLSyntax Syntax : {ssSQL1, ssSQL2, ssOracle, ssNexusDB}) {
        Panel.SetSQLSyntax(Syntax);
        for (const QString Value : {"_", "%", "\\", "'", "[", "x]", "c:\\"}) {
            for (const auto &Op : Ops) {
                QStringList Expected;
                for (const QString &W : Words)
                    if ((W.*Op.Holds)(Value, Qt::CaseSensitive) != Op.Not)
                        Expected << W;
                for (const bool Param : {false, true}) {
                    Panel.ClearRows();
                    TSimpleCond *Row = Cond(Word, Op.Op, Value);
                    TSQLParam *P = nullptr;
                    if (Param) {
                        Row->SetValueIsParam(1, true);
                        P = Row->GetParam(1);
                        P->SetValue(Value);
                    }
                    const QStringList SQL = Build();
                    QList<QPair<QString, QVariant>> Bound;
                    if (P)
                        Bound = {{":" + P->ParamName(), P->BindValue()}};
                    for (auto &E : Engines)
                        EXPECT_EQ(E->Run(SQL, Bound), Expected)
                            << Op.Op << " " << Value.toStdString() << " syntax " << Syntax
                            << " param " << Param << " on " << E->Name() << " bound "
                            << Bound.value(0).second.toString().toStdString() << "\n"
                            << SQL.join("\n").toStdString();
                    if (!Param)
                        ExpectImportedAgain(SQL);
                }
            }
        }
    }
    // Without ESCAPE, Access takes a character in brackets as itself, and with the wildcard
    // "*" its "?" and "#" too; other values stay as they are. Each pattern, "*" ones too, imports
    // back to its value.
    const struct {
        TSQLSyntax Syntax;
        QChar Wildcard;
        const char *Op, *Value, *Where;
    } Texts[] = {
        {ssAccess, u'%', "Contains", "a_b%", "Words.W like '%a[_]b[%]%'"},
        {ssAccess, u'%', "StartsWith", "[x]", "Words.W like '[[]x]%'"},
        {ssAccess, u'%', "EndsWith", "c:\\d", "Words.W like '%c:\\d'"},
        {ssAccess, u'*', "Contains", "a?b#*", "Words.W like '*a[?]b[#][*]*'"},
        {ssAccess, u'*', "StartsWith", "a_b", "Words.W like 'a[_]b*'"},
        {ssAccess, u'*', "NotContains", "[x]%", "not(Words.W like '*[[]x]%*')"},
        {ssAccess, u'*', "Contains", "ab", "Words.W like '*ab*'"},
        {ssSQL2, u'*', "Contains", "a?b#*%_\\", "Words.W like '*a\\?b\\#\\*%\\_\\\\*' ESCAPE '\\'"},
        {ssSQL1, u'*', "NotStartsWith", "a*", "not(Words.W like 'a\\**' ESCAPE '\\')"},
        {ssOracle, u'*', "StartsWith", "ab", "Words.W like 'ab*'"},
        {ssNexusDB, u'*', "NotContains", "?#", "not(Words.W like '*\\?\\#*' ESCAPE '\\')"},
        {ssSQL2, u'%', "Contains", "O'Brien", "Words.W like '%O''Brien%'"},
        {ssSQL2, u'%', "NotStartsWith", "c:\\d", "not(Words.W like 'c:\\\\d%' ESCAPE '\\')"},
    };
    for (const auto &T : Texts) {
        M.Model.SQLFormats()->SetWildcardChar(T.Wildcard);
        Panel.SetSQLSyntax(T.Syntax);
        Panel.ClearRows();
        Cond(Word, T.Op, T.Value);
        const QStringList SQL = Build();
        EXPECT_EQ(Panel.QResult()->WhereClause().value(1), T.Where) << T.Value;
        ExpectImportedAgain(SQL);
    }
}

// Captions that are reserved words or no plain names, typed by a user or taken from the model's
// display name, give aliases both engines run, in SELECT and in ORDER BY.
TEST_F(TSqlRunTest, EveryAliasRuns) {
    const char *const Captions[] = {"Order", "Group",      "Limit",       "Select",
                                    "From",  "User",       "Total price", "O'Brien",
                                    "Größe", "Say \"hi\"", "order2",      "_x"};
    const QStringList Ids = Engines[0]->Run({"SELECT ID FROM Customers"});
    for (const bool Quote : {false, true}) {
        for (const bool Ascii : {false, true}) {
            TSQLOptions Options{soSelectDistinct, soSortByNames};
            if (Quote)
                Options.Include(soQuoteAliases);
            if (Ascii)
                Options.Include(soASCIIRFields);
            Panel.SetSQLOptions(Options);
            for (const char *Caption : Captions) {
                for (const bool FromModel : {false, true}) {
                    Fields().Clear();
                    M.CustID->SetDisplayName(FromModel ? QString::fromUtf8(Caption)
                                                       : QStringLiteral("Customer ID"));
                    Fields()
                        .Add("@1", {M.CustID}, FromModel ? QString() : QString::fromUtf8(Caption))
                        ->SetSorting(stAscending);
                    const QStringList SQL = Build();
                    for (auto &E : Engines)
                        EXPECT_EQ(E->Run(SQL), Ids)
                            << Caption << " quote " << Quote << " ascii " << Ascii << " model "
                            << FromModel << " on " << E->Name() << "\n"
                            << SQL.join("\n").toStdString();
                }
            }
        }
    }
}

TEST_F(TSqlRunTest, HostileValuesSelectTheirRows) {
    Fields().Add("@1", {M.CustID}, "ID");
    for (int I = 0; I < Names.size(); ++I) {
        const QString &V = Names[I];
        const QString Id = QString::number(I + 1);
        QStringList Others;
        for (int J = 1; J <= Names.size(); ++J)
            if (J != I + 1)
                Others << QString::number(J);
        Others.sort();
        const struct {
            const char *Op;
            QString V1, V2;
            QStringList Expected;
        } Cases[] = {
            {"Equal", V, {}, {Id}},
            {"NotEqual", V, {}, Others},
            {"InList", DelimitedText({V, "nobody"}, u',', u'"'), {}, {Id}},
            {"Between", V, V, {Id}},
        };
        for (const auto &C : Cases) {
            Panel.ClearRows();
            Cond(M.CustName, C.Op, C.V1, C.V2);
            const QStringList SQL = Build();
            for (auto &E : Engines)
                EXPECT_EQ(E->Run(SQL), C.Expected)
                    << C.Op << " " << V.toStdString() << " on " << E->Name() << "\n"
                    << SQL.join("\n").toStdString();
        }
        // The same value as a parameter the application binds.
        Panel.ClearRows();
        Cond(M.CustName, "Equal", "unused")->SetValueIsParam(1, true);
        TSQLParam *P = Panel.QResult()->Param(0);
        P->SetValue(V);
        const QStringList SQL = Build();
        for (auto &E : Engines)
            EXPECT_EQ(E->Run(SQL, {{":" + P->ParamName(), P->FullValue()}}), QStringList{Id})
                << V.toStdString() << " on " << E->Name();
        ExpectIntact();
    }
}

// A date, a number and a Boolean made parameters and bound as the panel gives them select the
// rows the same values select written into the statement; no value is refused as in the
// statement. A number compared with an expression (no column type to convert a text) and a
// Boolean the model writes unquoted bind as numbers; a case-ignoring operator lowers both sides.
TEST_F(TSqlRunTest, BoundParametersSelectAsTheirLiterals) {
    TDSField *Sum = M.AddVirtual("Orders.Amount + Orders.ID", "Sum", ftFloat);
    TDSField *Count = M.AddVirtual("Orders.ID * 1", "Count", ftInteger);
    TDSField *PaidFlag =
        M.AddVirtual("CASE WHEN Orders.Paid THEN 1 ELSE 0 END", "Paid flag", ftBoolean);
    M.Model.Operators(M.Model.AddOperator("CiEqual", "equals", "@f = '@1'", "", {ftString}))
        ->SetCaseInsensative(true);
    Fields().Add("@1", {M.OrderID}, "OrderNo");
    const struct {
        TDSField *Field;
        const char *Op;
        QString Value;
        QStringList Expected;
        bool QuotedBoolean = true;
    } Cases[] = {{M.OrderDate, "Equal", ZvDateTimeToStr(EncodeDate(2024, 2, 1)), {"1", "3"}},
                 {M.Amount, "GreaterThan", "100.5", {"3"}},
                 {M.Paid, "Equal", "0", {"2", "4"}},
                 {Sum, "GreaterThan", "101.5", {"3"}},
                 {Count, "LessThan", "3", {"1", "2"}},
                 {PaidFlag, "Equal", "0", {"2", "4", "NULL"}, false},
                 {M.City, "CiEqual", "ROME", {"3", "NULL"}}};
    for (const auto &C : Cases) {
        Panel.ClearRows();
        M.Model.SQLFormats()->SetQuoteBool(C.QuotedBoolean);
        TSimpleCond *Row = Cond(C.Field, C.Op, C.Value);
        for (auto &E : Engines)
            EXPECT_EQ(E->Run(Build()), C.Expected) << C.Op << " on " << E->Name();
        Row->SetValueIsParam(1, true);
        TSQLParam *P = Row->GetParam(1);
        P->SetValue(C.Value);
        const QStringList SQL = Build();
        for (auto &E : Engines)
            EXPECT_EQ(E->Run(SQL, {{":" + P->ParamName(), P->BindValue()}}), C.Expected)
                << C.Op << " on " << E->Name() << ": " << P->BindValue().toString().toStdString();
        P->SetValue({});
        if (C.Field->FieldType() != ftString) {
            EXPECT_THROW(P->BindValue(), EYQueryPanelError) << C.Op;
        }
    }
}

// A parameter's value as a German user reads and types it, and what it binds: dates with the
// year in four digits, a date-time with or without its time, a time, numbers with ",".
TEST_F(TSqlRunTest, ParameterValuesAreWrittenAsTheUserWritesThem) {
    const TLocaleGuard German(QLocale(QLocale::German, QLocale::Germany));
    TDSField *Stamp = M.AddField(M.Orders, "Stamp", "Stamp", ftDateTime);
    TDSField *Clock = M.AddField(M.Orders, "Clock", "Clock", ftTime);
    const struct {
        TDSField *Field;
        QString Typed;
        QString Shown;
        QVariant Bound;
    } Cases[] = {{M.OrderDate, "01.02.2024", "01.02.2024", "2024-02-01"},
                 {Stamp, "01.02.2024 10:30:05", "01.02.2024 10:30:05", "2024-02-01 10:30:05"},
                 {Stamp, "01.02.2024", "01.02.2024", "2024-02-01 00:00:00"},
                 {Clock, "10:30:05", "10:30:05", "10:30:05"},
                 {M.Amount, "100,5", "100,5", 100.5},
                 {M.Qty, "12", "12", qlonglong(12)}};
    for (const auto &C : Cases) {
        Panel.ClearRows();
        TSimpleCond *Row = Cond(C.Field, "Equal");
        Row->SetValueIsParam(1, true);
        TSQLParam *P = Row->GetParam(1);
        P->SetUserText(C.Typed);
        EXPECT_EQ(P->UserText(), C.Shown) << C.Typed.toStdString();
        EXPECT_EQ(P->BindValue(), C.Bound) << C.Typed.toStdString();
        EXPECT_THROW(P->SetUserText("31.02.2024x"), EConvertError) << C.Typed.toStdString();
    }
}

} // namespace
