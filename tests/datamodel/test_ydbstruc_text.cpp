// The model text (".dbs"): writer, reader and its older layouts, failures, files, the 8-bit
// text and the component stream.
#include "modelfixture.h"
#include "testutil.h"

#include "common/sqlitedbinfo.h"
#include "datamodel/DMXmlFormat.h"
#include "platform/componentstream.h"
#include "platform/strutils.h"
#include "platform/textfile.h"
#include "platform/uiservices.h"
#include "utility/YStrings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace zv;

namespace {

// Joins the directory named by the ZV_TEST_FIXTURES environment variable with "/dbs/" and the
// name; an empty name gives the directory itself, which the sample-text test lists.
QString FixturePath(const QString &Name) {
    return qEnvironmentVariable("ZV_TEST_FIXTURES") + QLatin1String("/dbs/") + Name;
}

// Decodes a UTF-8 literal and splits it into lines with SplitListText, so a test can write a whole
// model text as one string with "\n" between lines.
QStringList Lines(const char *Text) {
    return SplitListText(QString::fromUtf8(Text));
}

// Writes the model through SaveToStrings into a fresh list. The tests take equal lists as "the
// same model". An exception from the writer propagates to the caller, which the refusal tests
// depend on.
QStringList TextOf(const TYCustomDBStructure &Model) {
    QStringList Text;
    Model.SaveToStrings(Text);
    return Text;
}

// The lines of the [DBSpecInfo] section, which comes last after an empty line.
QStringList SpecInfoLines(const TYCustomDBStructure &Model) {
    const QStringList Text = TextOf(Model);
    // indexOf gives -1 when the writer left the section out, as it does with StoreDBInfo off; the
    // function then returns an empty list.
    const qsizetype Header = Text.indexOf("[DBSpecInfo]");
    if (Header < 0)
        return {};
    // The reader expects the blank line that the writer puts before the section, so any text these
    // tests build has "\n\n[DBSpecInfo]".
    EXPECT_EQ(Text[Header - 1], "");
    // Takes every line after the header up to the end, because the section is the last one
    // written.
    return Text.mid(Header + 1);
}

// Database settings as "name=value" lines; LoadInfo can be told to fail.
class TSettingsDBInfo : public TFakeDBInfo {
public:
    // The lines that SaveInfo hands to the writer, and the lines that a successful LoadInfo
    // replaces.
    QStringList Settings;
    // Everything the reader passed to LoadInfo, recorded before a possible failure. The tests use
    // it to see which settings, and which passwords, were handed over.
    QStringList Loaded;
    bool FailLoad = false;

    void SaveInfo(QStringList &Info) override { Info << Settings; }
    // Records the lines first and only then fails, so that on failure Settings keeps its earlier
    // lines. The handover test relies on both points.
    void LoadInfo(QStringList &Info) override {
        Loaded = Info;
        if (FailLoad)
            throw Exception(QStringLiteral("bad settings"));
        Settings = Info;
    }
};

class TModelTextTest : public TModelTest {
protected:
    // Each test in this fixture starts with these two settings attached. The model writes them
    // into its [DBSpecInfo] section, and a load hands that section back to this object.
    TModelTextTest() {
        Model.SetDatabaseInfo(&Settings);
        Settings.Settings =
            QStringList{QStringLiteral("Driver=QSQLITE"), QStringLiteral("Database=/data/shop.db")};
    }

    // A model that uses every kind of object and setting the text keeps.
    void BuildFullModel();
    // Reads the text, fails the test with the message when it raises.
    void Load(TYCustomDBStructure &Target, const QStringList &Text) {
        // Reports a load error with ADD_FAILURE instead of letting it end the test, so the checks
        // that follow still run. Anything that is not an Exception still propagates.
        try {
            Target.LoadFromStrings(Text);
        } catch (const Exception &E) {
            ADD_FAILURE() << E.what();
        }
    }

