/*
 * Checks the filter language of the data sets: a text given to SetFilter and switched on with
 * SetFiltered decides which rows a walk from First to Eof visits. The SqliteFilter fixture loads a
 * small SQLite table into a TSqlDataSet and runs each filter twice, once through the data set and
 * once as a plain WHERE clause, so each expected id list is also what SQLite itself selects.
 * Further tests check the error messages and their 1-based positions, the nesting limit, very
 * large or odd input, and how TMemDataSet fields of date, time and Boolean type read text.
 */
#include "platform/dataset.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <vector>

using namespace zv;

namespace {

using TIds = std::vector<qlonglong>;

// The ids of the rows the data set shows, in order.
TIds IdsShown(TDataSet &DataSet) {
    // Moves the data set's own cursor and leaves it at Eof. Every shown row is asked for its "id"
    // field, and FieldByName throws EDatabaseError for an unknown name.
    TIds Ids;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
        Ids.push_back(DataSet.FieldByName(QStringLiteral("id")).Value().toLongLong());
    return Ids;
}

// A SQLite file in a temporary folder with rows that mix NULLs, letter case, numbers held as
// text and quotes inside values; a TSqlDataSet reads it.
class SqliteFilter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        // The connection is registered under its own name, which both the data set and SqliteIds
        // use to reach the same database file.
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        Db.setDatabaseName(Folder.filePath(QStringLiteral("filter.db")));
        ASSERT_TRUE(Db.open());
        // Each statement is asserted on its own and printed if it fails. Row 5 is NULL in every
        // column but id, row 6 holds the number-like text '10' as its name, and rows 1, 4 and 7
        // carry quotes inside values, doubled as SQL requires.
        for (const char *Sql : {
                 "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL, "
                 "born TEXT, code TEXT, \"Full Name\" TEXT)",
                 "INSERT INTO t VALUES (1, 'apple', 10, 1.5, '2024-01-05', 'A1', 'O''Brien')",
                 "INSERT INTO t VALUES (2, 'Apple', 5, 2.25, '2023-12-31', 'a2', 'Smith')",
                 "INSERT INTO t VALUES (3, 'banana', NULL, 0.5, '2024-02-29', NULL, 'Zelvo')",
                 "INSERT INTO t VALUES (4, 'cherry pie', 20, 10, '2024-03-01', 'B10', 'Ann \"Q\"')",
                 "INSERT INTO t VALUES (5, NULL, 7, NULL, NULL, 'b2', NULL)",
                 "INSERT INTO t VALUES (6, '10', 100, 3, '2022-06-15', '_x%', 'van Dyke')",
                 "INSERT INTO t VALUES (7, 'it''s', 0, -1, '2024-01-05', 'A*', 'Smith')",
             })
            ASSERT_TRUE(QSqlQuery(Db).exec(QString::fromLatin1(Sql))) << Sql;
        // The filter's LIKE counts letter case, as its other comparisons do.
        ASSERT_TRUE(QSqlQuery(Db).exec(QStringLiteral("PRAGMA case_sensitive_like = ON")));
        // The data set opens only after the table is filled, so its query reads all seven rows in
        // id order.
        DataSet.SetConnectionName(Connection);
        DataSet.SetSQL(QStringLiteral("SELECT * FROM t ORDER BY id"));
        DataSet.Open();
    }
    // The data set is closed before removeDatabase so its query no longer uses the connection when
    // the connection is removed.
    void TearDown() override {
        DataSet.Close();
        QSqlDatabase::removeDatabase(Connection);
    }

    TIds ShownIds() { return IdsShown(DataSet); }
    // Runs the WHERE text directly on the same connection, ordered by id like the data set's
    // query. A statement SQLite refuses fails the test with SQLite's error text and yields an
    // empty list.
    TIds SqliteIds(const QString &Where) {
        QSqlQuery Query(QSqlDatabase::database(Connection));
        EXPECT_TRUE(Query.exec(QStringLiteral("SELECT id FROM t WHERE ") + Where +
                               QStringLiteral(" ORDER BY id")))
            << Query.lastError().text().toStdString();
        TIds Ids;
        while (Query.next())
            Ids.push_back(Query.value(0).toLongLong());
        return Ids;
    }

    const QString Connection = QStringLiteral("datafilter");
    // QTemporaryDir removes the folder and the database file in it when the fixture is destroyed.
    QTemporaryDir Folder;
    TSqlDataSet DataSet;
};

