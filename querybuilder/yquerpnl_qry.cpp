#include "yquerpnl_qry.h"

#include "datamodel/ZVConsts.h"
#include "datamodel/ysqldialect.h"
#include "datamodel/zvglobal.h"
#include "querybuilder/titledit_merge.h"
#include "querybuilder/yquerpnl_core.h"

#include "platform/numtext.h"
#include "platform/strutils.h"
#include "platform/textfile.h"
#include "utility/YStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>

#include <optional>
#include <vector>

namespace zv {

namespace {

// The version written. From it on, texts that would break the line structure are escaped;
// earlier writers' last version is 3.6.
const QString WrittenVersion = QStringLiteral("3.7");
// The keys of a condition's values 1 and 2.
const QString ValueKeys[] = {QStringLiteral("Value1"), QStringLiteral("Value2")};
const QString ParamKeys[] = {QStringLiteral("Param1"), QStringLiteral("Param2")};
const QString VFormatKeys[] = {QStringLiteral("VFormat1"), QStringLiteral("VFormat2")};
const QString CaptionKeys[] = {QStringLiteral("Caption1"), QStringLiteral("Caption2")};
constexpr int MaxDepth = 256;

const std::pair<TSQLOption, int> OptionBits[] = {{soSelectDistinct, 2},
                                                 {soQuoteAliases, 8},
                                                 {soBracketJoins, 16},
                                                 {soBracketConditions, 32},
                                                 {soSortByNames, 64}};

bool AtLeast(double Version, double Threshold) {
    return Version >= Threshold - 1e-9;
}

// Writers before kept numbers and date serials in the user's locale: an item that is no
// locale-free number but one with a decimal comma ("61,03") is read as that number.
bool FromCommaLocale(const QString &Item, QString &Number) {
    double Unused = 0;
    if (Item.count(u',') != 1 || TryStrToFloat(Item, Unused, u'.') ||
        !TryStrToFloat(Item, Unused, u','))
        return false;
    Number = Item.trimmed().replace(u',', u'.');
    return true;
}

// Value Index of Cond as read from a stored text, in the locale-free form.
QString LocaleFreeValue(const TFilterCond &Cond, int Index, const QString &Value) {
    const TFieldType Type = Cond.GetValueType(Index);
    if (Value.isEmpty() ||
        !(ZVFloatTypes.Contains(Type) || Type == ftBCD || ZVDateTimeTypes.Contains(Type)))
        return Value;
    QString Number;
    if (Cond.GetValueKind(Index) != vkList)
        return FromCommaLocale(Value, Number) ? Number : Value;
    QStringList Items = SplitCommaText(Value);
    bool Changed = false;
    for (QString &Item : Items)
        if (FromCommaLocale(Item, Number)) {
            Item = Number;
            Changed = true;
        }
    return Changed ? CommaText(Items) : Value;
}

// Body lines also when blank (the reader skips them) or when they start with "[" after blanks,
// which would end the section.
bool NeedsEscape(const QString &Text, bool BodyLine) {
    if (Text.startsWith(u'\\'))
        return true;
    for (const QChar C : Text)
        if (C.unicode() < 32)
            return true;
    return BodyLine && (TrimCtl(Text).isEmpty() || Text.trimmed().startsWith(u'['));
}

int HexDigit(QChar C) {
    const int V = QStringLiteral("0123456789abcdef").indexOf(C.toLower());
    if (V < 0)
        throw EConvertError(QStringLiteral("'%1' is not a valid escape").arg(C));
    return V;
}

// The section name of a header line ("[Name]" after trimming); empty for other lines.
QString SectionNameOf(const QString &Line) {
    const QString T = Line.trimmed();
    return T.size() > 2 && T.startsWith(u'[') && T.endsWith(u']') ? T.mid(1, T.size() - 2)
                                                                  : QString();
}

} // namespace

QString EscapeStoredText(const QString &Text, bool BodyLine) {
    if (!NeedsEscape(Text, BodyLine))
        return Text;
    QString Result = QStringLiteral("\\");
    for (const QChar C : Text) {
        switch (C.unicode()) {
        case u'\\':
            Result += QStringLiteral("\\\\");
            break;
        case u'\r':
            Result += QStringLiteral("\\r");
            break;
        case u'\n':
            Result += QStringLiteral("\\n");
            break;
        case u'\t':
            Result += QStringLiteral("\\t");
            break;
        default:
            if (C.unicode() < 32)
                Result += QStringLiteral("\\x%1").arg(C.unicode(), 2, 16, QLatin1Char('0'));
            else
                Result += C;
        }
    }
    return Result;
}

QString UnescapeStoredText(const QString &Text) {
    if (!Text.startsWith(u'\\'))
        return Text;
    QString Result;
    for (qsizetype I = 1; I < Text.size(); ++I) {
        if (Text[I] != u'\\') {
            Result += Text[I];
            continue;
        }
        if (++I >= Text.size())
            throw EConvertError(QStringLiteral("Escaped text ends with \"\\\": %1").arg(Text));
        switch (Text[I].unicode()) {
        case u'r':
            Result += u'\r';
            break;
        case u'n':
            Result += u'\n';
            break;
        case u't':
            Result += u'\t';
            break;
        case u'x':
            if (I + 2 >= Text.size())
                throw EConvertError(QStringLiteral("Escaped text ends early: %1").arg(Text));
            Result += QChar(HexDigit(Text[I + 1]) * 16 + HexDigit(Text[I + 2]));
            I += 2;
            break;
        default:
            Result += Text[I];
        }
    }
    return Result;
}

namespace {

// A stored row as read, before anything is built from it.
struct TStoredRow {
    int RowType = 0;
    std::optional<bool> Enabled;
    int LinkType = 0;
    int RowCount = 0; // a bracket's own rows
    int ID = 0;       // CondID or FieldID
    QString FldName;
    QString Operator;
    bool Param[2] = {false, false};
    QString Value[2];
    QString VFormat[2];
    QString Caption[2];
    QStringList SubQuery;
    QString SubQuerySQL;
    std::optional<int> SubQueryOptions; // none: a new condition's options
};
// The rows of a query in one list, in the order they are shown: each bracket is followed by its
// rows and theirs. Empty when the query has no root.
using TStoredRows = std::vector<TStoredRow>;

// The SQL hint of a sub-query value: the value with its line breaks back.
QString SubQuerySQL(QString Value) {
    return Value.replace(QStringLiteral("  "), QStringLiteral("\r\n"));
}

// Makes Child the section of the Number-th row (from 1) of the bracket stored in the section
// Child begins with, Length characters long; a bracket's rows reuse one string for theirs.
void SetChildSection(QString &Child, qsizetype Length, int Number) {
    char Digits[16];
    const char *End = std::to_chars(Digits, Digits + sizeof Digits, Number).ptr;
    Child.truncate(Length);
    Child.append(QLatin1StringView(Digits, End - Digits)).append(u'.');
}

// The "name=value" lines of a section, split once, since a row's section is asked for a dozen
// names. A name is found as ListValue finds it: the first line so named, ignoring ASCII case.
class TSectionValues {
public:
    explicit TSectionValues(const TSectionBody &Body) {
        for (const QStringView Line : Body)
            if (const auto Sign = std::find(Line.begin(), Line.end(), u'='); Sign != Line.end())
                FLines.push_back(
                    {QStringView(Line.begin(), Sign), QStringView(Sign + 1, Line.end())});
    }
    // Empty when there is no such line.
    QStringView Value(QStringView Name) const {
        const QStringView *Value = Find(Name);
        return Value ? *Value : QStringView();
    }
    // The value of the first line named Name; null when there is none.
    const QStringView *Find(QStringView Name) const {
        for (const auto &[LineName, Value] : FLines)
            if (LineName.size() == Name.size() && EndsMayMatch(LineName, Name) &&
                (LineName == Name || TAsciiCaseEqual()(LineName, Name)))
                return &Value;
        return nullptr;
    }

private:
    // A quick test of two texts of the same size: false when their first or last characters
    // differ even ignoring ASCII case. The names of a row differ there, often only there.
    static bool EndsMayMatch(QStringView A, QStringView B) {
        const auto Folded = [](QChar C) { return C.unicode() | 0x20; };
        return A.isEmpty() ||
               (Folded(A.front()) == Folded(B.front()) && Folded(A.back()) == Folded(B.back()));
    }