    TSettingsDBInfo Settings;
};

void TModelTextTest::BuildFullModel() {
    // AddOperator returns the index of the new operator. The second operator added below is then
    // expected at Custom + 1, the value that Name takes later.
    const int Custom = Model.AddOperator(
        QStringLiteral("Sounds like"), QStringLiteral("sounds like"),
        QStringLiteral("soundex(@f) = soundex('@1')"), QString(), TAppliedTypes{ftString, ftMemo});
    TDSOperator *Like = Model.Operators(Custom);
    Like->SetExprType(ftString);
    Like->SetValueKind(vkList);
    Like->SetCaseInsensative(true);
    // The quotes and the comma in this name check that operator names are quoted in a field's
    // operator list. The round-trip test reads it back as the last operator of Name.
    Model.AddOperator(QStringLiteral("Odd \"one\", really"), QStringLiteral("is odd"),
                      QStringLiteral("mod(@f, 2) = 1"), QString(), {});

    TDSTable *Customers = AddTable(QStringLiteral("Customers"));
    // This table name has a blank in it. Its alias O is the name that links, fields and the path
    // lookup use for it.
    TDSTable *Orders = AddTable(QStringLiteral("Order Lines"));
    TDSTable *Parts = AddTable(QStringLiteral("Parts"));
    Customers->SetDatabaseName(QStringLiteral("shop"));
    Customers->SetDisplayName(QStringLiteral("Our customers"));
    Customers->SetTableHints(QStringLiteral("NOLOCK"));
    Customers->SetDesignPositions(QStringLiteral("10,20,150,200"));
    Orders->SetTableAlias(QStringLiteral("O"));
    Orders->SetQuoted(true);
    Parts->SetTableAlias(QStringLiteral("#parts"));
    Model.SetDefaultMainTable(Customers);

    // The first pair compares two fields. The second pair compares a field with a literal value
    // through "<>". Both pairs, with their operators, must survive the round trip.
    TDSLink *ByCustomer = AddLink(Customers, Orders);
    ByCustomer->SetFields1({QStringLiteral("fld:Id"), QStringLiteral("fld:Region")});
    ByCustomer->SetFields2({QStringLiteral("fld:CustomerId"), QStringLiteral("val:'north'")});
    ByCustomer->SetOperators({QStringLiteral("="), QStringLiteral("<>")});
    ByCustomer->SetLinkType(ltOuterLeft);
    ByCustomer->SetQuoteFields(true);
    // A second link between the same two tables, and a self-link of Parts after it. In the copy
    // that is read back, the self-link comes fourth, because links are written under their first
    // table in table order.
    TDSLink *Second = AddLink(Customers, Orders);
    Second->SetFields1({QStringLiteral("fld:Id")});
    Second->SetFields2({QStringLiteral("fld:PayerId")});
    Second->SetLinkType(ltOuterFull);
    TDSLink *Parent = AddLink(Parts, Parts);
    Parent->SetFields1({QStringLiteral("fld:ParentId")});
    Parent->SetFields2({QStringLiteral("fld:Id")});
    Parent->SetLinkType(ltOuterRight);
    TDSLink *ToParts = AddLink(Orders, Parts);
    ToParts->SetFields1({QStringLiteral("fld:PartId")});
    ToParts->SetFields2({QStringLiteral("fld:Id")});

    TDSField *Name = AddField(QStringLiteral("Name"), Customers);
    Name->SetUserData(QStringLiteral("shown first"));
    TDSField *Region = AddField(QStringLiteral("Region"), Customers);
    Region->SetDisplayName(QStringLiteral("Sales region"));
    Region->SetEditType(etList);
    // After SetEditType(etList) the field's editor is used as a TDSListEditor. Items and values
    // with commas and quotes check quoting in the list lines.
    auto *List = static_cast<TDSListEditor *>(Region->ValueEditor());
    List->Items = QStringList{QStringLiteral("North, upper"), QStringLiteral("South")};
    List->Values = QStringList{QStringLiteral("N"), QStringLiteral("\"S\"")};
    TDSField *Since = AddField(QStringLiteral("Customer Since"), Customers);
    Since->SetFieldType(ftDate);
    Since->SetEditType(etEdit);
    // After etEdit the editor is used as a TDSTextEditor. Every setting made on it here is part of
    // the fixture text.
    auto *Text = static_cast<TDSTextEditor *>(Since->ValueEditor());
    Text->DefaultValue = QStringLiteral("2024-01-01");
    Text->Kind = tekMask;
    Text->EditMask = QStringLiteral("!9999-99-99;1;_");
    Text->UseFormattedValue = true;
    Text->ValueType = 2;
    Text->SetOptions(TDSTextEditor::optAutoUpperCase);
    TDSField *Plain = AddField(QStringLiteral("Note"), Orders);
    Plain->SetEditType(etEdit);
    Plain->SetUseInResult(false);
    TDSField *Part = AddField(QStringLiteral("PartId"), Orders);
    // A two-line SQL editor whose second line starts with blanks. The fixture keeps those blanks.
    Part->SetEditType(etSQL);
    static_cast<TDSSQLEditor *>(Part->ValueEditor())->SQL =
        QStringList{QStringLiteral("select Id, Name"), QStringLiteral("  from Parts")};
    // The custom editor's data ends with an empty string. Removing all of Color's operators, and
    // skipping Color in the loop below, leaves it with none.
    TDSField *Color = AddField(QStringLiteral("Color"), Parts);
    Color->SetEditType(etCustom);
    static_cast<TDSCustomEditor *>(Color->ValueEditor())
        ->SetData({QStringLiteral("palette"), QString()});
    Color->SetUseInConditions(false);
    while (Color->OperatCount() > 0)
        Color->DelOperator(0);
    TDSField *Total = AddVirtualField(QStringLiteral("Sum(O.Amount)"));
    Total->SetDisplayName(QStringLiteral("Total"));
    Total->SetIsAggregate(true);
    TDSField *Label = AddVirtualField(QStringLiteral("Customers.Name || '!'"));
    Label->SetIsAggregate(false);
    Label->SetFieldType(ftWideString);

    // Every field except Color gets the operators that apply to its type. Name then also gets Like
    // and the quoted operator, so its last operator is the quoted one.
    for (TDSField *Field : *Model.Fields())
        if (Field != Color)
            Field->AddAppliedOperators();
    Name->AddOperator(Like);
    Name->AddOperator(Model.Operators(Custom + 1));
    // AddGroup starts a group with its first field. Customer ends up with Name, Region and Since,
    // and Order with PartId and Note. Color, Total and Label stay in the root group.
    Model.FieldGroups()->AddGroup(QStringLiteral("Customer"), Name);
    Model.FieldGroups()->Items(0)->Add(Region);
    Model.FieldGroups()->Items(0)->Add(Since);
    Model.FieldGroups()->AddGroup(QStringLiteral("Order"), Part);
    Model.FieldGroups()->Items(1)->Add(Plain);
    Model.SetRootFieldsFirst(true);

    // The display format has two "@" placeholders. The two values set below on Items(0) and
    // Items(1) are those of the condition.
    auto *Recent = new TDSCondition(&Model);
    Recent->SetDisplayFormat(QStringLiteral("ordered between @ and @"));
    Recent->SetSQLExpr(QStringLiteral("O.Date between :1 and :2"));
    Recent->Values()->Items(0)->SetDataType(ftDate);
    Recent->Values()->Items(1)->SetDataKind(vkList);
    Model.Conditions()->Add(Recent);
    auto *Big = new TDSCondition(&Model);
    Big->SetDisplayFormat(QStringLiteral("big customers"));
    Big->SetSQLExpr(QStringLiteral("Customers.Rank > 10"));
    Model.Conditions()->Add(Big);
}

// Writing, reading and writing again

TEST_F(TModelTextTest, FullModelWritesTheFixtureAndReadsBackToTheSameText) {
    // The written text must match full.dbs line by line. Any change to the writer or to
    // BuildFullModel needs that fixture updated too.
    BuildFullModel();
    const QStringList Written = TextOf(Model);
    EXPECT_EQ(Written, LoadTextLines(FixturePath(QStringLiteral("full.dbs"))));

    // The copy gets its own settings object, so the settings check below shows they travelled
    // through the text and were not shared.
    TYDBStructure Copy;
    TSettingsDBInfo CopyInfo;
    Copy.SetDatabaseInfo(&CopyInfo);
    Load(Copy, Written);
    EXPECT_EQ(TextOf(Copy), Written);
    EXPECT_EQ(CopyInfo.Settings, Settings.Settings);
    // Links keep their tables, operators and order: two between the same tables, one of a
    // table to itself.
    ASSERT_EQ(Copy.LinkCount(), 4);
    EXPECT_EQ(Copy.Links(3)->Table1(), Copy.Links(3)->Table2());
    EXPECT_EQ(Copy.Links(0)->Operators(), (QStringList{"=", "<>"}));
    EXPECT_EQ(Copy.Links(1)->Table2()->TableAlias(), "O");
    EXPECT_EQ(Copy.DefaultMainTable(), Copy.Tables()->Items(0));
    // Name is the first field added, so it has ID 1.
    const TDSField &Name = *Copy.FieldByID(1);
    EXPECT_EQ(Name.Operators(Name.OperatCount() - 1)->Name(), "Odd \"one\", really");
    EXPECT_EQ(Copy.FieldByID(1)->UserData(), "shown first");
    EXPECT_EQ(Copy.FieldByID(3)->Group()->GroupName(), "Customer");
    // A model that was read takes the version of its text, which the writer sets to 3.6.
    EXPECT_EQ(Copy.Version(), 3.6);
}

TEST_F(TModelTextTest, LoadReplacesTheContentAnnouncesTheOldObjectsAndFiresOneChange) {
    // This table exists only before the load. The load must announce its removal through the
    // fixture's Removed list.
    TDSTable *Old = AddTable(QStringLiteral("Old"));
    ResetCounters();
    // The update bracket is opened before the load. Even so, the load fires exactly one change.
    Model.BeginUpdate();
    Model.LoadFromStrings(LoadTextLines(FixturePath(QStringLiteral("full.dbs"))));
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(std::count(Removed.begin(), Removed.end(), Old), 1);
    EXPECT_EQ(Model.TableCount(), 3);
    // The load ended the update bracket: the next change fires.
    Model.Changed();
    EXPECT_EQ(Changes, 2);
}

// Whether or not something listens to the removal of the old content, a load leaves the same
// model: its own group and condition lists, holding what was read, and nothing that refers to
// an old table.
TEST_F(TModelTextTest, LoadWithOrWithoutARemovalListenerLeavesTheSameModel) {
    const QStringList Text = LoadTextLines(FixturePath(QStringLiteral("full.dbs")));
    // Two passes over the same text. Only the first pass connects a handler to ObjectRemoving.
    for (const bool Listened : {true, false}) {
        SCOPED_TRACE(Listened ? "listened" : "not listened");
        TYDBStructure Copy;
        int Removals = 0;
        if (Listened)
            QObject::connect(&Copy, &TYCustomDBStructure::ObjectRemoving, [&] { ++Removals; });
        Load(Copy, Text);
        // Kept to compare with the text after the second load over the same model.
        const QString Written = Copy.StructString();
        // These pointers are taken after the first load. The second load must fill the same
        // objects again and not replace them.
        TDSFieldGroup *Root = Copy.RootGroup();
        TDSFieldGroupList *Groups = Copy.FieldGroups();
        TDSConditionList *Conditions = Copy.Conditions();
        // A path from Customers to O. The second load must empty it, because its tables belong to
        // the old content.
        TDSPath *Path = Copy.GetPath(QStringLiteral("Customers"), QStringLiteral("O"));
        ASSERT_GT(Path->TableCount(), 0);
        // Puts an old table into the null condition. The second load must clear it there as well.
        Copy.NullCondition()->Tables()->Add(Copy.Tables()->Items(0));
        Load(Copy, Text);
        EXPECT_EQ(Removals > 0, Listened);
        EXPECT_EQ(Copy.StructString(), Written);
        EXPECT_EQ(Copy.RootGroup(), Root);
        EXPECT_EQ(Copy.FieldGroups(), Groups);
        EXPECT_EQ(Copy.Conditions(), Conditions);
        // The root group holds every field that no group holds. With the full model that is 8
        // fields minus 3 in Customer and 2 in Order, which is 3.
        EXPECT_EQ(Root->Count(),
                  Copy.Fields()->Count() - Groups->Items(0)->Count() - Groups->Items(1)->Count());
        for (const TDSField *Field : *Copy.Fields())
            EXPECT_NE(Field->Group(), nullptr);
        EXPECT_EQ(Path->TableCount(), 0);
        EXPECT_TRUE(Copy.NullCondition()->Tables()->IsEmpty());
        // Clearing the old content must not strip the null field of its operators.
        EXPECT_GT(Copy.NullField()->OperatCount(), 0);
    }
}

// Each field writes its own operators and list, also after a field of as many operators or of
// the same items.
TEST_F(TModelTextTest, EachFieldWritesItsOwnOperatorsAndList) {
    TDSTable *Table = AddTable(QStringLiteral("T"));
    // A and C have equal operator lists, and A and B equal items. A writer that reused the
    // previous field's lines would show up as wrong operators or items. D has neither.
    const struct {
        const char *Name;
        QStringList Operators;
        QStringList Items;
        QStringList Values;
    } Cases[] = {
        {"A", {"Equal", "NotEqual"}, {"one", "two"}, {"1", "2"}},
        {"B", {"Equal", "LessThan"}, {"one", "two"}, {"x", "y"}},
        {"C", {"Equal", "NotEqual"}, {"three"}, {"1", "2"}},
        {"D", {}, {}, {}},
    };
    QStringList SharedItems;
    for (const auto &C : Cases) {
        TDSField &Field = *AddField(QString::fromLatin1(C.Name), Table);
        // Removes the operators the field was created with, so it holds only the case's operators,
        // in the case's order.
        while (Field.OperatCount() > 0)
            Field.DelOperator(0);
        for (const QString &Name : C.Operators)
            Field.AddOperatorByName(Name);
        Field.SetEditType(etList);
        auto &List = *static_cast<TDSListEditor *>(Field.ValueEditor());
        // A and B share their items, as a load leaves equal lists.
        List.Items = C.Items == SharedItems ? SharedItems : C.Items;
        SharedItems = List.Items;
        List.Values = C.Values;
    }
    TYDBStructure Copy;
    // Goes through StructString and SplitListText instead of SaveToStrings, so the joined text
    // form is covered too.
    Load(Copy, SplitListText(Model.StructString()));
    ASSERT_EQ(Copy.Fields()->Count(), int(std::size(Cases)));
    for (int i = 0; i < Copy.Fields()->Count(); ++i) {
        const TDSField &Field = *Copy.Fields()->Items(i);
        SCOPED_TRACE(Field.FieldName().toStdString());
        // OperatorNames returns the field's operator names in order. An empty case must read back
        // as no operators.
        EXPECT_EQ(OperatorNames(Field), Cases[i].Operators);
        const auto &List = *static_cast<const TDSListEditor *>(Field.ValueEditor());
        EXPECT_EQ(List.Items, Cases[i].Items);
        EXPECT_EQ(List.Values, Cases[i].Values);
    }
}

// A field's operators are found as the model finds a name: ASCII case ignored, the first of
// a name, "EqualTo" for Equal, each once; in a plain list, in one with quotes and blanks, and
// in two lines.
TEST_F(TModelTextTest, FieldOperatorsFoundByName) {
    // The model has three operators, Equal, EQUAL and Less, at indices 0, 1 and 2. The field's
    // Operators value is appended for each variant.
    const QString Head = QStringLiteral(
        "[Main]\nVersion=3.6\nOperatCount=3\nTableCount=1\nFieldCount=1\n"
        "[Operator:1]\nName=Equal\n[Operator:2]\nName=EQUAL\n[Operator:3]\nName=Less\n"
        "[Table:1]\nName=A\n[Field:1]\nID=1\nTableAlias=A\nOperators=");
    // Trace for "less,EQUAL,EqualTo". "less" finds Less at index 2. "EQUAL" finds Equal at index
    // 0, the first name that matches when ASCII case is ignored. "EqualTo" finds Equal again,
    // which is already there. That gives two operators. In the third variant the Operats line
    // continues the list.
    for (const char *Names :
         {"less,EQUAL,EqualTo", "\"less\", EQUAL,EqualTo", "less\nOperats=EqualTo,less"}) {
        SCOPED_TRACE(Names);
        Model.LoadFromStrings(SplitListText(Head + QLatin1String(Names)));
        const TDSField &Field = *Model.FieldByID(1);
        ASSERT_EQ(Field.OperatCount(), 2);
        EXPECT_EQ(Field.Operators(0), Model.Operators(2));
        EXPECT_EQ(Field.Operators(1), Model.Operators(0));
    }
}

// Every failure leaves the model exactly as it was: the same objects, no change event.
TEST_F(TModelTextTest, FailedLoadsLeaveTheModelAsItWas) {
    struct TCase {
        const char *Name;
        QString Text;
        int Code; // -1: not an EYDBStructError
        QString Message;
    };
    const QString Head =
        QStringLiteral("[Main]\nVersion=3.6\nOperatCount=1\nTableCount=2\nFieldCount=1\n"
                       "[Operator:1]\nName=Equal\n[Table:1]\nName=A\n[Table:2]\nName=B\n");
    const QString Field = QStringLiteral("[Field:1]\nID=7\nTableAlias=A\nFieldSize=4\n"
                                         "Operators=Equal\n");
    const TCase Cases[] = {
        {"missing link section", Head + "Links=B\n" + Field, dbseCantFindSection,
         "Can not find section Link:B-B"},
        {"unknown second table", Head + "Links=C\n[Link:B-C]\nFldName1=x\n" + Field, dbseNoTable,
         "No such table C"},
        {"unknown alias of a data field", Head + QString(Field).replace("=A", "=Z"), 0,
         "Can not find table \"Z\" for field 7"},
        {"unknown operator", Head + QString(Field).replace("=Equal", "=Nope"), dbseOperatorNotFound,
         "Operator not found: Nope"},
        {"bad number", Head + QString(Field).replace("=4", "=four"), -1,
         "'four' is not a valid integer value"},
        {"version with a decimal comma", QString(Head).replace("3.6", "3,6"), -1,
         "'3,6' is not a valid floating point value"},
        {"zero character", Head + QString(Field).replace("=7", QString("=7") + QChar(0)), 0,
         "Zero character in line 13 of the model text"},
        {"count beyond the text", QString(Head).replace("FieldCount=1", "FieldCount=99"), 0,
         "Invalid FieldCount: 99"},
        {"negative count", QString(Head).replace("FieldCount=1", "FieldCount=-1"), 0,
         "Invalid FieldCount: -1"},
        {"duplicate field ID",
         QString(Head).replace("FieldCount=1", "FieldCount=2") + Field +
             QString(Field).replace("[Field:1]", "[Field:2]"),
         0, "Duplicate field ID 7"},
    };
    // The full model is what each failed load must leave untouched: its text, its first table and
    // first field, and no events.
    BuildFullModel();
    const QStringList Before = TextOf(Model);
    const TDSTable *FirstTable = Model.Tables()->Items(0);
    const TDSField *FirstField = Model.Fields()->Items(0);
    // The bracket stays open through every case. The check after the loop shows that a failed load
    // does not end it.
    Model.BeginUpdate();
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Resets the fixture's change count and removal list, so each case is judged on its own
        // load.
        ResetCounters();
        try {
            Model.LoadFromStrings(SplitListText(Case.Text));
            ADD_FAILURE() << "no error";
        } catch (const EYDBStructError &E) {
            EXPECT_EQ(E.ErrorCode(), Case.Code);
            EXPECT_EQ(E.Message(), Case.Message);
        } catch (const EConvertError &E) {
            EXPECT_EQ(Case.Code, -1);
            EXPECT_EQ(E.Message(), Case.Message);
        }
        EXPECT_EQ(TextOf(Model), Before);
        EXPECT_EQ(Model.Tables()->Items(0), FirstTable);
        EXPECT_EQ(Model.Fields()->Items(0), FirstField);
        EXPECT_EQ(Changes, 0);
        EXPECT_TRUE(Removed.empty());
    }
    // The caller's update bracket is still in force.
    Model.Changed();
    EXPECT_EQ(Changes, 0);

