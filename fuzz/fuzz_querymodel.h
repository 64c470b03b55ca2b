#pragma once

// A small model for the query panel targets: table t with a text, a number and a date field,
// the model's default operators, a sub-query operator and a predefined condition.
#include "datamodel/ydbstruc.h"

#include <memory>

namespace zv {

inline std::unique_ptr<TYDBStructure> MakeFuzzModel() {
    auto Model = std::make_unique<TYDBStructure>();
    const int InQuery = Model->AddOperator(QStringLiteral("InQuery"), QStringLiteral("in query"),
                                           QStringLiteral("@f in (@1)"), QString(), {});
    Model->Operators(InQuery)->SetValueKind(vkSubQuery);
    const struct {
        const char *Expr, *Name;
        TFieldType Type;
    } Fields[] = {
        {"t.name", "Name", ftString}, {"t.qty", "Qty", ftInteger}, {"t.born", "Born", ftDate}};
    for (const auto &F : Fields) {
        TDSField *Field = Model->Fields()->Items(Model->AddField(
            yfkVirtual, QString::fromLatin1(F.Expr), QString::fromLatin1(F.Name), nullptr));
        Field->SetFieldType(F.Type);
        for (int I = 0; I < Model->OperatCount(); ++I)
            Field->AddOperator(Model->Operators(I));
    }
    auto *Big = new TDSCondition(Model.get());
    Big->SetDisplayFormat(QStringLiteral("big orders"));
    Big->SetSQLExpr(QStringLiteral("t.qty > 100"));
    Model->Conditions()->Add(Big);
    return Model;
}

} // namespace zv
