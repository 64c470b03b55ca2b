// The XML forms of the model: the writer's form and the reader's upper-case dialect.
#include "common/sqlitedbinfo.h"
#include "modelfixture.h"

#include "datamodel/DMXmlFormat.h"
#include "platform/strutils.h"
#include "platform/textfile.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <functional>

using namespace zv;

namespace {

QString FixturePath(const QString &Name) {
    // When ZV_TEST_FIXTURES is unset, qEnvironmentVariable returns an empty string, so the path
    // starts at "/xml/".
    return qEnvironmentVariable("ZV_TEST_FIXTURES") + QLatin1String("/xml/") + Name;
}

QStringList TextOf(const TYCustomDBStructure &Model) {
    QStringList Text;
    // This is the model's own text form, which the reader tests compare against.
    Model.SaveToStrings(Text);
    return Text;
}

QStringList XmlOf(const TYCustomDBStructure &Model) {
    QStringList Lines;
    SaveDMToXml(Model, Lines);
    return Lines;
}

void ExpectWellFormed(const QStringList &Lines) {
    // Joining the lines into one document makes the parser's line numbers count entries of the
    // list.
    QXmlStreamReader Reader(Lines.join(QLatin1String("\r\n")));
    while (!Reader.atEnd())
        Reader.readNext();
    EXPECT_FALSE(Reader.hasError())
        << Reader.errorString().toStdString() << " at line " << Reader.lineNumber();
}

// The value of the attribute on the first element of that name; "-" when there is none.
QString AttributeOf(const QStringList &Lines, const QString &Element, const QString &Attribute) {
    // Only the first element with that name is examined. A missing attribute there gives an empty
    // string, while a missing element gives "-", so the two cases stay distinguishable.
    QXmlStreamReader Reader(Lines.join(QLatin1String("\r\n")));
    while (!Reader.atEnd())
        if (Reader.readNext() == QXmlStreamReader::StartElement && Reader.name() == Element)
            return Reader.attributes().value(Attribute).toString();
    return QStringLiteral("-");
}

// The text of the first element of that name.
QString TextOfElement(const QStringList &Lines, const QString &Element) {
    QXmlStreamReader Reader(Lines.join(QLatin1String("\r\n")));
    while (!Reader.atEnd())
        if (Reader.readNext() == QXmlStreamReader::StartElement && Reader.name() == Element)
            return Reader.readElementText(QXmlStreamReader::IncludeChildElements);
    return QStringLiteral("-");
}

// Expects every line of Expected in Text, in this order.
void ExpectLinesInOrder(const QStringList &Text, const QStringList &Expected) {
    // From moves past each match, so a line that appears twice in Expected needs two occurrences
    // in Text.
    qsizetype From = 0;
    for (const QString &Line : Expected) {
        const qsizetype At = Text.indexOf(Line, From);
        EXPECT_GE(At, 0) << "missing or out of order: " << Line.toStdString() << "\nin:\n"
                         << Text.join(u'\n').toStdString();
        // Stopping at the first miss keeps one missing line from failing every line after it.
        if (At < 0)
            return;
        From = At + 1;
    }
}

// Settings as "name=value" lines; every LoadInfo is recorded, and can be told to fail.
class TSettingsDBInfo : public TFakeDBInfo {
public:
    QStringList Settings;
    // Every LoadInfo call is recorded before the possible throw, so a test can see which settings
    // reached the component even when loading fails.
    std::vector<QStringList> Loaded;
    bool FailLoad = false;

    void SaveInfo(QStringList &Info) override { Info << Settings; }
    void LoadInfo(QStringList &Info) override {
        Loaded.push_back(Info);
        if (FailLoad)
            throw Exception(QStringLiteral("bad settings"));
        // Settings are replaced only when the load succeeds.
        Settings = Info;
    }
};

class TXmlModelTest : public TModelTest {
protected:
    // This swaps the fixture's TFakeDBInfo for Settings, so the writer reads settings lines and
    // the reader's LoadInfo calls are recorded.
    TXmlModelTest() { Model.SetDatabaseInfo(&Settings); }

    // A model that uses every element the writer writes.
    void BuildFullModel();

    // A model of two tables, a link, two operators and fields in a group.
    void BuildSmallModel() {
        // Clearing the operators first leaves exactly two, at indices 0 and 1.
        Model.ClearOperators();
        Model.AddOperator("Equal", "is equal to", "@f = '@1'", QString(), {ftString});
        Model.AddOperator("Like", "is like", "@f like '%@1%'", QString(), {ftString});
        TDSTable *A = AddTable("A");
        TDSTable *B = AddTable("B");
        AddLink(A, B)->SetFields1({"fld:x"});
        // The pair's second side is set through Links(0), which is valid because this is the
        // model's only link.
        Model.Links(0)->SetFields2({"fld:y"});
        AddField("x", A)->AddAppliedOperators();
        // Only y goes into group G, so x stays in the root group.
        Model.FieldGroups()->AddGroup("G", AddField("y", B));
        // The failed-load test checks that this text survives every failing load.
        Model.Description = "before";
    }