    // A file that cannot be opened must raise before any of the content is touched.
    EXPECT_THROW(Model.LoadFromFile(QStringLiteral("/nonexistent/model.dbs")), Exception);
    EXPECT_EQ(TextOf(Model), Before);
}

// A bad model file: the error keeps its class, code and message, and carries the section and
// the file as facts, which the application's exception handler shows below the message.
TEST_F(TModelTextTest, ErrorsFromAFileNameTheFileAndTheSection) {
    struct TCase {
        const char *Name;
        const char *Text;
        int Code; // -1: a conversion error
        QString Message;
        QString Section;
    };
    // "missing table section" and "empty table alias" give the same message, so a missing table
    // section reads as a table with an empty alias. The lower-case alias "a" clashes with table A.
    const TCase Cases[] = {
        {"data field of an unknown alias",
         "[Main]\nVersion=3.6\nTableCount=1\nFieldCount=7\n[Table:1]\nName=A\n"
         "[Field:7]\nID=3\nTableAlias=Z\n",
         0, "Can not find table \"Z\" for field 3", "[Field:7]"},
        // The table's "Links" value names the missing link.
        {"missing link section",
         "[Main]\nVersion=3.6\nTableCount=2\n[Table:1]\nName=A\n[Table:2]\nName=B\nLinks=A\n",
         dbseCantFindSection, "Can not find section Link:B-A", "[Table:2]"},
        {"bad number in a link",
         "[Main]\nVersion=3.6\nTableCount=2\n[Table:1]\nName=A\nLinks=B\n[Link:A-B]\n"
         "QuoteFields=yes\n[Table:2]\nName=B\n",
         -1, "'yes' is not a valid integer value", "[Link:A-B]"},
        {"negative count", "[Main]\nVersion=3.6\nFieldCount=-1\n", 0, "Invalid FieldCount: -1",
         "[Main]"},
        // Counts beside fewer objects of the stated version's own sections: a damaged Version
        // line would empty the model.
        {"missing version", "[Main]\nTableCount=1\n[Table:1]\nName=A\n", 0,
         "Version 1.1 reads 0 of TableCount=1", "[Main]"},
        {"zero version", "[Main]\nVersion=0\nOperatCount=1\n[Operator:1]\nName=Equal\n", 0,
         "Version 0 reads 0 of OperatCount=1", "[Main]"},
        {"negative version", "[Main]\nVersion=-2\nFieldCount=1\n[Field:1]\nID=1\n", 0,
         "Version -2 reads 0 of FieldCount=1", "[Main]"},
        {"older version", "[Main]\nVersion=1.8\nFieldCount=1\n[Field:1]\nID=1\n", 0,
         "Version 1.8 reads 0 of FieldCount=1", "[Main]"},
        // Groups name fields by ID: the two would swap groups on the next load.
        {"duplicate field ID",
         "[Main]\nVersion=3.6\nFieldCount=2\n[Field:1]\nID=5\n[Field:2]\nID=5\n", 0,
         "Duplicate field ID 5", "[Field:2]"},
        {"missing table section", "[Main]\nVersion=3.6\nTableCount=2\n[Table:1]\nName=A\n", 0,
         "Empty table alias", "[Table:2]"},
        {"empty table alias",
         "[Main]\nVersion=3.6\nTableCount=2\n[Table:1]\nName=A\n[Table:2]\nName=B\nAlias=\n", 0,
         "Empty table alias", "[Table:2]"},
        {"duplicate table alias",
         "[Main]\nVersion=3.6\nTableCount=2\n[Table:1]\nName=A\n[Table:2]\nName=B\nAlias=a\n", 0,
         "Duplicate table alias \"a\"", "[Table:2]"},
        // Two links of the same tables each have a section; a third entry reads the first again.
        {"duplicate link",
         "[Main]\nVersion=3.6\nTableCount=2\n[Table:1]\nName=A\nLinks=B,B,B\n[Link:A-B]\n"
         "FldName1=fld:x\nFldName2=fld:y\n[Link:A-B]\nFldName1=fld:z\nFldName2=fld:y\n"
         "[Table:2]\nName=B\n",
         0, "Duplicate link from \"A\" to \"B\"", "[Link:A-B]"},
        {"field in two groups",
         "[Main]\nVersion=3.6\nFieldCount=1\nFieldGroups=2\n[Field:1]\nID=4\n[FieldGroup1]\n"
         "Fields=4\n[FieldGroup2]\nFields=4\n",
         0, "Field 4 is in two groups", "[FieldGroup2]"},
        {"duplicate condition ID",
         "[Main]\nVersion=3.6\nCondCount=2\n[Cond:1]\nID=3\n[Cond:2]\nID=3\n", 0,
         "Duplicate condition ID 3", "[Cond:2]"},
    };
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath("bad.dbs");
    // Stands in for the application's services and keeps the last text passed to ShowError, so the
    // test can see what the exception handler shows.
    struct TShown : TUIServices {
        QString Text;
        void ShowError(const QString &Shown) override { Text = Shown; }
    } Shown;
    // Installs the capturing services for the rest of the test.
    const TServicesGuard Services(&Shown);
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        SaveTextFile(FileName, QString::fromUtf8(Case.Text));
        try {
            Model.LoadFromFile(FileName);
            ADD_FAILURE() << "no error";
        } catch (const Exception &E) {
            // Exactly one of the two is expected. Either the error carries a code, or it is a
            // conversion error, which the -1 code marks.
            const auto *Coded = dynamic_cast<const EYDBStructError *>(&E);
            EXPECT_EQ(Coded ? Coded->ErrorCode() : -1, Case.Code);
            EXPECT_EQ(Coded == nullptr, dynamic_cast<const EConvertError *>(&E) != nullptr);
            EXPECT_EQ(E.Message(), Case.Message);
            // The section comes first among the facts, and the file second.
            EXPECT_EQ(E.Facts(), QStringList({"Section: " + Case.Section, "File: " + FileName}));
        }
        // Runs the same load through Guarded. The text the handler shows is the message followed
        // by each fact on its own line.
        Guarded([&] { Model.LoadFromFile(FileName); });
        EXPECT_EQ(Shown.Text, Case.Message + "\nSection: " + Case.Section + "\nFile: " + FileName);
    }
    // Without a file only the section is added.
    try {
        // The same text given as a string instead of a file: only the section is added to the
        // facts.
        Model.SetStructString(QString::fromUtf8(Cases[0].Text));
        ADD_FAILURE() << "no error";
    } catch (const EYDBStructError &E) {
        EXPECT_EQ(E.Facts(), QStringList{"Section: [Field:7]"});
    }
}

