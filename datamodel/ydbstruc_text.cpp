// The model text (".dbs"): writer, reader with the layouts of older versions, files, the 8-bit
// text and the component stream property "Struct".
#include "ydbstruc.h"
#include "ydbstruc_caches.h"

#include "ZVConsts.h"
#include "platform/componentstream.h"
#include "platform/numtext.h"
#include "platform/strutils.h"
#include "platform/textfile.h"
#include "platform/uiservices.h"
#include "utility/YStrings.h"
#include "ydbstruc_unique.h"

#include <QHash>
#include <QLocale>

#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zv {

namespace {

// Enumerations and value texts

TFieldType FieldTypeFromName(const QString &Name) {
    const int Ordinal = StrToFldType(Name);
    return Ordinal < 0 ? ftUnknown : static_cast<TFieldType>(Ordinal);
}

TValueKind ValueKindFromOrdinal(qint64 Ordinal) {
    return Ordinal >= vkScalar && Ordinal <= vkSubQuery ? static_cast<TValueKind>(Ordinal)
                                                        : vkScalar;
}

TValueKind ValueKindFromName(const QString &Name) {
    return ValueKindFromOrdinal(StrToValueKind(Name));
}

TYFieldKind FieldKindFromName(QStringView Name) {
    return TAsciiCaseEqual()(Name, FldKindToStr(yfkVirtual)) ? yfkVirtual : yfkData;
}

TDSEditType EditTypeFromOrdinal(qint64 Ordinal) {
    return Ordinal >= etAuto && Ordinal <= etSQL ? static_cast<TDSEditType>(Ordinal) : etAuto;
}

TTextEditorKind TextEditorKindFromOrdinal(qint64 Ordinal) {
    return Ordinal >= tekSimple && Ordinal <= tekTime ? static_cast<TTextEditorKind>(Ordinal)
                                                      : tekSimple;
}

// 0 text, 1 integer, 2 float; anything else is taken as text.
std::uint8_t TextValueTypeFromOrdinal(qint64 Ordinal) {
    return Ordinal >= 0 && Ordinal <= 2 ? static_cast<std::uint8_t>(Ordinal) : 0;
}

const char *const LinkTypeNames[] = {"Inner", "Left", "Right", "Full"};

TDSLinkType LinkTypeFromName(const QString &Name) {
    for (int i = ltOuterLeft; i <= ltOuterFull; ++i)
        if (SameTextAscii(Name, QLatin1String(LinkTypeNames[i])))
            return static_cast<TDSLinkType>(i);
    return ltInner;
}

// The type name of every member followed by ",".
QString SaveAppliedTypes(const TAppliedTypes &Types) {
    QString Text;
    for (int i = 0; i < FieldTypeCount; ++i)
        if (Types.Contains(static_cast<TFieldType>(i)))
            Text += FldTypeToStr(static_cast<TFieldType>(i)) + u',';
    return Text;
}

// Type names up to each ","; texts older than version 2.0 give ordinals, where a blank part
// is a conversion error. Unknown types are skipped.
TAppliedTypes ReadAppliedTypes(const QString &Text, bool Ordinals) {
    TAppliedTypes Types;
    for (qsizetype Start = 0; Start < Text.size();) {
        qsizetype Comma = Text.indexOf(u',', Start);
        if (Comma < 0)
            Comma = Text.size();
        const QString Part = Text.mid(Start, Comma - Start);
        Start = Comma + 1;
        const qint64 Ordinal = Ordinals ? StrToInt(Part) : StrToFldType(Part);
        if (Ordinal >= 0 && Ordinal < FieldTypeCount)
            Types.Include(static_cast<TFieldType>(Ordinal));
    }
    return Types;
}

// A section name with a number, as "Field:12" or "Field:12.SQL", made without a string.
class TSectionName {
public:
    TSectionName(const char *Prefix, int Number, const char *Suffix = "") {
        Append(Prefix);
        char Digits[12];
        Append(Digits, std::to_chars(std::begin(Digits), std::end(Digits), Number).ptr);
        Append(Suffix);
    }
    operator QStringView() const { return QStringView(FChars, FSize); }
    QString ToString() const { return QStringView(*this).toString(); }

private:
    void Append(const char *Text) { Append(Text, Text + std::strlen(Text)); }
    void Append(const char *From, const char *To) {
        while (From != To)
            FChars[FSize++] = char16_t(*From++);
    }

