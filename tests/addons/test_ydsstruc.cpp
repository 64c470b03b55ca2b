/*
 * Tests TYDatasetStructure, which builds a query model from the fields of an open dataset. The
 * model has one table, fields numbered by their dataset position, operators whose SQL follows the
 * filter syntax, and list editors for lookup fields. Further tests cover its errors, its rebuild
 * and loading rules, and its streamed properties. TContainsFilter then runs a whole condition
 * through TYQueryPanel and TYFilterProvider. This checks that the filter text the model produces
 * is accepted by both a memory dataset and an SQLite query dataset.
 */
#include "addons/YFltprov.h"
#include "addons/ydsstruc.h"
#include "platform/componentstream.h"
#include "querybuilder/yquerpnl.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

using namespace zv;

namespace {

// A dataset of every kind of field the model meets, and a lookup dataset of countries.
struct TPeople {
    // Held by pointer so a test can free the lookup dataset while the lookup field and its editor
    // still refer to it.
    std::unique_ptr<TMemDataSet> Countries = std::make_unique<TMemDataSet>();
    TMemDataSet People;

    TPeople() {
        Countries->AddField(QStringLiteral("Code"), ftString, 2);
        Countries->AddField(QStringLiteral("Name"), ftString, 40);
        Countries->AppendRecord({QStringLiteral("FR"), QStringLiteral("France")});
        Countries->AppendRecord({QStringLiteral("IT"), QStringLiteral("Italy")});
        Countries->Open();

        // Positions 1 to 8: A, hidden B, C labelled "Sea", calculated Calc, First Name, blob Pic,
        // CountryCode, and the lookup field Country.
        People.AddField(QStringLiteral("A"), ftInteger);
        People.AddField(QStringLiteral("B"), ftString, 10).SetVisible(false);
        People.AddField(QStringLiteral("C"), ftString, 20).SetDisplayLabel(QStringLiteral("Sea"));
        People.AddField(QStringLiteral("Calc"), ftString, 10, fkCalculated);
        People.AddField(QStringLiteral("First Name"), ftString, 30);
        People.AddField(QStringLiteral("Pic"), ftBlob);
        People.AddField(QStringLiteral("CountryCode"), ftString, 2);
        // Country shows Countries.Name for the record whose Code equals CountryCode.
        TField &Country = People.AddField(QStringLiteral("Country"), ftString, 40, fkLookup);
        Country.SetLookupDataSet(Countries.get());
        Country.SetKeyFields(QStringLiteral("CountryCode"));
        Country.SetLookupKeyFields(QStringLiteral("Code"));
        Country.SetLookupResultField(QStringLiteral("Name"));
        // Values fill A to CountryCode, with Calc and Pic left empty; of the names, Marc and Clara
        // contain "ar" and Ines does not.
        People.AppendRecord({1, "b", "c", {}, QStringLiteral("Marc"), {}, QStringLiteral("FR")});
        People.AppendRecord({2, "b", "c", {}, QStringLiteral("Clara"), {}, QStringLiteral("IT")});
        People.AppendRecord({3, "b", "c", {}, QStringLiteral("Ines"), {}, QStringLiteral("FR")});
        People.Open();
    }
};

class DatasetStructure : public ::testing::Test {
protected:
    void SetUp() override {
        Model.SetDataSet(&Data.People);
        // Changes counts every OnChange notice the model sends.
        Model.SetOnChange([this](TObject *) { ++Changes; });
    }

    QList<int> FieldIDs() const {
        QList<int> IDs;
        for (int i = 0; i < Model.Fields()->Count(); ++i)
            IDs << Model.Fields()->Items(i)->ID();
        return IDs;
    }
    // Finds a model field by ID and records a test failure if there is none.
    TDSField &Field(std::int32_t ID) const {
        TDSField *F = Model.FieldByID(ID);
        EXPECT_NE(F, nullptr) << ID;
        return *F;
    }