    TSettingsDBInfo Settings;
};

void TXmlModelTest::BuildFullModel() {
    // The settings name "Driver" twice, so the writer has to handle repeated names.
    Settings.Settings = QStringList{"Driver=QSQLITE", "Database=/data/shop.db", "Driver=other"};
    // The description mixes line breaks, a tab, both quote kinds and markup characters. The writer
    // test expects the parser to return it unchanged.
    Model.Description = QStringLiteral("Shop model\r\n\t\"quoted\" <tag> & 'single'");
    Model.CustomInfo = {QStringLiteral("shop"), QStringLiteral("admin"), QStringLiteral("s3cret")};
    // The index returned here addresses the operator so its value kind can be changed.
    const int Query = Model.AddOperator(QStringLiteral("InQuery"), QStringLiteral("is in query"),
                                        QStringLiteral("@f in (@1)"), QString(), {ftInteger});
    Model.Operators(Query)->SetValueKind(vkSubQuery);
    // The operator has a name outside ASCII and a caption with "&", ">" and "<". Its three types
    // are merged by the writer, because ftSmallint and ftWord give the same word.
    Model.AddOperator(QString::fromUtf8("Größer"), QStringLiteral("is > & <"),
                      QStringLiteral("@f > @1"), QString(), {ftSmallint, ftWord, ftGuid});

    TDSTable *Customers = AddTable(QStringLiteral("Customers"));
    // A table name with a blank, given the alias O.
    TDSTable *Orders = AddTable(QStringLiteral("Order Lines"));
    Customers->SetDatabaseName(QStringLiteral("shop"));
    Customers->SetTableHints(QStringLiteral("NOLOCK"));
    Orders->SetTableAlias(QStringLiteral("O"));
    TDSLink *Link = AddLink(Customers, Orders);
    // Two condition pairs are set: the second left operand has no prefix, and the second right
    // operand is a quoted value.
    Link->SetFields1({QStringLiteral("fld:Id"), QStringLiteral("Region")});
    Link->SetFields2({QStringLiteral("fld:CustomerId"), QStringLiteral("val:'north'")});
    Link->SetOperators({QStringLiteral("="), QStringLiteral("<>")});
    Link->SetLinkType(ltOuterLeft);
    Link->SetQuoteFields(true);

    // A virtual field with no table. Its caption contains a line break, which the writer test
    // reads back from the "caption" attribute of "Attr".
    TDSField *Shout = AddVirtualField(QStringLiteral("Customers.Name || '!'"));
    Shout->SetDisplayName(QStringLiteral("Shout\r\nloud"));
    Shout->SetUserData(QStringLiteral("u1"));
    Shout->SetUseInConditions(false);

    TDSField *Qty = AddField(QStringLiteral("Qty"), Orders);
    Qty->SetEditType(etEdit);
    Qty->AddOperatorByName(QStringLiteral("Equal"));
    Qty->AddOperatorByName(QString::fromUtf8("Größer"));
    // AddGroup returns an index, and the reference taken from it lets later fields join the same
    // group.
    const int Group = Model.FieldGroups()->AddGroup(QStringLiteral("Orders"), Qty);
    TDSFieldGroup &OrdersGroup = *Model.FieldGroups()->Items(Group);

    TDSField *Status = AddField(QStringLiteral("Status"), Orders);
    Status->SetEditType(etList);
    // The reference dynamic_cast throws std::bad_cast unless SetEditType(etList) has installed a
    // list editor.
    auto &List = dynamic_cast<TDSListEditor &>(*Status->ValueEditor());
    // Values pair with Items by position; WriterRefusesListsThatDoNotPair covers a mismatch.
    List.Values = QStringList{QStringLiteral("N"), QStringLiteral("S")};
    List.Items = QStringList{QStringLiteral("new"), QStringLiteral("shipped & paid")};
    OrdersGroup.Add(Status);

    TDSField *Note = AddField(QStringLiteral("Note"), Orders);
    Note->SetEditType(etSQL);
    // The SQL lines include an empty line, a bracketed line and "]]>", which cannot appear raw
    // inside a CDATA section. The writer test expects them back joined by "\n" with a trailing
    // newline.
    dynamic_cast<TDSSQLEditor &>(*Note->ValueEditor()).SQL =
        QStringList{QStringLiteral("select Code, Name"), QString(),
                    QStringLiteral("[not a section]"), QStringLiteral("from T where x = ']]>'")};
    OrdersGroup.Add(Note);

    TDSField *Kind = AddField(QStringLiteral("Kind"), Customers);
    Kind->SetEditType(etCustom);
    // A group with an empty name.
    Model.FieldGroups()->AddGroup(QString(), Kind);
}

// Expects Action to raise E with the message, and the lines to stay as they were.
template <class E> void ExpectWriteError(const TYCustomDBStructure &Model, const QString &Message) {
    // The sentinel line shows that a failing write leaves the caller's lines untouched.
    QStringList Lines{QStringLiteral("unchanged")};
    try {
        SaveDMToXml(Model, Lines);
        // Any exception other than E escapes the function and fails the test by itself.
        ADD_FAILURE() << "no error";
    } catch (const E &Error) {
        EXPECT_EQ(Error.Message(), Message);
    }
    EXPECT_EQ(Lines, QStringList{QStringLiteral("unchanged")});
}

} // namespace

// ---- writer ----

TEST_F(TXmlModelTest, WriterWritesEveryElementOfTheFixture) {
    BuildFullModel();
    const QStringList Written = XmlOf(Model);
    // The comparison against the fixture is line by line, so any change in indentation or
    // attribute order fails the test.
    EXPECT_EQ(Written, LoadTextLines(FixturePath(QStringLiteral("writer-full.xml"))));
    ExpectWellFormed(Written);
    // Texts come back from a parser as the model holds them.
    EXPECT_EQ(TextOfElement(Written, "Description"), Model.Description);
    EXPECT_EQ(AttributeOf(Written, "Attr", "caption"), "Shout\r\nloud");
    EXPECT_EQ(TextOfElement(Written, "SQL"),
              "select Code, Name\n\n[not a section]\nfrom T where x = ']]>'\n");
}

TEST_F(TXmlModelTest, WriterLeavesOutWhatTheFormDoesNotCarry) {
    BuildFullModel();
    // The changes accumulate and are never undone, so each comparison also covers every earlier
    // change.
    const QStringList Before = XmlOf(Model);
    // Each case changes something the XML form has no place for, so the written lines must stay
    // equal to Before.
    const std::pair<const char *, std::function<void()>> Cases[] = {
        {"conditions", [&] { Model.Conditions()->Add(new TDSCondition(&Model)); }},
        {"dialect settings", [&] { Model.SQLFormats()->SetQuoteSymbol1(u'['); }},
        {"options", [&] { Model.DMOptions()->SetDefaultDBOwner("dbo"); }},
        {"design positions", [&] { Model.Tables()->Items(0)->SetDesignPositions("1,2,3,4"); }},
        {"table display names", [&] { Model.Tables()->Items(0)->SetDisplayName("Shown"); }},
        {"table quoting", [&] { Model.Tables()->Items(0)->SetQuoted(true); }},
        {"field quoting", [&] { Model.FieldByID(2)->SetQuoted(true); }},
        {"aggregates", [&] { Model.FieldByID(1)->SetIsAggregate(true); }},
        {"text editor details",
         [&] { dynamic_cast<TDSTextEditor &>(*Model.FieldByID(2)->ValueEditor()).EditMask = "9"; }},
        {"operator details", [&] { Model.Operators(0)->SetCaseInsensative(true); }},
    };
    for (const auto &[Name, Change] : Cases) {
        Change();
        EXPECT_EQ(XmlOf(Model), Before) << Name;
    }
    // Merged: quoted value tokens lose their quotes and "%" signs; two types give one word.
    const QStringList Lines = XmlOf(Model);
    // The first operator's template is expected to have quoted its value token; the written
    // expression has no quotes left around {expr2}.
    EXPECT_EQ(AttributeOf(Lines, "Operator", "expr"), "{expr1} = {expr2}");
    // ExpectLinesInOrder only needs the Types line somewhere after the Contains line; the three
    // types given to the non-ASCII operator are expected as "Word,Word,Unknown".
    ExpectLinesInOrder(Lines, {"    <Operator id=\"Contains\" caption=\"contains\" "
                               "expr=\"{expr1} like {expr2}\" format=\"{expr1} {op} {expr2}\" "
                               "kind=\"Scalar\">",
                               "      <Types>Word,Word,Unknown</Types>"});
}