    // Room for the longest prefix and suffix with the digits of any int.
    char16_t FChars[32];
    qsizetype FSize = 0;
};

template <class K, class V> void InsertFirst(QHash<K, V> &Hash, const K &Key, V Value) {
    if (!Hash.contains(Key))
        Hash.insert(Key, Value);
}

// Writer

// Each line of Lines as the text holds it: a line holding line breaks is the parts between them.
template <class F> void ForEachLinePart(const QStringList &Lines, F &&Take) {
    for (const QString &Line : Lines) {
        for (qsizetype Start = 0, End = 0; Start <= Line.size(); Start = End + 1) {
            End = Start;
            while (End < Line.size() && Line[End] != u'\r' && Line[End] != u'\n')
                ++End;
            Take(QStringView(Line).sliced(Start, End - Start));
        }
    }
}

// The lines of an SQL text or of the settings as the text holds them, but the blank ones, which
// the reader skips.
QStringList BodyLines(const QStringList &Lines) {
    QStringList Body;
    ForEachLinePart(Lines, [&Body](QStringView Part) {
        if (!TrimmedCtl(Part).isEmpty())
            Body << Part.toString();
    });
    return Body;
}

// Every section but [Main] follows a line holding one blank.
void AddSection(TSectionWriter &Out, QStringView Name) {
    Out.AddLine(u" ");
    Out.AddSection(Name);
}

QStringList FieldIDs(const TDSFieldGroup &Group) {
    QStringList IDs;
    IDs.reserve(Group.Count());
    for (const TDSField *Field : Group)
        IDs << QString::number(Field ? Field->ID() : 0);
    return IDs;
}

void WriteMain(TSectionWriter &Out, const TYCustomDBStructure &Model) {
    const TDSTable *Main = Model.DefaultMainTable();
    Out.AddSection(QStringLiteral("Main"));
    Out.AddValue("Version", QStringLiteral("3.6"));
    Out.AddInt("OperatCount", Model.OperatCount());
    Out.AddInt("TableCount", Model.TableCount());
    Out.AddInt("FieldCount", Model.Fields()->Count());
    Out.AddInt("CondCount", Model.Conditions()->Count());
    Out.AddInt("FieldGroups", Model.FieldGroups()->Count());
    Out.AddValue("DefaultMainTable", Main ? Main->TableName() : QString());
    Out.AddBool("RootFieldsFirst", Model.RootFieldsFirst());
}

void WriteOperator(TSectionWriter &Out, int Number, const TDSOperator &Operator) {
    AddSection(Out, TSectionName("Operator:", Number));
    Out.AddValue("Name", Operator.Name());
    Out.AddValue("DisplayName", Operator.DisplayName());
    Out.AddValue("SQLName", Operator.SQLExpr());
    Out.AddValue("ValFormat", Operator.ValFormat());
    Out.AddValue("ExprType", Operator.ExprType() == ftUnknown ? QStringLiteral("SameAsField")
                                                              : FldTypeToStr(Operator.ExprType()));
    Out.AddValue("AppliedTypes", SaveAppliedTypes(Operator.AppliedTypes));
    Out.AddValue("ValueKind", ValueKindToStr(Operator.ValueKind()));
    Out.AddBool("CaseInsens", Operator.CaseInsensative());
}

void WriteLink(TSectionWriter &Out, const TDSLink &Link) {
    AddSection(Out, QStringLiteral("Link:") + Link.Table1()->TableAlias() + u'-' +
                        Link.Table2()->TableAlias());
    Out.AddCommaValue("FldName1", Link.Fields1());
    Out.AddCommaValue("FldName2", Link.Fields2());
    Out.AddCommaValue("Operators", Link.Operators());
    Out.AddBool("QuoteFields", Link.QuoteFields());
    Out.AddValue("LinkType", QString::fromLatin1(LinkTypeNames[Link.LinkType()]));
}

// Each link is written once, under its first table (a link of a table to itself is listed
// twice in the table's links).
void WriteTable(TSectionWriter &Out, int Number, const TDSTable &Table,
                std::unordered_set<const TDSLink *> &Written) {
    std::vector<const TDSLink *> Links;
    QStringList Aliases;
    for (int i = 0; i < Table.LinkCount(); ++i) {
        const TDSLink *Link = Table.Links(i);
        if (Link && Link->Table1() == &Table && Link->Table2() && Written.insert(Link).second) {
            Links.push_back(Link);
            Aliases << Link->Table2()->TableAlias();
        }
    }
    AddSection(Out, TSectionName("Table:", Number));
    Out.AddValue("DBName", Table.DatabaseName());
    Out.AddValue("Name", Table.TableName());
    Out.AddValue("DisplayName", Table.DisplayName());
    Out.AddValue("Alias", Table.TableAlias());
    Out.AddBool("Quoted", Table.Quoted());
    Out.AddValue("Hints", Table.TableHints());
    Out.AddValue("DsgnPos", Table.DesignPositions());
    Out.AddCommaValue("Links", Aliases);
    for (const TDSLink *Link : Links)
        WriteLink(Out, *Link);
}

// The comma texts of the fields written before: fields of a kind mostly list the same
// operators and share their list items, so each text is made once. A value written from its
// comma text is what AddCommaValue writes of the items.
class TFieldCommaTexts {
public:
    const QString &Operators(const TDSField &Field) {
        const int Count = Field.OperatCount();
        bool Same = FOperators.size() == std::size_t(Count);
        for (int i = 0; Same && i < Count; ++i)
            Same = FOperators[std::size_t(i)] == Field.Operators(i);
        if (!Same) {
            FOperators.clear();
            QStringList Names;
            Names.reserve(Count);
            for (int i = 0; i < Count; ++i) {
                FOperators.push_back(Field.Operators(i));
                Names << (FOperators.back() ? FOperators.back()->Name() : QString());
            }
            FOperatorsText = CommaText(Names);
        }
        return FOperatorsText;
    }
    const QString &Items(const QStringList &Items) { return FItems.Of(Items); }
    const QString &Values(const QStringList &Values) { return FValues.Of(Values); }

private:
    // A list and its comma text, which a list sharing its strings has too.
    struct TListText {
        const QString &Of(const QStringList &Items) {
            if (!Items.isSharedWith(List)) {
                List = Items;
                Text = CommaText(Items);
            }
            return Text;
        }
        QStringList List;
        QString Text;
    };

    std::vector<const TDSOperator *> FOperators;
    QString FOperatorsText;
    TListText FItems;
    TListText FValues;
};

void WriteValueEditor(TSectionWriter &Out, int Number, const TDSField &Field,
                      TFieldCommaTexts &Texts) {
    const TDSValueEditor *Editor = Field.ValueEditor();
    if (const auto *Text = dynamic_cast<const TDSTextEditor *>(Editor);
        Text && Field.EditType() == etEdit) {
        Out.AddValue("DefValue", Text->DefaultValue);
        Out.AddInt("EditKind", Text->Kind);
        Out.AddInt("ValType", Text->ValueType);
        if (!TrimCtl(Text->EditMask).isEmpty()) {
            Out.AddValue("EditMask", Text->EditMask);
            Out.AddBool("FmtVal", Text->UseFormattedValue);
        }
        Out.AddInt("Options", Text->Options());
    } else if (const auto *SQL = dynamic_cast<const TDSSQLEditor *>(Editor);
               SQL && Field.EditType() == etSQL) {
        Out.AddLine({});
        Out.AddSection(TSectionName("Field:", Number, ".SQL"));
        Out.AddLines(BodyLines(SQL->SQL));
    } else if (const auto *List = dynamic_cast<const TDSListEditor *>(Editor);
               List && Field.EditType() == etList) {
        Out.AddValue("Items", Texts.Items(List->Items));
        Out.AddValue("Values", Texts.Values(List->Values));
    } else if (const auto *Custom = dynamic_cast<const TDSCustomEditor *>(Editor);
               Custom && Field.EditType() == etCustom) {
        Out.AddCommaValue("CustomData", Custom->Data());
    }
}

void WriteField(TSectionWriter &Out, int Number, const TDSField &Field, TFieldCommaTexts &Texts) {
    AddSection(Out, TSectionName("Field:", Number));
    Out.AddInt("ID", Field.ID());
    Out.AddValue("Kind", FldKindToStr(Field.FieldKind()));
    Out.AddValue("FieldExpr", Field.FieldExpr());
    Out.AddValue("DisplayName", Field.DisplayName());
    if (Field.FieldKind() == yfkData) {
        const TSimpleDSTableList &Tables = *Field.Tables();
        const TDSTable *Table = Tables.IsEmpty() ? nullptr : Tables.First();
        Out.AddValue("TableAlias", Table ? Table->TableAlias() : QString());
    }
    Out.AddInt("EditType", Field.EditType());
    Out.AddInt("FieldType", Field.FieldType());
    Out.AddInt("FieldSize", Field.FieldSize());
    // As the reader takes them: quoting counts for data fields, and a field without operators
    // is not used in conditions.
    Out.AddBool("Quoted", Field.Quoted() && Field.FieldKind() == yfkData);
    Out.AddBool("UIR", Field.UseInResult());
    Out.AddBool("UIC", Field.UseInConditions() && Field.OperatCount() > 0);
    Out.AddBool("Aggr", Field.IsAggregate());
    Out.AddValue("Operators", Texts.Operators(Field));
    if (!Field.UserData().isEmpty())
        Out.AddValue("UserData", Field.UserData());
    WriteValueEditor(Out, Number, Field, Texts);
}

// Lines taken as they are must not end their section on reading: the text would read back as
// another model. Raises naming the line, and the field of an SQL text.
void CheckSectionLines(const TYCustomDBStructure &Model, const QStringList &Settings) {
    for (const TDSField *Field : *Model.Fields()) {
        const auto *SQL = dynamic_cast<const TDSSQLEditor *>(Field->ValueEditor());
        if (!SQL || Field->EditType() != etSQL)
            continue;
        if (const std::optional<QString> Line = SectionEndingLine(SQL->SQL)) {
            EYDBStructError E(0, SDBSESQLLineEndsSection(), {*Line});
            E.AddFact(QStringLiteral("Field"), Field->DisplayName() + QStringLiteral(" (ID ") +
                                                   QString::number(Field->ID()) + u')');
            throw E;
        }
    }
    if (const std::optional<QString> Line = SectionEndingLine(Settings))
        throw EYDBStructError(0, SDBSESettingsLineEndsSection(), {*Line});
}

void WriteCondition(TSectionWriter &Out, int Number, const TDSCondition &Condition) {
    QStringList Types;
    const TDSValueList &Values = *Condition.Values();
    for (int i = 0; i < Values.Count(); ++i)
        Types << FldTypeToStr(Values.Items(i)->DataType()) + u':' +
                     ValueKindToStr(Values.Items(i)->DataKind());
    AddSection(Out, TSectionName("Cond:", Number));
    Out.AddInt("ID", Condition.ID());
    Out.AddValue("DF", Condition.DisplayFormat());
    Out.AddValue("SQLExpr", Condition.SQLExpr());
    Out.AddCommaValue("Values", Types);
}

// Reader

// No text form of the model holds a zero character, and the comma text reader cannot pass one
// outside quotes.
void CheckNoZeroChar(const TTextLines &Lines) {
    if (const qsizetype Line = Lines.FirstLineHolding(QChar(0)); Line >= 0)
        throw EYDBStructError(0, SDBSEZeroChar(), {Line + 1});
}

// [Main], or a section of the oldest layout, which has none.
bool HoldsModelSection(const TTextLines &Lines) {
    static const QStringView Names[] = {u"Main", u"Operations", u"Tables", u"Fields"};
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QStringView Line = TrimmedCtl(Lines[i]);
        if (Line.size() < 2 || !Line.startsWith(u'[') || !Line.endsWith(u']'))
            continue;
        const QStringView Name = Line.sliced(1, Line.size() - 2);
        for (const QStringView Known : Names)
            if (TAsciiCaseEqual()(Name, Known))
                return true;
    }
    return false;
}

