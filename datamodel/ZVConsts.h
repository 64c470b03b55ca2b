/*
 * Holds the core library's user-visible texts, each behind an inline function that returns
 * QCoreApplication::translate with the context "ZVConsts", grouped under comments naming the
 * module that uses them. The lookup runs on every call, not once at start-up, so a translator
 * installed later applies to later calls, and a text with no translation comes back unchanged in
 * English. Many texts hold printf-style placeholders (%s, %d) that the function leaves in place,
 * so the caller must fill them in the order they appear in the English text.
 */
#pragma once

#include <QCoreApplication>
#include <QString>

// Translatable messages of the core library, grouped by module.
namespace zv {

// zvglobal

// ydbstruc
inline QString SDBSEInvalidTableIndex() {
    // Qt matches a translation by the pair of context and source text, so changing "ZVConsts" or
    // the English wording in any of these functions drops the translations already made for it
    // until translators redo them.
    return QCoreApplication::translate("ZVConsts", "Invalid table index %d");
}
inline QString SNotANumber() {
    // The single %s is the rejected input, shown between single quotes; SNotADateTime and
    // SNotABoolean below take the same one argument.
    return QCoreApplication::translate("ZVConsts", "'%s' is not a valid number");
}
inline QString SNotADateTime() {
    return QCoreApplication::translate("ZVConsts", "'%s' is not a valid date or time");
}
inline QString SNotABoolean() {
    return QCoreApplication::translate("ZVConsts", "'%s' is not a valid Boolean value");
}
inline QString SNulInValue() {
    // Has no placeholder, so it can be shown as returned.
    return QCoreApplication::translate("ZVConsts", "A value must not hold a NUL character");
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
    // Takes two strings in this order: the field name first, then the table name, each shown in
    // double quotes.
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
    // The order differs from SDBSECantFindFieldInTbl: the table name (%s) comes first and the
    // field is given as a number (%d).
    return QCoreApplication::translate("ZVConsts", "Can not find table \"%s\" for field %d");
}
inline QString SDBSEInvalidCount() {
    // Generic over what is counted: the first argument names the quantity and the second is the
    // number found invalid, as in "Invalid <name>: 7".
    return QCoreApplication::translate("ZVConsts", "Invalid %s: %d");
}
inline QString SDBSECountNotMet() {
    // Takes four arguments in the order string, number, string, number, matching the text "Version
    // <v> reads <n> of <name>=<m>".
    return QCoreApplication::translate("ZVConsts", "Version %s reads %d of %s=%d");
}
inline QString SDBSEDuplicateFieldID() {
    return QCoreApplication::translate("ZVConsts", "Duplicate field ID %d");
}
inline QString SDBSEDuplicateAlias() {
    return QCoreApplication::translate("ZVConsts", "Duplicate table alias \"%s\"");
}
inline QString SDBSEEmptyAlias() {
    return QCoreApplication::translate("ZVConsts", "Empty table alias");
}
inline QString SDBSEDuplicateLink() {
    return QCoreApplication::translate("ZVConsts", "Duplicate link from \"%s\" to \"%s\"");
}
inline QString SDBSEFieldInTwoGroups() {
    return QCoreApplication::translate("ZVConsts", "Field %d is in two groups");
}
inline QString SDBSEDuplicateCondID() {
    return QCoreApplication::translate("ZVConsts", "Duplicate condition ID %d");
}
inline QString SDBSEZeroChar() {
    // The %d is the line number within the model text where a zero character was met.
    return QCoreApplication::translate("ZVConsts", "Zero character in line %d of the model text");
}
inline QString SDBSENoModelSection() {
    return QCoreApplication::translate("ZVConsts", "The text holds no section of a data model");
}
inline QString SDBSESQLLineEndsSection() {
    // The offending line goes inside the quotes in full; SDBSESettingsLineEndsSection below has
    // the same shape for a settings line.
    return QCoreApplication::translate(
        "ZVConsts", "The SQL line \"%s\" begins with \"[\", which would end its section");
}
inline QString SDBSESettingsLineEndsSection() {
    return QCoreApplication::translate(
        "ZVConsts",
        "The database settings line \"%s\" begins with \"[\", which would end its section");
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
    // Returns the bare word with no placeholder or sentence around it, so its translation carries
    // no surrounding text.
    return QCoreApplication::translate("ZVConsts", "and");
}

// DMXmlFormat
inline QString SXMLDocError() {
    // Wraps another message (%s) with a line and a column number, the same pair of values that
    // EXMLDocError carries; when the writer raises, both are 0, as DMXmlFormat.h states.
    return QCoreApplication::translate("ZVConsts", "%s (line %d, column %d)");
}
inline QString SXMLEntityDeclared() {
    return QCoreApplication::translate("ZVConsts", "The document declares entities");
}
inline QString SXMLOutsideDTD() {
    return QCoreApplication::translate(
        "ZVConsts", "The document refers to an outside document type definition");
}
inline QString SXMLUnresolvedEntity() {
    return QCoreApplication::translate("ZVConsts", "The entity \"%s\" is not declared");
}
inline QString SXMLTooDeep() {
    // The %d is the nesting limit; for the reader described in DMXmlFormat.h that limit is 256, so
    // the text would read "deeper than 256 levels".
    return QCoreApplication::translate("ZVConsts", "Elements are nested deeper than %d levels");
}
inline QString SXMLUnknownRoot() {
    // The %s is the name of the document element that was found, quoted, not the name the reader
    // expected.
    return QCoreApplication::translate(
        "ZVConsts", "The document element \"%s\" holds no element of a data model");
}
inline QString SXMLMissingAttribute() {
    return QCoreApplication::translate("ZVConsts", "The attribute is missing");
}
inline QString SXMLAttributeError() {
    // Takes five arguments in order: a message, the attribute name, the element name, then line
    // and column, so it locates a fault more closely than SXMLDocError.
    return QCoreApplication::translate("ZVConsts",
                                       "%s (attribute \"%s\" of \"%s\", line %d, column %d)");
}
inline QString SXMLTwoTables() {
    // The %s is the whole table reference as it stood in the document, quoted.
    return QCoreApplication::translate("ZVConsts", "The table reference \"%s\" names two tables");
}
inline QString SXMLBadElementName() {
    return QCoreApplication::translate("ZVConsts", "\"%s\" is not a valid XML element name");
}
inline QString SXMLBadCharInElement() {
    // The code point comes in as a string (%s) placed right after "U+", so the caller decides how
    // it is written, and the element name follows in quotes.
    return QCoreApplication::translate(
        "ZVConsts", "The character U+%s in the element \"%s\" cannot be written in XML");
}
inline QString SXMLBadCharInAttribute() {
    // Like SXMLBadCharInElement but with three strings: the code point, then the attribute name,
    // then the element name.
    return QCoreApplication::translate(
        "ZVConsts",
        "The character U+%s in the attribute \"%s\" of \"%s\" cannot be written in XML");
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

// ystdspnl, YEditLnk, YListPnl
inline QString SDatabases() {
    return QCoreApplication::translate("ZVConsts", "Databases");
}
inline QString SFields() {
    return QCoreApplication::translate("ZVConsts", "Fields");
}
inline QString SDatabaseNotConnected() {
    return QCoreApplication::translate("ZVConsts", "Database not connected");
}
inline QString SStructureNotSpecified() {
    return QCoreApplication::translate("ZVConsts", "Structure is not specified");
}
inline QString SDbInfoComponentNotSpecified() {
    return QCoreApplication::translate("ZVConsts", "Database info component is not specified");
}
inline QString SNotConnected() {
    return QCoreApplication::translate("ZVConsts", "<Not connected>");
}
inline QString SFullScreenMode() {
    return QCoreApplication::translate("ZVConsts", "Full screen mode");
}
inline QString SEditLink() {
    return QCoreApplication::translate("ZVConsts", "Edit link");
}
inline QString STablesViewsList() {
    return QCoreApplication::translate("ZVConsts", "Tables/Views list");
}
inline QString SError() {
    return QCoreApplication::translate("ZVConsts", "Error");
}
inline QString SRestore() {
    return QCoreApplication::translate("ZVConsts", "Restore");
}
inline QString SSelectTableHint() {
    return QCoreApplication::translate("ZVConsts", "Click inside table to select it");
}
inline QString SSelectLinkHint() {
    return QCoreApplication::translate("ZVConsts", "Click on link line to select it");
}
inline QString SIdleHint() {
    // The three adjacent string literals are joined by the compiler into one source text, so
    // translators see and match a single sentence, and the words in the middle of the text must
    // not be changed on their own.
    return QCoreApplication::translate("ZVConsts", "To add/delete tables and links - right click "
                                                   "on selected object and choose necessary "
                                                   "operation");
}
inline QString SAddLinkStage1Hint() {
    return QCoreApplication::translate("ZVConsts", "Select a field in the first linking table");
}
inline QString SAddLinkStage2Hint() {
    return QCoreApplication::translate("ZVConsts", "Select a field in the second linking table");
}

// ydbstruc_wizard
inline QString SWizDbInfoNotSpecified() {
    return QCoreApplication::translate("ZVConsts", "DatabaseInfo property is not specified");
}
inline QString SWizCantLoadLibrary() {
    // The %s is the name of the library that could not be loaded; SWizCantLoadFunction below takes
    // a function name in the same place.
    return QCoreApplication::translate("ZVConsts", "Can not load \"%s\"");
}
inline QString SWizCantLoadFunction() {
    return QCoreApplication::translate("ZVConsts", "Can not load \"%s\" function");
}
inline QString SWizModelGone() {
    return QCoreApplication::translate("ZVConsts", "The data model of the wizard run is gone");
}
inline QString SWizAlreadyRunning() {
    return QCoreApplication::translate("ZVConsts", "The model wizard is already running");
}

} // namespace zv
