/*
 * Holds the rules behind the model editor dialog that need no widget: memo lines, the geometry of
 * stored positions, a case-folding name order, file types of the load and save dialogs, database
 * paths inside model text, operators' applied types and entity names. NameLess defines the order
 * of sorted lists, and SortedPosition finds insertion points in them. EditorTypes() fixes one
 * order of field types, and the type combos, the type checks and MergeAppliedTypes all index into
 * it. GroupsLeftEmpty works out which entities a table deletion removes, and DeleteTableQuestion
 * names them in its prompt.
 */
#include "modeleditor/ydmdlg_rules.h"

#include "datamodel/zvglobal.h"
#include "platform/strutils.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace zv {

// "a\nb\n" splits into "a", "b", "" and the trailing empty piece is dropped, giving two lines;
// "\n" gives one empty line; empty text gives none.
QStringList MemoLines(const QString &Text) {
    if (Text.isEmpty())
        return {};
    QStringList Lines = Text.split(u'\n');
    if (Lines.last().isEmpty())
        Lines.removeLast();
    return Lines;
}

// "10, 20, 300, 200" gives QRect(10, 20, 300, 200), as each part is trimmed before conversion;
// "10,20,0,5" is refused for its zero width.
std::optional<QRect> ParsePositionText(const QString &Text) {
    const QStringList Parts = Text.split(u',');
    if (Parts.size() != 4)
        return std::nullopt;
    int Items[4];
    for (int i = 0; i < 4; ++i) {
        bool Ok = false;
        Items[i] = Parts[i].trimmed().toInt(&Ok);
        if (!Ok)
            return std::nullopt;
    }
    if (Items[2] <= 0 || Items[3] <= 0)
        return std::nullopt;
    return QRect(Items[0], Items[1], Items[2], Items[3]);
}

QRect KeepOnScreen(const QRect &Rect, const QRect &Screen) {
    // Capping the size first keeps each clamp's lower bound at or below its upper bound. Example:
    // on a screen at 0,0 sized 1920x1080, a 400-wide rect at x 1800 is moved to 1919 - 400 + 1 =
    // 1520.
    QRect Result(Rect.topLeft(), Rect.size().boundedTo(Screen.size()));
    Result.moveLeft(std::clamp(Result.left(), Screen.left(), Screen.right() - Result.width() + 1));
    Result.moveTop(std::clamp(Result.top(), Screen.top(), Screen.bottom() - Result.height() + 1));
    return Result;
}

bool NameLess(const QString &A, const QString &B) {
    // Names equal except for case are ordered by code point, so "ABC" ('A' is 65) comes before
    // "abc" ('a' is 97) and the order is total.
    const int ByCase = QString::compare(A, B, Qt::CaseInsensitive);
    return ByCase != 0 ? ByCase < 0 : QString::compare(A, B, Qt::CaseSensitive) < 0;
}

int SortedPosition(const QStringList &Names, const QString &Name) {
    // upper_bound puts Name after any equal names; Names must already be sorted by NameLess.
    return static_cast<int>(std::upper_bound(Names.begin(), Names.end(), Name, NameLess) -
                            Names.begin());
}

QString ModelFileFilter(bool WithXml) {
    QString Filter = QStringLiteral("Data Structure format (.dbs) (*.dbs)");
    if (WithXml)
        Filter += QStringLiteral(";;Data model (.xml) (*.xml)");
    return Filter;
}

TModelFileType ModelFileTypeOf(const QString &FileName) {
    return FileName.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive) ? mftXml : mftDbs;
}

TModelFileType ChosenModelFileType(const QString &Filter, const QString &Selected,
                                   const QString &FileName) {
    const QStringList Offered = Filter.split(QStringLiteral(";;"));
    // Filter index 0 is ".dbs" and index 1 (mftXml - 1) is ".xml". When nothing is reported, the
    // suffix decides only if both filters were offered.
    const qsizetype Index = Selected.isEmpty() ? -1 : Offered.indexOf(Selected);
    if (Index >= 0)
        return Index == mftXml - 1 ? mftXml : mftDbs;
    return Offered.size() >= mftXml ? ModelFileTypeOf(FileName) : mftDbs;
}

QString WithModelSuffix(const QString &FileName, TModelFileType Type) {
    const qsizetype Slash = FileName.lastIndexOf(u'/');
    // The dot is looked for only after the last slash, so "dir.v2/model" still gets a suffix,
    // while "model.bak" is returned unchanged.
    if (FileName.indexOf(u'.', Slash + 1) >= 0)
        return FileName;
    return FileName + (Type == mftXml ? QStringLiteral(".xml") : QStringLiteral(".dbs"));
}