// A text without a section of a model (an empty file, another kind of file) would replace the
// model by an empty one.
TTextLines CheckedModelText(TTextLines Lines) {
    CheckNoZeroChar(Lines);
    if (!HoldsModelSection(Lines))
        throw EYDBStructError(0, SDBSENoModelSection());
    return Lines;
}

bool Is(QStringView Key, QStringView Name) {
    return Key == Name;
}

// A line "key=value" split at its first "="; a line without one is all key. Both are views of
// the line.
std::pair<QStringView, QStringView> KeyAndValue(QStringView Line) {
    const qsizetype Sign = Line.indexOf(u'=');
    if (Sign < 0)
        return {Line, QStringView()};
    return {Line.left(Sign), Line.sliced(Sign + 1)};
}

// Operator lists by their exact text, looked up by views.
struct TTextHash {
    using is_transparent = void;
    std::size_t operator()(QStringView Text) const { return qHash(Text, QHashSeed::globalSeed()); }
};

QString Value(const TSectionBody &Section, QStringView Key) {
    return Section.Value(Key).toString();
}

// The ID after Largest, which becomes it, for an object read without one.
std::int32_t NextID(std::int32_t &Largest) {
    if (Largest == std::numeric_limits<std::int32_t>::max())
        throw EYDBStructError(0, SDBSENoFreeID());
    return ++Largest;
}

} // namespace

// Reads a model text into a model whose content is empty. Lookups by alias, name and ID go
// through hashes built once, so reading grows linearly with the text. A failure names the
// section that was being read as a fact of the error ("Section: [Field:7]").
class TYCustomDBStructure::TTextReader {
public:
    TTextReader(TYCustomDBStructure &Model, TTextLines Lines)
        : FModel(Model), FSections(CheckedModelText(std::move(Lines))) {}

    void Read();
    // The [DBSpecInfo] lines; read only while DMOptions.StoreDBInfo is on.
    QStringList SpecInfo;

private:
    bool Before(double Version) const { return FVersion < Version; }
    // Reads a section and makes it the one a failure names.
    TSectionBody ReadSection(QStringView Name) {
        FSection.setUnicode(Name.data(), Name.size());
        return FSections.ReadBody(Name);
    }
    void ReadAll();
    int ReadCount(const TSectionBody &Main, QStringView Key) const;
    // Raises when an older layout read fewer objects than the text's Key line states.
    void CheckCountMet(QStringView Key, int Stated, int Read);
    void ReadMain();
    static QString OperatorName(const QString &Name);
    void ReadOperators();
    TValueKind OperatorValueKind(const TSectionBody &Section) const;
    void ReadTables();
    void ApplyTable(TDSTable &Table, const TSectionBody &Section, QString &LinkText);
    void IndexTables();
    void ReadLinks();
    void ReadLink(TDSTable &Table, const QString &Entry, const QString &TableSection);
    void ReadFields();
    void ApplyField(TDSField &Field, const TSectionBody &Section, bool &HasAggr);
    void ApplyEditorKey(TDSField &Field, QStringView Key, QStringView Value);
    void AddOperators(TDSField &Field, QStringView Names);
    TDSOperator *OperatorNamed(const QString &Name);
    const QStringList &CommaList(QStringView Text);
    void ReadSQLText(TDSField &Field, QStringView Name);
    void FinishField(TDSField &Field, int Number, bool HasAggr);
    void IndexFieldID(TDSField &Field);
    void NumberUnnumberedFields();
    void HandOverFieldIDs();
    void ReadGroups();
    int AddMembers(TDSFieldGroup &Group, QStringView Items, bool Root);
    TDSField *MemberField(QStringView Item);
    void ReadConditions();
    // The layouts of versions below 2.01.
    void ReadOldOperators();
    void ReadOldTables();
    void ReadOldFields();

    TDSTable *TableByAlias(QStringView Alias);
    TDSTable *TableByName(QStringView Name) const { return Lookup(FTableNames, Name); }
    TDSField *AddField();

