#pragma once

// The data model as XML. Two forms that differ in their names: the writer's (document element
// "DataModel", mixed-case names) and the upper-case dialect that the reader reads ("OPERATORS",
// "TABLES", "LINKS", "ENTITIES", "GROUP" ...). A written document cannot be read back.

#include "datamodel/ydbstruc.h"
#include "platform/sysutils.h"
#include "platform/zvexport.h"

#include <QString>
#include <QStringList>

namespace zv {

// A document that is not well-formed or not acceptable, with the place where that was found
// (line and column 0 when the writer raises).
class ZV_EXPORT EXMLDocError : public Exception {
public:
    explicit EXMLDocError(const QString &Msg, qint64 Line = 0, qint64 Column = 0);

    qint64 Line() const { return FLine; }
    qint64 Column() const { return FColumn; }

private:
    qint64 FLine;
    qint64 FColumn;
};

// Replaces Strings by the lines of the model's document; on failure Strings is unchanged. The
// custom information's password is written as the model holds it.
ZV_EXPORT void SaveDMToXml(const TYCustomDBStructure &Model, QStringList &Strings);
// Replaces the model's content by the document's (the lines joined with CR LF), all or nothing;
// the settings reach the DatabaseInfo's LoadInfo before the fields are read and stay applied
// when a later step fails. Documents that declare entities, nest deeper than 256 elements or
// hold none of the dialect's elements are refused (EXMLDocError).
ZV_EXPORT void LoadDMFromXml(TYCustomDBStructure &Model, const QStringList &Strings);

} // namespace zv