void RebaseDatabaseName(QStringList &ModelText, const QString &From, const QString &To) {
    const QDir Old(From), New(To);
    // The settings section comes last.
    const qsizetype Section = ModelText.lastIndexOf(QStringLiteral("[DBSpecInfo]"));
    if (Section < 0)
        return;
    // Example with From /a/m and To /b: the relative "db/x.db" resolves to /a/m/db/x.db and is
    // written as "../a/m/db/x.db". The absolute "/b/data/x.db" becomes "data/x.db". The absolute
    // "/c/x.db" rebases to "../c/x.db", which is not below To, so it is kept.
    for (qsizetype i = Section + 1; i < ModelText.size(); ++i) {
        QString &Line = ModelText[i];
        const QString Name = LineName(Line), Value = LineValue(Line);
        // ":memory:" and the like name no file.
        if (!SameTextAscii(Name.trimmed(), QLatin1String("Database")) || Value.isEmpty() ||
            Value.startsWith(u':'))
            continue;
        const bool Relative = QDir::isRelativePath(Value);
        const QString File = QDir::cleanPath(Old.absoluteFilePath(Value));
        const QString Rebased = New.relativeFilePath(File);
        const bool Below = QDir::isRelativePath(Rebased) && Rebased != QLatin1String("..") &&
                           !Rebased.startsWith(QLatin1String("../"));
        if (Relative)
            Line = Name + u'=' + (QDir::isRelativePath(Rebased) ? Rebased : File);
        else if (Below)
            Line = Name + u'=' + Rebased;
    }
}

const std::vector<TFieldType> &EditorTypes() {
    // Scans the first 64 enumeration values for those in ZVUsedTypes. The function-local static
    // builds the list once, on first call.
    static const std::vector<TFieldType> Types = [] {
        std::vector<TFieldType> List;
        for (int T = 0; T < 64; ++T)
            if (ZVUsedTypes.Contains(static_cast<TFieldType>(T)))
                List.push_back(static_cast<TFieldType>(T));
        return List;
    }();
    return Types;
}

TAppliedTypes MergeAppliedTypes(TAppliedTypes Types, const std::vector<bool> &Checked) {
    const std::vector<TFieldType> &Listed = EditorTypes();
    // Only as many types as both lists hold are touched.
    for (size_t i = 0; i < Listed.size() && i < Checked.size(); ++i)
        if (Checked[i])
            Types.Include(Listed[i]);
        else
            Types.Exclude(Listed[i]);
    return Types;
}

TAppliedTypes DefaultAppliedTypes(const QString &Name) {
    static const QStringList StringOperators{
        QStringLiteral("StartsWith"), QStringLiteral("Contains"), QStringLiteral("NotStartsWith"),
        QStringLiteral("NotContains")};
    // Matched with case ignored, so "contains" also gets the string types.
    return StringOperators.contains(Name, Qt::CaseInsensitive) ? ZVStringTypes : ZVCommonTypes;
}

TFieldType TypeOfLine(const QString &Line, TFieldType Stored) {
    // A negative result from StrToFldType means the text names no type.
    const int Type = Line.isEmpty() ? -1 : StrToFldType(Line);
    return Type < 0 ? Stored : static_cast<TFieldType>(Type);
}

bool GroupNameTaken(const TYCustomDBStructure &Model, const TDSFieldGroup *Group,
                    const QString &Name) {
    // Null entries are skipped, and Group itself is skipped so an entity may keep its own name.
    for (const TDSFieldGroup *Other : *Model.FieldGroups())
        if (Other && Other != Group && SameTextAscii(Other->GroupName(), Name))
            return true;
    return false;
}

QString UniqueGroupName(const TYCustomDBStructure &Model, const QString &Base) {
    QSet<QString> Taken;
    for (const TDSFieldGroup *Group : *Model.FieldGroups())
        if (Group)
            Taken.insert(LowerAscii(Group->GroupName()));
    QString Name = Base;
    // With "Orders" and "orders 2" taken, Base "Orders" gives "Orders 3", as names are compared
    // after LowerAscii.
    for (int n = 2; Taken.contains(LowerAscii(Name)); ++n)
        Name = Base + u' ' + QString::number(n);
    return Name;
}

QString TableEntityName(const TDSTable &Table) {
    // Table "Order Lines" with alias "ORDER_LINES" matches ASCII case ignored and gives "Order
    // Lines"; alias "Order_Lines2" gives the alias.
    const QString NameAsAlias = QString(Table.TableName()).replace(u' ', u'_');
    return SameTextAscii(Table.TableAlias(), NameAsAlias) ? Table.TableName() : Table.TableAlias();
}

std::vector<TDSFieldGroup *> GroupsLeftEmpty(const TYCustomDBStructure &Model,
                                             const TDSTable &Table) {
    std::vector<TDSFieldGroup *> Emptied;
    for (TDSFieldGroup *Group : *Model.FieldGroups())
        if (Group && Group->Count() > 0 &&
            std::all_of(Group->begin(), Group->end(),
                        [&](const TDSField *Field) { return Field->Tables()->Contains(&Table); }))
            Emptied.push_back(Group);
    return Emptied;
}

QString DeleteTableQuestion(const TYCustomDBStructure &Model, const TDSTable &Table) {
    QString Question = QStringLiteral("Delete Table \"%1\"").arg(Table.TableName());
    // The alias is added once, at the first other table found with the same name.
    for (int i = 0; i < Model.TableCount(); ++i) {
        const TDSTable *Other = Model.Tables()->Items(i);
        if (Other != &Table && SameTextAscii(Other->TableName(), Table.TableName())) {
            Question += QStringLiteral(" (%1)").arg(Table.TableAlias());
            break;
        }
    }
    QStringList Names;
    for (const TDSFieldGroup *Group : GroupsLeftEmpty(Model, Table))
        Names << u'"' + Group->GroupName() + u'"';
    if (!Names.isEmpty())
        Question += (Names.size() == 1 ? QStringLiteral(" and its entity ")
                                       : QStringLiteral(" and its entities ")) +
                    Names.join(QStringLiteral(", "));
    return Question + u'?';
}

} // namespace zv