// Neither the settings nor the custom information put a password into the document; reading
// it back keeps the password the database information holds.
TEST_F(TXmlModelTest, PasswordsAreWrittenEmpty) {
    // The password appears once as a settings line and once in the custom information.
    Settings.Settings = QStringList{"Driver=QPSQL", "PASSWORD=s3cret"};
    Model.CustomInfo.Password = QStringLiteral("s3cret");
    const QStringList Written = XmlOf(Model);
    EXPECT_FALSE(Written.join('\n').contains("s3cret"));
    ExpectLinesInOrder(Written,
                       {"    <Driver>QPSQL</Driver>", "    <PASSWORD/>", "    <Password/>"});
    // The reader's dialect spells the settings element DBPARAMS in upper case, so the element is
    // renamed before reading back. The empty PASSWORD element must not overwrite the value the
    // component already holds, as Loaded.back() shows.
    LoadDMFromXml(Model,
                  SplitListText(QString(Written.join('\n')).replace("DBParams", "DBPARAMS")));
    EXPECT_EQ(Settings.Loaded.back(), (QStringList{"Driver=QPSQL", "PASSWORD=s3cret"}));
}

TEST_F(TXmlModelTest, EmptyModelGivesTheSkeleton) {
    // Without ClearOperators the model's default operators would appear under Operators.
    Model.ClearOperators();
    EXPECT_EQ(
        XmlOf(Model),
        (QStringList{"<?xml version=\"1.0\"?>", "<DataModel formatVersion=\"3\">", "  <DBParams/>",
                     "  <Description/>", "  <CustomInfo>", "    <DSN/>", "    <UserName/>",
                     "    <Password/>", "  </CustomInfo>", "  <Operators/>", "  <Tables/>",
                     "  <Links/>", "  <Entities name=\"Root entity\"/>", "</DataModel>"}));
}

// Each row gives a template and a value format, then the expected expr and format attributes. For
// example, "@f between '@1' and '@2'" with "and" becomes "{expr1} between {expr2} and {expr3}",
// and the format gains " and {expr3}".
TEST_F(TXmlModelTest, OperatorTemplatesAndFormats) {
    const struct {
        const char *Template;
        const char *ValFormat;
        const char *Expr;
        const char *Format;
    } Cases[] = {
        {"@f like '%@1%'", "", "{expr1} like {expr2}", "{expr1} {op} {expr2}"},
        {"@f in (@1)", "", "{expr1} in ({expr2})", "{expr1} {op} {expr2}"},
        {"@f between '@1' and '@2'", "and", "{expr1} between {expr2} and {expr3}",
         "{expr1} {op} {expr2} and {expr3}"},
        {"'@1' = @f", "", "{expr2} = {expr1}", "{expr1} {op} {expr2}"},
        {"@1 = @f", "", "{expr2} = {expr1}", "{expr1} {op} {expr2}"},
        // A quote on one side only: the placeholder alone, the rest kept.
        {"@f = @1 or @f like 'a%'", "", "{expr1} = {expr2} or {expr1} like 'a%'",
         "{expr1} {op} {expr2}"},
        {"@f like 'x' || @1", "", "{expr1} like 'x' || {expr2}", "{expr1} {op} {expr2}"},
        {"@f = '@1' or @f = '@1'", "", "{expr1} = {expr2} or {expr1} = {expr2}",
         "{expr1} {op} {expr2}"},
        // "@1" is no part of "@10".
        {"@f in (@10, @1)", "", "{expr1} in (@10, {expr2})", "{expr1} {op} {expr2}"},
        {"@f > @10", "", "{expr1} > @10", "{expr1} {op} {expr2}"},
        {"@f is null", "", "{expr1} is null", "{expr1} {op}"},
        {"@f <> \"@1\" & '<@2>'", "&", "{expr1} <> \"{expr2}\" & {expr3}",
         "{expr1} {op} {expr2} & {expr3}"},
    };
    // A fresh single operator per row makes the first Operator element the one under test.
    for (const auto &Case : Cases) {
        Model.ClearOperators();
        Model.AddOperator("Op", "op", Case.Template, Case.ValFormat, {});
        const QStringList Lines = XmlOf(Model);
        // Templates holding "&", "<" and both quote kinds must still give a well-formed document.
        ExpectWellFormed(Lines);
        EXPECT_EQ(AttributeOf(Lines, "Operator", "expr"), Case.Expr) << Case.Template;
        EXPECT_EQ(AttributeOf(Lines, "Operator", "format"), Case.Format) << Case.Template;
    }
}

// Several field types share a word: ftSmallint and ftWord give "Word", ftBlob and ftMemo give
// "Memo", and ftTimeStamp gives "DateTime". ftGuid has no word of its own and gives "Unknown".
TEST_F(TXmlModelTest, TypeWordsAndLinkOperands) {
    const struct {
        TAppliedTypes Types;
        const char *Words;
    } TypeCases[] = {
        {{ftSmallint, ftWord}, "Word,Word"},
        {{ftGuid}, "Unknown"},
        {{ftUnknown, ftBlob, ftMemo, ftTimeStamp}, "Unknown,Memo,Memo,DateTime"},
        {{ftString, ftInteger, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate, ftTime, ftAutoInc,
          ftFixedChar, ftWideString, ftLargeint},
         "String,Int,Bool,Float,Currency,BCD,Date,Time,Autoinc,FixedChar,WideString,Int64"},
        {{}, ""},
    };
    for (const auto &Case : TypeCases) {
        Model.ClearOperators();
        Model.AddOperator("Op", "op", "@f", QString(), Case.Types);
        EXPECT_EQ(TextOfElement(XmlOf(Model), "Types"), Case.Words);
    }

    // The "fld:" prefix makes a side an F and "val:" makes it a C, and an operand without a prefix
    // counts as a field. The upper-case "VAL:" is not recognised as a prefix, so "VAL:c" is
    // written whole, as a field.
    const struct {
        const char *Left;
        const char *Right;
        const char *Type;
        const char *Expr1;
        const char *Expr2;
    } LinkCases[] = {
        {"fld:a", "val:5", "FC", "a", "5"},
        {"val:'x'", "b", "CF", "'x'", "b"},
        {"VAL:c", "fld:", "FF", "VAL:c", ""},
    };
    // One link is reused, and each row replaces both field lists.
    TDSLink *Link = AddLink(AddTable("A"), AddTable("B"));
    for (const auto &Case : LinkCases) {
        Link->SetFields1({Case.Left});
        Link->SetFields2({Case.Right});
        const QStringList Lines = XmlOf(Model);
        EXPECT_EQ(AttributeOf(Lines, "Condition", "type"), Case.Type) << Case.Left;
        EXPECT_EQ(AttributeOf(Lines, "Condition", "expr1"), Case.Expr1) << Case.Left;
        EXPECT_EQ(AttributeOf(Lines, "Condition", "expr2"), Case.Expr2) << Case.Left;
        // The link has no operators set, yet every condition is expected with op "=".
        EXPECT_EQ(AttributeOf(Lines, "Condition", "op"), "=") << Case.Left;
    }
}

