#pragma once

// The build of one query (inside the query module; applications use TQueryPanelCore's
// BuildQuery): the used tables, the join paths, the WHERE and HAVING walks and the text of
// each condition.
#include "querybuilder/yquerpnl_core.h"

#include <QSet>

#include <array>
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zv {

// A condition template cut into literal text and placeholders before anything is
// substituted, so inserted text is never searched again.
struct TTemplatePiece {
    enum TKind : std::uint8_t { pkText, pkField, pkTable, pkMain, pkValue } Kind = pkText;
    QString Text;  // the template's text of the piece
    int Value = 0; // pkValue: the value's number
    // pkValue: the operand is the placeholder within the single quotes around it, Before and
    // After being the literal text between the quotes and the placeholder (quotes included).
    bool Quoted = false;
    QString Before, After;
    // pkValue: the quoted operand is the pattern of a "like".
    bool Like = false;
};
ZV_EXPORT std::vector<TTemplatePiece> SplitTemplate(const QString &Template, int ValueCount);

// How errors name a row: its number and its sentence, as 1.2 "City is equal to Oslo".
QString NamedRow(const TFilterRow &Row);
// Raises the error of a row that lacks a part: Missing is "field", "operator", "condition"
// or "value".
[[noreturn]] void NotEnoughInfo(const TFilterRow &Row, const char *Missing);

// Raises the error of a condition whose list value is a parameter: one text never stands for
// the items of a list.
[[noreturn]] void ListParameter(const TFilterRow &Row);

// A user's value inside a like pattern is taken literally: the model's wildcard, "_" and the
// escape character are escaped by "\" with an ESCAPE clause after the pattern, or, where the
// syntax has no ESCAPE (Access), the wildcards and "[" stand in brackets. Escaping a value that
// holds none of them changes nothing; whether it held one.
bool EscapeLikeValue(const TSQLDialect &Dialect, QString &Value);
QString LikeEscapeClause(const TSQLDialect &Dialect);
// The value back from a pattern's text that EscapeLikeValue wrote.
QString UnescapeLikeValue(const TSQLDialect &Dialect, QStringView Text);

// Whether value Index of C is text inside a like pattern, which the build escapes.
bool EscapesLikeValue(const TFilterCond &C, int Index);
// Whether the condition compares lowered text: a case-insensitive operator on a string field.
bool ComparesLowered(const TFilterCond &C);
// What Write appends to Out, inside the model's lowering function when Lowered.
template <class TWrite>
void AppendLowered(TSQLText &Out, const TSQLFormats &Formats, bool Lowered, TWrite &&Write) {
    if (Lowered) {
        Out += Formats.LowerFunc();
        Out += u'(';
    }
    Write();
    if (Lowered)
        Out += u')';
}

class TQueryBuild {
public:
    explicit TQueryBuild(TQueryPanelCore &Panel);
    // Builds the statement; after a failure the query result holds none.
    void Run();
    // The SQL text of value Index of Cond appended to Out (see TQueryPanelCore::ExtractValue).
    static void AppendValueText(const TQueryPanelCore &Panel, const TFilterCond &Cond, int Index,
                                TSQLText &Out);
    // The same for a value within the condition's count, of the type and kind given.
    static void AppendTypedValue(const TQueryPanelCore &Panel, const TFilterCond &Cond, int Index,
                                 TFieldType Type, TValueKind Kind, TSQLText &Out);
    // The SQL text of a scalar value appended to Out (see TQueryPanelCore::ProcessScalarValue).
    static void AppendScalarValue(const TQueryPanelCore &Panel, TValueKind Kind, TFieldType Type,
                                  const QString &Text, TSQLText &Out);
    // Whether value Value of Template stands inside a like pattern.
    static bool InLikePattern(const QString &Template, int ValueCount, int Value);
    // Whether Trimmed, a float value's trimmed text, goes into SQL as it is: what the float's
    // general form writes.
    static bool IsPlainFloatText(TFieldType Type, QStringView Trimmed);

private:
    void Build();
    void ClearResult();
    void AddTables(const TSimpleDSTableList *Tables);
    void AddTable(TDSTable *T, std::vector<TDSTable *> &Visited);
    std::vector<TDSTable *> BestPath(TDSTable *T, const std::vector<TDSTable *> &Visited);
    bool WithinUsed(const std::vector<TDSTable *> &Path) const;
    // The main table, the result fields' tables and those of the enabled conditions.
    const std::vector<TDSTable *> &UsedTables();
    void CollectUsed(const TFilterBracket &Br);
    void UseTables(const TSimpleDSTableList *Tables);
    void BuildOrder();
    // WHERE and HAVING from the rows.
    void BuildConditions();
    void BuildGroup();
    void Walk(const TFilterBracket &Br, bool Having);
    void StoreCondition(TFilterCond &C, bool Having);
    // Appends the text of C to S.
    void ConditionText(TFilterCond &C, TSQLText &S);
    // The template of C, whose operator or model condition is Source.
    const std::vector<TTemplatePiece> &TemplateOf(const TFilterCond &C, const void *Source);
    // A field's text in conditions, its SQL or filter expression, in parts: Table's name in
    // WHERE text and "." when Qualified, then Column.
    struct TFieldText {
        QString Table;
        QString Column;
        bool Qualified = false;
    };
    const TFieldText &FieldText(const TDSField &Field);
    void AppendField(const TFieldText &Field, bool Lowered, TSQLText &S) const;
    // CondLowered: C compares lowered text (see ComparesLowered).
    void AppendValue(TFilterCond &C, const TTemplatePiece &P, bool CondLowered, TSQLText &Out);
    void AppendParam(const TFilterCond &C, const TTemplatePiece &P, TSQLParam &Param,
                     bool CondLowered, TSQLText &Out);
    // The template's pieces, kept across builds.
    static std::shared_ptr<const std::vector<TTemplatePiece>>
    TemplatePieces(const QString &Template, int ValueCount);

    TQueryPanelCore &FPanel;
    TQueryResult &FResult;
    TYCustomDBStructure &FModel;
    std::vector<TDSTable *> FUsed;
    QSet<const TDSTable *> FUsedSet;
    bool FUsedCollected = false;
    int FStored = 0;          // conditions stored so far
    bool FHavingRows = false; // the WHERE walk passed over rows of HAVING
    bool FAggregates = false; // a result field aggregates
    // Where the condition being written begins in its text.
    qsizetype FConditionStart = 0;
    // Fields without table prefix: table filters, or soFilter with fewer than two tables used.
    bool FBareNames = false;
    struct TKeyHash {
        size_t operator()(const std::pair<const void *, int> &Key) const {
            return std::hash<const void *>()(Key.first) * 31 + size_t(Key.second);
        }
    };
    // The answers below live as long as the build: their entries are taken from one block.
    std::array<std::byte, 4096> FAnswerRoom;
    std::pmr::monotonic_buffer_resource FAnswers{FAnswerRoom.data(), FAnswerRoom.size()};
    // TemplateOf's answers by source and value count.
    std::pmr::unordered_map<std::pair<const void *, int>,
                            std::shared_ptr<const std::vector<TTemplatePiece>>, TKeyHash>
        FTemplateOf{&FAnswers};
    // FieldText's answers: conditions share a few fields.
    std::pmr::unordered_map<const TDSField *, TFieldText> FFieldTexts{&FAnswers};
    // The text of the condition being stored, its room kept from one condition to the next.
    TSQLText FText;
};

} // namespace zv
