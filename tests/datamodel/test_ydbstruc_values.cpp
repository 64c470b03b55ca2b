// Value editors, condition values and predefined conditions.
#include "modelfixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

using namespace zv;

namespace {

// The message and code of the EYDBStructError that Action raises; "no error" when none.
template <class F> QString StructError(F Action, int *Code = nullptr) {
    // Only EYDBStructError is caught, so any other exception leaves this helper and reaches the
    // test as thrown. Code is written only when that error is caught, so a caller's -1 that stays
    // -1 shows that nothing was raised.
    try {
        Action();
    } catch (const EYDBStructError &E) {
        if (Code)
            *Code = E.ErrorCode();
        return E.Message();
    }
    // A normal return yields this fixed text, so an EXPECT_EQ against the expected message reports
    // a missing exception as a readable mismatch.
    return QStringLiteral("no error");
}

// Switching the field to etSQL makes it create its SQL editor. The pointer cast gives nullptr if
// the editor is of another class, and several callers dereference the result without checking it.
TDSSQLEditor *SQLEditorOf(TDSField *Field) {
    Field->SetEditType(etSQL);
    return dynamic_cast<TDSSQLEditor *>(Field->ValueEditor());
}

} // namespace

// ---- fields and their editors ----

TEST_F(TModelTest, EditTypeCreatesTheEditorOfItsKind) {
    TDSField *Field = AddField("Name", AddTable("Customers"));
    // A new field starts with no value editor at all.
    EXPECT_EQ(Field->ValueEditor(), nullptr);
    const struct {
        TDSEditType Type;
        bool (*IsKind)(const TDSValueEditor *);
    } Cases[] = {
        {etEdit, [](const TDSValueEditor *E) { return !!dynamic_cast<const TDSTextEditor *>(E); }},
        {etList,
         [](const TDSValueEditor *E) {
             // The second cast rejects an SQL editor, so this case fails if etList leaves one in
             // place, even though such an editor could also convert to TDSListEditor.
             return dynamic_cast<const TDSListEditor *>(E) &&
                    !dynamic_cast<const TDSSQLEditor *>(E);
         }},
        {etCustom,
         [](const TDSValueEditor *E) { return !!dynamic_cast<const TDSCustomEditor *>(E); }},
        {etSQL, [](const TDSValueEditor *E) { return !!dynamic_cast<const TDSSQLEditor *>(E); }},
        {etAuto, [](const TDSValueEditor *E) { return E == nullptr; }},
    };
    // All cases run on the same field in this order. Each switch must therefore replace the editor
    // of the previous kind, and etAuto, which comes last, must drop the editor entirely.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(int(Case.Type));
        Field->SetEditType(Case.Type);
        EXPECT_EQ(Field->EditType(), Case.Type);
        EXPECT_TRUE(Case.IsKind(Field->ValueEditor()));
    }
    // etAuto left no editor, so etSQL creates a fresh one, and that editor is bound to the model
    // that owns the field.
    EXPECT_EQ(SQLEditorOf(Field)->DBStruct(), &Model);
}

TEST_F(TModelTest, EditTypeKeepsTheEditorUntilTheTypeChanges) {
    TDSField *Field = AddField("Name", AddTable("Customers"));
    Field->SetEditType(etList);
    auto *List = dynamic_cast<TDSListEditor *>(Field->ValueEditor());
    ASSERT_NE(List, nullptr);
    List->Items << "Smith";
    // Setting the type the field already has keeps the same object, together with the item added
    // through it.
    Field->SetEditType(etList);
    EXPECT_EQ(Field->ValueEditor(), List);
    EXPECT_EQ(List->Items, QStringList{"Smith"});

    // A different type creates a new editor. The SQL editor starts with no SQL, no items and
    // closed, so nothing carries over from the list editor.
    TDSSQLEditor *SQL = SQLEditorOf(Field);
    ASSERT_NE(SQL, nullptr);
    EXPECT_TRUE(SQL->SQL.isEmpty());
    EXPECT_TRUE(SQL->Items.isEmpty());
    EXPECT_FALSE(SQL->Opened());
}