    QVarLengthArray<std::pair<QStringView, QStringView>, 24> FLines;
};

// A stored query as read.
struct TStoredQuery {
    double Version = 1.1;
    std::optional<QStringList> Titles;
    QString QueryName;
    std::optional<int> Options;
    QStringList Description;
    QStringList UserData;
    TStoredRows Rows;
};

// Reads a text into a TStoredQuery, checking every number, ordinal, count and depth.
class TQryReader {
public:
    TQryReader(const QStringList &Lines, TQueryPanelCore &Panel)
        : TQryReader(Lines, Panel, Panel.SubQueryLevel()) {}

    TStoredQuery Read() {
        TStoredQuery Q;
        if (FLines.isEmpty())
            return Q;
        const QStringList Main = FReader.ReadFirst(QStringLiteral("Main"));
        Q.Version = XStrToFloat(ListValue(Main, QStringLiteral("Version")), 1.1);
        FVersion = Q.Version;
        if (FPanel.SaveTitles())
            Q.Titles = ReadTitles();
        Q.QueryName = Text(ListValue(Main, QStringLiteral("QueryName")));
        const QString Options = ListValue(Main, QStringLiteral("Options")).trimmed();
        if (FPanel.SaveSQLOptions() && !Options.isEmpty())
            Q.Options = StrToInt(Options);
        Q.Description = Body(FReader.Read(QStringLiteral("Description")));
        Q.UserData = Body(FReader.Read(QStringLiteral("UserData")));
        CheckResultFields();
        ReadRow(Q.Rows, QStringLiteral("Row"), 0);
        if (!Q.Rows.empty() && Q.Rows.front().RowType != frtBracket)
            throw EYQueryPanelError(0,
                                    QStringLiteral("The root row of a stored query is no bracket"));
        return Q;
    }

private:
    // Level: how deep the text is nested as a sub-query (TQueryPanelCore::SubQueryLevel).
    TQryReader(const QStringList &Lines, TQueryPanelCore &Panel, int Level)
        : FReader(Lines), FLines(Lines), FPanel(Panel), FRowBudget(Lines.size()), FLevel(Level) {}

    // A sub-query's form is read too, so that its own sub-queries are checked: nested too deep,
    // the forms would grow beyond any use.
    void CheckSubQuery(const QStringList &Form) const {
        TQueryPanelCore::CheckSubQueryLevel(FLevel + 1);
        TQryReader(Form, FPanel, FLevel + 1).Read();
    }

    QStringList ReadTitles() {
        QStringList Titles = FPanel.DefTitles();
        if (AtLeast(FVersion, 2.2)) {
            LoadTitlesFromFileLines(FPanel.DefTitles(), Titles, FLines);
        } else {
            const QStringList Old = TSectionReader(FLines).Read(QStringLiteral("Titles"));
            Titles = FPanel.Titles();
            if (!Old.isEmpty())
                LoadOldTitlesFromStrings(Titles, Old);
        }
        return Titles;
    }

