#include "querycode.h"

#include "datamodel/ydbstruc.h"
#include "datamodel/zvglobal.h"
#include "platform/values.h"

namespace {

zv::TDSField *Field(const zv::TQueryPanelCore &Query, const QString &DisplayName) {
    return Query.DbStruct()->FieldByName(zv::fnDisplayName, DisplayName);
}

} // namespace

void AddMarchOrders(zv::TQueryPanelCore &Query) {
    zv::TYCustomDBStructure *Model = Query.DbStruct();
    // A date value is the model's date number as text, made from a calendar date.
    const QString First = zv::ZvDateTimeToStr(zv::EncodeDate(2024, 3, 1));
    const QString Last = zv::ZvDateTimeToStr(zv::EncodeDate(2024, 3, 31));
    Query.AddSimpleCond(Query.Root(), Field(Query, QStringLiteral("Order date")),
                        Model->OperatorByName(QStringLiteral("Between")), First, Last);
    Query.AddSimpleCond(Query.Root(), Field(Query, QStringLiteral("Customer")),
                        Model->OperatorByName(QStringLiteral("StartsWith")), QStringLiteral("A"),
                        QString());
    // A result field: its formula ("@1" stands for the first field), fields and caption.
    for (const QString &Name :
         {QStringLiteral("Order number"), QStringLiteral("Customer"), QStringLiteral("Order date")})
        Query.QResult()->RFields()->Add(QStringLiteral("@1"), {Field(Query, Name)}, Name);
}