TEST(TDSTextEditor, CaseOptionsExcludeEachOther) {
    TDSTextEditor Editor;
    // A default text editor has no option bits, the simple kind, value type 0 and no formatted
    // value.
    EXPECT_EQ(Editor.Options(), 0u);
    EXPECT_EQ(Editor.Kind, tekSimple);
    EXPECT_EQ(Editor.ValueType, 0);
    EXPECT_FALSE(Editor.UseFormattedValue);
    // Each step: set upper (U) or lower (L) case to a value; then the options expected.
    const struct {
        char Option;
        bool Value;
        bool Upper, Lower;
    } Steps[] = {
        {'U', true, true, false},  {'L', true, false, true},   {'U', true, true, false},
        {'L', false, true, false}, {'U', false, false, false}, {'L', true, false, true},
        {'U', false, false, true},
    };
    // The steps run in order on one editor. Setting either case clears the other, while clearing
    // one leaves the other as it was. For example, the last two steps set lower and then clear
    // upper, which ends with lower only.
    for (const auto &Step : Steps) {
        SCOPED_TRACE(testing::Message() << Step.Option << Step.Value);
        Step.Option == 'U' ? Editor.SetAutoUpperCase(Step.Value)
                           : Editor.SetAutoLowerCase(Step.Value);
        EXPECT_EQ(Editor.AutoUpperCase(), Step.Upper);
        EXPECT_EQ(Editor.AutoLowerCase(), Step.Lower);
    }
    // Lower case alone reads as option value 2.
    EXPECT_EQ(Editor.Options(), 2u);
    // SetOption(3, true) on options 2 leaves options 1, with GetOption(3) still false, so this
    // call does not end with both low bits set.
    Editor.SetOption(3, true);
    EXPECT_EQ(Editor.Options(), 1u);
    EXPECT_FALSE(Editor.GetOption(3));
    // After SetOptions stores 7, GetOption(3) reports true.
    Editor.SetOptions(7);
    EXPECT_TRUE(Editor.GetOption(3));
}

// ---- the SQL-fetched list: text and parameters ----

TEST_F(TModelTest, SQLTextReplacesTheParameters) {
    // "yes" becomes the model's true value, so the case with B=yes accepts that word as a literal.
    Model.SQLFormats()->SetTrueValue("yes");
    // Each output line ends in CRLF. Parameter lines are applied in list order, and each replaces
    // every ":Name" with its exact case. So "Id=1" coming first also turns ":IdList" into "1List",
    // while "IdList=2" coming first gives "1 in (2)". A value, once inserted, is not searched for
    // names again.
    const struct {
        const char *Name;
        QStringList SQL;
        QStringList Params;
        QString Text;
    } Cases[] = {
        {"number",
         {"select id, name from t", "where g = :G"},
         {"G=5"},
         "select id, name from t\r\nwhere g = 5\r\n"},
        {"string literal", {"where n = :N"}, {"N='O''Brien; --'"}, "where n = 'O''Brien; --'\r\n"},
        {"literal with a line break",
         {"where n = :N"},
         {"N='a\r\nb\\'"},
         "where n = 'a\r\nb\\'\r\n"},
        {"true value, signed number", {":B and :F"}, {"B=yes", "F=-1.5e3"}, "yes and -1.5e3\r\n"},
        {"every occurrence, case kept", {":G or :G or :g"}, {"G=1"}, "1 or 1 or :g\r\n"},
        {"prefix first", {":Id in (:IdList)"}, {"Id=1", "IdList=2"}, "1 in (1List)\r\n"},
        {"longer name first", {":Id in (:IdList)"}, {"IdList=2", "Id=1"}, "1 in (2)\r\n"},
        {"inserted text not searched again", {":A"}, {"A=':B'", "B=2"}, "':B'\r\n"},
        {"line without a name", {"a:b"}, {"x", "=7"}, "a:b\r\n"},
        {"first line of a name, ASCII case ignored", {":g :G"}, {"G=1", "g=2"}, "1 1\r\n"},
        {"not inside quotes or comments",
         {"':G' \":G\" :G -- :G", "/* :G */ :G 'it''s :G"},
         {"G=1"},
         "':G' \":G\" 1 -- :G\r\n/* :G */ 1 'it''s :G\r\n"},
        {"no comment made of a sign", {"x -:G - :G"}, {"G=-5"}, "x - -5 - -5\r\n"},
        {"unused parameter not checked", {"select 1"}, {"G=1 or 1=1"}, "select 1\r\n"},
        {"no lines", {}, {"G=1"}, ""},
    };
    // One editor serves all cases, with both its SQL and its params replaced per case. A name's
    // value comes from the first line that matches it without regard to ASCII case, so "g=2" after
    // "G=1" writes 1 for ":g". Lines without a name ("x", "=7") are skipped, and names inside
    // quotes or comments stay as they are. A space keeps a "-" before a negative value from
    // forming "--". A parameter absent from the text is never checked.
    TDSSQLEditor Editor(&Model);
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Editor.SQL = Case.SQL;
        Editor.SetSQLParams(Case.Params);
        EXPECT_EQ(Editor.SQLText(), Case.Text);
    }
}