    // Reads the result fields into a list of their own, as the panel will under this version.
    void CheckResultFields() {
        TRFieldList Check(FPanel.DbStruct());
        Check.SetQueryPanel(&FPanel);
        const TStateGuard Loading(FPanel, stLoading);
        const double Version = FPanel.FormVersion();
        FPanel.SetFormVersion(FVersion);
        const auto Restore = qScopeGuard([&] { FPanel.SetFormVersion(Version); });
        Check.LoadFromStrings(FLines);
    }

    QString Text(const QString &Stored) const {
        return IsEscapedForm(FVersion) ? UnescapeStoredText(Stored) : Stored;
    }
    QString Text(QStringView Stored) const { return Text(Stored.toString()); }

    QStringList Body(const QStringList &Stored) const {
        QStringList Result;
        for (const QString &Line : Stored)
            Result << Text(Line);
        return Result;
    }

    static int Number(const TSectionValues &Lines, QStringView Key) {
        return StrToInt(Lines.Value(Key).trimmed());
    }

    // Appends the row of section Name, and a bracket's rows after it; false when there is none.
    bool ReadRow(TStoredRows &Rows, const QString &Name, int Depth) {
        const TSectionBody Body = FReader.ReadBody(Name);
        if (Body.IsEmpty())
            return false;
        const TSectionValues Lines(Body);
        const std::size_t Index = Rows.size();
        TStoredRow &R = Rows.emplace_back();
        R.RowType = Number(Lines, u"RowType");
        const QStringView Enabled = Lines.Value(u"Enabled");
        if (!Enabled.isEmpty())
            R.Enabled = StrToInt(Enabled.trimmed()) != 0;
        if (R.RowType == frtBracket)
            ReadBracket(Rows, Index, Lines, Name, Depth); // R may move as rows are added
        else
            ReadCondition(R, Lines);
        return true;
    }

    void ReadBracket(TStoredRows &Rows, std::size_t Index, const TSectionValues &Lines,
                     const QString &Name, int Depth) {
        if (Depth >= MaxDepth)
            throw EYQueryPanelError(
                0, QStringLiteral("Brackets of a stored query nest deeper than %1").arg(MaxDepth));
        const int Count = Number(Lines, u"RowCount");
        if (Count < 0)
            throw EConvertError(
                QStringLiteral("RowCount %1 of section [%2] is negative").arg(Count).arg(Name));
        // Every row takes a line of its own: more rows than lines cannot be.
        FRowBudget -= Count;
        if (FRowBudget < 0)
            throw EConvertError(QStringLiteral("RowCount %1 of section [%2] exceeds the text")
                                    .arg(Count)
                                    .arg(Name));
        int Read = 0;
        QString Child = Name;
        for (int I = 1; I <= Count; ++I) {
            SetChildSection(Child, Name.size(), I);
            Read += ReadRow(Rows, Child, Depth + 1);
        }
        TStoredRow &R = Rows[Index];
        R.RowCount = Read;
        R.LinkType = Number(Lines, u"LinkType");
        if (R.LinkType < fltAll || R.LinkType > fltNotAll)
            throw EConvertError(QStringLiteral("LinkType %1 of section [%2] is out of range")
                                    .arg(R.LinkType)
                                    .arg(Name));
    }

    void ReadCondition(TStoredRow &R, const TSectionValues &Lines) {
        if (R.RowType != frtSimpleCondition)
            R.ID = Number(Lines, u"CondID");
        else if (AtLeast(FVersion, 2))
            R.ID = Number(Lines, u"FieldID");
        else
            R.FldName = Lines.Value(u"FldName").toString();
        R.Operator = Lines.Value(u"Operator").toString();
        for (int I = 0; I < 2; ++I)
            R.Value[I] = Text(Lines.Value(ValueKeys[I]));
        if (!AtLeast(FVersion, 1.2))
            return;
        for (int I = 0; I < 2; ++I) {
            R.Param[I] = XStrToBool(Lines.Value(ParamKeys[I]));
            R.VFormat[I] = Text(Lines.Value(VFormatKeys[I]));
            if (AtLeast(FVersion, 2.1))
                R.Caption[I] = Text(Lines.Value(CaptionKeys[I]));
        }
        R.SubQuery = SplitCommaText(Text(Lines.Value(u"SubQuery")));
        if (!R.SubQuery.isEmpty())
            CheckSubQuery(R.SubQuery);
        if (const QStringView *Options = Lines.Find(u"SubQueryOptions"))
            R.SubQueryOptions = XStrToInt(*Options);
        if (!R.SubQuery.isEmpty())
            R.SubQuerySQL = SubQuerySQL(R.Value[0]);
        // Older writers turned the sub-query's line breaks into two blanks.
        if (!R.SubQuery.isEmpty() && !IsEscapedForm(FVersion))
            R.Value[0].replace(QStringLiteral("  "), QStringLiteral(" "));
    }

    TSectionReader FReader;
    const QStringList &FLines;
    TQueryPanelCore &FPanel;
    qsizetype FRowBudget;
    double FVersion = 1.1;
    int FLevel;
};

// Builds the rows of a stored query into a panel.
class TQryBuilder {
public:
    TQryBuilder(TQueryPanelCore &Panel, double Version) : FPanel(Panel), FVersion(Version) {}