TEST_F(SqliteFilter, RowsMatchWhatSqliteSelects) {
    // A number compared with the text column name is compared as text: '10' > '5' is false, so
    // "name > 5" leaves out row 6, while "qty > '9'" reads '9' as a number and keeps qty 10, 20
    // and 100. "qty <> 10" drops row 3, whose qty is NULL, and "qty NOT IN (5, NULL)" keeps no row
    // at all.
    const struct {
        const char *Filter;
        const char *Sql; // where SQLite spells the filter otherwise ("*" patterns as GLOB)
        TIds Ids;
    } Cases[] = {
        {"qty = 10", nullptr, {1}},
        {"qty <> 10", nullptr, {2, 4, 5, 6, 7}},
        {"qty < 10", nullptr, {2, 5, 7}},
        {"qty <= 10", nullptr, {1, 2, 5, 7}},
        {"qty > 10", nullptr, {4, 6}},
        {"qty >= 10", nullptr, {1, 4, 6}},
        {"price > 2", nullptr, {2, 4, 6}},
        {"price = 10", nullptr, {4}},
        {"price = -1", nullptr, {7}},
        {"price < 1e1", nullptr, {1, 2, 3, 6, 7}},
        {"qty > '9'", nullptr, {1, 4, 6}},
        {"name = 'apple'", nullptr, {1}},
        {"NAME = 'banana'", nullptr, {3}},
        {"name = 10", nullptr, {6}},
        {"name > 5", nullptr, {1, 2, 3, 4, 7}},
        {"name > 'b'", nullptr, {3, 4, 7}},
        {"name = 'it''s'", nullptr, {7}},
        {"name LIKE 'a%'", nullptr, {1}},
        {"LOWER(name) LIKE 'a%'", nullptr, {1, 2}},
        {"name like '_pple'", nullptr, {1, 2}},
        {"name NOT LIKE 'a%'", nullptr, {2, 3, 4, 6, 7}},
        {"code LIKE '\\_x%' ESCAPE '\\'", nullptr, {6}},
        {"code LIKE '_x\\%' ESCAPE '\\'", nullptr, {6}},
        {"code LIKE 'a%' ESCAPE '\\'", nullptr, {2}},
        {"code LIKE '_x%'", nullptr, {6}},
        {"qty LIKE '1%'", nullptr, {1, 6}},
        {"name = 'a*'", "name GLOB 'a*'", {1}},
        {"name <> '*e*'", "name NOT GLOB '*e*'", {3, 6, 7}},
        {"code = 'A*'", "code GLOB 'A*'", {1, 7}},
        {"name = '*'", "name GLOB '*'", {1, 2, 3, 4, 6, 7}},
        {"code = 'A\\*' ESCAPE '\\'", "code = 'A*'", {7}},
        {"code <> 'A\\*' ESCAPE '\\'", "code <> 'A*'", {1, 2, 4, 5, 6}},
        {"code = '_x\\%' ESCAPE '\\'", "code = '_x%'", {6}},
        {"code = '\\**' ESCAPE '\\'", "code GLOB '[*]*'", {}},
        {"LOWER(name) = LOWER('APPLE')", nullptr, {1, 2}},
        {"LOWER(code) = 'a*'", "lower(code) GLOB 'a*'", {1, 2, 7}},
        {"qty IS NULL", nullptr, {3}},
        {"name IS NOT NULL", nullptr, {1, 2, 3, 4, 6, 7}},
        {"qty = NULL", nullptr, {}},
        {"qty IN (5, 7, 100)", nullptr, {2, 5, 6}},
        {"name IN ('apple', 'APPLE', 'banana')", nullptr, {1, 3}},
        {"qty NOT IN (5, NULL)", nullptr, {}},
        {"qty NOT IN (5, 7)", nullptr, {1, 4, 6, 7}},
        {"qty BETWEEN 5 AND 20", nullptr, {1, 2, 4, 5}},
        {"qty NOT BETWEEN 5 AND 20", nullptr, {6, 7}},
        {"born >= '2024-01-01' AND born <= '2024-01-31'", nullptr, {1, 7}},
        {"born BETWEEN '2024-01-01' and '2024-12-31'", nullptr, {1, 3, 4, 7}},
        {"NOT (qty > 5)", nullptr, {2, 7}},
        {"NOT NOT qty > 5", nullptr, {1, 4, 5, 6}},
        {"qty > 5 OR name = 'banana'", nullptr, {1, 3, 4, 5, 6}},
        {"(qty > 5 OR qty IS NULL) AND price < 5", nullptr, {1, 3, 6}},
        {"qty > 5 and not name like '%e%'", nullptr, {6}},
        {"qty = 1 OR qty = 5 AND price > 2", nullptr, {2}},
        {"\"Full Name\" = 'O''Brien'", nullptr, {1}},
        {"\"Full Name\" = 'Ann \"Q\"'", nullptr, {4}},
        {"\"Full Name\" IN ('Smith')", nullptr, {2, 7}},
        {"\"Full Name\" LIKE '%Z%'", nullptr, {3}},
        {"LOWER(\"Full Name\") LIKE 'zelvo'", nullptr, {3}},
        {"\"Full Name\" = 'z*'", "\"Full Name\" GLOB 'z*'", {}},
        {"\"Full Name\" = 'Z*'", "\"Full Name\" GLOB 'Z*'", {3}},
        {"((((qty = 7))))", nullptr, {5}},
    };
    // With Sql null the filter text itself goes to SQLite, so a case whose meaning differs gives
    // SQLite's spelling: '=' with an unescaped '*' matches like GLOB, and ESCAPE makes the star
    // literal, so 'A\*' finds only row 7's 'A*'. Setting a new filter while filtered changes the
    // shown rows at once.
    for (const auto &C : Cases) {
        const QString Filter = QString::fromUtf8(C.Filter);
        DataSet.SetFilter(Filter);
        DataSet.SetFiltered(true);
        EXPECT_EQ(ShownIds(), C.Ids) << C.Filter;
        EXPECT_EQ(SqliteIds(C.Sql ? QString::fromUtf8(C.Sql) : Filter), C.Ids) << C.Filter;
    }
}

