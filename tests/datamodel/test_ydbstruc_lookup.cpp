// Table lookups by name, alias and display name follow every change of the tables and of
// their texts, and answer as a walk over the table list does.
#include "modelfixture.h"
#include "platform/strutils.h"

#include <QScopeGuard>

#include <functional>
#include <map>
#include <random>

using namespace zv;

namespace {

const QString &TextOf(const TDSTable &Table, int What) {
    return What == 0 ? Table.TableName() : What == 1 ? Table.TableAlias() : Table.DisplayName();
}

// The first table of that text in list order, ASCII case ignored.
TDSTable *LinearLookup(const TYCustomDBStructure &Model, int What, const QString &Text) {
    for (TDSTable *Table : *Model.Tables())
        if (Table && SameTextAscii(TextOf(*Table, What), Text))
            return Table;
    return nullptr;
}

// A model with its tables by label. Positions 0 to 5: Orders, Order Lines, Stock, STOCK, an
// unnamed table and Customers, the last two without a display name.
struct TLabelledModel {
    TLabelledModel() {
        Add("orders", "Orders", "Sales orders");
        Add("lines", "Order Lines", "Lines");
        Add("stock", "Stock", "Stock");
        Add("STOCK", "STOCK", "Stock 2");
        Add("unnamed", "", "");
        Add("customers", "Customers", "");
    }

    TDSTable *Add(const QString &Label, const QString &Name, const QString &Display) {
        return Labels[Label] = Model.Tables()->Items(Model.AddTable(Name, Display));
    }
    // A table of Owner (nullptr: of no model) named Name, inserted at Index.
    TDSTable *Insert(const QString &Label, int Index, const QString &Name,
                     TYCustomDBStructure *Owner) {
        auto *Table = new TDSTable(Owner);
        Table->SetTableName(Name);
        Model.Tables()->Insert(Index, Table);
        return Labels[Label] = Table;
    }
    int IndexOf(const QString &Label) const { return Model.Tables()->IndexOf(Labels.at(Label)); }
    TDSTable *Labelled(const char *Label) const { return Label ? Labels.at(Label) : nullptr; }
    // Builds the index of every text.
    void LookUpAll(const QString &Text) const {
        for (int What = 0; What < 3; ++What)
            Model.TableByName(static_cast<std::uint8_t>(What), Text);
    }

    TDSField *AddVirtualField(const QString &Expr) {
        return Model.Fields()->Items(Model.AddField(yfkVirtual, Expr, Expr, nullptr));
    }