// A text without a section of a model (a file cut short to nothing, another kind of file) is
// refused naming the file, the model as it was; [Main] alone or a section of the oldest layout
// is a model.
TEST_F(TModelTextTest, TextWithoutAModelSectionIsRefused) {
    BuildFullModel();
    const QStringList Before = TextOf(Model);
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath("model.dbs");
    // Text cases: empty, only blank lines, plain SQL, a section of some other format, and a header
    // without its closing bracket. None of them holds a model section.
    for (const char *Text : {"", "\r\n \r\n", "select 1", "[Query]\nSQL=x\n", "[Main\n"}) {
        SCOPED_TRACE(Text);
        SaveTextFile(FileName, QString::fromUtf8(Text));
        try {
            Model.LoadFromFile(FileName);
            ADD_FAILURE() << "no error";
        } catch (const EYDBStructError &E) {
            EXPECT_EQ(E.Message(), "The text holds no section of a data model");
            EXPECT_EQ(E.Facts(), QStringList{"File: " + FileName});
        }
        EXPECT_EQ(TextOf(Model), Before);
    }
    // Blanks around the header and lower-case letters still count as [Main]. A text with nothing
    // else gives an empty model.
    Load(Model, Lines(" [main] \n"));
    EXPECT_EQ(Model.TableCount(), 0);
    // [Tables] is a section of the oldest layout, so this text is taken as a model with one table.
    Load(Model, Lines("[Tables]\nT=Table T\n"));
    EXPECT_EQ(Model.TableCount(), 1);
}

// What the reader would refuse is never written: the writers raise naming the table, and a
// file saved over is left as it was.
TEST_F(TModelTextTest, WritersRefuseEmptyAndDuplicateAliases) {
    AddTable(QStringLiteral("Orders"));
    TDSTable *Second = AddTable(QStringLiteral("Customers"));
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath("kept.dbs");
    SaveTextFile(FileName, QStringLiteral("kept"));
    // An empty alias, then "ORDERS", which clashes with the first table, added as Orders, only by
    // letter case.
    for (const char *Alias : {"", "ORDERS"}) {
        SCOPED_TRACE(Alias);
        Second->SetTableAlias(QString::fromUtf8(Alias));
        const QString Message = *Alias ? QStringLiteral("Duplicate table alias \"ORDERS\"")
                                       : QStringLiteral("Empty table alias");
        // The three writers: the string list, a file on disk, and the XML document. Each must
        // raise with the same message.
        const std::function<void()> Writers[] = {
            [&] { TextOf(Model); },
            [&] { Model.SaveToFile(FileName); },
            [&] {
                // The XML writer gets a list that already holds a line. On failure, that list must
                // be left exactly as it was.
                QStringList Xml{QStringLiteral("kept")};
                try {
                    SaveDMToXml(Model, Xml);
                } catch (...) {
                    EXPECT_EQ(Xml, QStringList{QStringLiteral("kept")});
                    throw;
                }
            },
        };
        for (const auto &Write : Writers) {
            try {
                Write();
                ADD_FAILURE() << "no error";
            } catch (const EYDBStructError &E) {
                EXPECT_EQ(E.Message(), Message);
                // The first fact names the second table, Customers, the one whose alias is
                // refused.
                EXPECT_EQ(E.Facts().value(0), QStringLiteral("Table: Customers"));
            }
        }
        // Neither failed SaveToFile may have touched the file written before the loop.
        EXPECT_EQ(LoadTextLines(FileName), QStringList{QStringLiteral("kept")});
    }
}

