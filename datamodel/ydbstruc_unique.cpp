#include "ydbstruc_unique.h"

#include "ZVConsts.h"
#include "platform/strutils.h"

namespace zv {

void TUniqueIdentifiers::AddFieldID(std::int32_t ID) {
    if (ID == 0)
        return;
    if (FFieldIDs.contains(ID))
        throw EYDBStructError(0, SDBSEDuplicateFieldID(), {ID});
    FFieldIDs.insert(ID);
}

void TUniqueIdentifiers::AddTableAlias(const QString &Alias) {
    const QString Key = LowerAscii(Alias);
    if (Key.isEmpty())
        return;
    if (FAliases.contains(Key))
        throw EYDBStructError(0, SDBSEDuplicateAlias(), {Alias});
    FAliases.insert(Key);
}

void TUniqueIdentifiers::AddLink(const TDSLink &Link) {
    if (!FLinks
             .emplace(Link.Table1(), Link.Table2(), Link.Fields1(), Link.Fields2(),
                      Link.Operators())
             .second)
        throw EYDBStructError(0, SDBSEDuplicateLink(),
                              {Link.Table1()->TableAlias(), Link.Table2()->TableAlias()});
}

void TUniqueIdentifiers::AddConditionID(std::int32_t ID) {
    if (ID == 0)
        return;
    if (FConditionIDs.contains(ID))
        throw EYDBStructError(0, SDBSEDuplicateCondID(), {ID});
    FConditionIDs.insert(ID);
}

} // namespace zv