// Each value is refused while SQLText builds the text, with error code 0 and the raw value in the
// message. A bare word, an exponent without digits, an unterminated quote and SQL following a
// literal are all refused.
TEST_F(TModelTest, SQLTextRefusesValuesThatAreNoLiteral) {
    TDSSQLEditor Editor(&Model);
    Editor.SQL = QStringList{"select id, name from t where g = :G"};
    for (const QString Value : {"1 OR 1=1", "x'; DROP TABLE t; --", "'a' OR 'b'='b'", "'a''", "",
                                "name", "false or 1=1", "1e", "--"}) {
        SCOPED_TRACE(Value.toStdString());
        Editor.SetSQLParams({"G=" + Value});
        int Code = -1;
        EXPECT_EQ(StructError([&] { (void)Editor.SQLText(); }, &Code),
                  "Parameter G is not an SQL literal: " + Value);
        EXPECT_EQ(Code, 0);
    }
    // The model's false value is a literal, its empty twin is not.
    Editor.SetSQLParams({"G=false"});
    EXPECT_EQ(Editor.SQLText(), "select id, name from t where g = false\r\n");
}

TEST(TDSSQLEditor, HasParameterIsCaseSensitive) {
    // The editor is given no model, and HasParameter still answers from the SQL lines: ":G"
    // matches "G" but not "g".
    TDSSQLEditor Editor(nullptr);
    Editor.SQL = QStringList{"select id, name from t", "where g = :G"};
    EXPECT_TRUE(Editor.HasParameter("G"));
    EXPECT_FALSE(Editor.HasParameter("g"));
    EXPECT_FALSE(Editor.HasParameter("H"));
}

// ---- the SQL-fetched list: opening, through a counting database information ----

class SQLEditorTest : public TModelTest {
protected:
    // Every SQL text that reaches the database information is appended to Queries before Fail is
    // checked, so a failed request still counts as one query. On success the handler supplies two
    // values with their captions.
    SQLEditorTest() {
        DBInfo.SetOnGetSQLValues(
            [this](TObject *, const QString &SQL, QStringList &Values, QStringList &Captions) {
                Queries << SQL;
                if (Fail)
                    throw EYDBInfoError("no such table: t");
                Values << "1"
                       << "2";
                Captions << "One"
                         << "Two";
            });
        // The editor belongs to a field of the fixture's model, so opening it goes through that
        // model's database information.
        Editor = SQLEditorOf(AddField("Grade", AddTable("t")));
        Editor->SQL = QStringList{"select id, name from t where g = :G"};
        Editor->SetSQLParams({"G=5"});
    }