    TPeople Data;
    TYDatasetStructure Model;
    int Changes = 0;
};

TEST_F(DatasetStructure, CreatedInactiveWithoutStoredText) {
    EXPECT_FALSE(Model.Active());
    EXPECT_EQ(Model.DataSetName(), QStringLiteral("Dataset"));
    EXPECT_EQ(Model.FilterSyntax(), fsStandard);
    EXPECT_FALSE(Model.StoreStruct());
    EXPECT_EQ(Model.TableCount(), 0);
    EXPECT_EQ(Model.ClassName(), QStringLiteral("TYDatasetStructure"));
}

TEST_F(DatasetStructure, FieldsKeepTheDatasetPositions) {
    Model.SetDataSetName(QStringLiteral("People"));
    Model.SetActive(true);
    // One activation sends exactly one change notice.
    EXPECT_EQ(Changes, 1);
    // IDs are the 1-based dataset positions: hidden B (2) and calculated Calc (4) are left out.
    EXPECT_EQ(FieldIDs(), (QList<int>{1, 3, 5, 6, 7, 8}));
    ASSERT_EQ(Model.TableCount(), 1);
    const TDSTable *Table = Model.Tables()->Items(0);
    EXPECT_EQ(Table->TableName(), QStringLiteral("People"));
    EXPECT_EQ(Table->DisplayName(), QStringLiteral("People"));
    // The table takes its name from DataSetName and the fixed alias "DS".
    EXPECT_EQ(Table->TableAlias(), QStringLiteral("DS"));
    EXPECT_EQ(Model.DefaultMainTable(), Table);
    // The root group holds one entry for each of the six fields.
    EXPECT_EQ(Model.RootGroup()->Count(), 6);
    EXPECT_EQ(Field(3).FieldName(), QStringLiteral("C"));
    EXPECT_EQ(Field(3).DisplayName(), QStringLiteral("Sea"));
    EXPECT_EQ(Field(3).FieldType(), ftString);
    EXPECT_EQ(Field(3).FieldSize(), 20);
    EXPECT_EQ(Field(3).Tables()->Items(0), Table);
    EXPECT_EQ(Field(3).FieldKind(), yfkData);
    EXPECT_EQ(Field(3).EditType(), etAuto);
    EXPECT_GT(Field(3).OperatCount(), 0);
}

TEST_F(DatasetStructure, BlankNamesAreQuotedAndBlobsStayOutOfResults) {
    Model.SetActive(true);
    // A name with a blank is quoted, and its filter expression is wrapped in double quotes.
    EXPECT_TRUE(Field(5).Quoted());
    EXPECT_FALSE(Field(3).Quoted());
    EXPECT_EQ(Field(5).FilterSQLExpr(), QStringLiteral("\"First Name\""));
    // The blob Pic can be used in conditions but not in results.
    EXPECT_FALSE(Field(6).UseInResult());
    EXPECT_TRUE(Field(6).UseInConditions());
    EXPECT_TRUE(Field(5).UseInResult());

    // A lookup field writes its key field's name into the filter: that name decides.
    TMemDataSet Places;
    Places.AddField(QStringLiteral("Country Code"), ftString, 2);
    TField &Land = Places.AddField(QStringLiteral("Land"), ftString, 40, fkLookup);
    Land.SetLookupDataSet(Data.Countries.get());
    Land.SetKeyFields(QStringLiteral("Country Code"));
    Land.SetLookupKeyFields(QStringLiteral("Code"));
    Land.SetLookupResultField(QStringLiteral("Name"));
    Places.AppendRecord({QStringLiteral("FR")});
    Places.Open();
    TYDatasetStructure Keyed;
    Keyed.SetDataSet(&Places);
    Keyed.SetActive(true);
    // ID 2 is Land's position, but the field carries the name of its key field, which has a blank.
    const TDSField *ByKey = Keyed.FieldByID(2);
    ASSERT_NE(ByKey, nullptr);
    EXPECT_TRUE(ByKey->Quoted());
    EXPECT_EQ(ByKey->FilterSQLExpr(), QStringLiteral("\"Country Code\""));
    // The dataset accepts the quoted name in its own filter and keeps the one matching record.
    Places.SetFilter(ByKey->FilterSQLExpr() + QStringLiteral(" = 'FR'"));
    Places.SetFiltered(true);
    EXPECT_EQ(Places.RecordCount(), 1);
}

TEST_F(DatasetStructure, LookupFieldOffersTheLookupValues) {
    Model.SetActive(true);
    // The lookup field is offered under its key field's name, type and size, with the lookup
    // field's label as its display name.
    const TDSField &Lookup = Field(8);
    EXPECT_EQ(Lookup.FieldName(), QStringLiteral("CountryCode"));
    EXPECT_EQ(Lookup.DisplayName(), QStringLiteral("Country"));
    EXPECT_EQ(Lookup.FieldType(), ftString);
    EXPECT_EQ(Lookup.FieldSize(), 2);
    EXPECT_EQ(Lookup.EditType(), etList);
    auto *Editor = dynamic_cast<TDSLookupFieldEditor *>(Lookup.ValueEditor());
    ASSERT_NE(Editor, nullptr);
    // Countries is moved off its first record so the test can check that Refresh puts it back.
    Data.Countries->First();
    Data.Countries->Next();
    Editor->Refresh();
    // Values come from the lookup key field and Items from the result field, in record order.
    EXPECT_EQ(Editor->Values, (QStringList{QStringLiteral("FR"), QStringLiteral("IT")}));
    EXPECT_EQ(Editor->Items, (QStringList{QStringLiteral("France"), QStringLiteral("Italy")}));
    EXPECT_EQ(Data.Countries->Bookmark(), 1);
    // The clone reads the same lookup dataset on its own.
    const std::unique_ptr<TDSValueEditor> Copy = Editor->Clone();
    Copy->Refresh();
    EXPECT_EQ(dynamic_cast<TDSLookupFieldEditor &>(*Copy).Items.size(), 2);
}

TEST_F(DatasetStructure, LookupEditorPutsThePositionBackWhenReadingFails) {
    Data.People.Close();
    // Points the result field at a name Countries lacks, so reading it in Refresh fails.
    Data.People.FieldByName(QStringLiteral("Country"))
        .SetLookupResultField(QStringLiteral("Missing"));
    Data.People.Open();
    Model.SetActive(true);
    TDSValueEditor *Editor = Field(8).ValueEditor();
    Data.Countries->First();
    Data.Countries->Next();
    EXPECT_THROW(Editor->Refresh(), EDatabaseError);
    // The position is restored even though Refresh raised.
    EXPECT_EQ(Data.Countries->Bookmark(), 1);
}

TEST_F(DatasetStructure, LookupEditorOfAFreedDatasetIsEmpty) {
    Model.SetActive(true);
    auto &Editor = dynamic_cast<TDSLookupFieldEditor &>(*Field(8).ValueEditor());
    Editor.Refresh();
    EXPECT_EQ(Editor.Items.size(), 2);
    // After the lookup dataset is freed, Refresh gives empty lists without raising.
    Data.Countries.reset();
    Editor.Refresh();
    EXPECT_TRUE(Editor.Items.isEmpty());
    EXPECT_TRUE(Editor.Values.isEmpty());
}

TEST_F(DatasetStructure, OperatorsFollowTheFilterSyntax) {
    struct TRow {
        const char *Name, *Standard, *SQLLike;
    };
    // "@f" stands for the field and "@1"/"@2" for the values; Standard syntax matches with "=" or
    // "<>" and "*", SQLLike with LIKE and "%", and Between is written differently in each.
    const TRow Rows[] = {
        {"Equal", "@f = '@1' ESCAPE '\\'", "@f = '@1' ESCAPE '\\'"},
        {"NotEqual", "@f <> '@1' ESCAPE '\\'", "@f <> '@1' ESCAPE '\\'"},
        {"StartsWith", "@f = '@1*' ESCAPE '\\'", "@f LIKE '@1%' ESCAPE '\\'"},
        {"NotStartsWith", "@f <> '@1*' ESCAPE '\\'", "@f NOT LIKE '@1%' ESCAPE '\\'"},
        {"Contains", "@f = '*@1*' ESCAPE '\\'", "@f LIKE '%@1%' ESCAPE '\\'"},
        {"NotContains", "@f <> '*@1*' ESCAPE '\\'", "@f NOT LIKE '%@1%' ESCAPE '\\'"},
        {"Between", "@f >= '@1' and @f <= '@2'", "@f BETWEEN '@1' and '@2'"},
    };
    const auto Check = [&](TFilterSyntax Syntax, bool StartsPresent) {
        for (const TRow &Row : Rows) {
            const TDSOperator *Op = Model.OperatorByName(QLatin1String(Row.Name));
            // The two StartsWith operators exist only while xoStartsWith is among the extra
            // operators.
            if (QByteArray(Row.Name).contains("StartsWith") && !StartsPresent) {
                EXPECT_EQ(Op, nullptr) << Row.Name;
                continue;
            }
            // An ASSERT inside the lambda returns from the lambda only, not from the test.
            ASSERT_NE(Op, nullptr) << Row.Name;
            EXPECT_EQ(Op->SQLExpr(),
                      QLatin1String(Syntax == fsStandard ? Row.Standard : Row.SQLLike))
                << Row.Name;
        }
    };
    Model.SetActive(true);
    Check(fsStandard, true);
    // Changing the syntax or the extra operators on an active model rewrites its operators in
    // place.
    Model.SetFilterSyntax(fsSQLLike);
    Check(fsSQLLike, true);
    Model.SetExOperators({xoInList, xoBetween, xoContains});
    Check(fsSQLLike, false);
    Model.SetFilterSyntax(fsStandard);
    Check(fsStandard, false);
    Model.SetExOperators({xoInList, xoBetween, xoContains, xoStartsWith});
    Check(fsStandard, true);
}

TEST_F(DatasetStructure, MissingOrClosedDatasetRaisesAndStaysInactive) {
    TYDatasetStructure Empty;
    try {
        Empty.SetActive(true);
        FAIL();
    } catch (const EYDatasetStructureError &E) {
        // Code 1 means there is no dataset, and the model stays inactive.
        EXPECT_EQ(E.ErrorCode(), 1);
        EXPECT_EQ(E.Message(), QStringLiteral("DataSet is not specified"));
    }
    EXPECT_FALSE(Empty.Active());

    Model.SetActive(true);
    Data.People.Close();
    try {
        // Reloading from a closed dataset raises code 2 and also leaves the model inactive and
        // empty.
        Model.ReloadStructure();
        FAIL();
    } catch (const EYDatasetStructureError &E) {
        EXPECT_EQ(E.ErrorCode(), 2);
        EXPECT_EQ(E.Message(), QStringLiteral("DataSet is not opened"));
    }
    EXPECT_FALSE(Model.Active());
    EXPECT_EQ(Model.TableCount(), 0);
    EXPECT_EQ(Model.Fields()->Count(), 0);
}

TEST_F(DatasetStructure, UnresolvableLookupKeyLeavesTheModelEmpty) {
    Data.People.Close();
    // A lookup field with two key fields cannot be turned into one model field; activation raises,
    // leaves nothing built and sends no change notice.
    Data.People.FieldByName(QStringLiteral("Country")).SetKeyFields(QStringLiteral("A;B"));
    Data.People.Open();
    EXPECT_THROW(Model.SetActive(true), EDatabaseError);
    EXPECT_FALSE(Model.Active());
    EXPECT_EQ(Model.TableCount(), 0);
    EXPECT_EQ(Model.Fields()->Count(), 0);
    EXPECT_EQ(Changes, 0);
}

TEST_F(DatasetStructure, ReloadRebuildsAndInactiveEmpties) {
    Model.SetActive(true);
    Data.People.FieldByName(QStringLiteral("C")).SetVisible(false);
    // The model is a snapshot: hiding C is seen only after ReloadStructure.
    EXPECT_EQ(FieldIDs().size(), 6); // changes are not followed
    Model.ReloadStructure();
    EXPECT_EQ(FieldIDs(), (QList<int>{1, 5, 6, 7, 8}));
    Model.SetActive(false);
    EXPECT_EQ(Model.Fields()->Count(), 0);
    EXPECT_EQ(Model.TableCount(), 0);
}

TEST_F(DatasetStructure, FillsInLoadedWhenLoading) {
    // While the component is loading, SetActive builds nothing; Loaded fills the model afterwards.
    Model.SetComponentState(csLoading, true);
    Model.SetActive(true);
    EXPECT_EQ(Model.TableCount(), 0);
    Model.SetComponentState(csLoading, false);
    Model.Loaded();
    EXPECT_EQ(Model.TableCount(), 1);
}

TEST_F(DatasetStructure, DestroyedDatasetIsDropped) {
    auto Own = std::make_unique<TMemDataSet>();
    Model.SetDataSet(Own.get());
    // Destroying the dataset clears the model's reference to it.
    Own.reset();
    EXPECT_EQ(Model.DataSet(), nullptr);
}

// A query panel over the model with the one condition "<field> Contains <text>", whose filter a
// filter provider hands to the dataset.
struct TContainsFilter {
    // Builds the panel on the active model, adds one Contains condition with Text as value 1 (the
    // "@1" of the operator), and has the provider apply the panel's filter to DataSet; Activated
    // records whether that worked.
    TContainsFilter(TYDatasetStructure &Model, TDataSet &DataSet, std::int32_t FieldID,
                    const QString &Text) {
        Panel.SetDbStruct(&Model);
        Panel.SetActive(true);
        TSimpleCond *Cond = Panel.AddCondition(Panel.Root(), Model.FieldByID(FieldID));
        Cond->SetOperator(Model.OperatorByName(QStringLiteral("Contains")));
        Cond->SetValue(1, Text);
        Provider.SetDataSet(&DataSet);
        Provider.SetQueryPanel(&Panel);
        Activated = Provider.ActivateFilter();
    }
    TYQueryPanel Panel;
    TYFilterProvider Provider;
    bool Activated = false;
};

// Walks the records from First and leaves the dataset at Eof.
QStringList Shown(TDataSet &DataSet, const QString &Field) {
    QStringList Values;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
        Values << DataSet.FieldByName(Field).AsString();
    return Values;
}

TEST_F(DatasetStructure, ContainsFiltersAMemoryDatasetInBothSyntaxes) {
    Model.SetActive(true);
    for (TFilterSyntax Syntax : {fsStandard, fsSQLLike}) {
        Model.SetFilterSyntax(Syntax);
        // "ar" keeps Marc and Clara and drops Ines under either syntax.
        const TContainsFilter Filter(Model, Data.People, 5, QStringLiteral("ar"));
        EXPECT_TRUE(Filter.Activated);
        EXPECT_EQ(Shown(Data.People, QStringLiteral("First Name")),
                  (QStringList{QStringLiteral("Marc"), QStringLiteral("Clara")}))
            << Data.People.Filter().toStdString();
        // Filtering is turned off so each round starts again from all records.
        Data.People.SetFiltered(false);
    }
}

TEST(DatasetStructureOnSQLite, ContainsFiltersAQueryDatasetInBothSyntaxes) {
    QTemporaryDir Dir;
    const QString Connection = QStringLiteral("ydsstruc-sqlite");
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        Db.setDatabaseName(Dir.filePath(QStringLiteral("people.db")));
        ASSERT_TRUE(Db.open());
        QSqlQuery Query(Db);
        ASSERT_TRUE(Query.exec(QStringLiteral("CREATE TABLE people (id INTEGER, name TEXT)")));
        ASSERT_TRUE(Query.exec(
            QStringLiteral("INSERT INTO people VALUES (1, 'Marc'), (2, 'Ines'), (3, 'Clara')")));
    }
    {
        TSqlDataSet People;
        People.SetConnectionName(Connection);
        People.SetSQL(QStringLiteral("SELECT id, name FROM people ORDER BY id"));
        People.Open();
        TYDatasetStructure Model;
        Model.SetDataSet(&People);
        Model.SetActive(true);
        // The field is found by its expression "name".
        const TDSField *Name = Model.FieldByName(fnFieldExpr, QStringLiteral("name"));
        ASSERT_NE(Name, nullptr);
        for (TFilterSyntax Syntax : {fsStandard, fsSQLLike}) {
            Model.SetFilterSyntax(Syntax);
            const TContainsFilter Filter(Model, People, Name->ID(), QStringLiteral("ar"));
            EXPECT_TRUE(Filter.Activated);
            // With ORDER BY id, the matches come as Marc (1) then Clara (3).
            EXPECT_EQ(Shown(People, QStringLiteral("name")),
                      (QStringList{QStringLiteral("Marc"), QStringLiteral("Clara")}));
        }
    }
    QSqlDatabase::removeDatabase(Connection);
}

} // namespace