    // The model of a table that Model lists as well; it outlives Model.
    TYDBStructure Other;
    TYDBStructure Model;
    std::map<QString, TDSTable *> Labels;
};

TEST(TableLookupTest, LookupsFollowTheTables) {
    const struct {
        const char *Behaviour;
        std::function<void(TLabelledModel &)> Change;
        int What;
        const char *Text;
        const char *Expected; // label, nullptr for no table
    } Cases[] = {
        {"rename frees the old name",
         [](TLabelledModel &T) { T.Labels["orders"]->SetTableName("Sales"); }, 0, "orders",
         nullptr},
        {"rename takes the new name",
         [](TLabelledModel &T) { T.Labels["orders"]->SetTableName("Sales"); }, 0, "SALES",
         "orders"},
        {"rename keeps a set alias",
         [](TLabelledModel &T) { T.Labels["orders"]->SetTableName("Sales"); }, 1, "orders",
         "orders"},
        {"rename fills an empty alias",
         [](TLabelledModel &T) { T.Labels["unnamed"]->SetTableName("Fresh"); }, 1, "FRESH",
         "unnamed"},
        {"realias frees the old alias",
         [](TLabelledModel &T) { T.Labels["orders"]->SetTableAlias("O"); }, 1, "Orders", nullptr},
        {"realias takes the new alias",
         [](TLabelledModel &T) { T.Labels["orders"]->SetTableAlias("O"); }, 1, "o", "orders"},
        {"realias with blanks",
         [](TLabelledModel &T) { T.Labels["lines"]->SetTableAlias("Line Items"); }, 1, "LINE_ITEMS",
         "lines"},
        {"new display name", [](TLabelledModel &T) { T.Labels["lines"]->SetDisplayName("Items"); },
         2, "items", "lines"},
        {"old display name", [](TLabelledModel &T) { T.Labels["lines"]->SetDisplayName("Items"); },
         2, "Lines", nullptr},
        {"duplicates: the first in list order", [](TLabelledModel &) {}, 0, "stock", "stock"},
        {"delete the first duplicate",
         [](TLabelledModel &T) { T.Model.DelTable(T.IndexOf("stock")); }, 0, "stock", "STOCK"},
        {"rename the first duplicate",
         [](TLabelledModel &T) { T.Labels["stock"]->SetTableName("Store"); }, 0, "Stock", "STOCK"},
        {"rename a later table into a duplicate",
         [](TLabelledModel &T) { T.Labels["customers"]->SetTableName("Orders"); }, 0, "orders",
         "orders"},
        {"insert before the first match",
         [](TLabelledModel &T) { T.Insert("new", 0, "stock", &T.Model); }, 0, "STOCK", "new"},
        {"append after the first match", [](TLabelledModel &T) { T.Add("new", "Stock", "Stock"); },
         0, "stock", "stock"},
        {"move a duplicate ahead",
         [](TLabelledModel &T) { T.Model.Tables()->Move(T.IndexOf("STOCK"), 0); }, 0, "stock",
         "STOCK"},
        {"move the first match behind its duplicate",
         [](TLabelledModel &T) { T.Model.Tables()->Move(T.IndexOf("stock"), 5); }, 0, "stock",
         "STOCK"},
        // The first match keeps its position; its duplicate lands before it.
        {"exchange around the first match",
         [](TLabelledModel &T) {
             T.Model.Tables()->Exchange(T.IndexOf("lines"), T.IndexOf("STOCK"));
         },
         0, "stock", "STOCK"},
        {"empty name", [](TLabelledModel &) {}, 0, "", "unnamed"},
        {"empty alias", [](TLabelledModel &) {}, 1, "", "unnamed"},
        {"empty display name: the first of two", [](TLabelledModel &) {}, 2, "", "unnamed"},
        {"empty name given a name",
         [](TLabelledModel &T) { T.Labels["unnamed"]->SetTableName("X"); }, 0, "", nullptr},
        {"empty display name given one",
         [](TLabelledModel &T) { T.Labels["unnamed"]->SetDisplayName("X"); }, 2, "", "customers"},
        {"ASCII case ignored",
         [](TLabelledModel &T) { T.Labels["orders"]->SetTableName("Straße"); }, 0, "STRAßE",
         "orders"},
        {"other case kept", [](TLabelledModel &T) { T.Labels["orders"]->SetTableName("Straße"); },
         0, "STRAẞE", nullptr},
        {"no folding to ASCII",
         [](TLabelledModel &T) { T.Labels["orders"]->SetTableName("Straße"); }, 0, "strasse",
         nullptr},
        {"delete and add under the same name",
         [](TLabelledModel &T) {
             T.Model.DelTable(T.IndexOf("orders"));
             T.Add("new", "Orders", "");
         },
         0, "ORDERS", "new"},
        {"rename away and back behind a duplicate",
         [](TLabelledModel &T) {
             T.Labels["stock"]->SetTableName("Store");
             T.Labels["stock"]->SetTableName("Stock");
         },
         0, "stock", "stock"},
        {"clear", [](TLabelledModel &T) { T.Model.ClearTables(); }, 0, "orders", nullptr},
        {"clear and add again",
         [](TLabelledModel &T) {
             T.Model.ClearTables();
             T.Add("new", "ORDERS", "");
         },
         0, "orders", "new"},
        // The setters of a table of no model reach no index.
        {"a table of no model renamed",
         [](TLabelledModel &T) {
             TDSTable *Table = T.Insert("new", 0, "Loose", nullptr);
             T.LookUpAll("Stock");
             Table->SetTableName("Stock");
         },
         0, "stock", "new"},
        {"a table of another model realiased",
         [](TLabelledModel &T) {
             TDSTable *Table = T.Insert("new", 0, "Loose", &T.Other);
             T.LookUpAll("Stock");
             Table->SetTableAlias("Stock");
         },
         1, "stock", "new"},
        {"a load replaces the tables",
         [](TLabelledModel &T) {
             TYDBStructure Source;
             Source.AddTable("ORDERS", "");
             QStringList Text;
             Source.SaveToStrings(Text);
             T.Model.LoadFromStrings(Text);
             T.Labels["new"] = T.Model.Tables()->Items(0);
         },
         0, "orders", "new"},
        {"a failed load keeps the tables",
         [](TLabelledModel &T) {
             EXPECT_ANY_THROW(T.Model.LoadFromStrings({"[Main]", "Version=9", "TableCount=x"}));
         },
         0, "stock", "stock"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Behaviour);
        TLabelledModel T;
        const QString Text = QString::fromUtf8(Case.Text);
        T.LookUpAll(Text);
        Case.Change(T);
        const auto What = static_cast<std::uint8_t>(Case.What);
        EXPECT_EQ(T.Model.TableByName(What, Text), T.Labelled(Case.Expected));
        EXPECT_EQ(T.Model.TableByName(What, Text), LinearLookup(T.Model, What, Text));
    }
}

TEST(TableLookupTest, ExpressionScanFollowsARealias) {
    TLabelledModel T;
    EXPECT_EQ(TableNames(*T.AddVirtualField("O.Amount * 2")->Tables()), QStringList());
    T.Labels["orders"]->SetTableAlias("O");
    EXPECT_EQ(TableNames(*T.AddVirtualField("o.Amount * 2")->Tables()), QStringList({"Orders"}));
    T.Labels["lines"]->SetTableName("O");
    T.Labels["orders"]->SetTableAlias("Ord");
    // The alias goes first; the name is the fallback.
    EXPECT_EQ(TableNames(*T.AddVirtualField("ord.Amount + o.Qty")->Tables()),
              QStringList({"Orders", "O"}));
}

// Random edits of a small set of texts, so duplicates, case twins and reorders abound; every
// lookup answers as the walk over the list.
TEST(TableLookupTest, RandomEditsAnswerAsTheWalk) {
    TYDBStructure Model;
    std::mt19937 Random(20240611);
    const auto Pick = [&Random](int Count) {
        return std::uniform_int_distribution<int>(0, Count - 1)(Random);
    };
    const QStringList Texts = {"", "a", "A", "b", "B c", "b_c", "Ab"};
    const auto AnyText = [&] { return Texts[Pick(static_cast<int>(Texts.size()))]; };
    for (int Step = 0; Step < 3000; ++Step) {
        const int Count = Model.TableCount();
        TDSTable *Table = Count > 0 ? Model.Tables()->Items(Pick(Count)) : nullptr;
        switch (Count > 0 ? Pick(7) : 0) {
        case 0:
            Model.AddTable(AnyText(), AnyText());
            break;
        case 1:
            Table->SetTableName(AnyText());
            break;
        case 2:
            Table->SetTableAlias(AnyText());
            break;
        case 3:
            Table->SetDisplayName(AnyText());
            break;
        case 4:
            Model.DelTable(Pick(Count));
            break;
        case 5:
            Model.Tables()->Move(Pick(Count), Pick(Count));
            break;
        default:
            Model.Tables()->Exchange(Pick(Count), Pick(Count));
        }
        const int What = Pick(3);
        const QString Text = AnyText();
        ASSERT_EQ(Model.TableByName(static_cast<std::uint8_t>(What), Text),
                  LinearLookup(Model, What, Text))
            << "step " << Step;
    }
}

// Fields by ID: the first field of an ID in list order, after every change of the IDs and the
// list that follows a lookup.
TEST(FieldLookupTest, LookupByIDFollowsTheFields) {
    TLabelledModel T;
    TDSField *A = T.AddVirtualField("1");
    TDSField *B = T.AddVirtualField("2");
    TDSFieldList &Fields = *T.Model.Fields();
    ASSERT_EQ(T.Model.FieldByID(B->ID()), B);
    B->SetID(7);
    EXPECT_EQ(T.Model.FieldByID(2), nullptr);
    EXPECT_EQ(T.Model.FieldByID(7), B);
    A->SetID(7);
    EXPECT_EQ(T.Model.FieldByID(7), A);
    Fields.Move(0, 1);
    EXPECT_EQ(T.Model.FieldByID(7), B);
    T.Model.DelField(0);
    EXPECT_EQ(T.Model.FieldByID(7), A);
    auto *Front = new TDSField(&T.Model);
    Front->SetID(7);
    Fields.Insert(0, Front);
    EXPECT_EQ(T.Model.FieldByID(7), Front);
    // A field of another model listed here: its ID changes do not reach this model.
    auto *Loose = new TDSField(&T.Other);
    Fields.Add(Loose);
    EXPECT_EQ(T.Model.FieldByID(0), Loose);
    Loose->SetID(9);
    EXPECT_EQ(T.Model.FieldByID(9), Loose);
    Fields.Remove(Loose);
    delete Loose;
    Fields.Remove(Front);
    delete Front;
    EXPECT_EQ(T.Model.FieldByID(7), A);
}

// Fields by SQL expression and full name, after every change that follows a lookup of the
// field's texts, its table, the quote symbols and the field list.
TEST(FieldLookupTest, LookupByNameFollowsTheFields) {
    TLabelledModel T;
    TYDBStructure &M = T.Model;
    TFakeDBInfo DBInfo;
    M.SetDatabaseInfo(&DBInfo);
    TDSField *Total = T.AddVirtualField("o.Amount * 2");
    TDSField *Id = M.Fields()->Items(M.AddField(yfkData, "Id", "Id", T.Labelled("orders")));
    const auto BySQL = [&](const char *Text) { return M.FieldByName(fnSQLExpr, Text); };
    ASSERT_EQ(BySQL("O.AMOUNT * 2"), Total);
    ASSERT_EQ(BySQL("Orders.Id"), Id);
    ASSERT_EQ(M.FieldByName(fnFullName, "orders.id"), Id);
    Total->SetSQLExpr("o.Amount * 3");
    EXPECT_EQ(BySQL("o.Amount * 2"), nullptr);
    EXPECT_EQ(BySQL("o.amount * 3"), Total);
    Id->SetFieldName("Code");
    EXPECT_EQ(BySQL("Orders.Id"), nullptr);
    EXPECT_EQ(M.FieldByName(fnFullName, "Orders.Code"), Id);
    T.Labelled("orders")->SetTableAlias("ord");
    EXPECT_EQ(BySQL("ord.Code"), Id);
    T.Labelled("orders")->SetTableName("Sales");
    EXPECT_EQ(M.FieldByName(fnFullName, "Orders.Code"), nullptr);
    EXPECT_EQ(M.FieldByName(fnFullName, "Sales.Code"), Id);
    Id->SetQuoted(true);
    M.SQLFormats()->SetQuoteSymbol1(u'[');
    M.SQLFormats()->SetQuoteSymbol2(u']');
    EXPECT_EQ(BySQL("ord.[Code]"), Id);
    // An earlier field of the same text comes first; a removed one is found no more.
    TDSField *Copy = T.AddVirtualField("ord.Code");
    M.Fields()->Move(M.Fields()->IndexOf(Copy), 0);
    EXPECT_EQ(BySQL("ord.Code"), Copy);
    M.DelField(0);
    EXPECT_EQ(BySQL("ord.Code"), Id);
    M.DelField(M.Fields()->IndexOf(Id));
    EXPECT_EQ(BySQL("ord.Code"), nullptr);
}

// Keys made under one locale or one setting are not used under another: the index is made
// again when the default locale or a setting that the texts follow changes.
TEST(FieldLookupTest, LookupByNameFollowsTheLocaleAndSettings) {
    TLabelledModel T;
    TFakeDBInfo DBInfo;
    T.Model.SetDatabaseInfo(&DBInfo);
    TDSField *Title =
        T.Model.Fields()->Items(T.Model.AddField(yfkData, "TITLE", "Title", T.Labelled("orders")));
    const auto BySQL = [&T](const QString &Text) { return T.Model.FieldByName(fnSQLExpr, Text); };
    const QLocale Before;
    const auto RestoreLocale = qScopeGuard([&Before] { QLocale::setDefault(Before); });
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(BySQL("orders.title"), Title);
    // In Turkish the lower case of "I" is a dotless "ı".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(BySQL("ORDERS.TITLE"), Title);
    EXPECT_EQ(BySQL("orders.title"), nullptr);
    T.Labelled("orders")->SetDatabaseName("archive");
    T.Model.SQLFormats()->SetFullTableName("DB.TABLE");
    const QString InDefault = Title->SQLExpr();
    ASSERT_EQ(BySQL(InDefault), Title);
    T.Model.DMOptions()->SetMultiDB(true);
    ASSERT_EQ(Title->SQLExpr(), "archive.Orders.TITLE");
    EXPECT_EQ(BySQL(Title->SQLExpr()), Title);
    EXPECT_EQ(BySQL(InDefault), nullptr);
}

} // namespace
