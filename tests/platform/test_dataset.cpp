/*
 * Tests the fields, cursor, bookmarks, filters and lookups of TMemDataSet, and how TSqlDataSet
 * loads an SQLite query. TCities builds two memory data sets in which each city's Land field looks
 * up its country code in Countries and shows the country's name, so tests can change either side
 * and watch the lookup follow. The SqlDataSet fixture creates a temporary SQLite file with an item
 * table; its tests check the field types taken from declared column types, the errors on bad SQL
 * or an unknown connection, and that a filter outlives Close and Open.
 */
#include "platform/dataset.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

using namespace zv;

namespace {

// Three cities with a country code that a second dataset resolves to a name.
struct TCities {
    TMemDataSet Countries;
    TMemDataSet Cities;

    // Fields are added before any row and before Open, as AddField on an open data set throws.
    TCities() {
        Countries.AddField(QStringLiteral("Code"), ftString, 2);
        Countries.AddField(QStringLiteral("Name"), ftString, 40);
        Countries.AppendRecord({QStringLiteral("FR"), QStringLiteral("France")});
        Countries.AppendRecord({QStringLiteral("IT"), QStringLiteral("Italy")});
        Countries.Open();

        Cities.AddField(QStringLiteral("Id"), ftInteger);
        Cities.AddField(QStringLiteral("City"), ftString, 30)
            .SetDisplayLabel(QStringLiteral("Town"));
        Cities.AddField(QStringLiteral("Country"), ftString, 2).SetVisible(false);
        // Each city row is appended with three values; Land has none of its own and is found by
        // matching Country against Countries' Code and reading Name. Bern's CH has no country, so
        // its Land reads as an empty text.
        TField &Land = Cities.AddField(QStringLiteral("Land"), ftString, 40, fkLookup);
        Land.SetLookupDataSet(&Countries);
        Land.SetKeyFields(QStringLiteral("Country"));
        Land.SetLookupKeyFields(QStringLiteral("Code"));
        Land.SetLookupResultField(QStringLiteral("Name"));
        Cities.AppendRecord({1, QStringLiteral("Paris"), QStringLiteral("FR")});
        Cities.AppendRecord({2, QStringLiteral("Rome"), QStringLiteral("IT")});
        Cities.AppendRecord({3, QStringLiteral("Lyon"), QStringLiteral("FR")});
        Cities.AppendRecord({4, QStringLiteral("Bern"), QStringLiteral("CH")});
        Cities.Open();
    }