namespace {

// The published properties round-trip; the model fills itself in Loaded, and keeps no text.
TEST_F(DatasetStructure, StreamsItsPropertiesAndFillsWhenLoaded) {
    Model.SetName(QStringLiteral("Structure1"));
    Model.SetDataSetName(QStringLiteral("People"));
    Model.SetFilterSyntax(fsSQLLike);
    Model.SetActive(true);
    const QString Text = WriteComponentText(Model);
    // Active is written as True, and with StoreStruct false no structure text is written.
    EXPECT_TRUE(Text.contains(QStringLiteral("Active = True"))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("FilterSyntax = fsSQLLike\n"))) << Text.toStdString();
    EXPECT_FALSE(Text.contains(QStringLiteral("Struct ="))) << Text.toStdString();

    TYDatasetStructure Copy;
    // The copy is given the dataset first, so the Active value it reads can fill it in Loaded,
    // giving the six fields.
    Copy.SetDataSet(&Data.People);
    ReadComponentText(Copy, Text);
    EXPECT_TRUE(Copy.Active());
    EXPECT_EQ(Copy.FilterSyntax(), fsSQLLike);
    EXPECT_EQ(Copy.DataSetName(), QStringLiteral("People"));
    EXPECT_EQ(Copy.Fields()->Count(), 6);
    EXPECT_EQ(Copy.OperatorByName(QStringLiteral("Contains"))->SQLExpr(),
              QStringLiteral("@f LIKE '%@1%' ESCAPE '\\'"));
}

