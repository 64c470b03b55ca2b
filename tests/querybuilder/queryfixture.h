#pragma once

// The panel model with what stored forms and imports need besides: table t (which imported
// statements name), a date field, the operators NotEqual, NotContains, Greater and InQuery (a
// sub-query), a predefined condition, the rows of a panel written as one line of text, and a
// panel's stored form.
#include "panelfixture.h"

#include "querybuilder/yquerpnl_conds.h"

class TQueryModel : public TPanelModel {
public:
    TQueryModel() {
        Model.AddTable(QStringLiteral("t"), QStringLiteral("t"));
        NotEqual = AddOp("NotEqual", "is not", "@f <> '@1'", "");
        NotContains = AddOp("NotContains", "does not contain", "not(@f like '%@1%')", "");
        Greater = AddOp("Greater", "is greater than", "@f > '@1'", "");
        InQuery = AddOp("InQuery", "is in query", "@f in (@1)", "");
        InQuery->SetValueKind(zv::vkSubQuery);
        for (zv::TDSField *F : {Name, Qty})
            for (zv::TDSOperator *Op : {NotEqual, NotContains, Greater, InQuery})
                F->AddOperator(Op);
        Born = AddField("t.born", "Born", zv::ftDate, {Equal, Between, InList, Greater});
        Stamp = AddField("t.stamp", "Stamp", zv::ftDateTime, {Equal, Greater});
        Big = new zv::TDSCondition(&Model);
        Big->SetDisplayFormat(QStringLiteral("big orders"));
        Big->SetSQLExpr(QStringLiteral("t.qty > 100"));
        Model.Conditions()->Add(Big);
    }

    zv::TDSOperator *NotEqual, *NotContains, *Greater, *InQuery;
    zv::TDSField *Born, *Stamp;
    zv::TDSCondition *Big;
};

// "all(Name Equal x; any(Qty Between 1|5))": link types, field display names ("?" for the
// model's null field), operator names ("?" for none), values (":" for a parameter), predefined
// conditions as "#ID", a disabled row after "-".
inline QString DescribeRows(const zv::TFilterRow *Row, const zv::TYCustomDBStructure &Model) {
    using namespace zv;
    const QString Off = Row->Enabled() ? QString() : QStringLiteral("-");
    if (Row->RowType() == frtBracket) {
        const auto *B = static_cast<const TFilterBracket *>(Row);
        static const char *const Links[] = {"all", "any", "none", "notall"};
        QStringList Items;
        for (int I = 0; I < B->RowCount(); ++I)
            Items << DescribeRows(B->GetRow(I), Model);
        return Off + QString::fromLatin1(Links[B->LinkType()]) + u'(' + Items.join(u"; ") + u')';
    }
    const auto *C = static_cast<const TFilterCond *>(Row);
    if (Row->RowType() == frtCustomCondition)
        return Off + u'#' +
               QString::number(static_cast<const TCustomCond *>(C)->DSCondition()->ID());
    const auto *S = static_cast<const TSimpleCond *>(C);
    QString Text =
        Off + (S->Field() == Model.NullField() ? QStringLiteral("?") : S->Field()->DisplayName());
    Text += u' ' + (S->DSOperator() == Model.NullOperator() ? QStringLiteral("?")
                                                            : S->DSOperator()->Name());
    QStringList Values;
    for (int I = 1; I <= S->GetValueCount(); ++I)
        Values << (C->GetValueIsParam(I) ? QStringLiteral(":") : C->GetValue(I));
    if (!Values.isEmpty())
        Text += u' ' + Values.join(u'|');
    return Text;
}

// The panel's stored form, leaving its Modified flag as it was.
inline QStringList StoredForm(zv::TQueryPanelCore &Panel) {
    QStringList Lines;
    const bool WasModified = Panel.Modified();
    Panel.SaveToStrings(Lines);
    Panel.SetModified(WasModified);
    return Lines;
}