TEST_F(TXmlModelTest, WriterRefusesBadNamesAndCharactersWithTheLinesUnchanged) {
    const QString C1 = QString(QChar(1));
    // Settings names must be valid XML element names, and texts and attribute values may only hold
    // characters XML allows.
    const struct {
        const char *Case;
        std::function<void()> Change;
        QString Message;
    } Cases[] = {
        {"blank in a settings name", [&] { Settings.Settings = {"Server Name=x"}; },
         "\"Server Name\" is not a valid XML element name"},
        {"settings line without \"=\"", [&] { Settings.Settings = {"NoValue"}; },
         "\"\" is not a valid XML element name"},
        {"digit first", [&] { Settings.Settings = {"1st=x"}; },
         "\"1st\" is not a valid XML element name"},
        {"prefix", [&] { Settings.Settings = {"a:b=x"}; },
         "\"a:b\" is not a valid XML element name"},
        {"control in a text", [&] { Model.Description = "a" + C1; },
         "The character U+0001 in the element \"Description\" cannot be written in XML"},
        {"U+FFFF in an attribute",
         [&] { Model.Operators(0)->SetDisplayName(QString(QChar(0xFFFF))); },
         "The character U+FFFF in the attribute \"caption\" of \"Operator\" cannot be written in "
         "XML"},
        {"lone surrogate", [&] { Model.CustomInfo.UserName = QString(QChar(0xDC00)) + "x"; },
         "The character U+DC00 in the element \"UserName\" cannot be written in XML"},
        {"control in SQL",
         [&] {
             TDSField *Field = AddVirtualField("1");
             Field->SetEditType(etSQL);
             dynamic_cast<TDSSQLEditor &>(*Field->ValueEditor()).SQL = QStringList{"a\vb"};
         },
         "The character U+000B in the element \"SQL\" cannot be written in XML"},
        {"settings value", [&] { Settings.Settings = {"Key=" + C1}; },
         "The character U+0001 in the element \"Key\" cannot be written in XML"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Case);
        // Loading a fresh model's text restores the default operators, which the "caption" case
        // needs, and drops the virtual field an earlier case added.
        TYDBStructure Fresh;
        Model.LoadFromStrings(TextOf(Fresh));
        // The model text does not carry the description, custom information or settings, so they
        // are reset by hand.
        Model.Description.clear();
        Model.CustomInfo = {};
        Settings.Settings.clear();
        Case.Change();
        ExpectWriteError<EXMLDocError>(Model, Case.Message);
    }
    // Characters XML holds: tab, line breaks, and a pair of surrogates.
    Model.Description = QString::fromUtf8("\t\r\n\U0001F600 \uFFFD");
    Settings.Settings.clear();
    const QStringList Lines = XmlOf(Model);
    ExpectWellFormed(Lines);
    EXPECT_EQ(TextOfElement(Lines, "Description"), Model.Description);
}

// For a link, two fields against one miss index 1 of the second list, and two against three miss
// index 2 of the first. A list editor with more Items than Values is still written, so extra
// captions are accepted.
TEST_F(TXmlModelTest, WriterRefusesListsThatDoNotPair) {
    TDSTable *A = AddTable("A");
    TDSLink *Link = AddLink(A, AddTable("B"));
    Link->SetFields1({"a", "b"});
    Link->SetFields2({"c"});
    ExpectWriteError<EListError>(Model, "List index out of bounds (1)");
    Link->SetFields2({"c", "d", "e"});
    ExpectWriteError<EListError>(Model, "List index out of bounds (2)");
    Link->SetFields2({"c", "d"});

    TDSField *Field = AddField("f", A);
    Field->SetEditType(etList);
    auto &List = dynamic_cast<TDSListEditor &>(*Field->ValueEditor());
    List.Values = QStringList{"1", "2"};
    List.Items = QStringList{"one"};
    ExpectWriteError<EListError>(Model, "List index out of bounds (1)");
    List.Items << "two"
               << "three";
    ExpectWellFormed(XmlOf(Model));

    // With its tables cleared, a data field names an empty table, and the message carries the
    // field's ID.
    Field->Tables()->Clear();
    ExpectWriteError<EYDBStructError>(Model, "Can not find table \"\" for field " +
                                                 QString::number(Field->ID()));
}

// ---- reader ----

namespace {

// A database information over a real SQLite database that records the settings it loads.
class TRecordingSqliteDBInfo : public TSqliteDBInfo {
public:
    std::vector<QStringList> Loaded;

    void LoadInfo(QStringList &Info) override {
        Loaded.push_back(Info);
        // The call is recorded before the base opens the file, so a failing open still appears in
        // Loaded.
        TSqliteDBInfo::LoadInfo(Info);
    }
};

// Sets an environment variable for the lifetime of the guard.
class TEnvGuard {
public:
    // Only the pointer is kept, so Name must outlive the guard; string literals do.
    TEnvGuard(const char *Name, const QString &Value) : FName(Name) {
        qputenv(Name, Value.toUtf8());
    }
    ~TEnvGuard() { qunsetenv(FName); }

private:
    const char *FName;
};

QStringList Document(const QString &Body) {
    return SplitListText(QStringLiteral("<?xml version=\"1.0\"?>\n<MODEL>\n") + Body +
                         QStringLiteral("\n</MODEL>"));
}

} // namespace