// FilterSyntax is an identifier like every enumerated property: its names in any case, and
// an unknown name is a stream error rather than the default.
TEST_F(DatasetStructure, FilterSyntaxIsReadAsAnIdentifier) {
    Model.SetName(QStringLiteral("Structure1"));
    Model.SetFilterSyntax(fsSQLLike);
    const QString Text = WriteComponentText(Model);
    ASSERT_TRUE(Text.contains(QStringLiteral("FilterSyntax = fsSQLLike"))) << Text.toStdString();
    Model.SetFilterSyntax(fsStandard);
    // The default fsStandard is not written at all.
    EXPECT_FALSE(WriteComponentText(Model).contains(QStringLiteral("FilterSyntax")));

    const struct {
        const char *Value;
        bool Valid;
        TFilterSyntax Syntax;
    } Cases[] = {{"fsSQLLike", true, fsSQLLike},
                 {"FSSQLLIKE", true, fsSQLLike},
                 {"fsStandard", true, fsStandard},
                 {"fsSQLLke", false, fsStandard},
                 {"'fsSQLLike'", false, fsStandard}};
    for (const auto &Case : Cases) {
        TYDatasetStructure Copy;
        // Replaces the value on the FilterSyntax line with the case's text.
        const QString Changed =
            QString(Text).replace(QStringLiteral("fsSQLLike"), QLatin1String(Case.Value));
        // Any letter case of a valid name is accepted, while a misspelt name or a quoted string
        // raises EReadError.
        if (Case.Valid) {
            EXPECT_NO_THROW(ReadComponentText(Copy, Changed)) << Case.Value;
            EXPECT_EQ(Copy.FilterSyntax(), Case.Syntax) << Case.Value;
        } else {
            EXPECT_THROW(ReadComponentText(Copy, Changed), EReadError) << Case.Value;
        }
    }
}

} // namespace
