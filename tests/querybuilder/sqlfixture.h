#pragma once

// A shop model built in code for the SQL tests: tables Customers, Orders and Items with data
// fields of several types, links Customers-Orders (outer left) and Orders-Items (inner), the
// default operators; a panel bound to it with Customers as main table, and a test fixture of
// both.
#include "datamodel/ydbstruc.h"
#include "offlinedbinfo.h"
#include "querybuilder/yquerpnl_core.h"

#include <gtest/gtest.h>

class TShopModel {
public:
    TShopModel() {
        Model.SetDatabaseInfo(&Info);
        Customers = AddTable("Customers");
        Orders = AddTable("Orders");
        Items = AddTable("Items");
        CustID = AddField(Customers, "ID", "Customer ID", zv::ftInteger);
        CustName = AddField(Customers, "Name", "Customer", zv::ftString);
        City = AddField(Customers, "City", "City", zv::ftString);
        OrderID = AddField(Orders, "ID", "Order ID", zv::ftInteger);
        Amount = AddField(Orders, "Amount", "Amount", zv::ftFloat);
        OrderDate = AddField(Orders, "ODate", "Order date", zv::ftDate);
        Paid = AddField(Orders, "Paid", "Paid", zv::ftBoolean);
        Product = AddField(Items, "Product", "Product", zv::ftString);
        Qty = AddField(Items, "Qty", "Quantity", zv::ftInteger);
        CustOrders = AddLink(Customers, "ID", Orders, "CustomerID", zv::ltOuterLeft);
        OrderItems = AddLink(Orders, "ID", Items, "OrderID", zv::ltInner);
    }

    zv::TDSTable *AddTable(const QString &Name) {
        return Model.Tables()->Items(Model.AddTable(Name, Name));
    }
    zv::TDSField *AddField(zv::TDSTable *Table, const QString &Column, const QString &Display,
                           zv::TFieldType Type) {
        zv::TDSField *F =
            Model.Fields()->Items(Model.AddField(zv::yfkData, Column, Display, Table));
        F->SetFieldType(Type);
        F->AddAppliedOperators();
        return F;
    }
    zv::TDSField *AddVirtual(const QString &Expr, const QString &Display, zv::TFieldType Type) {
        zv::TDSField *F =
            Model.Fields()->Items(Model.AddField(zv::yfkVirtual, Expr, Display, nullptr));
        F->SetFieldType(Type);
        F->AddAppliedOperators();
        return F;
    }
    zv::TDSLink *AddLink(zv::TDSTable *T1, const QString &F1, zv::TDSTable *T2, const QString &F2,
                         zv::TDSLinkType Type) {
        auto *Link = new zv::TDSLink;
        Link->SetTable1(T1);
        Link->SetTable2(T2);
        Link->SetFields1({F1});
        Link->SetFields2({F2});
        Link->SetLinkType(Type);
        return Model.Links(Model.AddLinkByRef(Link));
    }

    TOfflineDBInfo Info;
    zv::TYDBStructure Model;
    zv::TDSTable *Customers, *Orders, *Items;
    zv::TDSField *CustID, *CustName, *City, *OrderID, *Amount, *OrderDate, *Paid, *Product, *Qty;
    zv::TDSLink *CustOrders, *OrderItems;
};

// A panel bound to the shop model with Customers as main table, active, and the steps the SQL
// tests take on it.
class TShopPanel : public zv::TQueryPanelCore {
public:
    explicit TShopPanel(TShopModel &Shop) {
        SetDbStruct(&Shop.Model);
        SetMainTableName(QStringLiteral("Customers"));
        SetActive(true);
    }
    // A condition with the operator named Op in Br (the root when none).
    zv::TSimpleCond *Cond(zv::TDSField *F, const char *Op, const QString &V1 = {},
                          const QString &V2 = {}, zv::TFilterBracket *Br = nullptr) {
        zv::TDSOperator *O = DbStruct()->OperatorByName(QLatin1String(Op));
        EXPECT_TRUE(O) << Op;
        return AddSimpleCond(Br ? Br : Root(), F, O, V1, V2);
    }
    // The statement of a build.
    QStringList Build() {
        BuildQuery();
        return QResult()->SQL();
    }
    zv::TRFieldList &Fields() { return *QResult()->RFields(); }
};

// The shop model and a panel on it, with the panel's steps at hand (public: tables of cases
// take the fixture as a parameter).
class TShopPanelTest : public ::testing::Test {
public:
    zv::TSimpleCond *Cond(zv::TDSField *F, const char *Op, const QString &V1 = {},
                          const QString &V2 = {}, zv::TFilterBracket *Br = nullptr) {
        return Panel.Cond(F, Op, V1, V2, Br);
    }
    QStringList Build() { return Panel.Build(); }
    zv::TRFieldList &Fields() { return Panel.Fields(); }

    TShopModel M;
    TShopPanel Panel{M};
};

// Expects Action to raise E with the code.
template <class E, class F> void ExpectCode(F &&Action, int Code) {
    try {
        Action();
        ADD_FAILURE() << "no exception";
    } catch (const E &Error) {
        EXPECT_EQ(Error.ErrorCode(), Code) << Error.Message().toStdString();
    }
}