// Positions count characters from 1, and a token missing at the end is reported one past the text:
// "qty =" has five characters, so the error is at 6. An unknown field is reported at its own
// position, as the second "nope" at 26.
TEST_F(SqliteFilter, RejectsWhatItCannotReadNamingThePosition) {
    const struct {
        const char *Filter;
        const char *Message;
    } Cases[] = {
        {"qty =", "position 6: field name, text or number expected"},
        {"qty 10", "position 5: comparison expected"},
        {"name = 'abc", "position 8: unterminated text"},
        {"\"Full Name = 1", "position 1: unterminated name"},
        {"\"\" = 1", "position 1: empty name"},
        {"(qty = 1", "position 9: ')' expected"},
        {"qty = 1 AND", "position 12: field name, text or number expected"},
        {"qty = 1)", "position 8: AND or OR expected"},
        {"qty ! 1", "position 5: unexpected character '!'"},
        {"qty IS 1", "position 8: NULL expected"},
        {"qty NOT 1", "position 9: LIKE, IN or BETWEEN expected"},
        {"qty BETWEEN 1 OR 2", "position 15: AND expected"},
        {"qty IN ()", "position 9: field name, text or number expected"},
        {"qty IN (1 2)", "position 11: ')' expected"},
        {"12abc = 1", "position 1: invalid number"},
        {"qty = 1e", "position 7: invalid number"},
        {"qty = 1; DROP TABLE t", "position 8: unexpected character ';'"},
        {"AND = 1", "position 1: field name, text or number expected"},
        {"qty = 1 OR OR", "position 12: field name, text or number expected"},
        {"qty", "position 4: comparison expected"},
        {"nope = 1", "position 1: field 'nope' not found"},
        {"qty = 1 AND price IN (1, nope)", "position 26: field 'nope' not found"},
    };
    // The filter in place before each bad text must outlive it: after every rejection Filter,
    // Filtered and the single shown row 1 are checked again.
    DataSet.SetFilter(QStringLiteral("qty = 10"));
    DataSet.SetFiltered(true);
    for (const auto &C : Cases) {
        try {
            // Reaching the next line means the text was accepted, which is itself a failure.
            DataSet.SetFilter(QString::fromUtf8(C.Filter));
            ADD_FAILURE() << "accepted: " << C.Filter;
        } catch (const EDatabaseError &E) {
            EXPECT_EQ(E.Message(),
                      QStringLiteral("Invalid filter at ") + QString::fromUtf8(C.Message))
                << C.Filter;
        }
        EXPECT_EQ(DataSet.Filter(), QStringLiteral("qty = 10")) << C.Filter;
        EXPECT_TRUE(DataSet.Filtered()) << C.Filter;
        EXPECT_EQ(ShownIds(), TIds{1}) << C.Filter;
    }
}