    // Field names match regardless of letter case, so "city" finds City; the walk leaves the
    // cursor at Eof.
    QStringList Shown() {
        QStringList Names;
        for (Cities.First(); !Cities.Eof(); Cities.Next())
            Names << Cities.FieldByName(QStringLiteral("city")).AsString();
        return Names;
    }
};

// Index counts from zero, and the display label falls back to the field name when none is set, as
// Id shows. AddField throws while the data set is open, and after Close a name equal to an
// existing one apart from case is still refused.
TEST(MemDataSet, FieldsDescribeTheColumns) {
    TCities T;
    EXPECT_EQ(T.Cities.FieldCount(), 4);
    const TField &City = T.Cities.FieldByName(QStringLiteral("CITY"));
    EXPECT_EQ(City.Index(), 1);
    EXPECT_EQ(City.DataType(), ftString);
    EXPECT_EQ(City.Size(), 30);
    EXPECT_EQ(City.DisplayLabel(), QStringLiteral("Town"));
    EXPECT_EQ(T.Cities.Fields(0).DisplayLabel(), QStringLiteral("Id"));
    EXPECT_FALSE(T.Cities.Fields(2).Visible());
    EXPECT_EQ(T.Cities.Fields(3).FieldKind(), fkLookup);
    EXPECT_EQ(T.Cities.FindField(QStringLiteral("nope")), nullptr);
    try {
        T.Cities.FieldByName(QStringLiteral("nope"));
        ADD_FAILURE();
    } catch (const EDatabaseError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Field 'nope' not found"));
    }
    EXPECT_THROW(T.Cities.AddField(QStringLiteral("More"), ftString), EDatabaseError);
    T.Cities.Close();
    EXPECT_THROW(T.Cities.AddField(QStringLiteral("city"), ftString), EDatabaseError);
}

// Each read of Land follows the current Countries rows: the filter on Land works, renaming France
// shows through, and after CH is appended Bern, the fourth stored row at bookmark 3, finds
// Switzerland. With Countries closed the lookup reads as null.
TEST(MemDataSet, LookupFieldsResolveThroughTheOtherDataSet) {
    TCities T;
    QStringList Lands;
    for (T.Cities.First(); !T.Cities.Eof(); T.Cities.Next())
        Lands << T.Cities.FieldByName(QStringLiteral("Land")).AsString();
    EXPECT_EQ(Lands, (QStringList{"France", "Italy", "France", ""}));
    T.Cities.SetFilter(QStringLiteral("Land = 'France'"));
    T.Cities.SetFiltered(true);
    EXPECT_EQ(T.Shown(), (QStringList{"Paris", "Lyon"}));
    T.Countries.First();
    T.Countries.Fields(1).SetValue(QStringLiteral("République"));
    T.Cities.SetFiltered(false);
    EXPECT_EQ(T.Cities.FieldByName(QStringLiteral("Land")).AsString(),
              QStringLiteral("République"));
    T.Countries.AppendRecord({QStringLiteral("CH"), QStringLiteral("Switzerland")});
    T.Cities.GotoBookmark(3);
    EXPECT_EQ(T.Cities.FieldByName(QStringLiteral("Land")).AsString(),
              QStringLiteral("Switzerland"));
    T.Countries.Close();
    T.Cities.First();
    EXPECT_TRUE(T.Cities.FieldByName(QStringLiteral("Land")).IsNull());
}

// Next at Eof does nothing more, while reading a field there throws. A bookmark taken at Eof leads
// back to Eof.
TEST(MemDataSet, CursorBookmarksAndClosedState) {
    TCities T;
    T.Cities.First();
    T.Cities.Next();
    const TDataSet::TBookmark Rome = T.Cities.Bookmark();
    T.Cities.Next();
    T.Cities.Next();
    T.Cities.Next();
    EXPECT_TRUE(T.Cities.Eof());
    T.Cities.Next();
    EXPECT_TRUE(T.Cities.Eof());
    EXPECT_THROW(T.Cities.Fields(0).Value(), EDatabaseError);
    const TDataSet::TBookmark End = T.Cities.Bookmark();
    T.Cities.GotoBookmark(Rome);
    EXPECT_EQ(T.Cities.Fields(1).AsString(), QStringLiteral("Rome"));
    T.Cities.GotoBookmark(End);
    EXPECT_TRUE(T.Cities.Eof());
    T.Cities.GotoBookmark(Rome);
    EXPECT_EQ(T.Cities.Fields(1).AsString(), QStringLiteral("Rome"));

    // Under a filter a bookmark of a hidden row, such as Rome, or of no row at all, throws.
    // SetValue changes the current row, which RowValue then reads through Lyon's bookmark.
    T.Cities.SetFilter(QStringLiteral("Country = 'FR'"));
    T.Cities.SetFiltered(true);
    EXPECT_EQ(T.Cities.RecordCount(), 2);
    EXPECT_THROW(T.Cities.GotoBookmark(Rome), EDatabaseError);
    EXPECT_THROW(T.Cities.GotoBookmark(99), EDatabaseError);
    T.Cities.Next();
    const TDataSet::TBookmark Lyon = T.Cities.Bookmark();
    T.Cities.First();
    T.Cities.GotoBookmark(Lyon);
    EXPECT_EQ(T.Cities.Fields(1).AsString(), QStringLiteral("Lyon"));
    T.Cities.Fields(1).SetValue(QStringLiteral("Lyons"));
    EXPECT_EQ(T.Cities.RowValue(Lyon, 1), QVariant(QStringLiteral("Lyons")));

    // Close empties the cursor but keeps the stored rows: reopening with SetActive(true) shows the
    // edited Lyons with the filter still on.
    T.Cities.Close();
    EXPECT_TRUE(T.Cities.Eof());
    EXPECT_EQ(T.Cities.RecordCount(), 0);
    EXPECT_THROW(T.Cities.First(), EDatabaseError);
    EXPECT_THROW(T.Cities.Fields(0).Value(), EDatabaseError);
    T.Cities.SetActive(true);
    EXPECT_EQ(T.Shown(), (QStringList{"Paris", "Lyons"}));
}

TEST(MemDataSet, FilterAndFilteredAreKeptWhenRejected) {
    // The cases run in order on one data set: a filter set while Filtered is false has no effect,
    // and an empty or blank text shows every row. A rejected text, badly formed or naming Town,
    // which is only City's display label, leaves the previous filter showing its rows.
    TCities T;
    const struct {
        const char *Filter;
        bool Filtered;
        QStringList Shown;
    } Cases[] = {
        {"Id > 1", false, {"Paris", "Rome", "Lyon", "Bern"}},
        {"Id > 1", true, {"Rome", "Lyon", "Bern"}},
        {"", true, {"Paris", "Rome", "Lyon", "Bern"}},
        {"   ", true, {"Paris", "Rome", "Lyon", "Bern"}},
        {"City = '*o*'", true, {"Rome", "Lyon"}},
    };
    for (const auto &C : Cases) {
        T.Cities.SetFilter(QString::fromUtf8(C.Filter));
        T.Cities.SetFiltered(C.Filtered);
        EXPECT_EQ(T.Shown(), C.Shown) << C.Filter;
    }
    EXPECT_THROW(T.Cities.SetFilter(QStringLiteral("City = ")), EDatabaseError);
    EXPECT_THROW(T.Cities.SetFilter(QStringLiteral("Town = 'Rome'")), EDatabaseError);
    EXPECT_EQ(T.Cities.Filter(), QStringLiteral("City = '*o*'"));
    EXPECT_TRUE(T.Cities.Filtered());
    EXPECT_EQ(T.Shown(), (QStringList{"Rome", "Lyon"}));

    // A closed dataset takes an unknown name and rejects it when it opens.
    T.Cities.Close();
    T.Cities.SetFilter(QStringLiteral("Town = 'Rome'"));
    EXPECT_THROW(T.Cities.Open(), EDatabaseError);
    EXPECT_FALSE(T.Cities.Active());
    // With Filtered off the data set opens although the unknown name is still stored; switching
    // the filter on then throws and leaves Filtered false.
    T.Cities.SetFiltered(false);
    T.Cities.Open();
    EXPECT_EQ(T.Cities.RecordCount(), 4);
    EXPECT_THROW(T.Cities.SetFiltered(true), EDatabaseError);
    EXPECT_FALSE(T.Cities.Filtered());

    // A row appended under a filter shows at once when it matches, after the rows already shown.
    T.Cities.SetFilter(QStringLiteral("Id >= 4"));
    T.Cities.SetFiltered(true);
    T.Cities.AppendRecord({5, QStringLiteral("Milan"), QStringLiteral("IT")});
    EXPECT_EQ(T.Shown(), (QStringList{"Bern", "Milan"}));
}

// Appending to an open dataset filters only the new row and leaves the cursor where it was.
TEST(MemDataSet, AppendingKeepsTheCurrentRecord) {
    // RecordCount counts only the rows the filter shows: Nice raises it to 3, Milan from IT leaves
    // it at 3, and Lille makes 4, while the cursor stays on Lyon each time.
    TCities T;
    T.Cities.SetFilter(QStringLiteral("Country = 'FR'"));
    T.Cities.SetFiltered(true);
    T.Cities.First();
    T.Cities.Next();
    ASSERT_EQ(T.Cities.Fields(1).AsString(), QStringLiteral("Lyon"));
    const struct {
        int Id;
        const char *City, *Country;
        qsizetype Count;
    } Cases[] = {{5, "Nice", "FR", 3}, {6, "Milan", "IT", 3}, {7, "Lille", "FR", 4}};
    for (const auto &C : Cases) {
        T.Cities.AppendRecord({C.Id, QString::fromUtf8(C.City), QString::fromUtf8(C.Country)});
        EXPECT_EQ(T.Cities.RecordCount(), C.Count) << C.City;
        EXPECT_EQ(T.Cities.Fields(1).AsString(), QStringLiteral("Lyon")) << C.City;
    }
    EXPECT_EQ(T.Shown(), (QStringList{"Paris", "Lyon", "Nice", "Lille"}));

    // Past the last stays past the last, filtered or not.
    for (bool Filtered : {true, false}) {
        T.Cities.SetFiltered(Filtered);
        // GotoBookmark(-1) puts the cursor past the last row, where an append leaves it.
        T.Cities.GotoBookmark(-1);
        T.Cities.AppendRecord({8, QStringLiteral("Metz"), QStringLiteral("FR")});
        EXPECT_TRUE(T.Cities.Eof()) << Filtered;
    }
    // With the filter off this counts every row: four cities, three from the loop above and two
    // Metz rows make nine.
    EXPECT_EQ(T.Cities.RecordCount(), 9);

    // A row the filter cannot read is not kept.
    T.Cities.SetFilter(QStringLiteral("Land = 'France'"));
    T.Cities.SetFiltered(true);
    // With Missing as the result field, Land cannot be read for the new row, so AppendRecord
    // throws and StoredRowCount shows the row was not stored. The name is restored before the
    // lookup below needs it.
    T.Cities.FieldByName(QStringLiteral("Land")).SetLookupResultField(QStringLiteral("Missing"));
    EXPECT_THROW(T.Cities.AppendRecord({10, QStringLiteral("Brest"), QStringLiteral("FR")}),
                 EDatabaseError);
    EXPECT_EQ(T.Cities.StoredRowCount(), 9);
    T.Cities.FieldByName(QStringLiteral("Land")).SetLookupResultField(QStringLiteral("Name"));
    T.Cities.SetFiltered(false);

    // A lookup sees the rows appended to its lookup dataset.
    T.Countries.AppendRecord({QStringLiteral("CH"), QStringLiteral("Switzerland")});
    T.Cities.GotoBookmark(3);
    EXPECT_EQ(T.Cities.FieldByName(QStringLiteral("Land")).AsString(),
              QStringLiteral("Switzerland"));
}

// A lookup index is kept only once complete: a failure while building it is not remembered
// as "no such key".
TEST(MemDataSet, LookupIndexIsNotKeptHalfBuilt) {
    // A city whose City text is "Europe" is looked up among the Countries rows whose Region is
    // Europe, and Region is itself a lookup into Regions. While Region's result field is Missing,
    // reading Land throws; once it is Name, the same read finds XX's name, so the failed attempt
    // left nothing behind. Bookmark 4 is the appended fifth city.
    TCities T;
    // Countries gets a lookup field of its own, whose result field does not exist yet.
    TMemDataSet Regions;
    Regions.AddField(QStringLiteral("Code"), ftString, 2);
    Regions.AddField(QStringLiteral("Name"), ftString, 20);
    Regions.AppendRecord({QStringLiteral("EU"), QStringLiteral("Europe")});
    Regions.Open();
    T.Countries.Close();
    T.Countries.AddField(QStringLiteral("RegionCode"), ftString, 2);
    TField &Region = T.Countries.AddField(QStringLiteral("Region"), ftString, 20, fkLookup);
    Region.SetLookupDataSet(&Regions);
    Region.SetKeyFields(QStringLiteral("RegionCode"));
    Region.SetLookupKeyFields(QStringLiteral("Code"));
    Region.SetLookupResultField(QStringLiteral("Missing"));
    T.Countries.AppendRecord(
        {QStringLiteral("XX"), QStringLiteral("Somewhere"), QStringLiteral("EU")});
    T.Countries.Open();
    // Cities look countries up by their region's name.
    T.Cities.Close();
    TField &Land = T.Cities.FieldByName(QStringLiteral("Land"));
    Land.SetKeyFields(QStringLiteral("City"));
    Land.SetLookupKeyFields(QStringLiteral("Region"));
    T.Cities.AppendRecord({9, QStringLiteral("Europe"), QStringLiteral("XX")});
    T.Cities.Open();
    T.Cities.GotoBookmark(4);

    EXPECT_THROW(Land.Value(), EDatabaseError);
    Region.SetLookupResultField(QStringLiteral("Name"));
    EXPECT_EQ(Land.AsString(), QStringLiteral("Somewhere"));
}

// Disabling works as a count that never drops below zero: two disables need two enables, and the
// extra enable at zero is ignored, so one later disable is enough to disable again.
TEST(MemDataSet, ControlsAreDisabledUntilEachDisableIsUndone) {
    TMemDataSet DataSet;
    DataSet.DisableControls();
    DataSet.DisableControls();
    DataSet.EnableControls();
    EXPECT_TRUE(DataSet.ControlsDisabled());
    DataSet.EnableControls();
    EXPECT_FALSE(DataSet.ControlsDisabled());
    DataSet.EnableControls();
    DataSet.DisableControls();
    EXPECT_TRUE(DataSet.ControlsDisabled());
}

TEST(MemDataSet, LookupDataSetIsForgottenWhenDestroyed) {
    // Destroying the lookup data set clears the field's pointer to it, so LookupDataSet returns
    // null afterwards.
    TMemDataSet Cities;
    auto Countries = std::make_unique<TMemDataSet>();
    TField &Land = Cities.AddField(QStringLiteral("Land"), ftString, 40, fkLookup);
    Land.SetLookupDataSet(Countries.get());
    Countries.reset();
    EXPECT_EQ(Land.LookupDataSet(), nullptr);
    EXPECT_EQ(Cities.ClassName(), QStringLiteral("TMemDataSet"));
}

class SqlDataSet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        Db.setDatabaseName(Folder.filePath(QStringLiteral("shop.db")));
        ASSERT_TRUE(Db.open());
        QSqlQuery Query(Db);
        ASSERT_TRUE(Query.exec(QStringLiteral(
            "CREATE TABLE item (id INTEGER, label TEXT, price REAL, stock BIGINT, pic BLOB)")));
        // Row 1 stores a one-byte blob and row 2 a NULL blob.
        ASSERT_TRUE(Query.exec(QStringLiteral(
            "INSERT INTO item VALUES (1, 'pen', 1.5, 100, x'00'), (2, 'ink', 7, 12, NULL)")));
        DataSet.SetConnectionName(Connection);
    }
    void TearDown() override {
        // The data set is closed before removeDatabase so its query no longer uses the connection
        // when the connection is removed.
        DataSet.Close();
        QSqlDatabase::removeDatabase(Connection);
    }

    const QString Connection = QStringLiteral("sqldataset");
    QTemporaryDir Folder;
    TSqlDataSet DataSet;
};

