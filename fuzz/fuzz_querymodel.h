#pragma once

// A small model for the query panel targets: table t with a text, a number and a date field,
// the model's default operators, a sub-query operator and a predefined condition.
#include "datamodel/ydbstruc.h"
#include "platform/strutils.h"
#include "querybuilder/yquerpnl_core.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zv {

inline std::unique_ptr<TYDBStructure> MakeFuzzModel() {
    auto Model = std::make_unique<TYDBStructure>();
    Model->AddTable(QStringLiteral("t"), QStringLiteral("t"));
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

inline QStringList StoredForm(TQueryPanelCore &Panel) {
    QStringList Lines;
    Panel.SaveToStrings(Lines);
    return Lines;
}

// Fills an active panel from the input lines through Fill. Either it fills the panel or raises
// and leaves the panel as it was; what it filled stores a form that loads to the same form.
template <class TFill> int FuzzPanelFill(const std::uint8_t *Data, std::size_t Size, TFill Fill) {
    static const std::unique_ptr<TYDBStructure> Model = MakeFuzzModel();
    const QStringList Lines = SplitListText(
        QString::fromUtf8(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size)));
    TQueryPanelCore Panel;
    Panel.SetDbStruct(Model.get());
    Panel.SetActive(true);
    const QStringList Before = StoredForm(Panel);
    const QString MainBefore = Panel.MainTableName();
    try {
        Fill(Panel, Lines);
    } catch (const Exception &) {
        if (StoredForm(Panel) != Before || Panel.MainTableName() != MainBefore || !Panel.Active() ||
            Panel.State() != stIdle)
            __builtin_trap();
        return 0;
    }
    const QStringList First = StoredForm(Panel);
    TQueryPanelCore Copy;
    Copy.SetDbStruct(Model.get());
    Copy.LoadFromStrings(First);
    if (StoredForm(Copy) != First)
        __builtin_trap();
    return 0;
}

} // namespace zv
