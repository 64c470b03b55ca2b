#pragma once

// Reading a parsed SELECT statement back into a panel's rows: conditions are recognised by the
// SQL templates of the model's operators and the SQL texts of its predefined conditions.
#include "querybuilder/yquerpnl_conds.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace zv {

class TQueryPanelCore;
class TSQLBracket;
class TSQLCondition;
class TSQLFormats;
class TSQLTableList;

// Whether Text is Template with its placeholders ("@" and a run of 0-9, F, f) filled in. Each
// placeholder's text goes into Values as a "name=value" line. Characters compare ignoring case,
// and blanks after each equal pair are skipped on both sides. A value reads up to the character
// that follows the placeholder in Template, outside quotes and brackets of its own; a quoted
// placeholder ('@1') also meets a value without quotes, and inside one a doubled quote stands for
// one quote.
ZV_EXPORT bool MatchSQLTemplate(const QString &Template, const QString &Text, QStringList &Values);

// A date or time constant of a statement as a row's date text (the serial number): dates, date
// and times (time stamps too) and times under the model's format for the type (Formats, where
// given), then the fixed formats, and the literals the builder writes (DATE '...', TIME '...',
// TIMESTAMP '...', TO_DATE('...', '...')). Other types keep the text. Raises EConvertError
// naming a text that no format reads.
ZV_EXPORT QString ProcessSQLDateValue(TFieldType FieldType, const QString &Value,
                                      const TSQLFormats *Formats = nullptr);

// One import into a panel: the operators in template order and the predefined conditions'
// compared texts are prepared once, so each condition costs the same however many came before.
class ZV_EXPORT TSQLImport {
public:
    explicit TSQLImport(TQueryPanelCore &Panel);

    // Fills Bracket from SQLBracket: link type, nested brackets, predefined and simple rows.
    void ProcessSQLBracket(TFilterBracket *Bracket, const TSQLBracket &SQLBracket,
                           const TSQLTableList &Tables);
    // The operator whose template matches the condition and its values; a sub-query's stored
    // form goes into SubQuery. nullptr when none matches ("like" falls back to Contains, then
    // StartsWith, with the right side as value).
    TDSOperator *OperatorBySQLCond(const TSQLCondition &Condition, QString &Value1, QString &Value2,
                                   QStringList &SubQuery);
    // The first predefined condition whose SQL equals the condition's, case and blanks aside.
    TDSCondition *FindCustomCondition(const TSQLCondition &Condition) const;

private:
    void ProcessCondition(TFilterBracket *Bracket, const TSQLCondition &Condition,
                          const TSQLTableList &Tables);
    TDSField *FieldOf(const TSQLCondition &Condition, const TSQLTableList &Tables) const;

    TQueryPanelCore &FPanel;
    TYCustomDBStructure *FModel;
    std::vector<TDSOperator *> FOperators; // longest template first, ties in model order
    QHash<QString, TDSCondition *> FConditions;
};

} // namespace zv