    QStringList Queries;
    bool Fail = false;
    TDSSQLEditor *Editor = nullptr;
};

TEST_F(SQLEditorTest, OpeningRunsTheQueryOnce) {
    // Opening runs the query once, with :G already replaced, and fills Values from the first reply
    // list and Items from the second.
    Editor->SetOpened(true);
    EXPECT_TRUE(Editor->Opened());
    EXPECT_EQ(Queries, QStringList{"select id, name from t where g = 5\r\n"});
    EXPECT_EQ(Editor->Values, (QStringList{"1", "2"}));
    EXPECT_EQ(Editor->Items, (QStringList{"One", "Two"}));
    // A second open request on an editor that is already open does not query again.
    Editor->SetOpened(true);
    EXPECT_EQ(Queries.size(), 1);

    // Refresh queries again even though the editor is open, and reloads the same two values.
    Editor->Refresh();
    EXPECT_EQ(Queries.size(), 2);
    EXPECT_EQ(Editor->Values, (QStringList{"1", "2"}));

    // Closing empties both lists.
    Editor->SetOpened(false);
    EXPECT_TRUE(Editor->Values.isEmpty());
    EXPECT_TRUE(Editor->Items.isEmpty());
}

TEST_F(SQLEditorTest, OnlyOtherParameterTextCloses) {
    Editor->SetOpened(true);
    // Parameters equal to the current ones keep the editor open along with its items.
    Editor->SetSQLParams({"G=5"});
    EXPECT_TRUE(Editor->Opened());
    EXPECT_EQ(Editor->Items.size(), 2);

    // Different parameter text closes the editor and empties its lists without querying. The new
    // lines are stored for the next opening.
    Editor->SetSQLParams({"G=6"});
    EXPECT_FALSE(Editor->Opened());
    EXPECT_TRUE(Editor->Values.isEmpty());
    EXPECT_TRUE(Editor->Items.isEmpty());
    EXPECT_EQ(Editor->SQLParams(), QStringList{"G=6"});
    EXPECT_EQ(Queries.size(), 1);
}

TEST_F(SQLEditorTest, AFailedOpeningLeavesTheEditorClosed) {
    // With no database information, the opening stops with its own error code before any query,
    // and the editor stays closed.
    Model.SetDatabaseInfo(nullptr);
    int Code = -1;
    EXPECT_EQ(StructError([&] { Editor->SetOpened(true); }, &Code),
              "DatabaseInfo is not specified");
    EXPECT_EQ(Code, dbseDbInfoNotSpecified);
    EXPECT_FALSE(Editor->Opened());

    Model.SetDatabaseInfo(&DBInfo);
    Fail = true;
    // A database error passes through unchanged as EYDBInfoError; the handler counted the query
    // before it threw.
    EXPECT_THROW(Editor->SetOpened(true), EYDBInfoError);
    EXPECT_FALSE(Editor->Opened());
    EXPECT_TRUE(Editor->Values.isEmpty());

    Editor->SetSQLParams({"G=5 or 1=1"});
    EXPECT_THROW(Editor->SetOpened(true), EYDBStructError);
    EXPECT_FALSE(Editor->Opened());
    EXPECT_EQ(Queries.size(), 1); // the refused text never reached the database

    // Opening again retries.
    Fail = false;
    Editor->SetSQLParams({"G=5"});
    // After the failures, opening again with literal parameters runs the query and succeeds.
    Editor->SetOpened(true);
    EXPECT_TRUE(Editor->Opened());
    EXPECT_EQ(Editor->Items.size(), 2);
}

// ---- the SQL-fetched list against a real SQLite database ----