// One text per version threshold, read just below and at the threshold.
TEST_F(TModelTextTest, VersionThresholdsSelectTheLayout) {
    using TObserve = std::function<QString(const TYCustomDBStructure &)>;
    struct TCase {
        const char *Below;
        const char *At;
        const char *Text; // follows the [Main] lines
        TObserve Observe;
        const char *ExpectedBelow;
        const char *ExpectedAt;
    };
    // Prints the first operator's name, display name, SQL and applied-type bits, so one string
    // shows which of its sources were read.
    const TObserve FirstOperator = [](const TYCustomDBStructure &M) {
        const TDSOperator &Op = *M.Operators(0);
        return Op.Name() + '|' + Op.DisplayName() + '|' + Op.SQLExpr() + '|' +
               QString::number(Op.AppliedTypes.ToBits());
    };
    // Prints each table as name:alias:display name, then each link by its tables' aliases. This
    // shows whether tables and links were bound by name or by alias.
    const TObserve Tables = [](const TYCustomDBStructure &M) {
        QStringList Names;
        for (const TDSTable *T : *M.Tables())
            Names << T->TableName() + ':' + T->TableAlias() + ':' + T->DisplayName();
        for (int i = 0; i < M.LinkCount(); ++i)
            Names << M.Links(i)->Table1()->TableAlias() + "->" + M.Links(i)->Table2()->TableAlias();
        return Names.join(' ');
    };
    // Prints the first field's ID, expression, display name, first table and edit type, followed
    // by its SQL lines or its default value and edit mask.
    const TObserve FirstField = [](const TYCustomDBStructure &M) {
        const TDSField &F = *M.Fields()->Items(0);
        QString Extra;
        if (auto *SQL = dynamic_cast<const TDSSQLEditor *>(F.ValueEditor()))
            Extra = SQL->SQL.join('/');
        if (auto *Text = dynamic_cast<const TDSTextEditor *>(F.ValueEditor()))
            Extra = Text->DefaultValue + '/' + Text->EditMask;
        return QString::number(F.ID()) + '|' + F.FieldExpr() + '|' + F.DisplayName() + '|' +
               (F.Tables()->IsEmpty() ? QString() : F.Tables()->First()->TableName()) + '|' +
               QString::number(F.EditType()) + '|' + Extra;
    };
    const TObserve Root = [](const TYCustomDBStructure &M) {
        QStringList Names;
        for (const TDSField *F : *M.RootGroup())
            Names << F->FieldExpr();
        return Names.join(',') + (M.RootFieldsFirst() ? "|first" : "");
    };
    const TObserve Group = [](const TYCustomDBStructure &M) {
        QStringList Names;
        for (const TDSField *F : *M.FieldGroups()->Items(0))
            Names << F->FieldExpr();
        return Names.join(',');
    };
    const TObserve ValueKind = [](const TYCustomDBStructure &M) {
        return QString::number(M.Operators(0)->ValueKind());
    };
    // Prints the first field's edit type and whether the field is used in results.
    const TObserve Flags = [](const TYCustomDBStructure &M) {
        const TDSField &F = *M.Fields()->Items(0);
        return QString::number(F.EditType()) + (F.UseInResult() ? "|results" : "|hidden");
    };
    // A field in the root group by SQL expression, two that are in no group.
    const char *RootText = "TableCount=1\nFieldCount=3\nRootFieldsFirst=1\n[Table:1]\nName=T\n"
                           "[Field:1]\nTableAlias=T\nFieldExpr=A\n[Field:2]\nTableAlias=T\n"
                           "FieldExpr=B\n[Field:3]\nTableAlias=T\nFieldExpr=C\n"
                           "[RootGroup]\nFields=T.C\n";
    // "2" is the SQL expression of field 1 and the ID of field 2.
    const char *GroupText = "TableCount=1\nFieldCount=2\nFieldGroups=1\n[Table:1]\nName=T\n"
                            "[Field:1]\nID=1\nKind=yfkVirtual\nFieldExpr=2\n"
                            "[Field:2]\nID=2\nTableAlias=T\nFieldExpr=B\n"
                            "[FieldGroup1]\nFields=2\n";
    // A field whose EditType, UIR and type values are read differently on the two sides of a
    // threshold.
    const char *FlagText = "FieldCount=1\n[Field:1]\nFieldExpr=A\nEditType=1\nUIR=1\n"
                           "FieldType=1\nFieldSize=1\n";
    // In each case the first version is just below a threshold and the second is at it. Most pairs
    // show that a section or key is read only from the threshold on. For example, at 2.92 group
    // members are found by ID, not by SQL expression, and 2.62 starts reading RootFieldsFirst.
    const TCase Cases[] = {
        {"1.1", "1.2",
         "[Operations]\nEqualTo=equals,@f = @1\n[Operation:EqualTo]\nSQLName=@f = '@1'\n"
         "AppliedTypes=1,3\n",
         FirstOperator, "Equal|equals|@f = @1|0", "Equal|equals,@f = @1|@f = '@1'|10"},
        {"1.3", "1.4",
         "TableCount=2\n[Tables]\nOrders=Order list\nParts=\n[Table:Orders]\nAlias=O\n"
         "Links=Parts\n[Link:Orders-Parts]\nFldName1=fld:A\n[Table:1]\nName=X\nAlias=XA\n"
         "Links=YA\n[Table:2]\nName=Y\nAlias=YA\n[Link:XA-YA]\nFldName1=fld:B\n",
         Tables, "Orders:O:Order list Parts:Parts: O->Parts", "X:XA: Y:YA: XA->YA"},
        {"1.5", "1.6",
         "TableCount=1\n[Table:1]\nName=T\n[Fields]\nA\n[Field:A]\nFieldName=A\n"
         "TableAlias=T\nDisplayName=Alpha\nEditType=4\nFieldType=1\nFieldSize=9\n"
         "[Field:A.SQL]\nselect 1\n",
         FirstField, "1|A|Alpha|T|4|", "1|A|Alpha|T|4|select 1"},
        {"1.2", "1.21",
         "[Tables]\nT=\n[Fields]\nA=Alpha\n[Field:A]\nFieldName=Col\nTableName=T\n"
         "EditType=1\nFieldType=1\nFieldSize=9\nDefaultValue=x\nEditMask=y\n",
         FirstField, "1|A|Alpha|T|1|/", "1|Col|Alpha|T|1|/"},
        {"1.9", "2.0",
         "FieldCount=1\nTableCount=1\n[Table:1]\nName=T\n[Fields]\nOld\n"
         "[Field:Old]\nFieldName=Old\nTableAlias=T\nEditType=1\nFieldType=1\nFieldSize=1\n"
         "DisplayName=Old one\nDefaultValue=d\nEditMask=m\n"
         "[Field:1]\nID=5\nFieldExpr=New\nTableAlias=T\nEditType=0\nFieldType=1\nFieldSize=1\n",
         FirstField, "1|Old|Old one|T|1|d/m", "5|New||T|1|/"},
        {"2.0", "2.01",
         "OperatCount=1\n[Operations]\nLike=is like\n[Operation:Like]\nSQLName=@f like '@1'\n"
         "AppliedTypes=ftString,ftMemo,\n[Operator:1]\nName=Near\nDisplayName=is near\n"
         "SQLName=near(@f)\nAppliedTypes=\nValueIsList=0\n",
         FirstOperator, "Like|is like|@f like '@1'|65538", "Near|is near|near(@f)|0"},
        {"2.6", "2.61", RootText, Root, "A,B,C", "C,A,B"},
        {"2.61", "2.62", RootText, Root, "C,A,B", "C,A,B|first"},
        {"2.91", "2.92", GroupText, Group, "2", "B"},
        {"2.8", "2.9",
         "OperatCount=1\n[Operator:1]\nName=In\nValueIsList=1\nValueType=vtSubQuery\n"
         "ValueKind=vkScalar\n",
         ValueKind, "1", "2"},
        {"3.4", "3.5",
         "OperatCount=1\n[Operator:1]\nName=In\nValueType=vkList\nValueKind=vkScalar\n", ValueKind,
         "1", "0"},
        {"2.99", "3.0", FlagText, Flags, "2|hidden", "1|hidden"},
        {"3.1", "3.2", FlagText, Flags, "1|hidden", "1|results"},
    };
    for (const TCase &Case : Cases) {
        // Reads the same text twice, once under each version line. The expected text is picked by
        // which version is in use.
        for (const char *Version : {Case.Below, Case.At}) {
            SCOPED_TRACE(std::string(Case.At) + " read as " + Version);
            TYDBStructure Target;
            Load(Target, SplitListText(QStringLiteral("[Main]\nVersion=%1\n").arg(Version) +
                                       QString::fromUtf8(Case.Text)));
            // The version read back must equal the number written, for values such as 1.21 and
            // 2.01 as well.
            EXPECT_EQ(Target.Version(), QString(Version).toDouble());
            // Compares pointers, not text. Version is always one of the two pointers from the
            // case, so this tells which of them is in use.
            const bool IsBelow = Version == Case.Below;
            EXPECT_EQ(Case.Observe(Target),
                      QString::fromUtf8(IsBelow ? Case.ExpectedBelow : Case.ExpectedAt));
        }
    }
}

// The sample texts (also the fuzzer's seeds) read, and what they give writes a text that
// reads back to itself.
TEST_F(TModelTextTest, SampleTextsReadAndRewriteStably) {
    // The listed directory is the fixture directory. At least four samples are required, so that
    // an empty directory does not pass silently.
    const QDir Dir(FixturePath(QString()));
    const QStringList Names = Dir.entryList({"*.dbs"});
    ASSERT_GE(Names.size(), 4);
    for (const QString &Name : Names) {
        SCOPED_TRACE(Name.toStdString());
        TYDBStructure Sample;
        // The samples may use older layouts, so the first written text is not compared with the
        // file. Only the second write must equal the first.
        Load(Sample, LoadTextLines(Dir.filePath(Name)));
        const QStringList Text = TextOf(Sample);
        TYDBStructure Copy;
        Load(Copy, Text);
        EXPECT_EQ(TextOf(Copy), Text);
    }
}

TEST_F(TModelTextTest, OldestLayoutBindsFieldsAndLinksByTableName) {
    // The fixture in the oldest layout. Its fields and links name their tables by table name, and
    // the checks show those names bound to the right tables.
    Load(Model, LoadTextLines(FixturePath(QStringLiteral("legacy-1.1.dbs"))));
    EXPECT_EQ(OperatorNames(Model), (QStringList{"Equal", "Like"}));
    ASSERT_EQ(Model.TableCount(), 2);
    // The table gets an alias different from its name, and later references must find it by that
    // alias.
    EXPECT_EQ(Model.Tables()->Items(0)->TableAlias(), "C");
    ASSERT_EQ(Model.LinkCount(), 1);
    EXPECT_EQ(Model.Links(0)->Table2(), Model.Tables()->Items(1));
    const TDSField &Total = *Model.Fields()->Items(1);
    EXPECT_EQ(Total.ID(), 2);
    EXPECT_EQ(Total.DisplayName(), "Order total");
    EXPECT_EQ(Total.Tables()->First(), Model.Tables()->Items(1));
    EXPECT_EQ(Total.FieldType(), ftFloat);
    EXPECT_EQ(OperatorNames(Total), QStringList{"Equal"});
    // Both fields end up in the root group, because this layout has no groups.
    EXPECT_EQ(Model.RootGroup()->Count(), 2);
}

TEST_F(TModelTextTest, VersionDefaultsAndTrailingZeros) {
    TYDBStructure Target;
    // A text without [Main] takes version 1.1 and reads the old [Operations] section.
    Load(Target, Lines("[Operations]\nEqual=is,@f=@1\n"));
    EXPECT_EQ(Target.Version(), 1.1);
    EXPECT_EQ(OperatorNames(Target), QStringList{"Equal"});
    // "3.60" reads as 3.6. Without OperatCount, a 3.6 text holds no operators.
    Load(Target, Lines("[Main]\nVersion=3.60\n"));
    EXPECT_EQ(Target.Version(), 3.6);
    EXPECT_EQ(Target.OperatCount(), 0);
}

