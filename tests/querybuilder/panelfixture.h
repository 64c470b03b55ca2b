/*
 * Builds a tiny data-structure model in code and keeps pointers to its operators and fields, so
 * query panel tests can refer to them by name. It also records which panel callbacks fire and in
 * what order. Operators are made before fields because each field gets an explicit operator list
 * drawn from them.
 */
#pragma once

// A small model built in code for the query panel tests: fields Name (text), Qty (integer)
// and Total (an aggregate), with the operators Equal, Between, InList, IsNull and Contains.
#include "datamodel/ydbstruc.h"
#include "querybuilder/yquerpnl_core.h"

#include <gtest/gtest.h>

#include <vector>

class TPanelModel {
public:
    TPanelModel() {
        Equal = AddOp("Equal", "is equal to", "@f = '@1'", "");
        Between = AddOp("Between", "is between", "@f between '@1' and '@2'", "and");
        InList = AddOp("InList", "is in list", "@f in (@1)", "");
        InList->SetValueKind(zv::vkList);
        IsNull = AddOp("IsNull", "is null", "@f is null", "");
        Contains = AddOp("Contains", "contains", "@f like '%@1%'", "");
        Name = AddField("t.name", "Name", zv::ftString, {Equal, Contains, InList, IsNull});
        Qty = AddField("t.qty", "Qty", zv::ftInteger, {Equal, Between, InList, IsNull});
        Total = AddField("sum(t.qty)", "Total", zv::ftInteger, {Equal, Between});
        Total->SetIsAggregate(true);
    }

    zv::TDSOperator *AddOp(const char *Name, const char *Display, const char *Expr,
                           const char *ValFormat) {
        // AddOperator returns an index, and Operators(index) turns it into the pointer the tests
        // keep.
        return Model.Operators(Model.AddOperator(Name, Display, Expr, ValFormat, {}));
    }
    zv::TDSField *AddField(const QString &Expr, const QString &Display, zv::TFieldType Type,
                           const std::vector<zv::TDSOperator *> &Ops) {
        zv::TDSField *F =
            Model.Fields()->Items(Model.AddField(zv::yfkVirtual, Expr, Display, nullptr));
        F->SetFieldType(Type);
        // Strips whatever operators the new field starts with by deleting index 0 until none
        // remain, so the field offers exactly Ops, in the order given.
        while (F->OperatCount() > 0)
            F->DelOperator(0);
        for (zv::TDSOperator *Op : Ops)
            F->AddOperator(Op);
        return F;
    }

    zv::TYDBStructure Model;
    zv::TDSOperator *Equal, *Between, *InList, *IsNull, *Contains;
    zv::TDSField *Name, *Qty, *Total;
};

// Records the panel's events in order: "change", "cond<code>", "params".
struct TEventLog {
    QStringList Events;
    // The callbacks capture this, so the log must outlive any event the panel raises after Attach.
    void Attach(zv::TQueryPanelCore &Panel) {
        Panel.SetOnChange([this](zv::TObject *) { Events << QStringLiteral("change"); });
        Panel.SetOnConditionChange([this](zv::TFilterCond *, int Code) {
            Events << QStringLiteral("cond") + QString::number(Code);
        });
        Panel.SetOnParamListChange([this](zv::TObject *) { Events << QStringLiteral("params"); });
    }
};