    TYCustomDBStructure &FModel;
    TSectionReader FSections;
    QString FSection;
    double FVersion = 1.1;
    int FOperatCount = 0;
    int FTableCount = 0;
    int FFieldCount = 0;
    int FGroupCount = 0;
    int FCondCount = 0;
    QString FDefaultMainTable;
    // The "Links" value of each table, in table order, with the table's section.
    struct TLinkText {
        QString Section;
        QString Text;
    };
    std::vector<TLinkText> FLinkTexts;
    // The first table of each alias and of each name, ASCII case ignored.
    using TTableIndex = std::unordered_map<QString, TDSTable *, TAsciiCaseHash, TAsciiCaseEqual>;
    static TDSTable *Lookup(const TTableIndex &Index, QStringView Key) {
        const auto Found = Index.find(Key);
        return Found == Index.end() ? nullptr : Found->second;
    }
    TTableIndex FAliases;
    TTableIndex FTableNames;
    // The fields of a table mostly follow each other, so the last alias found is kept.
    TDSTable *FLastAliasTable = nullptr;
    TUniqueIdentifiers FUnique;
    QHash<QString, TDSField *> FFieldExprs;
    // "Operators" values resolved.
    using TOperatorLists =
        std::unordered_map<QString, std::vector<TDSOperator *>, TTextHash, std::equal_to<>>;
    TOperatorLists FOperatorLists;
    // Fields of a kind follow each other too. Entries of the map do not move.
    const TOperatorLists::value_type *FLastOperators = nullptr;
    // Comma values read (list items, link fields), so that equal lists share their strings.
    using TCommaLists = std::unordered_map<QString, QStringList, TTextHash, std::equal_to<>>;
    TCommaLists FCommaLists;
    const TCommaLists::value_type *FLastCommaList = nullptr;
    const QStringList FNoItems;
};

void TYCustomDBStructure::TTextReader::Read() {
    try {
        ReadAll();
    } catch (Exception &E) {
        E.AddFact(QStringLiteral("Section"), u'[' + FSection + u']');
        throw;
    }
}

void TYCustomDBStructure::TTextReader::ReadAll() {
    ReadMain();
    if (Before(2.01)) {
        ReadOldOperators();
        CheckCountMet(u"OperatCount", FOperatCount, FModel.OperatCount());
    } else {
        ReadOperators();
    }
    if (Before(1.4)) {
        ReadOldTables();
        CheckCountMet(u"TableCount", FTableCount, FModel.TableCount());
    } else {
        ReadTables();
    }
    IndexTables();
    ReadLinks();
    FModel.FDefaultMainTable =
        FDefaultMainTable.isEmpty() ? nullptr : TableByName(FDefaultMainTable);
    if (Before(2.0)) {
        ReadOldFields();
        CheckCountMet(u"FieldCount", FFieldCount, FModel.Fields()->Count());
    } else {
        ReadFields();
    }
    NumberUnnumberedFields();
    HandOverFieldIDs();
    ReadGroups();
    ReadConditions();
    if (FModel.FDMOptions->StoreDBInfo())
        SpecInfo = ReadSection(QStringLiteral("DBSpecInfo")).ToList();
}

// A count cannot exceed the lines of the text; a larger one would only make empty objects.
int TYCustomDBStructure::TTextReader::ReadCount(const TSectionBody &Main, QStringView Key) const {
    const int Count = XStrToInt(Value(Main, Key));
    if (Count < 0 || Count > FSections.LineCount())
        throw EYDBStructError(0, SDBSEInvalidCount(), {Key.toString(), Count});
    return Count;
}

void TYCustomDBStructure::TTextReader::ReadMain() {
    const TSectionBody Main = ReadSection(QStringLiteral("Main"));
    FVersion = XStrToFloat(Value(Main, u"Version"), 1.1);
    FModel.FVersion = FVersion;
    FModel.FRootFieldsFirst = !Before(2.62) && XStrToInt(Value(Main, u"RootFieldsFirst")) != 0;
    FDefaultMainTable = Value(Main, u"DefaultMainTable");
    FTableCount = ReadCount(Main, u"TableCount");
    FFieldCount = ReadCount(Main, u"FieldCount");
    FGroupCount = ReadCount(Main, u"FieldGroups");
    FOperatCount = ReadCount(Main, u"OperatCount");
    FCondCount = ReadCount(Main, u"CondCount");
}

// An older layout keeps its objects in sections of its own and no count; a count stated beside
// fewer of them is a text of a newer layout under a damaged Version line, which read as the older
// one would lose every object.
void TYCustomDBStructure::TTextReader::CheckCountMet(QStringView Key, int Stated, int Read) {
    if (Read >= Stated)
        return;
    FSection = QStringLiteral("Main");
    throw EYDBStructError(0, SDBSECountNotMet(),
                          {QString::number(FVersion), Read, Key.toString(), Stated});
}

// Older texts call Equal "EqualTo".
QString TYCustomDBStructure::TTextReader::OperatorName(const QString &Name) {
    return Name == QLatin1String("EqualTo") ? QStringLiteral("Equal") : Name;
}

void TYCustomDBStructure::TTextReader::ReadOperators() {
    for (int i = 1; i <= FOperatCount; ++i) {
        const TSectionBody Section = ReadSection(TSectionName("Operator:", i));
        const int Index = FModel.AddOperator(
            OperatorName(Value(Section, u"Name")), Value(Section, u"DisplayName"),
            Value(Section, u"SQLName"), Value(Section, u"ValFormat"),
            ReadAppliedTypes(Value(Section, u"AppliedTypes"), Before(2.0)));
        TDSOperator &Operator = *FModel.Operators(Index);
        const QString ExprType = Value(Section, u"ExprType");
        Operator.SetExprType(SameTextAscii(ExprType, QLatin1String("SameAsField"))
                                 ? ftUnknown
                                 : FieldTypeFromName(ExprType));
        Operator.SetValueKind(OperatorValueKind(Section));
        Operator.SetCaseInsensative(XStrToBool(Value(Section, u"CaseInsens")));
    }
}

TValueKind TYCustomDBStructure::TTextReader::OperatorValueKind(const TSectionBody &Section) const {
    if (!Before(3.5))
        return ValueKindFromName(Value(Section, u"ValueKind"));
    if (Before(2.9))
        return ValueKindFromOrdinal(StrToInt(Value(Section, u"ValueIsList")));
    const QString Type = Value(Section, u"ValueType");
    if (SameTextAscii(Type, QLatin1String("vtSubQuery")))
        return vkSubQuery;
    return SameTextAscii(Type, QLatin1String("vkList")) ? vkList : vkScalar;
}

void TYCustomDBStructure::TTextReader::ReadTables() {
    FModel.Tables()->Reserve(FTableCount);
    FLinkTexts.reserve(std::size_t(FTableCount));
    for (int i = 1; i <= FTableCount; ++i) {
        const QString Name = TSectionName("Table:", i).ToString();
        const TSectionBody Section = ReadSection(Name);
        auto Table = std::make_unique<TDSTable>(&FModel);
        FModel.Tables()->Add(Table.get());
        FLinkTexts.push_back({Name, QString()});
        ApplyTable(*Table.release(), Section, FLinkTexts.back().Text);
    }
}