// Brackets and NOTs nest a hundred levels deep, and not one more.
TEST_F(SqliteFilter, NestingStopsAtItsLimit) {
    // Brackets(N) wraps one comparison in N pairs of brackets; Nots(N) puts N "NOT " prefixes of
    // four characters each in front of it.
    const auto Brackets = [](int N) {
        return QString(N, u'(') + QStringLiteral("qty = 10") + QString(N, u')');
    };
    const auto Nots = [](int N) { return QStringLiteral("NOT ").repeated(N) + "qty = 10"; };
    DataSet.SetFiltered(true);
    for (const QString &Text : {Brackets(100), Nots(100)}) {
        DataSet.SetFilter(Text);
        EXPECT_EQ(ShownIds(), TIds{1}) << Text.toStdString();
    }
    // The error points at the opening that goes one level too far: the 101st '(' is character 101,
    // and the 101st NOT starts at 4 × 100 + 1 = 401.
    const struct {
        QString Text;
        const char *Message;
    } Over[] = {{Brackets(101), "Invalid filter at position 101: nested too deeply"},
                {Nots(101), "Invalid filter at position 401: nested too deeply"}};
    for (const auto &C : Over)
        ExpectMessage<EDatabaseError>([&] { DataSet.SetFilter(C.Text); },
                                      QString::fromLatin1(C.Message));
}

TEST_F(SqliteFilter, HostileTextOnlyChangesWhichRowsShow) {
    // Five thousand levels lie far past the limit of a hundred; both texts must end in
    // EDatabaseError, and they are refused while Filtered is still false.
    const QString Deep = QString(5000, u'(') + QStringLiteral("qty = 1") + QString(5000, u')');
    const QString Nots = QStringLiteral("NOT ").repeated(5000) + QStringLiteral("qty = 1");
    for (const QString &Text : {Deep, Nots})
        EXPECT_THROW(DataSet.SetFilter(Text), EDatabaseError);

    // A long OR chain is no nesting: twenty thousand comparisons against 0, 100, …, 1999900 are
    // accepted, and only qty 100 (row 6) and qty 0 (row 7) match.
    QStringList Ors;
    for (int I = 0; I < 20000; ++I)
        Ors << QStringLiteral("qty = %1").arg(I * 100);
    DataSet.SetFilter(Ors.join(QStringLiteral(" OR ")));
    DataSet.SetFiltered(true);
    EXPECT_EQ(ShownIds(), (TIds{6, 7}));

    // Doubled quotes stay inside one text value, so the injection-like strings only compare name
    // with one odd string and match nothing. Runs of '%' or of a hundred thousand '*' are patterns
    // the test needs to finish. Without ESCAPE the backslash is an ordinary character.
    const struct {
        QString Filter;
        TIds Ids;
    } Cases[] = {
        {QStringLiteral("name = 'x'' OR ''1''=''1'"), {}},
        {QStringLiteral("name = '1'' ; DROP TABLE t; --'"), {}},
        {QStringLiteral("name LIKE '%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%b'"), {}},
        {QStringLiteral("name = '") + QString(100000, u'*') + QStringLiteral("x'"), {}},
        {QStringLiteral("name = '\u0000\u0001'"), {}},
        {QStringLiteral("code LIKE '%\\%'"), {}},
        {QStringLiteral("qty = 99999999999999999999999"), {}},
    };
    // Filtered has stayed true since the OR chain, so each new text is applied at once.
    for (const auto &C : Cases) {
        DataSet.SetFilter(C.Filter);
        EXPECT_EQ(ShownIds(), C.Ids) << C.Filter.left(60).toStdString();
    }
    // The table still holds all seven rows afterwards, so no filter text changed it.
    EXPECT_EQ(SqliteIds(QStringLiteral("1 = 1")).size(), 7U);
}