TEST(XmlModelReader, ReadsEveryElementOfTheDialect) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Database = Dir.filePath("shop.db");
    // The declared column types go through FromDeclaredType, so the fields read from the document
    // take their types from this schema.
    CreateDatabase(Database, {"CREATE TABLE Customers (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), "
                              "BALANCE NUMERIC(10,2), PHOTO BLOB)",
                              "CREATE TABLE Orders (ID INTEGER PRIMARY KEY, CUST_ID INTEGER, "
                              "ORDERED DATE, NOTE VARCHAR(200))"});
    // The fixture's settings are expected to refer to the database through this variable, and
    // Loaded shows the path after expansion.
    const TEnvGuard Env("ZV_TEST_XML_DB", Database);
    TRecordingSqliteDBInfo Info;
    TYDBStructure Model;
    Model.SetDatabaseInfo(&Info);
    // Clearing here leaves only the reader's LoadInfo calls in Loaded.
    Info.Loaded.clear();
    int Changes = 0;
    Model.SetOnChange([&Changes](TObject *) { ++Changes; });

    LoadDMFromXml(Model, LoadTextLines(FixturePath("dialect-full.xml")));

    // The whole load fires a single change event.
    EXPECT_EQ(Changes, 1);
    // The model text cannot hold the SQL line "[not a section]": it would end its section.
    EXPECT_THROW(TextOf(Model), EYDBStructError);
    // Removing the line lets the model text be written, and reinserting it at index 3 restores the
    // list that the check further down expects.
    QStringList &SQL = dynamic_cast<TDSSQLEditor &>(*Model.FieldByID(3)->ValueEditor()).SQL;
    SQL.removeOne("[not a section]");
    QStringList Text = TextOf(Model);
    SQL.insert(3, "[not a section]");
    // Replacing the temporary path with "@DB@" keeps the fixture independent of where the
    // directory was made.
    Text.replaceInStrings(Database, "@DB@");
    EXPECT_EQ(Text, LoadTextLines(FixturePath("dialect-full.dbs")));
    // The settings reached LoadInfo before the fields were read, whose types the database gave.
    EXPECT_EQ(Info.Loaded,
              (std::vector<QStringList>{{"Database=" + Database},
                                        {"Database=" + Database, "Mode=fast & safe", "Empty="}}));
    EXPECT_TRUE(Info.Connected());
    // What the model text does not show.
    EXPECT_EQ(Model.Description, "Line one\r\n\t\"quoted\" <tag> & ]]>");
    EXPECT_EQ(Model.CustomInfo.DSN, "shop");
    EXPECT_EQ(Model.CustomInfo.UserName, "admin");
    EXPECT_EQ(Model.CustomInfo.Password, "s3cret");
    EXPECT_EQ(Model.RootGroup()->GroupName(), "Everything");
    EXPECT_EQ(Model.FieldByID(7)->DisplayName(), "Double\r\nbalance");
    EXPECT_EQ(Model.Operators(2)->DisplayName(), "is in\r\nlist");
    EXPECT_EQ(TableNames(*Model.FieldByID(7)->Tables()), QStringList{"Customers"});
    EXPECT_EQ(Model.FieldByID(7)->DBFields(), QStringList{"Customers.BALANCE"});
    EXPECT_EQ(dynamic_cast<TDSSQLEditor &>(*Model.FieldByID(3)->ValueEditor()).SQL,
              (QStringList{"select NOTE, NOTE", "from Orders", "", "[not a section]",
                           "where NOTE <> ']]>'"}));
    // The null field offers the document's operators of its type.
    EXPECT_EQ(OperatorNames(*Model.NullField()), (QStringList{"Equal", "Between", "InList"}));
}

class TXmlReaderTest : public TXmlModelTest {
protected:
    // Loads the document; fails the test with the message when it raises.
    void Load(const QStringList &Lines) {
        try {
            LoadDMFromXml(Model, Lines);
        } catch (const std::exception &E) {
            ADD_FAILURE() << E.what();
        }
    }
};

// Each case loads one small document into the same model and checks some lines of its text, in
// order.
TEST_F(TXmlReaderTest, SmallDocumentsReadAsTheDialectSays) {
    const struct {
        const char *Case;
        QString Body;
        QStringList Expected; // lines of the model text, in order
    } Cases[] = {
        {"virtual fields only; unknown operators dropped, so not used in conditions",
         "<ENTITIES><F ID='3' KIND='Virtual' EXPR='1' TYPE='Int' SIZE='4' UIC='1' UIR='1'>"
         "<OPERATORS>Equal,Like</OPERATORS></F></ENTITIES>",
         {"OperatCount=0", "TableCount=0", "FieldCount=1", "FieldGroups=0", "[Field:1]", "ID=3",
          "Kind=yfkVirtual", "FieldType=3", "FieldSize=4", "UIC=0", "Operators=", "[RootGroup]",
          "Fields=3"}},
        {"nested groups flatten",
         "<ENTITIES><GROUP NAME='Outer'><GROUP NAME='Inner'>"
         "<F ID='1' KIND='Virtual' EXPR='1' SIZE='0' UIC='0' UIR='0'/></GROUP></GROUP>"
         "</ENTITIES>",
         {"FieldGroups=2", "[FieldGroup1]", "GroupName=Outer", "Fields=", "[FieldGroup2]",
          "GroupName=Inner", "Fields=1", "[RootGroup]", "Fields="}},
        {"types absent, empty and with unknown words",
         "<OPERATORS><O id='A' expr='{expr1}'/><O id='B'><types/></O>"
         "<O id='C'><types>Memo,Unknown,memo</types></O></OPERATORS>",
         {"Name=A",
          "AppliedTypes=ftString,ftSmallint,ftInteger,ftWord,ftBoolean,ftFloat,ftCurrency,ftBCD,"
          "ftDate,ftTime,ftDateTime,ftAutoInc,ftMemo,ftFmtMemo,ftFixedChar,ftWideString,ftLargeint,"
          "ftTimeStamp,",
          "Name=B", "AppliedTypes=", "Name=C", "AppliedTypes=ftUnknown,ftMemo,"}},
        {"templates, value formats and kinds",
         "<OPERATORS><O id='A' expr='{expr1} in ({expr2}) or {EXPR2}' format='{expr1} and "
         "{expr2}' kind='LIST'/><O id='B' format='{Expr1}  x  {EXPR2} y {expr2}' "
         "kind='subquery'/><O id='C' format='{expr1} and' kind='Query'/>"
         "<O id='D' format='{expr2} and {expr1}'/></OPERATORS>",
         {"Name=A", "SQLName=@f in (@1) or {EXPR2}", "ValFormat=and", "ValueKind=vkList", "Name=B",
          "ValFormat=x", "ValueKind=vkSubQuery", "Name=C", "ValFormat=", "ValueKind=vkScalar",
          "Name=D", "ValFormat="}},
        {"two links of one pair, the same first field",
         "<TABLES><T NAME='A' ALIAS='A'/><T NAME='B' ALIAS='B'/></TABLES><LINKS>"
         "<L TABLE1='A' TABLE2='B'><C TYPE='FF' EXPR1='x' EXPR2='y' OP='='/></L>"
         "<L TABLE1='A' TABLE2='B'><C TYPE='FF' EXPR1='x' EXPR2='z' OP='='/></L></LINKS>",
         {"[Link:A-B]", "FldName1=fld:x", "FldName2=fld:y", "[Link:A-B]", "FldName1=fld:x",
          "FldName2=fld:z"}},
        {"tables: a missing alias is the name, made unique after the aliases given",
         "<TABLES><T NAME='a b' DB='d'/><T NAME='x y' ALIAS=''/><T NAME='c' ALIAS='x y' "
         "HINTS='h'/></TABLES>",
         {"DBName=d", "Name=a b", "Alias=a_b", "Name=x y", "Alias=x_y_2", "Name=c", "Alias=x_y",
          "Hints=h"}},
        {"editor types compare with case",
         "<TABLES><T NAME='T' ALIAS='T'/></TABLES><ENTITIES>"
         "<F ID='1' EXPR='a' SIZE='0' UIC='1' UIR='1' TABLE='t'><EDITORS><DEFAULT "
         "TYPE='Edit'/></EDITORS></F>"
         "<F ID='2' EXPR='b' SIZE='0' UIC='1' UIR='1' TABLE='T' USERDATA=''><EDITORS><DEFAULT "
         "TYPE='LIST'><VALUES><V ID='1'/><V TEXT='two'/></VALUES></DEFAULT></EDITORS></F>"
         "</ENTITIES>",
         {"[Field:1]", "TableAlias=T", "EditType=0", "FieldType=1", "FieldSize=30", "[Field:2]",
          "EditType=2", "Items=,two", "Values=1,"}},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Case);
        Load(Document(Case.Body));
        ExpectLinesInOrder(TextOf(Model), Case.Expected);
    }
}