namespace {

// Answers value lists from an SQLite database.
class TSqliteValues : public TYDBInfo {
public:
    // A fresh UUID as the connection name gives each instance its own entry in Qt's connection
    // registry, so two instances never share or replace each other's connection.
    explicit TSqliteValues(const QString &FileName) : FConnection(QUuid::createUuid().toString()) {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
        Db.setDatabaseName(FileName);
        if (!Db.open())
            throw EYDBInfoError(Db.lastError().text());
    }
    ~TSqliteValues() override {
        // database(..., false) fetches the connection without opening it. The temporary handle
        // dies at the end of this statement, before removeDatabase, which Qt expects to be called
        // with no handles still in use.
        QSqlDatabase::database(FConnection, false).close();
        QSqlDatabase::removeDatabase(FConnection);
    }

    // Runs a statement; throws on an error.
    QSqlQuery Exec(const QString &SQL) const {
        // Every statement runs on this instance's named connection, and a failed one becomes
        // EYDBInfoError carrying Qt's error text.
        QSqlQuery Query(QSqlDatabase::database(FConnection, false));
        if (!Query.exec(SQL))
            throw EYDBInfoError(Query.lastError().text());
        return Query;
    }

protected:
    // Each row gives its first column as a value and its second as a caption, so the two lists
    // keep the same length and row order.
    void GetSQLValues(const QString &SQL, QStringList &Values, QStringList &Captions) override {
        QSqlQuery Query = Exec(SQL);
        while (Query.next()) {
            Values << Query.value(0).toString();
            Captions << Query.value(1).toString();
        }
    }

private:
    QString FConnection;
};

class SqliteSQLEditor : public ::testing::Test {
protected:
    // The database file lives in the temporary directory. Ids 1 and 2 have g = 5 and id 3 has g =
    // 6, which the tests below rely on.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Db = std::make_unique<TSqliteValues>(Dir.filePath("values.db"));
        for (const char *Statement :
             {"CREATE TABLE t (id INTEGER, name VARCHAR(30), g INTEGER, code VARCHAR(20))",
              "INSERT INTO t VALUES (1, 'One', 5, 'a'), (2, 'Two', 5, 'b'), (3, 'Three', 6, 'c')"})
            Db->Exec(Statement);
        Model.SetDatabaseInfo(Db.get());
        // AddTable returns the index of the new table, which Items turns into the table itself.
        Table = Model.Tables()->Items(Model.AddTable("t", "t"));
    }

    // Returns -1 if the count query gives no row.
    int RowCount() const {
        QSqlQuery Query = Db->Exec("SELECT count(*) FROM t");
        return Query.next() ? Query.value(0).toInt() : -1;
    }

    // Members are destroyed in reverse order. The model goes before the database information it
    // points to, and the connection is closed before the directory and its file are removed.
    QTemporaryDir Dir;
    std::unique_ptr<TSqliteValues> Db;
    TYDBStructure Model;
    TDSTable *Table = nullptr;
};

} // namespace

TEST_F(SqliteSQLEditor, FirstColumnGivesValuesSecondItems) {
    // A virtual field with no table still gets an SQL editor bound to Model.
    TDSSQLEditor *Editor =
        SQLEditorOf(Model.Fields()->Items(Model.AddField(yfkVirtual, "g", "Grade", nullptr)));
    Editor->SQL = QStringList{"select id, name from t", "where g = :G order by id"};
    Editor->SetSQLParams({"G=5"});
    Editor->SetOpened(true);
    EXPECT_EQ(Editor->Values, (QStringList{"1", "2"}));
    EXPECT_EQ(Editor->Items, (QStringList{"One", "Two"}));

    Editor->SetSQLParams({"G=6"});
    // The new parameter text closed the editor, so Refresh runs the query with g = 6 and finds
    // only id 3.
    Editor->Refresh();
    EXPECT_EQ(Editor->Items, QStringList{"Three"});

    Editor->SQL = QStringList{"select id, name from nowhere"};
    // A failing query passes the database's error through and leaves the editor closed.
    EXPECT_THROW(Editor->Refresh(), EYDBInfoError);
    EXPECT_FALSE(Editor->Opened());
}