void TYCustomDBStructure::TTextReader::ApplyTable(TDSTable &Table, const TSectionBody &Section,
                                                  QString &LinkText) {
    for (const QStringView Line : Section) {
        const auto [Key, Val] = KeyAndValue(Line);
        if (Is(Key, u"DBName"))
            Table.SetDatabaseName(Val.toString());
        else if (Is(Key, u"Name"))
            Table.SetTableName(Val.toString());
        else if (Is(Key, u"DisplayName"))
            Table.SetDisplayName(Val.toString());
        else if (Is(Key, u"Alias"))
            Table.SetTableAlias(Val.toString());
        else if (Is(Key, u"Links"))
            LinkText = Val.toString();
        else if (Is(Key, u"Quoted"))
            Table.SetQuoted(XStrToInt(Val) != 0);
        else if (Is(Key, u"Hints"))
            Table.SetTableHints(Val.toString());
        else if (Is(Key, u"DsgnPos"))
            Table.SetDesignPositions(Val.toString());
    }
    // An empty database name stays empty, connected or not: the text reads back as written.
}

// The first table of each alias and of each name, ASCII case ignored.
void TYCustomDBStructure::TTextReader::IndexTables() {
    for (int i = 0; i < FModel.TableCount(); ++i) {
        TDSTable *Table = FModel.Tables()->Items(i);
        FSection = FLinkTexts[static_cast<std::size_t>(i)].Section;
        FUnique.AddTableAlias(*Table);
        FAliases.try_emplace(Table->TableAlias(), Table);
        FTableNames.try_emplace(Table->TableName(), Table);
    }
}

void TYCustomDBStructure::TTextReader::ReadLinks() {
    FSections.Restart();
    for (int i = 0; i < FModel.TableCount(); ++i) {
        // Written as comma text, which older texts are too (their aliases have no blanks).
        const TLinkText &Links = FLinkTexts[static_cast<std::size_t>(i)];
        FSection = Links.Section;
        for (const QString &Entry : SplitCommaText(Links.Text))
            ReadLink(*FModel.Tables()->Items(i), Entry, Links.Section);
    }
}

// Texts below version 1.4 name the tables of a link by table name. A link that is missing or
// names an unknown table is a fault of the table's "Links" value, so its section is the one a
// failure names until the link's own section is read.
void TYCustomDBStructure::TTextReader::ReadLink(TDSTable &Table, const QString &Entry,
                                                const QString &TableSection) {
    const bool ByName = Before(1.4);
    const QString Name =
        QStringLiteral("Link:") + (ByName ? Table.TableName() : Table.TableAlias()) + u'-' + Entry;
    FSection = TableSection;
    const TSectionBody Section = FSections.ReadBody(Name);
    if (Section.IsEmpty())
        throw EYDBStructError(dbseCantFindSection, SDBSECantFindSection(), {Name});
    TDSTable *Table2 = ByName ? TableByName(Entry) : TableByAlias(Entry);
    if (!Table2)
        throw EYDBStructError(dbseNoTable, SDBSENoTable(), {Entry});
    FSection = Name;
    auto Link = std::make_unique<TDSLink>();
    Link->SetTable1(&Table);
    Link->SetTable2(Table2);
    Link->Fields1() = CommaList(Section.Value(u"FldName1"));
    Link->Fields2() = CommaList(Section.Value(u"FldName2"));
    const QStringView Operators = Section.Value(u"Operators");
    if (Operators.isEmpty())
        Link->ApplyDefOperator();
    else
        Link->Operators() = CommaList(Operators);
    Link->SetQuoteFields(XStrToInt(Value(Section, u"QuoteFields")) != 0);
    Link->SetLinkType(LinkTypeFromName(Value(Section, u"LinkType")));
    FUnique.AddLink(*Link);
    FModel.AddLinkByRef(Link.get());
    Link.release();
}

TDSTable *TYCustomDBStructure::TTextReader::TableByAlias(QStringView Alias) {
    if (!FLastAliasTable || !TAsciiCaseEqual()(FLastAliasTable->TableAlias(), Alias))
        FLastAliasTable = Lookup(FAliases, Alias);
    return FLastAliasTable;
}

TDSField *TYCustomDBStructure::TTextReader::AddField() {
    auto Field = std::make_unique<TDSField>(&FModel);
    FModel.Fields()->Add(Field.get());
    return Field.release();
}

void TYCustomDBStructure::TTextReader::ReadFields() {
    // The counts are no larger than the text's lines.
    FModel.Fields()->Reserve(FFieldCount);
    FUnique.FieldsByID().reserve(FFieldCount);
    for (int i = 1; i <= FFieldCount; ++i) {
        const TSectionBody Section = ReadSection(TSectionName("Field:", i));
        TDSField &Field = *AddField();
        bool HasAggr = false;
        ApplyField(Field, Section, HasAggr);
        FinishField(Field, i, HasAggr);
        IndexFieldID(Field);
    }
}

void TYCustomDBStructure::TTextReader::IndexFieldID(TDSField &Field) {
    FUnique.AddFieldID(Field.ID(), &Field);
}

// A field read without an ID is numbered after the largest ID read: groups name their members by
// ID, so fields of ID 0 would change places in them on the next load.
void TYCustomDBStructure::TTextReader::NumberUnnumberedFields() {
    std::int32_t Largest = 0;
    for (const TDSField *Field : *FModel.Fields())
        Largest = std::max(Largest, Field->ID());
    QHash<std::int32_t, TDSField *> &IDs = FUnique.FieldsByID();
    IDs.remove(0);
    for (TDSField *Field : *FModel.Fields()) {
        if (Field->ID() != 0)
            continue;
        Field->SetID(NextID(Largest));
        IDs.insert(Field->ID(), Field);
    }
}

// The fields read by ID, which the duplicate check has indexed, become the model's index.
void TYCustomDBStructure::TTextReader::HandOverFieldIDs() {
    FModel.FCaches->FieldsByID = std::exchange(FUnique.FieldsByID(), {});
    FModel.FCaches->FieldsByIDValid = true;
}