// A field's or link's table is the one table its reference names: the alias given to a table
// (as written or as held, case ignored), or the name of a table read without one; a reference
// that names two tables is refused.
TEST_F(TXmlReaderTest, TableReferencesBindToTheOneTableTheyName) {
    // A condition pair that every link in this test uses.
    const QString Pair = "<C TYPE='FF' EXPR1='x' EXPR2='y' OP='='/>";
    const struct {
        const char *Case;
        QString Tables;
        QString Reference;
        QStringList Expected; // lines of the model text, in order; empty: refused
    } Cases[] = {
        {"a name with a blank",
         "<T NAME='a b'/>",
         "a b",
         {"Alias=a_b", "Links=a_b", "[Link:a_b-a_b]", "TableAlias=a_b"}},
        {"an alias as written",
         "<T NAME='a b'/><T NAME='c' ALIAS='x y'/>",
         "X Y",
         {"Alias=x_y", "Links=x_y", "[Link:x_y-x_y]", "TableAlias=x_y"}},
        {"an alias as held", "<T NAME='c' ALIAS='x y'/>", "x_y", {"[Link:x_y-x_y]"}},
        {"one's name, another's alias",
         "<T NAME='Orders'/><T NAME='X' ALIAS='orders'/>",
         "Orders",
         {}},
        {"two tables of one name", "<T NAME='T'/><T NAME='T'/>", "T", {}},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Case);
        const QString Ref = Case.Reference;
        const QString Link =
            "<LINKS><L TABLE1='" + Ref + "' TABLE2='" + Ref + "'>" + Pair + "</L></LINKS>";
        const QString Field = "<ENTITIES><F ID='1' EXPR='x' SIZE='0' UIC='1' UIR='1' TABLE='" +
                              Ref + "'/></ENTITIES>";
        const QString Tables = "<TABLES>" + Case.Tables + "</TABLES>";
        // Accepted references are checked with the tables, the link and the field in one document.
        if (!Case.Expected.isEmpty()) {
            Load(Document(Tables + Link + Field));
            ExpectLinesInOrder(TextOf(Model), Case.Expected);
            continue;
        }
        // A refused reference is checked twice, once through a link and once through a field. The
        // message must name the attribute where it failed: TABLE1, which is resolved first for a
        // link, or TABLE for a field.
        for (const auto &[Body, Where] : {std::pair{Link, QStringLiteral("\"TABLE1\" of \"L\"")},
                                          std::pair{Field, QStringLiteral("\"TABLE\" of \"F\"")}}) {
            try {
                LoadDMFromXml(Model, Document(Tables + Body));
                ADD_FAILURE() << "no error";
            } catch (const EConvertError &E) {
                EXPECT_TRUE(E.Message().startsWith("The table reference \"" + Ref +
                                                   "\" names two tables (attribute " + Where))
                    << E.what();
            }
        }
    }
}

// Entities are refused by their declarations, so a document type that only mentions one is
// read.
TEST_F(TXmlReaderTest, ADocumentTypeWithoutEntitiesIsRead) {
    // "<!ENTITY" appears only inside a comment, and an ATTLIST declaration declares no entity, so
    // the document is read.
    Load(SplitListText("<!DOCTYPE M [<!-- no <!ENTITY here --><!ATTLIST M a CDATA #IMPLIED>]>"
                       "<M><DESCRIPTION>x</DESCRIPTION></M>"));
    EXPECT_EQ(Model.Description, "x");
}

TEST_F(TXmlReaderTest, ConditionOperandsFollowTheirLetters) {
    // The TYPE letters F and E make the left and right operands fields or values. A single "E"
    // leaves the right side a field, and lower-case "ee" gives fields, so the letters compare with
    // case. A missing OP gives an empty operator, the unknown link TYPE gives ltInner, and
    // TABLE2='B' binds to b.
    Load(Document("<TABLES><T NAME='a' ALIAS='a'/><T NAME='b' ALIAS='b'/></TABLES><LINKS>"
                  "<L TABLE1='a' TABLE2='B' TYPE='x'><C TYPE='FE' EXPR1='x' EXPR2='1' OP='='/>"
                  "<C TYPE='EF' EXPR1='2' EXPR2='y' OP='&lt;'/><C TYPE='E' EXPR1='3' EXPR2='z'/>"
                  "<C TYPE='ee' EXPR1='u' EXPR2='v' OP='&gt;'/></L></LINKS>"));
    ASSERT_EQ(Model.LinkCount(), 1);
    const TDSLink &Link = *Model.Links(0);
    EXPECT_EQ(Link.Fields1(), (QStringList{"fld:x", "val:2", "val:3", "fld:u"}));
    EXPECT_EQ(Link.Fields2(), (QStringList{"val:1", "fld:y", "fld:z", "fld:v"}));
    EXPECT_EQ(Link.Operators(), (QStringList{"=", "<", "", ">"}));
    EXPECT_EQ(Link.LinkType(), ltInner);
    EXPECT_EQ(Link.Table2()->TableName(), "b");
}

// Booleans are the words true and false in any case, or numbers, where any nonzero number such as
// -2.5 counts as true.
TEST_F(TXmlReaderTest, BooleansAndSettings) {
    const TEnvGuard Env("ZV_TEST_VAR", "expanded");
    const struct {
        const char *Text;
        bool Expected;
    } Cases[] = {{"TRUE", true}, {"false", false}, {"1", true}, {"0", false}, {"-2.5", true}};
    for (const auto &Case : Cases) {
        Load(Document(QStringLiteral("<ENTITIES><F ID='1' KIND='Virtual' SIZE='0' UIC='%1' "
                                     "UIR='%1'/></ENTITIES>")
                          .arg(Case.Text)));
        EXPECT_EQ(Model.FieldByID(1)->UseInConditions(), Case.Expected) << Case.Text;
        EXPECT_EQ(Model.FieldByID(1)->UseInResult(), Case.Expected) << Case.Text;
    }
    Settings.Loaded.clear();
    // %ZV_TEST_VAR% is replaced, while an unset variable stays as written. Namespace prefixes are
    // dropped from settings names, and an empty element gives "c=".
    Load(Document("<DBPARAMS><Path>%ZV_TEST_VAR%/%ZV_TEST_UNSET%</Path>"
                  "<ns:Local>x</ns:Local><p:c/></DBPARAMS>"));
    EXPECT_EQ(Settings.Loaded,
              (std::vector<QStringList>{{"Path=expanded/%ZV_TEST_UNSET%", "Local=x", "c="}}));
}