    // Builds the row at Index of Rows into Parent (the root when none), and a bracket's rows;
    // gives the index after them.
    std::size_t BuildRow(const TStoredRows &Rows, std::size_t Index, TFilterBracket *Parent) {
        const TStoredRow &R = Rows[Index++];
        if (R.RowType != frtBracket) {
            BuildCondition(R, Parent);
            return Index;
        }
        TFilterBracket *B = Parent ? Parent->AddNewBracket() : FPanel.Root();
        if (R.Enabled)
            B->SetEnabled(*R.Enabled);
        for (int I = 0; I < R.RowCount; ++I)
            Index = BuildRow(Rows, Index, B);
        // A bracket with rows is enabled exactly when one of them is; a text may say
        // otherwise (a row without "Enabled" in a disabled bracket).
        if (B->RowCount() > 0)
            B->CheckIfAllDisabled();
        B->SetLinkType(static_cast<TFilterLinkType>(R.LinkType));
        return Index;
    }

private:
    void BuildCondition(const TStoredRow &R, TFilterBracket *Parent) {
        TFilterCond *Cond =
            R.RowType == frtSimpleCondition ? BuildSimple(R, Parent) : BuildCustom(R, Parent);
        if (R.Enabled)
            Cond->SetEnabled(*R.Enabled);
        const QString Value1 = LocaleFreeValue(*Cond, 1, R.Value[0]);
        const QString Value2 = LocaleFreeValue(*Cond, 2, R.Value[1]);
        if (!AtLeast(FVersion, 1.2)) {
            Cond->SetValue(1, Value1);
            Cond->SetValue(2, Value2);
            return;
        }
        Cond->SetValueIsParam(1, R.Param[0]);
        Cond->SetValueIsParam(2, R.Param[1]);
        FPanel.LoadValues(Value1, Value2, Cond);
        for (int I = 0; I < 2; ++I) {
            if (TSQLParam *Param = Cond->GetParam(I + 1))
                Param->SetValueFormat(R.VFormat[I]);
            else if (AtLeast(FVersion, 2.1) && !Cond->CaptionFollowsValue(I + 1))
                Cond->SetCaption(I + 1, R.Caption[I]); // a date's or number's follows its value
        }
        Cond->SubQuery() = R.SubQuery;
        if (R.SubQueryOptions)
            Cond->SetSubQueryOptions(IntToSQLOptions(*R.SubQueryOptions));
        if (!R.SubQuery.isEmpty())
            Cond->SetHint(1, SubQueryHintText(R));
    }

    QString SubQueryHintText(const TStoredRow &R) {
        switch (FPanel.SubQueryHint()) {
        case sqhNone:
            return QString();
        case sqhText:
            try {
                return FPanel.GetSubQueryText(R.SubQuery);
            } catch (const std::exception &) {
                return QString(); // a hint is no reason to refuse the query
            }
        case sqhSQL:
            break;
        }
        return R.SubQuerySQL;
    }

    TFilterCond *BuildSimple(const TStoredRow &R, TFilterBracket *Parent) {
        TYCustomDBStructure *Model = FPanel.DbStruct();
        TDSField *Field = nullptr;
        if (AtLeast(FVersion, 2))
            Field = Model->FieldByID(R.ID);
        else
            Field = Model->FieldByName(AtLeast(FVersion, 1.4) ? fnSQLExpr : fnFullName, R.FldName);
        TDSOperator *Operator = Model->OperatorByName(R.Operator);
        return Parent->AddCond(Field ? Field : Model->NullField(),
                               Operator ? Operator : Model->NullOperator());
    }

    TFilterCond *BuildCustom(const TStoredRow &R, TFilterBracket *Parent) {
        TYCustomDBStructure *Model = FPanel.DbStruct();
        TDSCondition *Condition = Model->ConditionByID(R.ID);
        return Parent->AddCustomCond(Condition ? Condition : Model->NullCondition());
    }

