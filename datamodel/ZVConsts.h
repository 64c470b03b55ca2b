#pragma once

#include <QCoreApplication>
#include <QString>

// Translatable messages of the core library, grouped by module.
namespace zv {

// zvglobal

// ydbstruc
inline QString SDBSEInvalidTableIndex() {
    return QCoreApplication::translate("ZVConsts", "Invalid table index %d");
}
inline QString SNotANumber() {
    return QCoreApplication::translate("ZVConsts", "'%s' is not a valid number");
}
inline QString SNotABoolean() {
    return QCoreApplication::translate("ZVConsts", "'%s' is not a valid Boolean value");
}
inline QString SDBSEInvalidLinkIndex() {
    return QCoreApplication::translate("ZVConsts", "Invalid link index %d");
}
inline QString SDBSEInvalidOperatorIndex() {
    return QCoreApplication::translate("ZVConsts", "Invalid operator index %d");
}
inline QString SDBSENoTable() {
    return QCoreApplication::translate("ZVConsts", "No such table %s");
}
inline QString SDBSEOperatorNotFound() {
    return QCoreApplication::translate("ZVConsts", "Operator not found: %s");
}
inline QString SDBSEAssignVirtFldName() {
    return QCoreApplication::translate("ZVConsts", "Can not assign field name to virtual field");
}
inline QString SDBSEAssignExpr() {
    return QCoreApplication::translate("ZVConsts", "Can not assign expression to data field");
}
inline QString SDBSECantFindSection() {
    return QCoreApplication::translate("ZVConsts", "Can not find section %s");
}
inline QString SDBSECantFindFieldInTbl() {
    return QCoreApplication::translate("ZVConsts", "Can not find field \"%s\" in table \"%s\"");
}
inline QString SDBSEDbInfoNotSpecified() {
    return QCoreApplication::translate("ZVConsts", "DatabaseInfo is not specified");
}
inline QString SDBSENoPath() {
    return QCoreApplication::translate("ZVConsts", "Can not find path between tables");
}
inline QString SDBSETableNotInModel() {
    return QCoreApplication::translate("ZVConsts", "The table does not belong to this data model");
}
inline QString SDBSEAlreadyInModel() {
    return QCoreApplication::translate("ZVConsts", "The object already belongs to a data model");
}
inline QString SDBSENoObject() {
    return QCoreApplication::translate("ZVConsts", "No object given");
}
inline QString SDBSENoFreeID() {
    return QCoreApplication::translate("ZVConsts", "No free identifier is left");
}
inline QString SDBSENoEditor() {
    return QCoreApplication::translate("ZVConsts", "No data model editor is registered");
}
inline QString SDBSECantFindTableForField() {
    return QCoreApplication::translate("ZVConsts", "Can not find table \"%s\" for field %d");
}
inline QString SDBSEInvalidCount() {
    return QCoreApplication::translate("ZVConsts", "Invalid %s: %d");
}
inline QString SDBSEZeroChar() {
    return QCoreApplication::translate("ZVConsts", "Zero character in line %d of the model text");
}
inline QString SUnrecognizedField() {
    return QCoreApplication::translate("ZVConsts", "Unrecognized field");
}
inline QString SUnrecognizedOperator() {
    return QCoreApplication::translate("ZVConsts", "Unrecognized operator");
}
inline QString SUnrecognizedCondition() {
    return QCoreApplication::translate("ZVConsts", "Unrecognized condition");
}
inline QString SDBSEParamNotLiteral() {
    return QCoreApplication::translate("ZVConsts", "Parameter %s is not an SQL literal: %s");
}
inline QString SAndConj() {
    return QCoreApplication::translate("ZVConsts", "and");
}

// ydbinfo

// DDLabel
inline QString SDDIndexOutOfBounds() {
    return QCoreApplication::translate("ZVConsts", "Index out of bounds");
}
inline QString SMaskInputError() {
    return QCoreApplication::translate("ZVConsts",
                                       "Invalid input value. Press Escape to discard the changes");
}

// ysqlpars
inline QString SWrongSQL() {
    return QCoreApplication::translate("ZVConsts", "Wrong SQL statement");
}
inline QString SLostBracket() {
    return QCoreApplication::translate("ZVConsts", "Lost bracket");
}

} // namespace zv