// A field without an ID is numbered after the fields that name theirs, so none is named twice
// and the model's own text reads back.
TEST_F(TXmlReaderTest, FieldsWithoutAnIDTakeOneNoOtherFieldNames) {
    // ID 0 counts as no ID. The field with ID 1 keeps it, and the field without an ID takes 2, the
    // next free number.
    Load(Document("<ENTITIES><F ID='0' KIND='Virtual' EXPR='1' SIZE='0' UIC='1' UIR='1'/>"
                  "<F ID='1' KIND='Virtual' EXPR='2' SIZE='0' UIC='1' UIR='1'/></ENTITIES>"));
    ASSERT_EQ(Model.Fields()->Count(), 2);
    EXPECT_EQ(Model.FieldByID(1)->FieldExpr(), "2");
    EXPECT_EQ(Model.FieldByID(2)->FieldExpr(), "1");
    QStringList Text;
    Model.SaveToStrings(Text);
    TYDBStructure Copy;
    // Reading the written text into a copy shows that no field ID is repeated.
    Copy.SetDatabaseInfo(Model.DatabaseInfo());
    EXPECT_NO_THROW(Copy.LoadFromStrings(Text));
}

// While not connected, a data field ignores TYPE and SIZE and gets ftString, 30. Once connected,
// column "A" answers for expression "a", so the column name is matched without case.
TEST_F(TXmlReaderTest, DataFieldsTakeTypeAndSizeFromTheDatabase) {
    const QString Body = "<TABLES><T NAME='T' ALIAS='T'/></TABLES><ENTITIES>"
                         "<F ID='1' EXPR='a' TYPE='Int' SIZE='9' UIC='1' UIR='1' TABLE='T'/>"
                         "</ENTITIES>";
    Load(Document(Body));
    EXPECT_EQ(Model.FieldByID(1)->FieldType(), ftString);
    EXPECT_EQ(Model.FieldByID(1)->FieldSize(), 30);
    Settings.IsConnected = true;
    Settings.Columns["T"] = {TDBFieldInfo("A", 8, ftLargeint)};
    Load(Document(Body));
    EXPECT_EQ(Model.FieldByID(1)->FieldType(), ftLargeint);
    EXPECT_EQ(Model.FieldByID(1)->FieldSize(), 8);
}

// An open BeginUpdate does not suppress the load's single change event, and Changed still fires
// after the load. The old table is announced once as removed, and DefaultMainTable goes back to
// null because its table is gone.
TEST_F(TXmlReaderTest, LoadReplacesTheContentAnnouncesTheOldObjectsAndFiresOneChange) {
    BuildSmallModel();
    Model.RootGroup()->SetGroupName("kept");
    Model.SetVersion(2.5);
    Model.SetRootFieldsFirst(true);
    TDSTable *Old = Model.Tables()->Items(0);
    Model.SetDefaultMainTable(Old);
    ResetCounters();
    Model.BeginUpdate();
    Load(Document("<OPERATORS><O id='Only'/></OPERATORS>"));
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(std::count(Removed.begin(), Removed.end(), Old), 1);
    EXPECT_EQ(OperatorNames(Model), QStringList{"Only"});
    ExpectNoObjects(Model);
    // What the document leaves out stays.
    EXPECT_EQ(Model.Description, "before");
    EXPECT_EQ(Model.RootGroup()->GroupName(), "kept");
    EXPECT_EQ(Model.Version(), 2.5);
    EXPECT_TRUE(Model.RootFieldsFirst());
    EXPECT_EQ(Model.DefaultMainTable(), nullptr);
    Model.Changed();
    EXPECT_EQ(Changes, 2);
}