    TQueryPanelCore &FPanel;
    double FVersion;
};

// Fills the cleared panel; the result fields are read from Strings, the text of Q or the part
// of it that holds them.
void ApplyStoredQuery(TQueryPanelCore &Panel, const TStoredQuery &Q, const QStringList &Strings) {
    // An empty text clears the panel and leaves everything else as it was.
    if (Strings.isEmpty())
        return;
    // The result fields read under the version of the text.
    Panel.SetFormVersion(Q.Version);
    Panel.QResult()->RFields()->LoadFromStrings(Strings);
    if (Q.Titles)
        Panel.Titles() = *Q.Titles;
    Panel.SetQueryName(Q.QueryName);
    if (Q.Options) {
        // The options the number does not hold stay as they are.
        TSQLOptions Options = IntToSQLOptions(*Q.Options);
        for (TSQLOption Kept : {soASCIIRFields, soFilter})
            if (Panel.SQLOptions().Contains(Kept))
                Options.Include(Kept);
        Panel.SetSQLOptions(Options);
    }
    Panel.SetDescription(Q.Description);
    Panel.SetUserData(Q.UserData);
    if (!Q.Rows.empty())
        TQryBuilder(Panel, Q.Version).BuildRow(Q.Rows, 0, nullptr);
}

// What the stored form names a condition by: its predefined condition's or its field's ID.
int StoredID(const TFilterCond &Cond) {
    if (Cond.RowType() == frtCustomCondition)
        return static_cast<const TCustomCond &>(Cond).DSCondition()->ID();
    return static_cast<const TSimpleCond &>(Cond).Field()->ID();
}

// The row as a load reads it back from what WriteRow writes of it, appended to Rows with a
// bracket's rows after it: the one reading of the rows for both the stored form and the restore
// after a failed replacement.
void SnapshotRow(const TQueryPanelCore &Panel, TFilterRow *Row, TStoredRows &Rows) {
    TStoredRow &R = Rows.emplace_back();
    R.RowType = Row->RowType();
    R.Enabled = Row->Enabled();
    if (Row->RowType() == frtBracket) {
        const auto *B = static_cast<TFilterBracket *>(Row);
        R.LinkType = B->LinkType();
        R.RowCount = B->RowCount();
        for (int I = 0; I < B->RowCount(); ++I)
            SnapshotRow(Panel, B->GetRow(I), Rows); // R may move as rows are added
        return;
    }
    auto *Cond = static_cast<TFilterCond *>(Row);
    R.ID = StoredID(*Cond);
    if (Row->RowType() == frtSimpleCondition)
        R.Operator = static_cast<TSimpleCond *>(Cond)->DSOperator()->Name();
    Panel.SaveValues(Cond, R.Value[0], R.Value[1]);
    for (int I = 0; I < 2; ++I) {
        R.Param[I] = Cond->GetValueIsParam(I + 1);
        if (const TSQLParam *Param = Cond->GetParam(I + 1))
            R.VFormat[I] = Param->ValueFormat();
        else
            R.Caption[I] = Cond->GetCaption(I + 1);
    }
    R.SubQuery = Cond->SubQuery();
    R.SubQueryOptions = SQLOptionsToInt(Cond->SubQueryOptions());
    if (!R.SubQuery.isEmpty())
        R.SubQuerySQL = SubQuerySQL(R.Value[0]);
}

// The rows in Bracket and in the brackets in it.
std::size_t CountRows(const TFilterBracket &Bracket) {
    std::size_t Count = Bracket.RowCount();
    for (int I = 0; I < Bracket.RowCount(); ++I)
        if (const TFilterRow *Row = Bracket.GetRow(I); Row->RowType() == frtBracket)
            Count += CountRows(*static_cast<const TFilterBracket *>(Row));
    return Count;
}

// The panel as a load reads it back from its stored form, without the text and the titles
// (see ReadBackTitles). RFields receives the stored form of the result fields.
TStoredQuery SnapshotQuery(TQueryPanelCore &Panel, QStringList &RFields) {
    TStoredQuery Q;
    static const double Version = XStrToFloat(WrittenVersion, 1.1);
    Q.Version = Version;
    Q.QueryName = Panel.QueryName();
    if (Panel.SaveSQLOptions())
        Q.Options = SQLOptionsToInt(Panel.SQLOptions());
    Q.Description = Panel.Description();
    Q.UserData = Panel.UserData();
    Panel.QResult()->RFields()->SaveToStrings(RFields);
    if (TFilterBracket *Root = Panel.Root()) {
        Q.Rows.reserve(CountRows(*Root) + 1);
        SnapshotRow(Panel, Root, Q.Rows);
    }
    return Q;
}

// Writes the row at Index of a snapshot's Rows (whose Enabled and SubQueryOptions are always
// set), and a bracket's rows; gives the index after them.
std::size_t WriteRow(QStringList &Strings, const TStoredRows &Rows, std::size_t Index,
                     const QString &Section) {
    const TStoredRow &R = Rows[Index++];
    AddSLSection(Strings, Section);
    if (R.RowType == frtBracket) {
        AddSLBool(Strings, "Enabled", R.Enabled.value());
        AddSLInt(Strings, "RowType", frtBracket);
        AddSLInt(Strings, "LinkType", R.LinkType);
        AddSLInt(Strings, "RowCount", R.RowCount);
        Strings << QString();
        QString Child = Section;
        for (int I = 0; I < R.RowCount; ++I) {
            SetChildSection(Child, Section.size(), I + 1);
            Index = WriteRow(Strings, Rows, Index, Child);
        }
        return Index;
    }
    AddSLInt(Strings, "RowType", R.RowType);
    AddSLBool(Strings, "Enabled", R.Enabled.value());
    AddSLInt(Strings, R.RowType == frtCustomCondition ? "CondID" : "FieldID", R.ID);
    AddSLBool(Strings, "Param1", R.Param[0]);
    AddSLBool(Strings, "Param2", R.Param[1]);
    if (R.RowType == frtSimpleCondition)
        AddSLValue(Strings, "Operator", R.Operator);
    AddSLValue(Strings, "Value1", EscapeStoredText(R.Value[0]));
    AddSLValue(Strings, "Value2", EscapeStoredText(R.Value[1]));
    for (int I = 0; I < 2; ++I) {
        if (R.Param[I])
            AddSLValue(Strings, VFormatKeys[I], EscapeStoredText(R.VFormat[I]));
        else
            AddSLValue(Strings, CaptionKeys[I], EscapeStoredText(R.Caption[I]));
    }
    AddSLValue(Strings, "SubQuery", EscapeStoredText(CommaText(R.SubQuery)));
    AddSLInt(Strings, "SubQueryOptions", R.SubQueryOptions.value());
    Strings << QString();
    return Index;
}

// The lines the stored form begins with when it holds the titles.
QStringList StoredTitles(const QStringList &Titles) {
    QStringList Lines;
    // Blank lines are written empty and one ends the titles, as a load of them gives.
    for (const QString &Line : Titles)
        Lines << (TrimCtl(Line).isEmpty() ? QString() : Line);
    if (!Lines.isEmpty() && !Lines.last().isEmpty())
        Lines << QString();
    return TitlesFileLines(std::move(Lines));
}

// The stored form, without touching the panel's state.
void WriteStoredQuery(TQueryPanelCore &Panel, QStringList &Strings) {
    QStringList RFields;
    const TStoredQuery Q = SnapshotQuery(Panel, RFields);
    Strings = Panel.SaveTitles() ? StoredTitles(Panel.Titles()) : QStringList();
    AddSLSection(Strings, QStringLiteral("Main"));
    AddSLValue(Strings, "QueryName", EscapeStoredText(Q.QueryName));
    AddSLValue(Strings, "Version", WrittenVersion);
    AddSLValue(Strings, "Options", Q.Options ? QString::number(*Q.Options) : QString());
    Strings << QString();
    for (const auto &[Name, Lines] :
         {std::pair{"Description", &Q.Description}, std::pair{"UserData", &Q.UserData}}) {
        AddSLSection(Strings, QString::fromLatin1(Name));
        for (const QString &Line : *Lines)
            Strings << EscapeStoredText(Line, true);
        Strings << QString();
    }
    Strings << RFields;
    if (!Q.Rows.empty())
        WriteRow(Strings, Q.Rows, 0, QStringLiteral("Row"));
}

// Titles as a load reads them back from a stored form that holds them.
QStringList ReadBackTitles(const TQueryPanelCore &Panel, const QStringList &Titles) {
    QStringList Result = Panel.DefTitles();
    LoadTitlesFromStrings(Panel.DefTitles(), Result, TitlesFromFileLines(StoredTitles(Titles)));
    return Result;
}

} // namespace

void ReplaceQuery(TQueryPanelCore &Panel, const std::function<void()> &Fill) {
    QStringList FieldsBefore;
    TStoredQuery Before = SnapshotQuery(Panel, FieldsBefore);
    const QStringList TitlesBefore = Panel.Titles();
    const double VersionBefore = Panel.FormVersion();
    const bool WasActive = Panel.Active();
    const bool WasModified = Panel.Modified();
    TStateGuard Guard(Panel, stLoading);
    Panel.SetListsFixed(true);
    const auto Unfix = qScopeGuard([&Panel] { Panel.SetListsFixed(false); });
    try {
        Panel.SetActive(false);
        Panel.ClearAll();
        Fill();
        Panel.SetActive(WasActive);
    } catch (...) {
        Panel.ClearAll();
        if (Panel.SaveTitles())
            Before.Titles = ReadBackTitles(Panel, TitlesBefore);
        ApplyStoredQuery(Panel, Before, FieldsBefore);
        Panel.SetFormVersion(VersionBefore);
        Panel.Titles() = TitlesBefore;
        Panel.SetActive(WasActive);
        Panel.SetModified(WasModified);
        throw;
    }
}

namespace {

// The value types of a condition, with what the stored form names it by.
struct TValueTypesOf {
    int ID;
    std::array<TFieldType, 2> Types;
};
// Those of each condition, in the order the rows are shown.
using TValueTypes = std::vector<TValueTypesOf>;

TValueTypes ConditionValueTypes(TFilterBracket *Root) {
    TValueTypes Types;
    for (TFilterRow *R = Root; R; R = TQueryPanelCore::NextInDisplay(R))
        if (R->RowType() != frtBracket) {
            const auto &C = static_cast<const TFilterCond &>(*R);
            Types.push_back({StoredID(C), {C.GetValueType(1), C.GetValueType(2)}});
        }
    return Types;
}

// Value Index of C, a date of type Was before its model was replaced, as the date's text in
// the model's format where the type is no date any more: the serial number means nothing there.
void KeepDateMeaning(const TYCustomDBStructure &Model, TFilterCond &C, int Index, TFieldType Was) {
    const TFieldType Now = C.GetValueType(Index);
    if (!ZVDateTimeTypes.Contains(Was) || ZVDateTimeTypes.Contains(Now) || Now == ftUnknown)
        return;
    TSQLParam *Param = C.GetParam(Index);
    const QString Value = Param ? Param->Value() : C.GetValue(Index);
    const bool List = C.GetValueKind(Index) == vkList;
    QStringList Items = List ? SplitCommaText(Value) : QStringList{Value};
    const QString Format = TSQLDialect(*Model.SQLFormats()).DateFormat(Was);
    for (QString &Item : Items) {
        try {
            Item = FormatDateTime(Format, ZvStrToDateTime(Item));
        } catch (const EConvertError &) {
            // no serial number: it stays as it was
        }
    }
    const QString Text = List ? CommaText(Items) : Items.first();
    if (Param)
        Param->SetValue(Text);
    else
        C.SetValue(Index, Text);
}

// Each condition's values as KeepDateMeaning keeps them, Types read before the replacement
// from the same rows (a condition named otherwise is left alone).
void KeepDateMeanings(TQueryPanelCore &Panel, const TValueTypes &Types) {
    std::size_t Index = 0;
    for (TFilterRow *R = Panel.Root(); R && Index < Types.size();
         R = TQueryPanelCore::NextInDisplay(R)) {
        if (R->RowType() == frtBracket)
            continue;
        auto &C = static_cast<TFilterCond &>(*R);
        const TValueTypesOf &Was = Types[Index++];
        if (StoredID(C) == Was.ID)
            for (int I = 1; I <= 2; ++I)
                KeepDateMeaning(*Panel.DbStruct(), C, I, Was.Types[I - 1]);
    }
}

} // namespace

// A panel's query as it stood before its model's content was replaced.
class TKeptQuery {
public:
    TStoredQuery Query;
    TValueTypes ValueTypes;
    QStringList RFields;
    QString MainTableName;
    double Version = 0;
    int CurrentRowNum = -1;
    bool Active = false;
    bool Modified = false;
};

void TQueryPanelCore::ModelReplacing() {
    auto Kept = std::make_shared<TKeptQuery>();
    Kept->Query = SnapshotQuery(*this, Kept->RFields);
    Kept->ValueTypes = ConditionValueTypes(Root());
    Kept->MainTableName = FMainTableName;
    Kept->Version = FVersion;
    Kept->CurrentRowNum = CurrentRowNum();
    Kept->Active = FActive;
    Kept->Modified = FModified;
    // Without rows the old objects leave without a walk over them for each.
    TStateGuard Guard(*this, stLoading);
    SetActive(false);
    ClearAll();
    FKeptQuery = std::move(Kept);
}

void TQueryPanelCore::ModelReplaced() {
    const std::shared_ptr<TKeptQuery> Kept = std::exchange(FKeptQuery, {});
    if (!Kept)
        return;
    {
        TStateGuard Guard(*this, stLoading);
        SetListsFixed(true);
        const auto Unfix = qScopeGuard([this] { SetListsFixed(false); });
        ApplyStoredQuery(*this, Kept->Query, Kept->RFields);
        KeepDateMeanings(*this, Kept->ValueTypes);
        FVersion = Kept->Version;
        FMainTableName = Kept->MainTableName;
        RefreshMainTable();
        SetActive(Kept->Active);
        if (Kept->Active && Kept->CurrentRowNum >= 0)
            SetCurrentRowNum(Kept->CurrentRowNum);
    }
    // The SQL may read otherwise (a field's expression, a row whose field is gone).
    QueryChanged();
    ParametersListChanged();
    FModified = Kept->Modified;
}

void TQueryPanelCore::SaveValues(const TFilterCond *Cond, QString &Value1, QString &Value2) const {
    QString *Values[2] = {&Value1, &Value2};
    for (int I = 1; I <= 2; ++I) {
        const TSQLParam *Param = Cond->GetParam(I);
        *Values[I - 1] = Param ? Param->Value() : Cond->GetValue(I);
    }
}

void TQueryPanelCore::LoadValues(const QString &Value1, const QString &Value2, TFilterCond *Cond) {
    const QString *Values[2] = {&Value1, &Value2};
    for (int I = 1; I <= 2; ++I) {
        if (TSQLParam *Param = Cond->GetParam(I))
            Param->SetValue(*Values[I - 1]);
        else
            Cond->SetValue(I, *Values[I - 1]);
    }
}

void TQueryPanelCore::SaveToStrings(QStringList &Strings) {
    TStateGuard Guard(*this, stSaving);
    WriteStoredQuery(*this, Strings);
    FModified = false;
}

void TQueryPanelCore::LoadFromStrings(const QStringList &Strings) {
    CheckModel();
    const TStoredQuery Q = TQryReader(Strings, *this).Read();
    ReplaceQuery(*this, [&] { ApplyStoredQuery(*this, Q, Strings); });
    QueryChanged();
    ParametersListChanged();
    FModified = false;
}

void TQueryPanelCore::SaveToFile(const QString &AFileName) {
    QStringList Lines;
    SaveToStrings(Lines);
    SaveTextLines(AFileName, Lines);
}

void TQueryPanelCore::LoadFromFile(const QString &AFileName) {
    LoadFromStrings(LoadStoredQueryFile(AFileName));
}

void TQueryPanelCore::SetStreamedRFields(const QStringList &Sections) {
    if (DbStruct())
        QResult()->RFields()->LoadFromStrings(Sections);
    else
        FRFieldsBuffer = Sections;
}

void ApplyLegacyOptions(TQueryPanelCore &Panel, const QStringList &Names) {
    const auto Has = [&Names](const char *Name) {
        return std::any_of(Names.begin(), Names.end(), [Name](const QString &Item) {
            return SameTextAscii(Item, QLatin1String(Name));
        });
    };
    static const std::pair<const char *, TQPAppearanceOption> Looks[] = {
        {"poFlatButtons", aoFlatButtons},
        {"poRoundButtons", aoRoundButtons},
        {"poNonEmptyBrackets", aoNonEmptyBrackets},
        {"poPopupField", aoPopupField},
        {"poPopupValue", aoPopupValue},
        {"poShowGroupName", aoShowGroupName},
        {"poAllowKeyboard", aoAllowKeyboard},
        {"poSortListData", aoSortListData},
        {"poShowAddRow", aoShowAddRow},
        {"poShowCheckBoxes", aoShowCheckBoxes}};
    static const std::pair<const char *, TSQLOption> Statement[] = {
        {"poAsciiRFields", soASCIIRFields},
        {"poSelectDistinct", soSelectDistinct},
        {"poQuoteAliases", soQuoteAliases},
        {"poBracketJoins", soBracketJoins},
        {"poBracketConditions", soBracketConditions}};
    TQPAppearanceOptions Look = Panel.Appearance()->Options();
    for (const auto &[Name, Option] : Looks)
        if (Has(Name))
            Look.Include(Option);
    Panel.Appearance()->SetOptions(Look);
    TSQLOptions Options = Panel.SQLOptions();
    for (const auto &[Name, Option] : Statement)
        if (Has(Name))
            Options.Include(Option);
    Panel.SetSQLOptions(Options);
    Panel.SetSQLSyntax(Has("poOracleJoins") ? ssOracle : Has("poNewJoinsStyle") ? ssSQL2 : ssSQL1);
}

int SQLOptionsToInt(TSQLOptions Options) {
    int Result = 0;
    for (const auto &[Option, Bit] : OptionBits)
        if (Options.Contains(Option))
            Result |= Bit;
    return Result;
}

TSQLOptions IntToSQLOptions(int Value) {
    TSQLOptions Result;
    for (const auto &[Option, Bit] : OptionBits)
        if (Value & Bit)
            Result.Include(Option);
    return Result;
}

namespace {

// Whether a form whose section "Main" holds these lines escapes its texts.
bool EscapesTexts(const QStringList &Main) {
    const QString Stored = ListValue(Main, QStringLiteral("Version"));
    return !Stored.isEmpty() && IsEscapedForm(XStrToFloat(Stored, 1.1));
}

bool IsSection(const QString &Line, QLatin1StringView Name) {
    return SectionNameOf(Line).compare(Name, Qt::CaseInsensitive) == 0;
}

// The index of the first header line of section Name, else -1.
qsizetype FindSection(const QStringList &Lines, QLatin1StringView Name) {
    for (qsizetype I = 0; I < Lines.size(); ++I)
        if (IsSection(Lines[I], Name))
            return I;
    return -1;
}

void InsertLines(QStringList &Lines, qsizetype At, const QStringList &Inserted) {
    Lines.insert(At, Inserted.size(), QString());
    std::copy(Inserted.begin(), Inserted.end(), Lines.begin() + At);
}

// The index after the last line of the section whose header is at Header.
qsizetype SectionEnd(const QStringList &Lines, qsizetype Header) {
    qsizetype I = Header + 1;
    while (I < Lines.size() && !Lines[I].trimmed().startsWith(u'['))
        ++I;
    return I;
}

} // namespace

void ReadStoredHeader(const QStringList &Lines, QString &QueryName, QStringList &Description) {
    TSectionReader Reader(Lines);
    const QStringList Main = Reader.ReadFirst(QStringLiteral("Main"));
    const bool Escaped = EscapesTexts(Main);
    const auto Text = [Escaped](const QString &S) { return Escaped ? UnescapeStoredText(S) : S; };
    QueryName = Text(ListValue(Main, QStringLiteral("QueryName")));
    Description.clear();
    for (const QString &Line : Reader.ReadFirst(QStringLiteral("Description")))
        Description << Text(Line);
}

QStringList ReadStoredHeaderLines(const QString &Path) {
    // Headers are far smaller; whatever the file's size, listing costs no more than this.
    constexpr qint64 HeadBytes = 256 * 1024;
    QStringList Lines;
    qsizetype LastSection = 0;
    bool Main = false, Description = false;
    const bool Whole = ReadTextLines(
        Path,
        [&](const QString &Line) {
            if (const QString Section = SectionNameOf(Line); !Section.isEmpty()) {
                if ((Main && Description) ||
                    Section.startsWith(QLatin1String("Row"), Qt::CaseInsensitive))
                    return false;
                Main = Main || IsSection(Line, QLatin1StringView("Main"));
                Description = Description || IsSection(Line, QLatin1StringView("Description"));
                LastSection = Lines.size();
            }
            Lines << Line;
            return true;
        },
        HeadBytes);
    // A section the limit cut is left out: a name or a description is listed whole or not at all.
    if (!Whole)
        Lines.resize(LastSection);
    return Lines;
}

QStringList LoadStoredQueryFile(const QString &FileName) {
    QStringList Lines;
    LoadFromTextFile(FileName, [&Lines](const QStringList &Read) {
        const bool HoldsSection = std::any_of(Read.begin(), Read.end(), [](const QString &Line) {
            return !SectionNameOf(Line).isEmpty();
        });
        if (!Read.isEmpty() && !HoldsSection)
            throw EYQueryPanelError(0,
                                    QStringLiteral("The text holds no section of a stored query"));
        Lines = Read;
    });
    return Lines;
}

QString StoredQueryFileTitle(const QString &FileName) {
    const qsizetype Dot = FileName.lastIndexOf(u'.');
    return Dot < 0 ? FileName : FileName.left(Dot);
}

void WriteStoredHeader(QStringList &Lines, const QString &QueryName,
                       const QStringList &Description) {
    qsizetype Main = FindSection(Lines, QLatin1StringView("Main"));
    const bool Escaped =
        Main >= 0 && EscapesTexts(Lines.mid(Main + 1, SectionEnd(Lines, Main) - Main - 1));
    // Forms before escaping cannot hold a line break in a text: codes below 32 become blanks.
    const auto Text = [Escaped](const QString &S, bool BodyLine) {
        if (Escaped)
            return EscapeStoredText(S, BodyLine);
        QString Plain = S;
        std::replace_if(
            Plain.begin(), Plain.end(), [](QChar C) { return C.unicode() < 32; }, u' ');
        return Plain;
    };
    const QString NameLine = QStringLiteral("QueryName=") + Text(QueryName, false);
    if (Main < 0) {
        Main = 0;
        InsertLines(Lines, 0, {QStringLiteral("[Main]"), QString()});
    }
    const qsizetype MainEnd = SectionEnd(Lines, Main);
    const auto Named =
        std::find_if(Lines.begin() + Main + 1, Lines.begin() + MainEnd, [](const QString &Line) {
            return Line.section(u'=', 0, 0)
                       .trimmed()
                       .compare(QLatin1String("QueryName"), Qt::CaseInsensitive) == 0;
        });
    if (Named != Lines.begin() + MainEnd)
        *Named = NameLine;
    else
        Lines.insert(Main + 1, NameLine);

    QStringList Body;
    for (const QString &Line : Description)
        Body << Text(Line, true);
    Body << QString();
    const qsizetype Header = FindSection(Lines, QLatin1StringView("Description"));
    if (Header >= 0) {
        Lines.remove(Header + 1, SectionEnd(Lines, Header) - Header - 1);
        InsertLines(Lines, Header + 1, Body);
    } else if (!Description.isEmpty()) {
        Body.prepend(QStringLiteral("[Description]"));
        InsertLines(Lines, SectionEnd(Lines, Main), Body);
    }
}

void ReadQueries(const QString &Dir, QStringList &Names, QStringList &FileNames) {
    QDir Folder(Dir.isEmpty() ? QStringLiteral(".") : Dir);
    const QFileInfoList Files = Folder.entryInfoList(
        {QStringLiteral("*.qry")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &File : Files) {
        if (!File.isFile())
            continue;
        QString Name;
        QStringList Description;
        const QStringList Lines = ReadStoredHeaderLines(File.filePath());
        try {
            ReadStoredHeader(Lines, Name, Description);
        } catch (const EConvertError &) {
            Name.clear(); // a malformed escape: listed under its file name
        }
        const QString FileName = File.fileName();
        if (Name.isEmpty())
            Name = StoredQueryFileTitle(FileName);
        Names << Name;
        FileNames << FileName.left(FileName.size() - 4);
    }
}

} // namespace zv