// Hostile texts typed as a value reach the query only as the literal the field writes: the
// statement runs and finds nothing, changes nothing and widens nothing; raw, they never run.
TEST_F(SqliteSQLEditor, HostileValuesNeitherBreakNorWidenTheQuery) {
    TDSField *Code = Model.Fields()->Items(Model.AddField(yfkVirtual, "code", "Code", nullptr));
    Code->SetFieldType(ftString);
    TDSSQLEditor Editor(&Model);
    // ":C" appears twice, once after a minus sign, so both the plain place and the sign-prefixed
    // place are checked.
    Editor.SQL = QStringList{"select id, name from t", "where code = :C or id = -:C"};
    for (const QString Hostile :
         {"1 OR 1=1", "x'; DROP TABLE t; --", "line\r\nbreak", "C:\\", "a' OR 'a'='a"}) {
        SCOPED_TRACE(Hostile.toStdString());
        // Written by the string field, each text becomes one quoted literal, so no row matches and
        // the query returns nothing.
        Editor.SetSQLParams({"C=" + Code->ValueAsString(Hostile)});
        Editor.SetOpened(true);
        EXPECT_TRUE(Editor.Values.isEmpty());
        // The same text unquoted is refused before it reaches the database.
        Editor.SetSQLParams({"C=" + Hostile});
        EXPECT_THROW(Editor.SetOpened(true), EYDBStructError);
    }
    // All three rows are still there after every run.
    EXPECT_EQ(RowCount(), 3);

    Code->SetFieldType(ftInteger);
    // As an integer, "-2" goes in as a number. "-:C" then becomes "- -2", that is id = 2, which
    // picks the row "Two".
    Editor.SetSQLParams({"C=" + Code->ValueAsString("-2")});
    Editor.SetOpened(true);
    EXPECT_EQ(Editor.Items, QStringList{"Two"});
}

// ---- values of conditions ----

TEST(TDSValue, DataTypeChangeFreesTheEditor) {
    TDSValue Value;
    EXPECT_EQ(Value.DataType(), ftUnknown);
    EXPECT_EQ(Value.DataKind(), vkScalar);
    EXPECT_EQ(Value.ValueEditor(), nullptr);
    Value.SetValueEditor(std::make_unique<TDSListEditor>());
    // Setting the type the value already has keeps its editor; only a change of type frees it.
    Value.SetDataType(ftUnknown);
    EXPECT_NE(Value.ValueEditor(), nullptr);
    Value.SetDataType(ftInteger);
    EXPECT_EQ(Value.ValueEditor(), nullptr);
}

TEST(TDSValue, AssignGivesEachValueItsOwnEditor) {
    TDSValue Source;
    Source.SetDataType(ftDate);
    Source.SetDataKind(vkList);
    Source.SetText("after");
    auto Editor = std::make_unique<TDSTextEditor>();
    Editor->EditMask = "99.99.9999";
    Editor->SetAutoUpperCase(true);
    Source.SetValueEditor(std::move(Editor));

    auto Target = std::make_unique<TDSValue>();
    Target->SetValueEditor(std::make_unique<TDSCustomEditor>());
    // Assign copies type, kind and text, and replaces the target's custom editor with its own copy
    // of the source's text editor.
    Target->Assign(Source);
    EXPECT_EQ(Target->DataType(), ftDate);
    EXPECT_EQ(Target->DataKind(), vkList);
    EXPECT_EQ(Target->Text(), "after");
    auto *Copy = dynamic_cast<TDSTextEditor *>(Target->ValueEditor());
    ASSERT_NE(Copy, nullptr);
    EXPECT_NE(Copy, Source.ValueEditor());
    EXPECT_EQ(Copy->EditMask, "99.99.9999");
    EXPECT_TRUE(Copy->AutoUpperCase());

    // Either may go first; the other's editor stays usable (ASan watches).
    Target.reset();
    Source.SetDataType(ftString);
    TDSValue Again;
    // Self-assignment is run for ASan to watch. Assigning this value, which has no editor, to
    // Source leaves Source with none.
    Again.Assign(Again);
    Source.Assign(Again);
    EXPECT_EQ(Source.ValueEditor(), nullptr);
}