// Field types follow the declared column types, so BIGINT gives ftLargeint and REAL ftFloat. The
// filter compares stock with '20' as a number: 12 passes and 100 fails, where as text '100' < '20'
// would keep both. Close drops the fields taken from the query, and Open rebuilds them with the
// filter still applied.
TEST_F(SqlDataSet, LoadsTheQueryRowsAndColumns) {
    DataSet.SetSQL(QStringLiteral("SELECT * FROM item ORDER BY id"));
    DataSet.Open();
    const struct {
        const char *Name;
        TFieldType Type;
    } Fields[] = {
        {"id", ftInteger},     {"label", ftString}, {"price", ftFloat},
        {"stock", ftLargeint}, {"pic", ftBlob},
    };
    ASSERT_EQ(DataSet.FieldCount(), 5);
    for (int I = 0; I < 5; ++I) {
        EXPECT_EQ(DataSet.Fields(I).FieldName(), QString::fromLatin1(Fields[I].Name));
        EXPECT_EQ(DataSet.Fields(I).DataType(), Fields[I].Type) << Fields[I].Name;
    }
    EXPECT_EQ(DataSet.RecordCount(), 2);
    DataSet.SetFilter(QStringLiteral("stock < '20'"));
    DataSet.SetFiltered(true);
    EXPECT_EQ(DataSet.FieldByName(QStringLiteral("label")).AsString(), QStringLiteral("ink"));
    DataSet.Close();
    EXPECT_EQ(DataSet.FieldCount(), 0);
    DataSet.Open();
    EXPECT_EQ(DataSet.RecordCount(), 1);
}