// Keys apply in the order of the lines, so a key that depends on the kind or the edit type
// counts only after the line that sets them.
void TYCustomDBStructure::TTextReader::ApplyField(TDSField &Field, const TSectionBody &Section,
                                                  bool &HasAggr) {
    for (const QStringView Line : Section) {
        const auto [Key, Val] = KeyAndValue(Line);
        const bool Data = Field.FieldKind() == yfkData;
        if (Is(Key, u"ID")) {
            Field.SetID(XStrToInt(Val));
        } else if (Is(Key, u"Kind")) {
            Field.SetFieldKind(FieldKindFromName(Val));
        } else if (Is(Key, u"FieldExpr")) {
            Field.SetFieldExpr(Val.toString());
        } else if (Is(Key, u"DisplayName")) {
            Field.SetDisplayName(Val.toString());
        } else if (Is(Key, u"TableAlias")) {
            // An empty alias is a data field without a table.
            if (Data && !Val.isEmpty()) {
                TDSTable *Table = TableByAlias(Val);
                if (!Table)
                    throw EYDBStructError(0, SDBSECantFindTableForField(),
                                          {Val.toString(), Field.ID()});
                Field.Tables()->Add(Table);
            }
        } else if (Is(Key, u"Quoted")) {
            if (Data)
                Field.SetQuoted(XStrToInt(Val) != 0);
        } else if (Is(Key, u"EditType")) {
            // Before 3.0 the text held the ordinal less one.
            Field.SetEditType(EditTypeFromOrdinal(qint64(StrToInt(Val)) + (Before(3.0) ? 1 : 0)));
        } else if (Is(Key, u"FieldType")) {
            Field.SetFieldType(FieldTypeFromOrdinal(StrToInt(Val)));
        } else if (Is(Key, u"FieldSize")) {
            Field.SetFieldSize(StrToInt(Val));
        } else if (TAsciiCaseEqual()(Key, u"UIR") || TAsciiCaseEqual()(Key, u"CondField")) {
            // Before 3.2 the key said the field was not used in results.
            Field.SetUseInResult(XStrToBool(Val) != Before(3.2));
        } else if (Is(Key, u"UIC")) {
            Field.FUseInConditions = NStrToBool(Val);
        } else if (Is(Key, u"Aggr")) {
            Field.SetIsAggregate(XStrToBool(Val));
            HasAggr = true;
        } else if (TAsciiCaseEqual()(Key, u"Operators") || TAsciiCaseEqual()(Key, u"Operats")) {
            AddOperators(Field, Val);
        } else if (Is(Key, u"UserData")) {
            Field.SetUserData(Val.toString());
        } else {
            ApplyEditorKey(Field, Key, Val);
        }
    }
}

void TYCustomDBStructure::TTextReader::ApplyEditorKey(TDSField &Field, QStringView Key,
                                                      QStringView Val) {
    TDSValueEditor *Editor = Field.ValueEditor();
    if (auto *Text = dynamic_cast<TDSTextEditor *>(Editor); Text && Field.EditType() == etEdit) {
        if (Is(Key, u"DefValue"))
            Text->DefaultValue = Val.toString();
        else if (Is(Key, u"EditKind"))
            Text->Kind = TextEditorKindFromOrdinal(XStrToInt(Val));
        else if (Is(Key, u"EditMask"))
            Text->EditMask = Val.toString();
        else if (Is(Key, u"FmtVal"))
            Text->UseFormattedValue = XStrToInt(Val) != 0;
        else if (Is(Key, u"ValType"))
            Text->ValueType = TextValueTypeFromOrdinal(XStrToInt(Val));
        else if (Is(Key, u"Options"))
            Text->SetOptions(static_cast<std::uint32_t>(XStrToInt(Val)));
    } else if (auto *List = dynamic_cast<TDSListEditor *>(Editor);
               List && Field.EditType() == etList) {
        if (Is(Key, u"Items"))
            List->Items = CommaList(Val);
        else if (Is(Key, u"Values"))
            List->Values = CommaList(Val);
    } else if (auto *Custom = dynamic_cast<TDSCustomEditor *>(Editor);
               Custom && Field.EditType() == etCustom) {
        if (Is(Key, u"CustomData"))
            Custom->SetData(CommaList(Val));
    }
}

// Fields of a kind list the same operators, so each list is resolved once, each operator once
// in it, as AddOperator would take them into a field without operators.
void TYCustomDBStructure::TTextReader::AddOperators(TDSField &Field, QStringView Names) {
    if (!FLastOperators || FLastOperators->first != Names) {
        auto Found = FOperatorLists.find(Names);
        if (Found == FOperatorLists.end()) {
            const QString Text = Names.toString();
            std::vector<TDSOperator *> Operators;
            for (const QString &Name : SplitCommaText(Text))
                if (TDSOperator *Operator = OperatorNamed(Name);
                    std::find(Operators.begin(), Operators.end(), Operator) == Operators.end())
                    Operators.push_back(Operator);
            Found = FOperatorLists.emplace(Text, std::move(Operators)).first;
        }
        FLastOperators = &*Found;
    }
    const std::vector<TDSOperator *> &Operators = FLastOperators->second;
    const bool First = Field.OperatCount() == 0;
    Field.FOperators.Reserve(Field.OperatCount() + static_cast<int>(Operators.size()));
    for (TDSOperator *Operator : Operators)
        if (First)
            Field.FOperators.Add(Operator);
        else
            Field.AddOperator(Operator);
}

const QStringList &TYCustomDBStructure::TTextReader::CommaList(QStringView Text) {
    if (Text.isEmpty())
        return FNoItems;
    if (FLastCommaList && FLastCommaList->first == Text)
        return FLastCommaList->second;
    auto Found = FCommaLists.find(Text);
    if (Found == FCommaLists.end()) {
        const QString Key = Text.toString();
        Found = FCommaLists.emplace(Key, SplitCommaText(Key)).first;
    }
    FLastCommaList = &*Found;
    return Found->second;
}

// As TDSField::AddOperatorByName finds it: the first operator of the name, ASCII case ignored.
TDSOperator *TYCustomDBStructure::TTextReader::OperatorNamed(const QString &Name) {
    TDSOperator *Operator = FModel.OperatorByName(Name);
    if (!Operator)
        throw EYDBStructError(dbseOperatorNotFound, SDBSEOperatorNotFound(), {Name});
    return Operator;
}

// Lines taken as they are raise nothing: a failure after them is still the field section's.
void TYCustomDBStructure::TTextReader::ReadSQLText(TDSField &Field, QStringView Name) {
    if (auto *SQL = dynamic_cast<TDSSQLEditor *>(Field.ValueEditor()))
        SQL->SQL = FSections.Read(Name);
}

void TYCustomDBStructure::TTextReader::FinishField(TDSField &Field, int Number, bool HasAggr) {
    if (Field.OperatCount() == 0)
        Field.FUseInConditions = false;
    const bool Virtual = Field.FieldKind() == yfkVirtual;
    if (Virtual)
        FModel.ExcludeTablesBySQLExpr(Field.FieldExpr(), *Field.Tables(), &Field.DBFields());
    if (Field.EditType() == etSQL)
        ReadSQLText(Field, TSectionName("Field:", Number, ".SQL"));
    if (Virtual && !HasAggr)
        Field.SetIsAggregate(CheckIfAggregate(Field.FieldExpr()));
}