TEST_F(TModelTest, EveryEditorCopiesItsSettings) {
    auto Text = std::make_unique<TDSTextEditor>();
    Text->DefaultValue = "x";
    Text->Kind = tekDate;
    Text->ValueType = 2;
    Text->UseFormattedValue = true;
    Text->SetAutoLowerCase(true);
    auto List = std::make_unique<TDSListEditor>();
    List->Items = QStringList{"One"};
    List->Values = QStringList{"1"};
    auto SQL = std::make_unique<TDSSQLEditor>(&Model);
    SQL->SQL = QStringList{"select 1"};
    SQL->SetSQLParams({"G=1"});
    auto Custom = std::make_unique<TDSCustomEditor>();
    Custom->SetData({"a", "b"});
    auto Sub = std::make_unique<TDSSubQueryEditor>();
    Sub->QueryData() << "[Query]";

    // Clone gives each editor kind a copy of its own settings. Here tekDate prints as 2, and the
    // lower-case option as 2.
    const auto T = Text->Clone();
    const auto &TC = dynamic_cast<const TDSTextEditor &>(*T);
    EXPECT_EQ(QStringList({TC.DefaultValue, QString::number(TC.Kind), QString::number(TC.ValueType),
                           QString::number(TC.Options())}),
              QStringList({"x", "2", "2", "2"}));
    EXPECT_TRUE(TC.UseFormattedValue);
    const auto L = List->Clone();
    EXPECT_EQ(dynamic_cast<const TDSListEditor &>(*L).Values, QStringList{"1"});
    EXPECT_EQ(dynamic_cast<const TDSListEditor &>(*L).Items, QStringList{"One"});
    const auto S = SQL->Clone();
    const auto &SC = dynamic_cast<const TDSSQLEditor &>(*S);
    // The clone keeps the SQL lines and parameters and stays bound to the same model.
    EXPECT_EQ(SC.SQLText(), "select 1\r\n");
    EXPECT_EQ(SC.SQLParams(), QStringList{"G=1"});
    EXPECT_EQ(SC.DBStruct(), &Model);
    const auto C = Custom->Clone();
    EXPECT_EQ(dynamic_cast<const TDSCustomEditor &>(*C).Data(), (QStringList{"a", "b"}));
    const auto Q = Sub->Clone();
    EXPECT_EQ(dynamic_cast<const TDSSubQueryEditor &>(*Q).QueryData(), QStringList{"[Query]"});
}

// ---- predefined conditions ----

namespace {

// Collects the text of each value of Condition, in order.
QStringList ValueTexts(const TDSCondition &Condition) {
    QStringList Texts;
    for (int i = 0; i < Condition.Values()->Count(); ++i)
        Texts << Condition.Values()->Items(i)->Text();
    return Texts;
}

} // namespace

// Each '@' ends one value, whose text is whatever precedes it since the last mark; text after the
// last mark belongs to no value. With marks, the caption joins the texts with one space each, so
// "Orders of " and " placed after " give three spaces in a row. Without marks, the caption is the
// format itself.
TEST_F(TModelTest, DisplayFormatMakesOneValuePerMark) {
    const struct {
        const char *Format;
        QStringList Texts;
        QString Caption;
    } Cases[] = {
        {"Orders of @ placed after @",
         {"Orders of ", " placed after "},
         "Orders of   placed after "},
        {"no slots", {}, "no slots"},
        {"@ leading", {""}, ""},
        {"@@", {"", ""}, ""},
        {"a@b@ days", {"a", "b"}, "a b"},
        {"", {}, ""},
    };
    TDSCondition Condition(&Model);
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Format);
        Condition.SetDisplayFormat(Case.Format);
        EXPECT_EQ(ValueTexts(Condition), Case.Texts);
        EXPECT_EQ(Condition.Caption(), Case.Caption);
        for (int i = 0; i < Condition.Values()->Count(); ++i) {
            EXPECT_EQ(Condition.Values()->Items(i)->DataType(), ftString);
            EXPECT_EQ(Condition.Values()->Items(i)->DataKind(), vkScalar);
        }
    }
}