TEST_F(SqlDataSet, ReportsWhatTheDatabaseRefuses) {
    // Each case must throw on Open and leave the data set closed with no fields: a missing table,
    // a misspelled SELECT and an unknown connection name.
    const struct {
        const char *Connection;
        const char *Sql;
    } Cases[] = {
        {"sqldataset", "SELECT * FROM missing"},
        {"sqldataset", "SELEC 1"},
        {"no such connection", "SELECT 1"},
    };
    for (const auto &C : Cases) {
        DataSet.SetConnectionName(QString::fromLatin1(C.Connection));
        DataSet.SetSQL(QString::fromLatin1(C.Sql));
        EXPECT_THROW(DataSet.Open(), EDatabaseError) << C.Sql;
        EXPECT_FALSE(DataSet.Active());
        EXPECT_EQ(DataSet.FieldCount(), 0);
    }
}

// Date and time columns come as text from SQLite's driver; their declared types decide.
TEST_F(SqlDataSet, SqliteDateColumnsHoldDates) {
    // Only columns named as declared get date types: renamed and computed stay ftString holding
    // the text. DATETIME text with a space and TIMESTAMP text with a 'T' read as the same
    // QDateTime.
    QSqlQuery Query(QSqlDatabase::database(Connection));
    ASSERT_TRUE(Query.exec(QStringLiteral(
        "CREATE TABLE visit (day DATE, at DATETIME, stamp TIMESTAMP, clock TIME, note TEXT)")));
    ASSERT_TRUE(Query.exec(QStringLiteral(
        "INSERT INTO visit VALUES ('2024-01-05', '2024-01-05 08:30:00', '2024-01-05T08:30:00', "
        "'08:30:00', 'x'), ('soon', NULL, NULL, NULL, NULL)")));
    DataSet.SetSQL(QStringLiteral(
        "SELECT day, at, stamp, clock, note, day AS renamed, date(day) AS computed FROM visit"));
    DataSet.Open();
    const struct {
        const char *Name;
        TFieldType Type;
        QVariant First;
    } Fields[] = {
        {"day", ftDate, QDate(2024, 1, 5)},
        {"at", ftDateTime, QDateTime(QDate(2024, 1, 5), QTime(8, 30))},
        {"stamp", ftDateTime, QDateTime(QDate(2024, 1, 5), QTime(8, 30))},
        {"clock", ftTime, QTime(8, 30)},
        {"note", ftString, QStringLiteral("x")},
        {"renamed", ftString, QStringLiteral("2024-01-05")},
        {"computed", ftString, QStringLiteral("2024-01-05")},
    };
    ASSERT_EQ(DataSet.FieldCount(), 7);
    for (int I = 0; I < 7; ++I) {
        EXPECT_EQ(DataSet.Fields(I).DataType(), Fields[I].Type) << Fields[I].Name;
        EXPECT_EQ(DataSet.Fields(I).Value(), Fields[I].First) << Fields[I].Name;
    }
    DataSet.Next(); // a text that is no date stays text
    EXPECT_EQ(DataSet.FieldByName(QStringLiteral("day")).Value(), QVariant(QStringLiteral("soon")));
    EXPECT_TRUE(DataSet.FieldByName(QStringLiteral("at")).IsNull());
    // Only row 1 passes, since row 2's day is the text 'soon'.
    DataSet.SetFilter(QStringLiteral("day < '2024-02-01'"));
    DataSet.SetFiltered(true);
    EXPECT_EQ(DataSet.RecordCount(), 1);
}

} // namespace