void TYCustomDBStructure::TTextReader::ReadGroups() {
    FSections.Restart();
    int Count = 0;
    for (int i = 1; i <= FGroupCount; ++i) {
        const TSectionBody Section = ReadSection(TSectionName("FieldGroup", i));
        auto Group = std::make_unique<TDSFieldGroup>(&FModel);
        Group->SetGroupName(Value(Section, u"GroupName"));
        Count += AddMembers(*Group, Section.Value(u"Fields"), false);
        FModel.FieldGroups()->Add(Group.get());
        Group.release();
    }
    TDSFieldGroup &Root = *FModel.RootGroup();
    Root.Clear();
    if (!Before(2.61))
        Count += AddMembers(Root, ReadSection(QStringLiteral("RootGroup")).Value(u"Fields"), true);
    if (Before(2.61) || Count < FModel.Fields()->Count())
        for (TDSField *Field : *FModel.Fields())
            if (!Field->Group())
                Root.Add(Field);
}

// A field joins the root group only when it is in no group yet.
int TYCustomDBStructure::TTextReader::AddMembers(TDSFieldGroup &Group, QStringView Items,
                                                 bool Root) {
    int Count = 0;
    ForEachCommaItem(Items, [&](QStringView Item) {
        if (TrimmedCtl(Item).isEmpty())
            return;
        TDSField *Field = MemberField(Item);
        if (!Field || Field->Group() == &Group || (Root && Field->Group()))
            return;
        // A field of two groups would silently end in the last one.
        if (Field->Group())
            throw EYDBStructError(0, SDBSEFieldInTwoGroups(), {Field->ID()});
        Group.Add(Field);
        ++Count;
    });
    return Count;
}

// By ID; texts below version 2.92 name a member by its SQL expression (locale lower case,
// the quote symbols ignored), as FieldByName does.
TDSField *TYCustomDBStructure::TTextReader::MemberField(QStringView Item) {
    if (!Before(2.92))
        return FModel.FieldByID(StrToInt(TrimmedCtl(Item)));
    const TSQLFormats &Formats = *FModel.SQLFormats();
    const QLocale Locale;
    const auto Key = [&](const QString &Expr) {
        QString Text = Locale.toLower(Expr);
        Text.remove(Formats.QuoteSymbol1());
        Text.remove(Formats.QuoteSymbol2());
        return Text;
    };
    if (FFieldExprs.isEmpty())
        for (TDSField *Field : *FModel.Fields())
            InsertFirst(FFieldExprs, Key(Field->SQLExpr()), Field);
    return FFieldExprs.value(Key(Item.toString()));
}

void TYCustomDBStructure::TTextReader::ReadConditions() {
    std::vector<std::unique_ptr<TDSCondition>> Read;
    std::int32_t Largest = 0;
    for (int i = 1; i <= FCondCount; ++i) {
        const TSectionBody Section = ReadSection(TSectionName("Cond:", i));
        auto Condition = std::make_unique<TDSCondition>(&FModel);
        Condition->SetID(XStrToInt(Value(Section, u"ID")));
        FUnique.AddConditionID(Condition->ID());
        Largest = std::max(Largest, Condition->ID());
        Condition->SetDisplayFormat(Value(Section, u"DF"));
        Condition->SetSQLExpr(Value(Section, u"SQLExpr"));
        const QStringList Types = SplitCommaText(Value(Section, u"Values"));
        TDSValueList &Values = *Condition->Values();
        for (int v = 0; v < Types.size() && v < Values.Count(); ++v) {
            QString Type, Kind;
            GetNameAndValueSep(QStringLiteral(":"), Types[v], Type, Kind);
            Values.Items(v)->SetDataType(FieldTypeFromName(Type));
            Values.Items(v)->SetDataKind(ValueKindFromName(Kind));
        }
        Read.push_back(std::move(Condition));
    }
    // A condition read without an ID is numbered once every given ID is known, so that no
    // condition read later names the same.
    for (std::unique_ptr<TDSCondition> &Condition : Read) {
        if (Condition->ID() == 0)
            Condition->SetID(NextID(Largest));
        FModel.Conditions()->Add(Condition.get());
        Condition.release();
    }
}

// Below 1.2 a line of [Operations] is "name=caption,template"; from 1.2 it names a section
// [Operation:name] that holds the rest, and its value is the caption.
void TYCustomDBStructure::TTextReader::ReadOldOperators() {
    for (const QStringView Line : ReadSection(QStringLiteral("Operations"))) {
        QString Name, Caption;
        GetNameAndValue(Line.toString(), Name, Caption);
        if (Before(1.2)) {
            QString DisplayName, SQLExpr;
            GetNameAndValueSep(QStringLiteral(","), Caption, DisplayName, SQLExpr);
            FModel.AddOperator(OperatorName(Name), DisplayName, SQLExpr, QString(), {});
        } else if (!Name.isEmpty()) {
            const TSectionBody Section = ReadSection(QStringLiteral("Operation:") + Name);
            FModel.AddOperator(OperatorName(Name), Caption, Value(Section, u"SQLName"),
                               Value(Section, u"ValFormat"),
                               ReadAppliedTypes(Value(Section, u"AppliedTypes"), Before(2.0)));
        }
    }
}

// Below 1.4 [Tables] lists "name=caption" lines, and [Table:name] fills the listed table.
void TYCustomDBStructure::TTextReader::ReadOldTables() {
    for (const QStringView Line : ReadSection(QStringLiteral("Tables"))) {
        QString Name, Caption;
        GetNameAndValue(Line.toString(), Name, Caption);
        FModel.AddTable(Name, Caption);
    }
    for (TDSTable *Table : *FModel.Tables()) {
        FSections.Restart();
        const QString Name = QStringLiteral("Table:") + Table->TableName();
        FLinkTexts.push_back({Name, QString()});
        ApplyTable(*Table, ReadSection(Name), FLinkTexts.back().Text);
    }
}

// Below 2.0 [Fields] lists the data fields by name ("name=caption" up to 1.21), each with a
// section [Field:name].
void TYCustomDBStructure::TTextReader::ReadOldFields() {
    const bool CaptionInList = FVersion <= 1.21;
    std::int32_t ID = 0;
    for (const QStringView Line : ReadSection(QStringLiteral("Fields"))) {
        QString Name = Line.toString(), Caption;
        if (CaptionInList)
            GetNameAndValue(Name, Name, Caption);
        FSections.Restart();
        const TSectionBody Section = ReadSection(QStringLiteral("Field:") + Name);
        TDSField &Field = *AddField();
        // These texts keep no IDs; groups of later versions refer to fields by ID.
        Field.SetID(++ID);
        IndexFieldID(Field);
        Field.SetFieldExpr(Before(1.21) ? Name : Value(Section, u"FieldName"));
        if (TDSTable *Table = Before(1.4) ? TableByName(Value(Section, u"TableName"))
                                          : TableByAlias(Value(Section, u"TableAlias")))
            Field.Tables()->Add(Table);
        Field.SetDisplayName(CaptionInList ? Caption : Value(Section, u"DisplayName"));
        Field.SetQuoted(XStrToInt(Value(Section, u"Quoted")) != 0);
        Field.SetEditType(EditTypeFromOrdinal(StrToInt(Value(Section, u"EditType"))));
        Field.SetFieldType(FieldTypeFromOrdinal(StrToInt(Value(Section, u"FieldType"))));
        Field.SetFieldSize(StrToInt(Value(Section, u"FieldSize")));
        for (const QStringView Key : {QStringView(u"Items"), QStringView(u"Values")})
            ApplyEditorKey(Field, Key, Value(Section, Key));
        if (!Before(1.6)) {
            if (Field.EditType() == etSQL)
                ReadSQLText(Field, QStringLiteral("Field:") + Name + QLatin1String(".SQL"));
            ApplyEditorKey(Field, u"DefValue", Value(Section, u"DefaultValue"));
            ApplyEditorKey(Field, u"EditMask", Value(Section, u"EditMask"));
        }
        AddOperators(Field, Value(Section, u"Operats"));
        if (Field.OperatCount() == 0)
            Field.FUseInConditions = false;
    }
}