TEST_F(TModelTest, ConditionValuesKeepTheirTypesUntilTheFormatChanges) {
    TDSCondition Condition(&Model);
    Condition.SetDisplayFormat("Orders over @ since @");
    Condition.Values()->Items(0)->SetDataType(ftCurrency);
    Condition.Values()->Items(1)->SetDataType(ftDate);
    Condition.Values()->Items(1)->SetValueEditor(std::make_unique<TDSTextEditor>());
    // Setting the same format again keeps the values, together with their types and editors.
    Condition.SetDisplayFormat("Orders over @ since @");
    EXPECT_EQ(Condition.Values()->Items(0)->DataType(), ftCurrency);
    EXPECT_NE(Condition.Values()->Items(1)->ValueEditor(), nullptr);

    // Another format rebuilds the values, so the first one is a plain string again.
    Condition.SetDisplayFormat("Orders since @");
    EXPECT_EQ(ValueTexts(Condition), QStringList{"Orders since "});
    EXPECT_EQ(Condition.Values()->Items(0)->DataType(), ftString);
}

TEST_F(TModelTest, ConditionSQLNamesItsTables) {
    TDSTable *Orders = AddTable("Orders");
    AddTable("Customers")->SetTableAlias("c");
    TDSCondition Condition(&Model);
    // "Orders" is matched by table name, and "c" by the alias of Customers.
    Condition.SetSQLExpr("Orders.Total > c.Credit");
    EXPECT_EQ(TableNames(*Condition.Tables()), (QStringList{"Orders", "Customers"}));
    // Another text replaces the tables; the same text changes nothing.
    Condition.SetSQLExpr("c.Credit > 0");
    EXPECT_EQ(TableNames(*Condition.Tables()), QStringList{"Customers"});
    Condition.Tables()->Add(Orders);
    // The same text is not parsed again, so the table added by hand remains.
    Condition.SetSQLExpr("c.Credit > 0");
    EXPECT_EQ(TableNames(*Condition.Tables()), (QStringList{"Customers", "Orders"}));
}

TEST_F(TModelTest, ConditionLookupsByIDAndCaption) {
    for (const auto &[ID, Format] :
         std::vector<std::pair<int, QString>>{{0, "A"}, {10, "Over @ days"}, {0, "C@x"}}) {
        auto *Condition = new TDSCondition(&Model);
        Condition->SetID(ID);
        Condition->SetDisplayFormat(Format);
        Model.Conditions()->Add(Condition);
    }
    // ID 10 is found as given. The third condition, added with ID 0, is found under 11, and no
    // condition has ID 2.
    EXPECT_EQ(Model.ConditionByID(10)->DisplayFormat(), "Over @ days");
    EXPECT_EQ(Model.ConditionByID(11)->DisplayFormat(), "C@x");
    EXPECT_EQ(Model.ConditionByID(2), nullptr);
    QStringList Captions{"old"};
    // The list is replaced, not extended, so "old" is gone. Each caption is the text before its
    // mark, so "Over @ days" gives "Over ".
    Model.GetConditionCaptions(Captions);
    EXPECT_EQ(Captions, (QStringList{"A", "Over ", "C"}));

    // Clearing the structure removes the conditions, so the captions list comes back empty.
    Model.ClearStructure();
    Model.GetConditionCaptions(Captions);
    EXPECT_TRUE(Captions.isEmpty());
}