// Reading rules

TEST_F(TModelTextTest, TableAndFieldKeysApplyLineByLineWithCase) {
    // The operator keys and the field keys "uir" and "operators" are read here whatever their
    // case, and "TableAlias=t" finds table T. The table's lower-case "alias" line leaves its alias
    // as T.
    Model.LoadFromStrings(Lines("[Main]\nVersion=3.6\nOperatCount=1\nTableCount=2\nFieldCount=2\n"
                                "[Operator:1]\nname=Equal\nAPPLIEDTYPES=ftString,ftMemo,\n"
                                "[Table:1]\nName=T\nalias=ignored\n"
                                "[Table:2]\nName=U\n"
                                "[Field:1]\nTableAlias=t\nKind=yfkVirtual\nFieldExpr=U.x\n"
                                "uir=0\noperators=Equal\nUIC=1\n"
                                "[Field:2]\nFieldExpr=y\nUIC=1\n"));
    ASSERT_EQ(Model.TableCount(), 2);
    EXPECT_EQ(Model.Tables()->Items(0)->TableAlias(), "T");
    EXPECT_EQ(Model.Operators(0)->AppliedTypes, (TAppliedTypes{ftString, ftMemo}));
    const TDSField &Virtual = *Model.Fields()->Items(0);
    EXPECT_EQ(Virtual.FieldKind(), yfkVirtual);
    // The alias line came while the field was a data field; the scan adds U.
    EXPECT_EQ(TableNames(*Virtual.Tables()), (QStringList{"T", "U"}));
    EXPECT_EQ(Virtual.DBFields(), QStringList{"U.x"});
    EXPECT_FALSE(Virtual.UseInResult());
    EXPECT_TRUE(Virtual.UseInConditions());
    EXPECT_FALSE(Virtual.IsAggregate());
    // Without operators a field is not used in conditions; an empty alias means no table.
    const TDSField &Plain = *Model.Fields()->Items(1);
    EXPECT_FALSE(Plain.UseInConditions());
    EXPECT_TRUE(Plain.Tables()->IsEmpty());
}

TEST_F(TModelTextTest, SQLTextLosesBlankLinesAndEndsAtABracketLine) {
    // The blank line and the blanks-only line are dropped. The line " [x] as y" begins with a
    // bracket after blanks and ends the section, so "where 1" is not part of the SQL.
    Model.LoadFromStrings(Lines("[Main]\nVersion=3.6\nFieldCount=1\n[Field:1]\nKind=yfkVirtual\n"
                                "EditType=4\nFieldType=1\nFieldSize=1\n[Field:1.SQL]\nselect a\n"
                                "\n   \n  from t\n [x] as y\nwhere 1\n"));
    const auto &SQL = static_cast<const TDSSQLEditor &>(*Model.Fields()->Items(0)->ValueEditor());
    EXPECT_EQ(SQL.SQL, (QStringList{"select a", "  from t"}));
}

// A line of an SQL text or of the database settings that begins with "[" would end its section
// on reading: the writers refuse such a text, naming the line (and the field), and a file saved
// over is left as it was. Other lines read back as written, from a model or an XML document.
TEST_F(TModelTextTest, LinesThatWouldEndTheirSectionAreRefused) {
    // An opening bracket after leading blanks is refused, just as a bracket in column one is. A
    // bracket later in the line is kept.
    const struct {
        const char *Line;
        bool Refused;
    } Cases[] = {
        {"[Order Details]", true},
        {"[Field:5]", true},
        {"  [x", true},
        {"  from [Order Details] o", false},
    };
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath("kept.dbs");
    SaveTextFile(FileName, QStringLiteral("kept"));
    // Runs both writers against the source. Each must raise with the given message and facts, and
    // the file written before must stay as it was.
    const auto ExpectRefused = [&](TYCustomDBStructure &Source, const QString &Message,
                                   const QStringList &Facts) {
        const std::function<void()> Writers[] = {[&] { TextOf(Source); },
                                                 [&] { Source.SaveToFile(FileName); }};
        for (const auto &Write : Writers) {
            try {
                Write();
                ADD_FAILURE() << "no error";
            } catch (const EYDBStructError &E) {
                EXPECT_EQ(E.Message(), Message);
                EXPECT_EQ(E.Facts(), Facts);
            }
        }
        EXPECT_EQ(LoadTextLines(FileName), QStringList{QStringLiteral("kept")});
    };
    // A virtual field whose display name and ID appear in the facts as "Kind (ID 4)".
    TDSField *Field = AddVirtualField(QStringLiteral("1"));
    Field->SetDisplayName(QStringLiteral("Kind"));
    Field->SetID(4);
    Field->SetEditType(etSQL);
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Line);
        // A blank line is not written: the reader would skip it.
        const QStringList SQL{QStringLiteral("select a"), QString::fromUtf8(Case.Line),
                              QStringLiteral(" "), QStringLiteral("where 1")};
        static_cast<TDSSQLEditor &>(*Field->ValueEditor()).SQL = SQL;
        TYDBStructure FromXml;
        // The same field built from an XML document, so that a model read from XML is held to the
        // same writer rules.
        LoadDMFromXml(FromXml, SplitListText("<M><ENTITIES><F ID='4' KIND='Virtual' EXPR='1' "
                                             "CAPTION='Kind' SIZE='0' UIC='0' UIR='1'><EDITORS>"
                                             "<DEFAULT TYPE='SQLLIST'><SQL>" +
                                             SQL.join(u'\n') +
                                             "</SQL></DEFAULT></EDITORS></F></ENTITIES></M>"));
        for (TYCustomDBStructure *Source : {static_cast<TYCustomDBStructure *>(&Model),
                                            static_cast<TYCustomDBStructure *>(&FromXml)}) {
            if (Case.Refused) {
                ExpectRefused(*Source,
                              "The SQL line \"" + SQL[1] +
                                  "\" begins with \"[\", which would end its section",
                              {QStringLiteral("Field: Kind (ID 4)")});
                continue;
            }
            const QStringList First = TextOf(*Source);
            TYDBStructure Copy;
            Load(Copy, First);
            EXPECT_EQ(static_cast<TDSSQLEditor &>(*Copy.FieldByID(4)->ValueEditor()).SQL,
                      (QStringList{SQL[0], SQL[1], SQL[3]}));
            EXPECT_EQ(TextOf(Copy), First);
        }
    }
    static_cast<TDSSQLEditor &>(*Field->ValueEditor()).SQL.clear();
    // A settings line that starts with a blank and then "[" is refused too. That error carries no
    // facts.
    Settings.Settings << QStringLiteral(" [Hosts]=a");
    ExpectRefused(Model,
                  QStringLiteral("The database settings line \" [Hosts]=a\" begins with \"[\", "
                                 "which would end its section"),
                  {});
}

// Out-of-range enumerations read as their defaults.
TEST_F(TModelTextTest, UnknownEnumerationsReadAsDefaults) {
    // Unknown names and out-of-range numbers of every enumeration this text uses. Unknown entries
    // in a set are dropped, and the known ftMemo remains.
    Model.LoadFromStrings(Lines("[Main]\nVersion=3.6\nOperatCount=1\nFieldCount=1\nCondCount=1\n"
                                "[Operator:1]\nName=X\nExprType=ftNope\nValueKind=vkNope\n"
                                "AppliedTypes=ftNope,ftMemo,\n"
                                "[Field:1]\nKind=yfkNope\nEditType=9\nFieldType=77\nFieldSize=1\n"
                                "[Cond:1]\nDF=a @ b @\nValues=ftNope:vkNope,ftMemo:vkList\n"));
    const TDSOperator &Op = *Model.Operators(0);
    EXPECT_EQ(Op.ExprType(), ftUnknown);
    EXPECT_EQ(Op.ValueKind(), vkScalar);
    EXPECT_EQ(Op.AppliedTypes, TAppliedTypes{ftMemo});
    const TDSField &Field = *Model.Fields()->Items(0);
    EXPECT_EQ(Field.FieldKind(), yfkData);
    EXPECT_EQ(Field.EditType(), etAuto);
    EXPECT_EQ(Field.FieldType(), ftUnknown);
    const TDSValueList &Values = *Model.Conditions()->Items(0)->Values();
    EXPECT_EQ(Values.Items(0)->DataType(), ftUnknown);
    EXPECT_EQ(Values.Items(0)->DataKind(), vkScalar);
    EXPECT_EQ(Values.Items(1)->DataType(), ftMemo);
    EXPECT_EQ(Values.Items(1)->DataKind(), vkList);
}

// A condition without an ID takes none that a later condition names, so the text written
// reads back.
TEST_F(TModelTextTest, ConditionsWithoutAnIDTakeOneNoOtherConditionNames) {
    // The first condition has no ID. Later conditions name 1 and 4, so it gets 5 and not 1, and
    // the written text keeps the three IDs apart.
    Model.LoadFromStrings(Lines("[Main]\nVersion=3.6\nCondCount=3\n[Cond:1]\nDF=a\n"
                                "[Cond:2]\nID=1\nDF=b\n[Cond:3]\nID=4\nDF=c\n"));
    const TDSConditionList &Conditions = *Model.Conditions();
    ASSERT_EQ(Conditions.Count(), 3);
    EXPECT_EQ(Conditions.Items(0)->ID(), 5);
    EXPECT_EQ(Conditions.Items(1)->ID(), 1);
    QStringList Written;
    Model.SaveToStrings(Written);
    TYDBStructure Again;
    Again.LoadFromStrings(Written);
    EXPECT_EQ(Again.ConditionByID(5)->DisplayFormat(), "a");
}