// Date fields read text in the full ISO form: '2024-1-5' without leading zeros matches no row. Row
// 2's day (1 February) and at (4 January) fall apart, so each case passes only by reading the
// field it names, and the NULL row 3 shows only for IS NULL.
TEST(MemFilter, DateAndTimeFieldsReadTextAsDates) {
    TMemDataSet DataSet;
    DataSet.AddField(QStringLiteral("id"), ftInteger);
    DataSet.AddField(QStringLiteral("day"), ftDate);
    DataSet.AddField(QStringLiteral("at"), ftDateTime);
    DataSet.AddField(QStringLiteral("clock"), ftTime);
    DataSet.AppendRecord(
        {1, QDate(2024, 1, 5), QDateTime(QDate(2024, 1, 5), QTime(10, 30)), QTime(8, 0)});
    DataSet.AppendRecord(
        {2, QDate(2024, 2, 1), QDateTime(QDate(2024, 1, 4), QTime(23, 59, 59)), QTime(17, 45, 30)});
    DataSet.AppendRecord({3, QVariant(), QVariant(), QVariant()});
    DataSet.Open();
    const struct {
        const char *Filter;
        TIds Ids;
    } Cases[] = {
        {"day = '2024-01-05'", {1}},
        {"day >= '2024-01-06'", {2}},
        {"day BETWEEN '2024-01-01' AND '2024-01-31'", {1}},
        {"at >= '2024-01-05'", {1}},
        {"at < '2024-01-05 10:30:01'", {1, 2}},
        {"at = '2024-01-05 10:30:00'", {1}},
        {"clock > '12:00:00'", {2}},
        {"clock = '08:00:00'", {1}},
        {"day = '2024-1-5'", {}},
        {"day IS NULL", {3}},
        {"day > 5", {1, 2}},
    };
    DataSet.SetFiltered(true);
    for (const auto &C : Cases) {
        DataSet.SetFilter(QString::fromUtf8(C.Filter));
        EXPECT_EQ(IdsShown(DataSet), C.Ids) << C.Filter;
    }
}

// A model's Boolean words reach the filter as texts; a Boolean field reads them as 1 and 0.
TEST(MemFilter, BooleanFieldsReadTrueAndFalse) {
    // The Boolean words are read regardless of case, as 'True' matches row 1, and a word that is
    // neither gives no match, not an error. "flag <> 'true'" keeps row 2 alone, since row 3's flag
    // is NULL. A string field keeps its text: "word = 1" matches only row 3's '1', and "flag =
    // word" matches row 1 only, as row 2 pairs false with 'TRUE'.
    TMemDataSet DataSet;
    DataSet.AddField(QStringLiteral("id"), ftInteger);
    DataSet.AddField(QStringLiteral("flag"), ftBoolean);
    DataSet.AddField(QStringLiteral("word"), ftString, 10);
    DataSet.AppendRecord({1, true, QStringLiteral("true")});
    DataSet.AppendRecord({2, false, QStringLiteral("TRUE")});
    DataSet.AppendRecord({3, QVariant(), QStringLiteral("1")});
    DataSet.Open();
    const struct {
        const char *Filter;
        TIds Ids;
    } Cases[] = {
        {"flag = 'true'", {1}},
        {"flag = 'True'", {1}},
        {"flag = 'false'", {2}},
        {"flag <> 'true'", {2}},
        {"flag IN ('true', 'x')", {1}},
        {"NOT (flag IN ('false'))", {1}},
        {"flag = 1", {1}},
        {"flag = '0'", {2}},
        {"flag = 'yes'", {}},
        {"flag = word", {1}},
        {"word = 'true'", {1}},
        {"word = 1", {3}},
    };
    DataSet.SetFiltered(true);
    for (const auto &C : Cases) {
        DataSet.SetFilter(QString::fromUtf8(C.Filter));
        EXPECT_EQ(IdsShown(DataSet), C.Ids) << C.Filter;
    }
}

} // namespace