// TYCustomDBStructure

std::optional<QString> SectionEndingLine(const QStringList &Lines) {
    std::optional<QString> Found;
    ForEachLinePart(Lines, [&Found](QStringView Part) {
        if (!Found && TrimmedCtl(Part).startsWith(u'['))
            Found = Part.toString();
    });
    return Found;
}

void TYCustomDBStructure::WriteText(TSectionWriter &Out) const {
    CheckTableAliases(*this);
    // Without a DatabaseInfo the settings read last are kept for it, and written again.
    QStringList Info;
    if (FDMOptions->StoreDBInfo()) {
        Info = FSpecInfo;
        if (FDBInfo) {
            Info.clear();
            FDBInfo->SaveInfo(Info);
        }
        ClearPasswords(Info);
        Info = BodyLines(Info);
    }
    CheckSectionLines(*this, Info);
    WriteMain(Out, *this);
    for (int i = 0; i < OperatCount(); ++i)
        WriteOperator(Out, i + 1, *Operators(i));
    std::unordered_set<const TDSLink *> Written;
    for (int i = 0; i < TableCount(); ++i)
        WriteTable(Out, i + 1, *Tables()->Items(i), Written);
    TFieldCommaTexts FieldTexts;
    for (int i = 0; i < Fields()->Count(); ++i)
        WriteField(Out, i + 1, *Fields()->Items(i), FieldTexts);
    for (int i = 0; i < FFieldGroups->Count(); ++i) {
        const TDSFieldGroup &Group = *FFieldGroups->Items(i);
        AddSection(Out, TSectionName("FieldGroup", i + 1));
        Out.AddValue("GroupName", Group.GroupName());
        Out.AddCommaValue("Fields", FieldIDs(Group));
    }
    AddSection(Out, QStringLiteral("RootGroup"));
    Out.AddCommaValue("Fields", FieldIDs(*FRootGroup));
    for (int i = 0; i < FConditions->Count(); ++i)
        WriteCondition(Out, i + 1, *FConditions->Items(i));
    if (!Info.isEmpty()) {
        Out.AddLine({});
        Out.AddSection(QStringLiteral("DBSpecInfo"));
        Out.AddLines(Info);
    }
}

QString TYCustomDBStructure::ModelText() const {
    TSectionWriter Out;
    WriteText(Out);
    return Out.Text();
}

void TYCustomDBStructure::SaveToStrings(QStringList &Strings) const {
    Strings.clear();
    TSectionWriter Out(Strings);
    WriteText(Out);
}

void TYCustomDBStructure::LoadFromStrings(const QStringList &Strings) {
    LoadFromLines(TTextLines(Strings));
}

void TYCustomDBStructure::LoadFromLines(TTextLines Lines) {
    const THourglass Hourglass;
    QStringList SpecInfo;
    const auto Read = [&] {
        TTextReader Reader(*this, std::move(Lines));
        Reader.Read();
        SpecInfo = std::move(Reader.SpecInfo);
    };
    const auto Commit = [&] {
        if (FDMOptions->StoreDBInfo()) {
            FSpecInfo = std::move(SpecInfo);
            UpdateDatabaseInfo();
            UpdateSQLFormats();
        }
        FStructureLoaded = true;
    };
    ReplaceContent(Read, Commit);
}

void TYCustomDBStructure::SaveToFile(const QString &AFileName) const {
    SaveTextPieces(AFileName, [this](const std::function<void(QStringView)> &Add) {
        TSectionWriter Out(Add);
        WriteText(Out);
        Out.Flush();
    });
}

void TYCustomDBStructure::LoadFromFile(const QString &AFileName) {
    LoadFromWholeTextFile(AFileName,
                          [this](QString Text) { LoadFromLines(TTextLines(std::move(Text))); });
}

QString TYCustomDBStructure::StructString() const {
    return ModelText();
}

void TYCustomDBStructure::SetStructString(const QString &Value) {
    if (Value.contains(u'\n')) {
        LoadFromLines(TTextLines(Value));
        return;
    }
    CheckNoZeroChar(TTextLines(QStringList{Value}));
    LoadFromStrings(SplitCommaText(Value));
}

char *TYCustomDBStructure::GetStructureAsText() const {
    QStringList Lines;
    SaveToStrings(Lines);
    return GetStringsAsAnsiChar(Lines);
}

void TYCustomDBStructure::SetStructureAsText(const char *szText) {
    LoadFromLines(TTextLines(QString::fromUtf8(szText)));
}

// A model that was never given a text in the stream keeps what it holds.
void TYCustomDBStructure::LoadStoredStructure() {
    if (!FStoreStruct || FStructureLoaded || FStoredStructureBuf.isEmpty())
        return;
    LoadFromStrings(FStoredStructureBuf);
    UpdateExOperators();
    MergeDefOperators();
    UpdateDefOperators();
}

void TYCustomDBStructure::AssignTo(TObject *Dest) const {
    if (auto *Model = dynamic_cast<TYCustomDBStructure *>(Dest)) {
        QStringList Lines;
        SaveToStrings(Lines);
        Model->LoadFromStrings(Lines);
        return;
    }
    const auto *Component = dynamic_cast<const TComponentBase *>(Dest);
    const QString DestClass = Component ? Component->ClassName()
                              : Dest    ? QStringLiteral("TObject")
                                        : QStringLiteral("nil");
    throw EConvertError(
        Format(QStringLiteral("Cannot assign a %s to a %s"), {ClassName(), DestClass}));
}

void TYCustomDBStructure::Loaded() {
    TComponent::Loaded();
    LoadStoredStructure();
}

void TYCustomDBStructure::DefineStruct(TFiler &Filer) {
    Filer.DefineProperty(
        QStringLiteral("Struct"),
        [this](TReader &Reader) { FStoredStructureBuf = Reader.ReadStrings(); },
        [this](TWriter &Writer) {
            QStringList Lines;
            SaveToStrings(Lines);
            Writer.WriteStrings(Lines);
        },
        FStoreStruct);
}

} // namespace zv
