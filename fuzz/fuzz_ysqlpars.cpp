// The SQL parser on arbitrary text: it either builds a tree or raises ESQLParserError.
// Seeds: tests/fixtures/sql.
#include "querybuilder/ysqlpars.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace zv;

namespace {

// Walks the tree and builds the text of every condition; a condition always has both sides
// and an operation.
qsizetype TextSize(const TSQLNode &Node) {
    auto *Bracket = dynamic_cast<const TSQLBracket *>(&Node);
    if (!Bracket) {
        const auto &Condition = static_cast<const TSQLCondition &>(Node);
        if (Condition.LeftExpr().isEmpty() || Condition.Operation().isEmpty() ||
            Condition.RightExpr().isEmpty())
            __builtin_trap();
        return Condition.SQLExpr().size();
    }
    qsizetype Size = 0;
    for (int I = 0; I < Bracket->Nodes().Count(); ++I)
        Size += TextSize(*Bracket->Nodes().Items(I));
    return Size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    const QString Text =
        QString::fromUtf8(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    TYSQLParser Parser;
    Parser.SetSQL(Text.split(u'\n'));
    try {
        Parser.Parse();
    } catch (const ESQLParserError &) {
        return 0;
    }
    if (TSQLBracket *Where = Parser.ParserResult()->WhereClause()) {
        TextSize(*Where);
        Where->DeleteEmptyBrackets();
        TextSize(*Where);
    }
    return 0;
}