// A field without an ID takes one after the largest read: groups name their members by ID, and
// fields of ID 0 would change places in them on the next load.
TEST_F(TModelTextTest, FieldsWithoutAnIDTakeOneAfterTheLargest) {
    // Two fields without an ID and one with ID 5. The two get 6 and 7 in their order, one after
    // the largest ID read.
    Model.LoadFromStrings(Lines("[Main]\nVersion=3.6\nFieldCount=3\n[Field:1]\nFieldExpr=a\n"
                                "[Field:2]\nFieldExpr=b\n[Field:3]\nID=5\nFieldExpr=c\n"));
    std::vector<std::int32_t> IDs;
    for (const TDSField *Field : *Model.Fields())
        IDs.push_back(Field->ID());
    EXPECT_EQ(IDs, (std::vector<std::int32_t>{6, 7, 5}));
    const QStringList Text = TextOf(Model);
    // The root group is written as a list of IDs in field order, so any change of ID would show in
    // this line.
    EXPECT_EQ(Text.mid(Text.indexOf("[RootGroup]") + 1, 1), QStringList{"Fields=6,7,5"});
    TYDBStructure Copy;
    Load(Copy, Text);
    EXPECT_EQ(TextOf(Copy), Text);
    // None is left after the largest there is.
    for (const char *Last : {"[Field:3]\nID=2147483647\n", "[Cond:1]\nID=2147483647\n[Cond:2]\n"})
        ExpectModelError(
            [&] {
                Copy.LoadFromStrings(
                    Lines((std::string("[Main]\nVersion=3.6\nFieldCount=3\n"
                                       "CondCount=2\n[Field:1]\n[Field:2]\nID=1\n") +
                           Last)
                              .c_str()));
            },
            0, "No free identifier is left");
}

// Writing rules

TEST_F(TModelTextTest, LineBreaksInValuesBecomeBlanks) {
    TDSTable *Table = AddTable(QStringLiteral("T"));
    // CR LF, LF and CR each become a single blank, so this value turns into "two lines and more".
    Table->SetDisplayName(QStringLiteral("two\r\nlines\nand\rmore"));
    TDSField *Field = AddField(QStringLiteral("F"), Table);
    Field->SetEditType(etSQL);
    // In an SQL line, a line break splits the text into two written lines instead of becoming a
    // blank.
    static_cast<TDSSQLEditor *>(Field->ValueEditor())->SQL = QStringList{"select 1\nfrom t"};
    const QStringList Text = TextOf(Model);
    EXPECT_TRUE(Text.contains("DisplayName=two lines and more"));
    EXPECT_EQ(Text.mid(Text.indexOf("[Field:1.SQL]") + 1, 2), (QStringList{"select 1", "from t"}));
    Load(Model, Text);
    EXPECT_EQ(Model.Tables()->Items(0)->DisplayName(), "two lines and more");
}

// A model may hold two tables of one alias, but its text names tables by alias: the load
// refuses it instead of binding the second table's links and fields to the first.
TEST_F(TModelTextTest, DataFieldWithoutTableRoundTripsAndDuplicateAliasesAreRefused) {
    TDSTable *A = AddTable(QStringLiteral("A"));
    TDSTable *B = AddTable(QStringLiteral("B"));
    // A link from B to A and a self-link of A. Each is written once, under its first table, while
    // both tables' Links lines name A.
    AddLink(B, A);
    AddLink(A, A);
    // A data field with no table at all. It is written with an empty TableAlias and reads back
    // with no table.
    auto *Loose = new TDSField(&Model);
    Loose->SetFieldExpr(QStringLiteral("Loose"));
    Model.AddFieldRef(Loose);
    Loose->AddAppliedOperators();
    Model.RootGroup()->Add(Loose);
    const QStringList Text = TextOf(Model);
    EXPECT_TRUE(Text.contains("TableAlias="));
    // Each link once, under its own first table.
    EXPECT_EQ(Text.filter("[Link:").size(), 2);
    EXPECT_EQ(Text.filter("Links=A").size(), 2);
    TYDBStructure Copy;
    Load(Copy, Text);
    EXPECT_EQ(Copy.LinkCount(), 2);
    EXPECT_TRUE(Copy.Fields()->Items(0)->Tables()->IsEmpty());
    EXPECT_EQ(TextOf(Copy), Text);

    // Gives both tables the alias A. Loading that text into the copy must fail and leave the
    // copy's text as it was.
    B->SetTableAlias(QStringLiteral("A"));
    EXPECT_THROW(Copy.LoadFromStrings(TextOf(Model)), EYDBStructError);
    EXPECT_EQ(TextOf(Copy), Text);
}

// Database settings

TEST_F(TModelTextTest, DatabaseSettingsFollowStoreDBInfo) {
    // With StoreDBInfo on, the settings section is handed to LoadInfo and written back.
    const QStringList WithSettings = Lines("[Main]\nVersion=3.6\n\n[DBSpecInfo]\nDriver=QPSQL\n");
    Model.LoadFromStrings(WithSettings);
    EXPECT_EQ(Settings.Loaded, QStringList{"Driver=QPSQL"});
    EXPECT_EQ(SpecInfoLines(Model), QStringList{"Driver=QPSQL"});

    TDMOptions Off;
    // With StoreDBInfo off, the load does not call LoadInfo, and the writer leaves the settings
    // section out.
    Off.SetStoreDBInfo(false);
    Model.SetDMOptions(Off);
    Settings.Loaded.clear();
    Model.LoadFromStrings(WithSettings);
    EXPECT_TRUE(Settings.Loaded.isEmpty());
    EXPECT_EQ(SpecInfoLines(Model), QStringList());
}

// A model text never holds a password: it is written empty, and reading such a text back keeps
// the password the database information holds, while a fresh one gets none.
TEST_F(TModelTextTest, PasswordsAreWrittenEmptyAndKeptOnReadingBack) {
    // The key matches whatever its case. PasswordHint only starts with the word and keeps its
    // value.
    Settings.Settings = QStringList{"Driver=QPSQL", "pAsSwOrD=s3cret", "PasswordHint=kept"};
    const QStringList Text = TextOf(Model);
    EXPECT_EQ(SpecInfoLines(Model),
              (QStringList{"Driver=QPSQL", "pAsSwOrD=", "PasswordHint=kept"}));
    // Reading the model's own text back hands over the held password, because the emptied line
    // matches the held one.
    Model.LoadFromStrings(Text);
    EXPECT_EQ(Settings.Loaded,
              (QStringList{"Driver=QPSQL", "pAsSwOrD=s3cret", "PasswordHint=kept"}));

    TYDBStructure Copy;
    TSettingsDBInfo CopyInfo;
    Copy.SetDatabaseInfo(&CopyInfo);
    // A fresh database information has no password to keep, so it gets the emptied line.
    Load(Copy, Text);
    EXPECT_EQ(CopyInfo.Loaded, (QStringList{"Driver=QPSQL", "pAsSwOrD=", "PasswordHint=kept"}));
    // Settings kept without a database information are written without it too.
    TYDBStructure Loose;
    Load(Loose, Lines("[Main]\nVersion=3.6\n\n[DBSpecInfo]\nPassword=s3cret\n"));
    EXPECT_EQ(SpecInfoLines(Loose), QStringList{"Password="});
}

// Secrets under other names are written empty as a password is, and read back the same way.
TEST_F(TModelTextTest, SecretsByOtherNamesAreWrittenEmptyAndKeptOnReadingBack) {
    // Keys that end in a password word, and password parts inside connection strings, are emptied.
    // "Passwords" and "PasswordHint" are not password keys and are kept. Values in braces or
    // quotes are emptied whole, including a doubled closing character, a ";" inside, and a brace
    // that is never closed.
    const struct {
        const char *Held;
        const char *Written;
    } Cases[] = {
        {"PWD=s3cret", "PWD="},
        {"pwd=s3cret", "pwd="},
        {"DBPassword=s3cret", "DBPassword="},
        {"proxy_PASSWORD=s3cret", "proxy_PASSWORD="},
        {"ConnectionString=Server=h;UID=me;PWD=s3cret", "ConnectionString=Server=h;UID=me;PWD="},
        {"Params=password=s3cret;Host=h", "Params=password=;Host=h"},
        {"Params=Host=h;Passwords=kept", "Params=Host=h;Passwords=kept"},
        // An enclosed value goes whole, a doubled closing character and ";" inside it too.
        {"ConnectionString=Server=h;PWD={p;w};UID=me", "ConnectionString=Server=h;PWD=;UID=me"},
        {"Params=PWD= {a}};b};Host=h", "Params=PWD=;Host=h"},
        {"Params=Password='a;''b';Host=h", "Params=Password=;Host=h"},
        {"Params=Host={x;y};Password=\"a;b\"", "Params=Host={x;y};Password="},
        {"Params=Host=h;PWD={p;w", "Params=Host=h;PWD="},
        {"PasswordHint=kept", "PasswordHint=kept"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Held);
        Settings.Settings = QStringList{QString::fromUtf8(Case.Held)};
        const QStringList Text = TextOf(Model);
        EXPECT_EQ(SpecInfoLines(Model), QStringList{QString::fromUtf8(Case.Written)});
        Model.LoadFromStrings(Text);
        // The written line differs from the held one only in its secret, so the held line is
        // handed over.
        EXPECT_EQ(Settings.Loaded, QStringList{QString::fromUtf8(Case.Held)});
    }
    // A connection string that differs in more than its secret does not take the one held.
    Settings.Settings = QStringList{QStringLiteral("Params=Host=h;PWD=s3cret")};
    Model.LoadFromStrings(Lines("[Main]\nVersion=3.6\n\n[DBSpecInfo]\nParams=Host=g;PWD=\n"));
    EXPECT_EQ(Settings.Loaded, QStringList{QStringLiteral("Params=Host=g;PWD=")});
}

