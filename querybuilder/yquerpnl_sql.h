#pragma once

// What SQL generation keeps: the options of the statement, the result tables of the FROM
// clause with the links that join them, and the per-table filters of the table-filter build.
#include "datamodel/ydbstruc.h"
#include "platform/sysutils.h"
#include "platform/tset.h"
#include "platform/zvexport.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class TFilterCond;

enum TSQLOption : std::uint8_t {
    soASCIIRFields,      // aliases of ASCII characters only
    soSelectDistinct,    // SELECT DISTINCT
    soQuoteAliases,      // aliases between the model's quote symbols
    soBracketJoins,      // every join bracketed, its ON part on a line of its own
    soBracketConditions, // every condition in brackets
    soSortByNames,       // ORDER BY names, not numbers
    soFilter             // with fewer than two tables, fields without table prefix
};
using TSQLOptions = TSet<TSQLOption>;

// The panel's event before a condition's text is stored: the handler may replace SQL.
using TBuildSQLEvent = std::function<void(TFilterCond *Cond, QString &SQL)>;

// Text built by appending pieces, cheaper to add to than a QString; clearing keeps its room.
class TSQLText {
public:
    TSQLText &operator+=(QStringView Text) {
        FText.append(Text.utf16(), size_t(Text.size()));
        return *this;
    }
    TSQLText &operator+=(char16_t C) {
        FText.push_back(C);
        return *this;
    }
    qsizetype Size() const { return qsizetype(FText.size()); }
    QStringView View() const { return FText; }
    QChar At(qsizetype Pos) const { return FText[size_t(Pos)]; }
    void Clear() { FText.clear(); }
    void Truncate(qsizetype Size) { FText.resize(size_t(Size)); }
    void Insert(qsizetype Pos, char16_t C) { FText.insert(size_t(Pos), 1, C); }
    QString ToString() const { return View().toString(); }

private:
    std::u16string FText;
};

// Lines kept as one text, so that adding to them allocates seldom; the list of lines is cut from
// the text when first asked for after a change.
class ZV_EXPORT TLineText {
public:
    void Clear();
    qsizetype LineCount() const { return qsizetype(FStarts.size()); }
    qsizetype Size() const { return FText.Size(); }
    void AddLine(QStringView Line);
    // Adds a line that begins with Start: what is appended to the text given goes on it.
    TSQLText &AddLineText(QStringView Start);
    // Appends to the last line; there must be one.
    void Append(QStringView Text);
    // Back to the first LineCount lines and Size characters of an earlier state.
    void Truncate(qsizetype LineCount, qsizetype Size);
    const QStringList &Lines() const;

private:
    TSQLText FText;
    std::vector<qsizetype> FStarts; // where each line begins in FText
    mutable QStringList FLines;
    mutable bool FCut = true;
};

// A table of the FROM clause and the link that joins it to a table listed before it.
struct ZV_EXPORT TResultTable {
    bool Processed = false;
    TDSTable *Table = nullptr;
    TDSLink *Link = nullptr; // nullptr for a root table
};

// The result tables of the last build; owns its entries.
class ZV_EXPORT TRTableList : public TObject {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError outside the list.
    TResultTable *GetItem(int Index) const;
    void Clear() { FItems.clear(); }
    void ResetAll();
    // Without a link: appended. With one: inserted directly after the entry of the link's other
    // table; code 2 when that table is not listed.
    int Add(TDSTable *ATable, TDSLink *ALink);
    void Delete(int Index);
    int IndexOf(const TDSTable *ATable) const;
    // The first entry whose table's alias is TblAlias (ASCII case ignored); nullptr when none.
    TResultTable *Find(const QString &TblAlias) const;

private:
    std::vector<std::unique_ptr<TResultTable>> FItems;
};

// The filter text of one table, from the table-filter build.
class ZV_EXPORT TYTableFilter : public TObject {
public:
    explicit TYTableFilter(TDSTable *ATable) : FTable(ATable) {}
    TDSTable *Table() const { return FTable; }
    const QString &Filter() const { return FFilter; }
    void SetFilter(const QString &Value) { FFilter = Value; }

private:
    TDSTable *FTable;
    QString FFilter;
};

// The table filters in the order their tables first received a condition; owns them.
class ZV_EXPORT TYTableFilterList : public TObject {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TYTableFilter *GetItem(int Index) const;
    TYTableFilter *Add(TDSTable *ATable);
    void Clear() { FItems.clear(); }
    // nullptr when none.
    TYTableFilter *FindByTable(const TDSTable *Table) const;
    // By the table's name, ASCII case ignored.
    TYTableFilter *FindByTableName(const QString &TableName) const;

private:
    std::vector<std::unique_ptr<TYTableFilter>> FItems;
};

} // namespace zv
