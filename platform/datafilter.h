#pragma once

#include "zvexport.h"

#include <QString>

#include <memory>

namespace zv {

class TDataSet;
struct TFilterNode;

// A dataset's filter expression, parsed once into a tree and evaluated per row. It is read by
// the dataset itself and never handed to a database.
//
// The language: comparisons (=, <>, <, <=, >, >=), AND, OR, NOT, brackets, IS [NOT] NULL,
// [NOT] LIKE with % and _, [NOT] IN (list), [NOT] BETWEEN x AND y, and = or <> against a text
// holding "*", which then matches any run of characters. LIKE, = and <> take an optional
// ESCAPE 'c': in their text, c makes the next character stand for itself (so "*", "%" and "_"
// can be matched literally). Operands are field names, plain or in double quotes, texts in
// single quotes, numbers, NULL and LOWER(operand). Letter case counts everywhere, in patterns
// too; LOWER on both sides compares without it. A text compared with a date or time field is
// read as 'yyyy-mm-dd', 'hh:nn:ss' or 'yyyy-mm-dd hh:nn:ss'.
//
// Values compare as SQLite compares them: numbers as numbers, texts as texts (letter case
// counts), a number below any text; a text field turns a number into text and a numeric field
// reads a text that looks like a number as one. A Boolean field holds 1 and 0 and reads the
// texts 'true' and 'false' (ASCII letter case ignored) as those. A comparison with NULL is unknown,
// and a row is accepted only when the whole expression is true.
class ZV_EXPORT TDataFilter {
public:
    // Raises EDatabaseError naming the position (counted from 1) of what it cannot read.
    explicit TDataFilter(const QString &Text);
    ~TDataFilter();
    TDataFilter(const TDataFilter &) = delete;
    TDataFilter &operator=(const TDataFilter &) = delete;

    const QString &Text() const { return FText; }
    // Whether the language reads Name as a field name without double quotes.
    static bool IsPlainName(const QString &Name);
    // A blank filter accepts every row.
    bool IsEmpty() const { return !FRoot; }
    // Resolves the names to the dataset's fields (ignoring case); raises EDatabaseError for a
    // name the dataset does not have.
    void Bind(const TDataSet &DataSet);
    // Whether the dataset's stored row passes; Bind must have been called for that dataset.
    bool Accepts(const TDataSet &DataSet, qsizetype Row) const;

private:
    QString FText;
    std::unique_ptr<TFilterNode> FRoot;
};

} // namespace zv