// Every failure leaves the model as it was: the same text, operators and objects, no event.
TEST_F(TXmlReaderTest, FailedLoadsLeaveTheModelAsItWas) {
    // Each kind maps to one catch clause below.
    enum TKind { Doc, Struct, Convert, Other };
    // Nesting 100,000 groups must stop at the 256-level limit, before anything deeper is read.
    const QString Nested = QString("<ENTITIES>") + QString("<GROUP>").repeated(100000) +
                           QString("</GROUP>").repeated(100000) + "</ENTITIES>";
    // Most failure cases are built from this one-field document by replacing parts of its text.
    const QString Field = "<TABLES><T NAME='T' ALIAS='T'/></TABLES><ENTITIES>"
                          "<F ID='5' EXPR='a' SIZE='1' UIC='1' UIR='1' TABLE='T'/></ENTITIES>";
    const struct {
        const char *Case;
        QStringList Lines;
        TKind Kind;
        int Code;
        QString Message;
        std::function<void()> Setup;
    } Cases[] = {
        {"empty text", {}, Doc, 0, "Premature end of document. (line 1, column 0)", {}},
        {"malformed",
         Document("<TABLES>\n<T NAME='x'>\n</TABLES>"),
         Doc,
         0,
         "Opening and ending tag mismatch. (line 5, column 9)",
         {}},
        {"entity declaration",
         SplitListText("<!DOCTYPE M [<!ENTITY e \"x\">]><M><DESCRIPTION>&e;</DESCRIPTION></M>"),
         Doc,
         0,
         "The document declares entities (line 1, column 30)",
         {}},
        {"exponential entities",
         SplitListText("<!DOCTYPE M [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">"
                       "<!ENTITY c \"&b;&b;&b;&b;&b;\">]><M><DESCRIPTION>&c;</DESCRIPTION></M>"),
         Doc,
         0,
         "The document declares entities (line 1, column 97)",
         {}},
        {"external entity",
         SplitListText("<!DOCTYPE M [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                       "<M><DESCRIPTION>&x;</DESCRIPTION></M>"),
         Doc,
         0,
         "The document declares entities (line 1, column 54)",
         {}},
        {"parameter entity",
         SplitListText("<!DOCTYPE M [<!ENTITY % p \"<!ENTITY e 'x'>\"> %p;]><M/>"),
         Doc,
         0,
         "The document declares entities (line 1, column 50)",
         {}},
        {"outside DTD",
         SplitListText("<!DOCTYPE M SYSTEM \"model.dtd\"><M><DESCRIPTION>&x;</DESCRIPTION></M>"),
         Doc,
         0,
         "The document refers to an outside document type definition (line 1, column 31)",
         {}},
        {"undeclared entity",
         SplitListText("<!DOCTYPE M><M><DESCRIPTION>&x;</DESCRIPTION></M>"),
         Doc,
         0,
         "Entity 'x' not declared. (line 1, column 31)",
         {}},
        {"100,000 nested groups",
         Document(Nested),
         Doc,
         0,
         "Elements are nested deeper than 256 levels (line 3, column 1795)",
         {}},
        {"the writer's form",
         SplitListText("<DataModel formatVersion=\"3\"><Operators/><Tables/></DataModel>"),
         Doc,
         0,
         "The document element \"DataModel\" holds no element of a data model (line 1, column "
         "29)",
         {}},
        {"link to an unknown table",
         Document("<TABLES><T NAME='A' ALIAS='A'/></TABLES><LINKS><L TABLE1='A' TABLE2='Z'/>"
                  "</LINKS>"),
         Struct,
         dbseNoTable,
         "No such table Z",
         {}},
        {"data field without a table",
         Document(QString(Field).replace(" TABLE='T'", "")),
         Struct,
         0,
         "Can not find table \"\" for field 5",
         {}},
        {"data field with an unknown alias",
         Document(QString(Field).replace("TABLE='T'", "TABLE='Q'")),
         Struct,
         0,
         "Can not find table \"Q\" for field 5",
         {}},
        {"bad ID",
         Document(QString(Field).replace("ID='5'", "ID='five'")),
         Convert,
         0,
         "'five' is not a valid integer value (attribute \"ID\" of \"F\", line 3, column 108)",
         {}},
        {"missing ID",
         Document(QString(Field).replace("ID='5' ", "")),
         Convert,
         0,
         "The attribute is missing (attribute \"ID\" of \"F\", line 3, column 98)",
         {}},
        {"bad SIZE",
         Document(QString(Field).replace("SIZE='1'", "SIZE='1.5'")),
         Convert,
         0,
         "'1.5' is not a valid integer value (attribute \"SIZE\" of \"F\", line 3, column 107)",
         {}},
        {"bad UIC",
         Document(QString(Field).replace("UIC='1'", "UIC='yes'")),
         Convert,
         0,
         "'yes' is not a valid Boolean value (attribute \"UIC\" of \"F\", line 3, column 107)",
         {}},
        {"missing UIR",
         Document(QString(Field).replace("UIR='1' ", "")),
         Convert,
         0,
         "The attribute is missing (attribute \"UIR\" of \"F\", line 3, column 97)",
         {}},
        {"duplicate field ID",
         Document(QString(Field).replace("</ENTITIES>", "<GROUP><F ID='5' KIND='Virtual' "
                                                        "EXPR='1' SIZE='0' UIC='0' UIR='0'/>"
                                                        "</GROUP></ENTITIES>")),
         Convert,
         0,
         "Duplicate field ID 5 (attribute \"ID\" of \"F\", line 3, column 172)",
         {}},
        {"duplicate table alias",
         Document(QString(Field).replace("</TABLES>", "<T NAME='U' ALIAS='t'/></TABLES>")),
         Convert,
         0,
         "Duplicate table alias \"t\" (attribute \"ALIAS\" of \"T\", line 3, column 54)",
         {}},
        {"table without name or alias",
         Document(QString(Field).replace("</TABLES>", "<T DB='d'/></TABLES>")),
         Convert,
         0,
         "Empty table alias (attribute \"ALIAS\" of \"T\", line 3, column 42)",
         {}},
        {"duplicate link",
         Document("<TABLES><T NAME='A' ALIAS='A'/></TABLES><LINKS><L TABLE1='A' TABLE2='A'>"
                  "<C TYPE='FF' EXPR1='x' EXPR2='y' OP='='/></L><L TABLE1='A' TABLE2='A'>"
                  "<C TYPE='FF' EXPR1='x' EXPR2='y' OP='='/></L></LINKS>"),
         Convert,
         0,
         "Duplicate link from \"A\" to \"A\" (attribute \"TABLE2\" of \"L\", line 3, column 142)",
         {}},
        {"no DatabaseInfo", Document(Field), Struct, dbseDbInfoNotSpecified,
         "DatabaseInfo is not specified", [&] { Model.SetDatabaseInfo(nullptr); }},
        {"missing column while connected", Document(Field), Struct, dbseCantFindFieldInTbl,
         "Can not find field \"a\" in table \"T\"", [&] { Settings.IsConnected = true; }},
        {"LoadInfo raising", Document("<DBPARAMS><A>1</A></DBPARAMS>"), Other, 0, "bad settings",
         [&] { Settings.FailLoad = true; }},
    };
    // Every case starts from the same small model, and every check compares against its state
    // here.
    BuildSmallModel();
    const QStringList Before = TextOf(Model);
    const QStringList Operators = OperatorNames(Model);
    // The pointer is kept to check that a failed load keeps the table object itself, not just an
    // equal copy.
    const TDSTable *FirstTable = Model.Tables()->Items(0);
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Case);
        // Setup can detach the component, connect it or make it fail, so each case starts from the
        // same state; Columns stays empty, which is how the connected case misses its column.
        Model.SetDatabaseInfo(&Settings);
        Settings.IsConnected = false;
        Settings.FailLoad = false;
        if (Case.Setup)
            Case.Setup();
        ResetCounters();
        try {
            LoadDMFromXml(Model, Case.Lines);
            ADD_FAILURE() << "no error";
        } catch (const EXMLDocError &E) {
            EXPECT_EQ(Case.Kind, Doc);
            EXPECT_EQ(E.Message(), Case.Message);
            // Document errors carry a line number above 0, even for an empty text.
            EXPECT_GT(E.Line(), 0);
        } catch (const EYDBStructError &E) {
            EXPECT_EQ(Case.Kind, Struct);
            EXPECT_EQ(E.ErrorCode(), Case.Code);
            EXPECT_EQ(E.Message(), Case.Message);
        } catch (const EConvertError &E) {
            EXPECT_EQ(Case.Kind, Convert);
            EXPECT_EQ(E.Message(), Case.Message);
        } catch (const Exception &E) {
            EXPECT_EQ(Case.Kind, Other);
            EXPECT_EQ(E.Message(), Case.Message);
        }
        EXPECT_EQ(TextOf(Model), Before);
        EXPECT_EQ(OperatorNames(Model), Operators);
        EXPECT_EQ(Model.Tables()->Items(0), FirstTable);
        EXPECT_EQ(Model.Description, "before");
        EXPECT_EQ(Changes, 0);
        EXPECT_TRUE(Removed.empty());
    }
    // The settings reached LoadInfo before the failure, and the component keeps them.
    EXPECT_EQ(Settings.Loaded.back(), QStringList{"A=1"});
}