TEST_F(TModelTextTest, SettingsWithoutDatabaseInfoAreKeptWrittenAndHandedOver) {
    const QStringList Text = Lines("[Main]\nVersion=3.6\n\n[DBSpecInfo]\nDriver=QPSQL\n");
    // This model has no database information, so it keeps the read settings itself and writes
    // them.
    TYDBStructure Target;
    Load(Target, Text);
    EXPECT_EQ(SpecInfoLines(Target), QStringList{"Driver=QPSQL"});
    Settings.FailLoad = true;
    // Attaching a database information hands the kept lines to LoadInfo. Here LoadInfo fails, and
    // Loaded still shows the lines that were offered.
    Target.SetDatabaseInfo(&Settings);
    EXPECT_EQ(Settings.Loaded, QStringList{"Driver=QPSQL"});
    // The failing component's settings were dropped; it writes its own now.
    EXPECT_EQ(SpecInfoLines(Target), Settings.Settings);
}

// The text in other forms

TEST_F(TModelTextTest, StructStringSplitsCommaTextOrLines) {
    // The same text given as comma-separated items and as CR LF lines. Both set the version.
    Model.SetStructString(QStringLiteral("[Main],Version=2.5"));
    EXPECT_EQ(Model.Version(), 2.5);
    Model.SetStructString(QStringLiteral("[Main]\r\nVersion=3.5\r\n"));
    EXPECT_EQ(Model.Version(), 3.5);
    // StructString is the written list joined by ListText.
    EXPECT_EQ(Model.StructString(), ListText(TextOf(Model)));
}

TEST_F(TModelTextTest, EightBitTextIsUtf8WithLineBreaks) {
    AddTable(QStringLiteral("Straße"));
    // The returned buffer belongs to the caller. It is copied into Bytes and then freed with
    // DisposeAnsiText.
    char *Text = Model.GetStructureAsText();
    const QByteArray Bytes(Text);
    DisposeAnsiText(Text);
    EXPECT_TRUE(Bytes.startsWith("[Main]\r\nVersion=3.6\r\n"));
    // The literal is split so that the hex escape stops after \x9f. Without the split, the
    // following "e" would be read as part of the escape.
    EXPECT_TRUE(Bytes.contains("Name=Stra\xc3\x9f"
                               "e\r\n"));
    TYDBStructure Copy;
    Copy.SetStructureAsText(Bytes.constData());
    EXPECT_EQ(Copy.Tables()->Items(0)->TableName(), "Straße");
    // No text is no model.
    EXPECT_THROW(Copy.SetStructureAsText(nullptr), EYDBStructError);
    EXPECT_EQ(Copy.TableCount(), 1);
}

TEST_F(TModelTextTest, FilesAreUtf8WithoutMarkAndReadInAnyEncoding) {
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("model.dbs");
    AddTable(QStringLiteral("Café"));
    Model.SaveToFile(Name);
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Saved = File.readAll();
    File.close();
    // The file starts directly with "[Main]", so no byte-order mark is written.
    EXPECT_TRUE(Saved.startsWith("[Main]\r\n"));
    EXPECT_EQ(DecodeText(Saved), Model.StructString());

    const QString Text = QStringLiteral("[Main]\r\nVersion=3.6\r\nTableCount=1\r\n[Table:1]\r\n"
                                        "Name=Café\r\n");
    // The same text as UTF-8 with a byte-order mark, UTF-8 without one, Latin-1, and UTF-16 after
    // an FF FE mark. Each must read "Café" correctly.
    const QByteArray Encoded[] = {
        "\xEF\xBB\xBF" + Text.toUtf8(), Text.toUtf8(), Text.toLatin1(),
        QByteArray("\xFF\xFE") +
            QByteArray(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2)};
    for (const QByteArray &Bytes : Encoded) {
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Bytes);
        File.close();
        TYDBStructure Copy;
        Copy.LoadFromFile(Name);
        EXPECT_EQ(Copy.Tables()->Items(0)->TableName(), "Café");
    }
}

TEST_F(TModelTextTest, AssignToCopiesIntoModelsOnly) {
    BuildFullModel();
    TYDBStructure Copy;
    TSettingsDBInfo CopyInfo;
    Copy.SetDatabaseInfo(&CopyInfo);
    // Copying into another model gives the same written text, including the settings handed to the
    // copy's own database information.
    Model.AssignTo(&Copy);
    EXPECT_EQ(TextOf(Copy), TextOf(Model));
    try {
        // The target is a database information, not a model, so the copy raises a conversion error
        // that names both classes.
        Model.AssignTo(&Settings);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &E) {
        EXPECT_EQ(E.Message(), "Cannot assign a TYDBStructure to a TYDBInfo");
    }
}

// The component stream

TEST_F(TModelTextTest, StructRoundTripsThroughTheComponentStream) {
    BuildFullModel();
    Model.SetName(QStringLiteral("Model1"));
    // The model's text is written as the Struct property of the component stream.
    const QString Stream = WriteComponentText(Model);
    EXPECT_TRUE(Stream.contains("  Struct = (\n"));
    TYDBStructure Copy;
    TSettingsDBInfo CopyInfo;
    Copy.SetDatabaseInfo(&CopyInfo);
    // Reading the stream loads the stored text into the copy.
    ReadComponentText(Copy, Stream);
    EXPECT_EQ(TextOf(Copy), TextOf(Model));
    // Loaded once: the stored text does not come back over later changes.
    Copy.ClearStructure();
    Copy.LoadStoredStructure();
    EXPECT_EQ(Copy.TableCount(), 0);

    // With StoreStruct off, the stream has no Struct property.
    Model.SetStoreStruct(false);
    EXPECT_FALSE(WriteComponentText(Model).contains("  Struct = ("));
}

TEST_F(TModelTextTest, StoredStructureLoadsOnlyWhenKeptAndNotLoadedBefore) {
    BuildFullModel();
    Model.SetName(QStringLiteral("Model1"));
    QString Stream = WriteComponentText(Model);
    // Sets StoreStruct to False inside the stream, just before its closing "end".
    Stream.insert(Stream.indexOf("end\n"), "  StoreStruct = False\n");

    TYDBStructure Copy;
    ReadComponentText(Copy, Stream);
    // With StoreStruct False, reading the stream loads nothing. The checks below show the text was
    // still kept.
    EXPECT_EQ(Copy.TableCount(), 0);
    Copy.SetStoreStruct(true);
    // Once StoreStruct is on, the kept text loads, giving the full model's three tables.
    Copy.LoadStoredStructure();
    EXPECT_EQ(Copy.TableCount(), 3);

    // A model that read no text keeps what it holds.
    TYDBStructure Built;
    // This model was built in code and never read a stream, so LoadStoredStructure leaves its
    // table alone.
    Built.AddTable(QStringLiteral("T"), QString());
    Built.LoadStoredStructure();
    EXPECT_EQ(Built.TableCount(), 1);
}

} // namespace

// A model made from a database reads back as it was written: a BLOB column, which has no
// operators, is written as not used in conditions, and a second save is the first byte for byte.
TEST(ModelFromDatabaseText, SaveLoadSaveGivesTheSameBytes) {
    QTemporaryDir Dir;
    const QString Database = Dir.filePath("shop.db");
    // Four columns. PHOTO, the third, is a BLOB and gets no operators.
    CreateDatabase(Database, {"CREATE TABLE Items (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), "
                              "PHOTO BLOB, PRICE NUMERIC(10,2))"});
    TSqliteDBInfo Info;
    TYDBStructure Model;
    Model.SetDatabaseInfo(&Info);
    // The database information is attached before it is opened, and the model is read from it only
    // after opening.
    Info.Open(Database);
    Model.RetriveDataModelInfo();
    ASSERT_EQ(Model.Fields()->Count(), 4);
    // PHOTO is the third column, so it is field 2.
    const TDSField &Photo = *Model.Fields()->Items(2);
    ASSERT_EQ(Photo.FieldType(), ftBlob);
    ASSERT_EQ(Photo.OperatCount(), 0);

    const QString FileName = Dir.filePath("shop.dbs");
    Model.SaveToFile(FileName);
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray First = File.readAll();
    File.close();
    TYDBStructure Copy;
    // The copy uses the same database information, so the settings section it writes matches the
    // first save.
    Copy.SetDatabaseInfo(&Info);
    Copy.LoadFromFile(FileName);
    EXPECT_FALSE(Copy.Fields()->Items(2)->UseInConditions());
    // The second save overwrites the same file, and its bytes must equal the first save's.
    Copy.SaveToFile(FileName);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), First);
}
