#include "DMXmlFormat.h"

#include "ZVConsts.h"
#include "platform/numtext.h"
#include "platform/strutils.h"
#include "utility/YStrings.h"
#include "utility/YUtils.h"
#include "ydbstruc_engine.h"
#include "ydbstruc_unique.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zv {

EXMLDocError::EXMLDocError(const QString &Msg, qint64 Line, qint64 Column)
    : Exception(Line > 0 ? Format(SXMLDocError(), {Msg, Line, Column}) : Msg), FLine(Line),
      FColumn(Column) {}

namespace {

// XML type words, one table both ways: a field type is written as the word of the row that
// names it; a word is read as the row's ReadAs type. Any other type is "Unknown", any other
// word ftUnknown.
struct TTypeWord {
    const char *Word;
    TFieldType ReadAs;
    TFieldType AlsoWritten;
};

constexpr TTypeWord TypeWords[] = {{"String", ftString, ftString},
                                   {"Word", ftWord, ftSmallint},
                                   {"Int", ftInteger, ftInteger},
                                   {"Bool", ftBoolean, ftBoolean},
                                   {"Float", ftFloat, ftFloat},
                                   {"Currency", ftCurrency, ftCurrency},
                                   {"BCD", ftBCD, ftBCD},
                                   {"Date", ftDate, ftDate},
                                   {"Time", ftTime, ftTime},
                                   {"DateTime", ftDateTime, ftTimeStamp},
                                   {"Autoinc", ftAutoInc, ftAutoInc},
                                   {"Memo", ftMemo, ftBlob},
                                   {"FixedChar", ftFixedChar, ftFixedChar},
                                   {"WideString", ftWideString, ftWideString},
                                   {"Int64", ftLargeint, ftLargeint}};

QString TypeWord(TFieldType Type) {
    for (const TTypeWord &Row : TypeWords)
        if (Row.ReadAs == Type || Row.AlsoWritten == Type)
            return QLatin1String(Row.Word);
    return QStringLiteral("Unknown");
}

TFieldType TypeFromWord(const QString &Word) {
    for (const TTypeWord &Row : TypeWords)
        if (Word == QLatin1String(Row.Word))
            return Row.ReadAs;
    return ftUnknown;
}

const QString Expr1 = QStringLiteral("{expr1}");
const QString Expr2 = QStringLiteral("{expr2}");
const QString Expr3 = QStringLiteral("{expr3}");

// Writer

// The first character XML 1.0 cannot hold: a control other than tab, line feed and carriage
// return, U+FFFE, U+FFFF or a lone surrogate.
std::optional<char16_t> FirstBadChar(QStringView Text) {
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t C = Text[i].unicode();
        if (QChar::isHighSurrogate(C) && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if ((C < 0x20 && C != u'\t' && C != u'\n' && C != u'\r') || C == 0xFFFE || C == 0xFFFF ||
            QChar::isSurrogate(C))
            return C;
    }
    return std::nullopt;
}

QString CodeText(char16_t C) {
    return QStringLiteral("%1").arg(int(C), 4, 16, QLatin1Char('0')).toUpper();
}

bool IsNameStart(char32_t C) {
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_' ||
           (C >= 0xC0 && C <= 0xD6) || (C >= 0xD8 && C <= 0xF6) || (C >= 0xF8 && C <= 0x2FF) ||
           (C >= 0x370 && C <= 0x37D) || (C >= 0x37F && C <= 0x1FFF) || C == 0x200C ||
           C == 0x200D || (C >= 0x2070 && C <= 0x218F) || (C >= 0x2C00 && C <= 0x2FEF) ||
           (C >= 0x3001 && C <= 0xD7FF) || (C >= 0xF900 && C <= 0xFDCF) ||
           (C >= 0xFDF0 && C <= 0xFFFD) || (C >= 0x10000 && C <= 0xEFFFF);
}

bool IsNameChar(char32_t C) {
    return IsNameStart(C) || C == u'-' || C == u'.' || (C >= u'0' && C <= u'9') || C == 0xB7 ||
           (C >= 0x300 && C <= 0x36F) || C == 0x203F || C == 0x2040;
}

// An XML name without a colon, so the document needs no namespace declarations.
bool IsXmlName(const QString &Name) {
    if (FirstBadChar(Name))
        return false;
    const QList<uint> Points = Name.toUcs4();
    if (Points.isEmpty() || !IsNameStart(Points.first()))
        return false;
    for (const uint C : Points)
        if (!IsNameChar(C))
            return false;
    return true;
}

// A digit stands at Pos, right after a placeholder: "@1" is no part of "@10".
bool DigitFollows(const QString &Text, qsizetype Pos) {
    return Pos < Text.size() && IsDigit(Text[Pos]);
}

// The value token of a placeholder at its first occurrence: the text from the nearest single
// quote on its left to the nearest one on its right when both exist, else the placeholder
// alone; none when it does not occur.
std::optional<QString> ValueToken(const QString &Text, const QString &Placeholder) {
    qsizetype At = -1;
    do {
        At = Text.indexOf(Placeholder, At + 1);
        if (At < 0)
            return std::nullopt;
    } while (DigitFollows(Text, At + Placeholder.size()));
    qsizetype Left = At - 1;
    while (Left > 0 && Text[Left] != u'\'')
        --Left;
    qsizetype Right = At + Placeholder.size();
    while (Right < Text.size() - 1 && Text[Right] != u'\'')
        ++Right;
    const bool Quoted =
        Left >= 0 && Right < Text.size() && Text[Left] == u'\'' && Text[Right] == u'\'';
    return Quoted ? Text.mid(Left, Right - Left + 1) : Placeholder;
}

// Every occurrence of the token, except a bare placeholder that a digit follows.
QString ReplaceToken(const QString &Text, const QString &Token, const QString &By) {
    const bool Bare = IsDigit(Token.back());
    QString Result;
    qsizetype From = 0;
    for (qsizetype At; (At = Text.indexOf(Token, From)) >= 0;) {
        Result += QStringView(Text).mid(From, At - From);
        From = At + Token.size();
        Result += Bare && DigitFollows(Text, From) ? Token : By;
    }
    Result += QStringView(Text).mid(From);
    return Result;
}

QString ReplacePlaceholder(const QString &Text, const QString &Placeholder, const QString &By) {
    const std::optional<QString> Token = ValueToken(Text, Placeholder);
    return Token ? ReplaceToken(Text, *Token, By) : Text;
}

// Every "@f" becomes {expr1}, then the value tokens of "@1" and "@2" become {expr2} and
// {expr3}.
QString TemplateToXml(const QString &SQLExpr) {
    QString Text = ReplaceStr(SQLExpr, QStringLiteral("@f"), Expr1);
    Text = ReplacePlaceholder(Text, QStringLiteral("@1"), Expr2);
    return ReplacePlaceholder(Text, QStringLiteral("@2"), Expr3);
}

QString FormatToXml(const TDSOperator &Operator) {
    const int Count = Operator.ParamCount();
    QString Format = Expr1 + QStringLiteral(" {op}");
    if (Count >= 1)
        Format += u' ' + Expr2;
    if (Count > 1)
        Format += u' ' + Operator.ValFormat() + u' ' + Expr3;
    return Format;
}

const char *const ValueKindWords[] = {"Scalar", "List", "Query"};
const char *const LinkTypeWords[] = {"Inner", "Left", "Right", "Full"};
const char *const EditTypeWords[] = {"", "EDIT", "LIST", "CUSTOM", "SQLLIST"};

QString BoolWord(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// "val:" gives a constant ("C"), "fld:" or no prefix a field ("F"); the value loses the prefix.
QChar Operand(const QString &Text, QString &Value) {
    const bool Constant = Text.startsWith(QLatin1String("val:"));
    Value = Constant || Text.startsWith(QLatin1String("fld:")) ? Text.mid(4) : Text;
    return Constant ? u'C' : u'F';
}

// QXmlStreamWriter with the checks it does not make: names, and characters XML cannot hold.
class TXmlOut {
public:
    explicit TXmlOut(QString &Text) : FWriter(&Text) {
        FWriter.setAutoFormatting(true);
        FWriter.setAutoFormattingIndent(2);
    }

    QXmlStreamWriter &Writer() { return FWriter; }

    void Start(const QString &Name) {
        FWriter.writeStartElement(Name);
        FOpen.append(Name);
    }
    void End() {
        FWriter.writeEndElement();
        FOpen.removeLast();
    }
    void Attribute(const QString &Name, const QString &Value) {
        if (const auto C = FirstBadChar(Value))
            throw EXMLDocError(
                Format(SXMLBadCharInAttribute(), {CodeText(*C), Name, FOpen.last()}));
        FWriter.writeAttribute(Name, Value);
    }
    // A carriage return is written as a reference, so a parser does not fold CR LF.
    void Text(const QString &Value) {
        CheckText(Value);
        const QStringList Parts = Value.split(u'\r');
        for (qsizetype i = 0; i < Parts.size(); ++i) {
            if (i > 0)
                FWriter.writeEntityReference(QStringLiteral("#13"));
            if (!Parts[i].isEmpty())
                FWriter.writeCharacters(Parts[i]);
        }
    }
    void CData(const QString &Value) {
        CheckText(Value);
        FWriter.writeCDATA(Value);
    }
    void TextElement(const QString &Name, const QString &Value) {
        Start(Name);
        Text(Value);
        End();
    }

private:
    void CheckText(const QString &Value) const {
        if (const auto C = FirstBadChar(Value))
            throw EXMLDocError(Format(SXMLBadCharInElement(), {CodeText(*C), FOpen.last()}));
    }

    QXmlStreamWriter FWriter;
    QStringList FOpen;
};

class TXmlModelWriter {
public:
    TXmlModelWriter(const TYCustomDBStructure &Model, QString &Text) : FModel(Model), FOut(Text) {}

    void Write();

private:
    void WriteDBParams();
    void WriteCustomInfo();
    void WriteOperator(const TDSOperator &Operator);
    void WriteTable(const TDSTable &Table);
    void WriteLink(const TDSLink &Link);
    void WriteEntity(const char *Element, const TDSFieldGroup &Group);
    void WriteField(const TDSField &Field);
    void WriteEditor(const TDSField &Field);

    const TYCustomDBStructure &FModel;
    TXmlOut FOut;
};

void TXmlModelWriter::Write() {
    FOut.Writer().writeStartDocument(QStringLiteral("1.0"));
    FOut.Start(QStringLiteral("DataModel"));
    FOut.Attribute(QStringLiteral("formatVersion"), QStringLiteral("3"));
    WriteDBParams();
    FOut.TextElement(QStringLiteral("Description"), FModel.Description);
    WriteCustomInfo();
    FOut.Start(QStringLiteral("Operators"));
    for (int i = 0; i < FModel.OperatCount(); ++i)
        WriteOperator(*FModel.Operators(i));
    FOut.End();
    FOut.Start(QStringLiteral("Tables"));
    for (const TDSTable *Table : *FModel.Tables())
        WriteTable(*Table);
    FOut.End();
    FOut.Start(QStringLiteral("Links"));
    for (int i = 0; i < FModel.LinkCount(); ++i)
        WriteLink(*FModel.Links(i));
    FOut.End();
    WriteEntity("Entities", *FModel.RootGroup());
    FOut.End();
    FOut.Writer().writeEndDocument();
}

// One element per settings line, named by the line's name, holding the value of the first line
// of that name.
void TXmlModelWriter::WriteDBParams() {
    FOut.Start(QStringLiteral("DBParams"));
    if (TYDBInfo *Info = FModel.DatabaseInfo()) {
        QStringList Lines;
        Info->SaveInfo(Lines);
        ClearPasswords(Lines);
        for (const QString &Line : Lines) {
            const QString Name = LineName(Line);
            if (!IsXmlName(Name))
                throw EXMLDocError(Format(SXMLBadElementName(), {Name}));
            FOut.TextElement(Name, ListValue(Lines, Name));
        }
    }
    FOut.End();
}

void TXmlModelWriter::WriteCustomInfo() {
    FOut.Start(QStringLiteral("CustomInfo"));
    FOut.TextElement(QStringLiteral("DSN"), FModel.CustomInfo.DSN);
    FOut.TextElement(QStringLiteral("UserName"), FModel.CustomInfo.UserName);
    // Model files hold no password; the user gives it again when connecting.
    FOut.TextElement(QStringLiteral("Password"), QString());
    FOut.End();
}

void TXmlModelWriter::WriteOperator(const TDSOperator &Operator) {
    FOut.Start(QStringLiteral("Operator"));
    FOut.Attribute(QStringLiteral("id"), Operator.Name());
    FOut.Attribute(QStringLiteral("caption"), Operator.DisplayName());
    FOut.Attribute(QStringLiteral("expr"), TemplateToXml(Operator.SQLExpr()));
    FOut.Attribute(QStringLiteral("format"), FormatToXml(Operator));
    FOut.Attribute(QStringLiteral("kind"), QLatin1String(ValueKindWords[Operator.ValueKind()]));
    QStringList Words;
    for (int i = 0; i < FieldTypeCount; ++i)
        if (Operator.AppliedTypes.Contains(static_cast<TFieldType>(i)))
            Words << TypeWord(static_cast<TFieldType>(i));
    FOut.TextElement(QStringLiteral("Types"), Words.join(u','));
    FOut.End();
}

void TXmlModelWriter::WriteTable(const TDSTable &Table) {
    FOut.Start(QStringLiteral("Table"));
    FOut.Attribute(QStringLiteral("name"), Table.TableName());
    FOut.Attribute(QStringLiteral("alias"), Table.TableAlias());
    FOut.Attribute(QStringLiteral("db"), Table.DatabaseName());
    FOut.Attribute(QStringLiteral("hints"), Table.TableHints());
    FOut.End();
}

// The three lists of a link run in parallel; unequal ones cannot be written as pairs.
void TXmlModelWriter::WriteLink(const TDSLink &Link) {
    const qsizetype Count = Link.Fields1().size();
    if (Link.Fields2().size() != Count || Link.Operators().size() != Count)
        throw EListError::OutOfBounds(
            std::min({Count, Link.Fields2().size(), Link.Operators().size()}));
    FOut.Start(QStringLiteral("Link"));
    FOut.Attribute(QStringLiteral("table1"), Link.Table1()->TableAlias());
    FOut.Attribute(QStringLiteral("table2"), Link.Table2()->TableAlias());
    FOut.Attribute(QStringLiteral("type"), QLatin1String(LinkTypeWords[Link.LinkType()]));
    FOut.Attribute(QStringLiteral("QF"), BoolWord(Link.QuoteFields()));
    for (qsizetype i = 0; i < Count; ++i) {
        QString Left, Right;
        const QString Letters =
            QString(Operand(Link.Fields1()[i], Left)) + Operand(Link.Fields2()[i], Right);
        FOut.Start(QStringLiteral("Condition"));
        FOut.Attribute(QStringLiteral("type"), Letters);
        FOut.Attribute(QStringLiteral("expr1"), Left);
        FOut.Attribute(QStringLiteral("expr2"), Right);
        FOut.Attribute(QStringLiteral("op"), Link.Operators()[i]);
        FOut.End();
    }
    FOut.End();
}

// The root group as "Entities", its fields directly inside, then the groups.
void TXmlModelWriter::WriteEntity(const char *Element, const TDSFieldGroup &Group) {
    FOut.Start(QLatin1String(Element));
    FOut.Attribute(QStringLiteral("name"),
                   Group.GroupName().isEmpty() ? QStringLiteral("Root entity") : Group.GroupName());
    for (const TDSField *Field : Group)
        WriteField(*Field);
    if (&Group == FModel.RootGroup())
        for (int i = 0; i < FModel.FieldGroups()->Count(); ++i)
            WriteEntity("Entity", *FModel.FieldGroups()->Items(i));
    FOut.End();
}

void TXmlModelWriter::WriteField(const TDSField &Field) {
    const bool Data = Field.FieldKind() == yfkData;
    const TSimpleDSTableList &Tables = *Field.Tables();
    const TDSTable *Table = Tables.IsEmpty() ? nullptr : Tables.First();
    if (Data && !Table)
        throw EYDBStructError(0, SDBSECantFindTableForField(), {QString(), Field.ID()});
    FOut.Start(QStringLiteral("Attr"));
    FOut.Attribute(QStringLiteral("id"), QString::number(Field.ID()));
    FOut.Attribute(QStringLiteral("kind"),
                   Data ? QStringLiteral("Data") : QStringLiteral("Virtual"));
    FOut.Attribute(QStringLiteral("expr"), Field.FieldExpr());
    FOut.Attribute(QStringLiteral("caption"), Field.DisplayName());
    FOut.Attribute(QStringLiteral("type"), TypeWord(Field.FieldType()));
    FOut.Attribute(QStringLiteral("size"), QString::number(Field.FieldSize()));
    FOut.Attribute(QStringLiteral("UIC"), BoolWord(Field.UseInConditions()));
    FOut.Attribute(QStringLiteral("UIR"), BoolWord(Field.UseInResult()));
    if (!Field.UserData().isEmpty())
        FOut.Attribute(QStringLiteral("userData"), Field.UserData());
    if (Data)
        FOut.Attribute(QStringLiteral("tables"), Table->TableAlias());
    QStringList Operators;
    for (int i = 0; i < Field.OperatCount(); ++i)
        Operators << (Field.Operators(i) ? Field.Operators(i)->Name() : QString());
    FOut.TextElement(QStringLiteral("Operators"), CommaText(Operators));
    WriteEditor(Field);
    FOut.End();
}

void TXmlModelWriter::WriteEditor(const TDSField &Field) {
    FOut.Start(QStringLiteral("Editors"));
    if (Field.EditType() != etAuto) {
        FOut.Start(QStringLiteral("Default"));
        FOut.Attribute(QStringLiteral("type"), QLatin1String(EditTypeWords[Field.EditType()]));
        const auto *List = dynamic_cast<const TDSListEditor *>(Field.ValueEditor());
        if (Field.EditType() == etList && List) {
            if (List->Items.size() < List->Values.size())
                throw EListError::OutOfBounds(List->Items.size());
            FOut.Start(QStringLiteral("Values"));
            for (qsizetype i = 0; i < List->Values.size(); ++i) {
                FOut.Start(QStringLiteral("Value"));
                FOut.Attribute(QStringLiteral("id"), List->Values[i]);
                FOut.Attribute(QStringLiteral("text"), List->Items[i]);
                FOut.End();
            }
            FOut.End();
        } else if (const auto *SQL = dynamic_cast<const TDSSQLEditor *>(List);
                   Field.EditType() == etSQL && SQL) {
            FOut.Start(QStringLiteral("SQL"));
            FOut.CData(ListText(SQL->SQL));
            FOut.End();
        }
        FOut.End();
    }
    FOut.End();
}

// Reader

constexpr int MaxDepth = 256;

// An element of the document: its qualified name, attributes, the character data directly
// inside it, and its child elements.
struct TXmlElement {
    QString Name;
    QXmlStreamAttributes Attributes;
    QString Text;
    // Where this element stands in its parent's Text.
    qsizetype TextOffset = 0;
    qint64 Line = 0;
    qint64 Column = 0;
    std::vector<TXmlElement> Children;
};

// Parses a whole document into elements. Nothing but the predefined and character references
// is resolved and nothing outside the text is read: a document type that declares entities or
// names an outside definition is refused (with an outside one, the stream reader would pass an
// undeclared reference on as text), and so is any reference it reports unresolved.
class TXmlParser {
public:
    explicit TXmlParser(const QString &Text) : FReader(Text) {
        FReader.setNamespaceProcessing(false);
    }

    TXmlElement Parse() {
        TXmlElement Root;
        while (!FReader.atEnd()) {
            switch (FReader.readNext()) {
            case QXmlStreamReader::DTD:
                // Parameter entities and those a parameter entity declares are listed too.
                if (!FReader.entityDeclarations().isEmpty())
                    Fail(SXMLEntityDeclared());
                if (!FReader.dtdSystemId().isEmpty() || !FReader.dtdPublicId().isEmpty())
                    Fail(SXMLOutsideDTD());
                break;
            case QXmlStreamReader::StartElement:
                ReadElement(Root, 1);
                break;
            default:
                break;
            }
        }
        if (FReader.hasError())
            Fail(FReader.errorString());
        return Root;
    }

private:
    void ReadElement(TXmlElement &Element, int Depth) {
        if (Depth > MaxDepth)
            Fail(Format(SXMLTooDeep(), {MaxDepth}));
        Element.Name = FReader.qualifiedName().toString();
        Element.Attributes = FReader.attributes();
        Element.Line = FReader.lineNumber();
        Element.Column = FReader.columnNumber();
        while (!FReader.atEnd()) {
            switch (FReader.readNext()) {
            case QXmlStreamReader::StartElement:
                Element.Children.emplace_back().TextOffset = Element.Text.size();
                ReadElement(Element.Children.back(), Depth + 1);
                break;
            case QXmlStreamReader::Characters:
                Element.Text += FReader.text();
                break;
            case QXmlStreamReader::EntityReference:
                Fail(Format(SXMLUnresolvedEntity(), {FReader.name().toString()}));
            case QXmlStreamReader::EndElement:
                return;
            default:
                break;
            }
        }
    }

    [[noreturn]] void Fail(const QString &Message) const {
        throw EXMLDocError(Message, FReader.lineNumber(), FReader.columnNumber());
    }

    QXmlStreamReader FReader;
};

// The text of the element and of the elements inside it, in document order.
QString DeepText(const TXmlElement &Element) {
    if (Element.Children.empty())
        return Element.Text;
    QString Text;
    qsizetype From = 0;
    for (const TXmlElement &Child : Element.Children) {
        Text += QStringView(Element.Text).mid(From, Child.TextOffset - From);
        Text += DeepText(Child);
        From = Child.TextOffset;
    }
    Text += QStringView(Element.Text).mid(From);
    return Text;
}

const TXmlElement *Child(const TXmlElement &Element, const char *Name) {
    for (const TXmlElement &Child : Element.Children)
        if (Child.Name == QLatin1String(Name))
            return &Child;
    return nullptr;
}

bool HasAttribute(const TXmlElement &Element, const char *Name) {
    return Element.Attributes.hasAttribute(QLatin1String(Name));
}

QString Attribute(const TXmlElement &Element, const char *Name) {
    return Element.Attributes.value(QLatin1String(Name)).toString();
}

[[noreturn]] void AttributeError(const TXmlElement &Element, const char *Name,
                                 const QString &Problem) {
    throw EConvertError(Format(SXMLAttributeError(), {Problem, QLatin1String(Name), Element.Name,
                                                      Element.Line, Element.Column}));
}

// Add refuses an identifier read before; its error is placed at the attribute that holds it.
template <class F> void AddUnique(const TXmlElement &Element, const char *Name, F &&Add) {
    try {
        std::forward<F>(Add)();
    } catch (const EYDBStructError &E) {
        AttributeError(Element, Name, E.Message());
    }
}

QString RequiredAttribute(const TXmlElement &Element, const char *Name) {
    if (!HasAttribute(Element, Name))
        AttributeError(Element, Name, SXMLMissingAttribute());
    return Attribute(Element, Name);
}

int IntAttribute(const TXmlElement &Element, const char *Name) {
    const QString Text = RequiredAttribute(Element, Name);
    try {
        return StrToInt(Text);
    } catch (const EConvertError &E) {
        AttributeError(Element, Name, E.Message());
    }
}

// "True" and "False" in any case, or a number (not 0: true).
bool BoolAttribute(const TXmlElement &Element, const char *Name) {
    const QString Text = TrimCtl(RequiredAttribute(Element, Name));
    if (Text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (Text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    double Number;
    if (!TryStrToFloat(Text, Number))
        AttributeError(Element, Name, Format(SNotABoolean(), {Text}));
    return Number != 0;
}

// The name after the last ":".
QString LocalName(const QString &Name) {
    return Name.section(u':', -1);
}

QString TemplateFromXml(const QString &Text) {
    QString SQL = ReplaceStr(Text, Expr1, QStringLiteral("@f"));
    SQL = ReplaceStr(SQL, Expr2, QStringLiteral("@1"));
    return ReplaceStr(SQL, Expr3, QStringLiteral("@2"));
}

// The text between {expr1} and the next {expr2}, case ignored, trimmed.
QString ValFormatFromXml(const QString &Format) {
    const qsizetype Start = Format.indexOf(Expr1, 0, Qt::CaseInsensitive);
    if (Start < 0)
        return QString();
    const qsizetype From = Start + Expr1.size();
    const qsizetype End = Format.indexOf(Expr2, From, Qt::CaseInsensitive);
    return End < 0 ? QString() : TrimCtl(Format.mid(From, End - From));
}

TValueKind ValueKindFromXml(const QString &Kind) {
    if (SameTextAscii(Kind, QLatin1String("List")))
        return vkList;
    return SameTextAscii(Kind, QLatin1String("SubQuery")) ? vkSubQuery : vkScalar;
}

TDSLinkType LinkTypeFromXml(const QString &Type) {
    for (int i = ltOuterLeft; i <= ltOuterFull; ++i)
        if (SameTextAscii(Type, QLatin1String(LinkTypeWords[i])))
            return static_cast<TDSLinkType>(i);
    return ltInner;
}

TDSEditType EditTypeFromXml(const QString &Type) {
    for (int i = etEdit; i <= etSQL; ++i)
        if (Type == QLatin1String(EditTypeWords[i]))
            return static_cast<TDSEditType>(i);
    return etAuto;
}

TAppliedTypes TypesFromXml(const QString &Text) {
    TAppliedTypes Types;
    for (const QString &Word : SplitCommaText(Text))
        Types.Include(TypeFromWord(Word));
    return Types;
}

// A reader needs at least one of these below the document element.
bool IsModelDocument(const TXmlElement &Root) {
    static const char *const Known[] = {"OPTIONS",   "DBPARAMS", "DESCRIPTION", "CUSTOMINFO",
                                        "OPERATORS", "TABLES",   "LINKS",       "ENTITIES"};
    for (const char *Name : Known)
        if (Child(Root, Name))
            return true;
    return false;
}

// Reads a parsed document into a model whose content is empty (the model's ReplaceContent);
// Commit then applies what lives outside that content.
class TXmlModelReader {
public:
    TXmlModelReader(TYCustomDBStructure &Model, const TXmlElement &Root)
        : FModel(Model), FRoot(Root) {}

    void Read();
    void Commit();

private:
    void ReadSettings(const TXmlElement &Element);
    void ReadOperator(const TXmlElement &Element);
    void ReadTable(const TXmlElement &Element);
    void NameUnaliasedTables();
    void AddReference(const QString &Reference, TDSTable &Table);
    TDSTable *ReferencedTable(const TXmlElement &Element, const char *Name) const;
    TDSTable &LinkTable(const TXmlElement &Element, const char *Name) const;
    void ReadLink(const TXmlElement &Element);
    void ReadGroup(TDSFieldGroup &Group, const TXmlElement &Element);
    void ReadField(TDSFieldGroup &Group, const TXmlElement &Element);
    void ReadEditor(TDSField &Field, const TXmlElement &Element);

    TYCustomDBStructure &FModel;
    const TXmlElement &FRoot;
    std::optional<QString> FRootName;
    TUniqueIdentifiers FUnique;
    std::vector<TDSField *> FUnnumbered; // fields read without an ID
    std::vector<std::pair<TDSTable *, const TXmlElement *>> FUnaliased;
    // The table each reference names, ASCII case ignored; null for a reference naming two.
    std::unordered_map<QString, TDSTable *, TAsciiCaseHash, TAsciiCaseEqual> FReferences;
};

void TXmlModelReader::Read() {
    if (const TXmlElement *Options = Child(FRoot, "OPTIONS"))
        if (const TXmlElement *Info = Child(*Options, "DBINFO"))
            ReadSettings(*Info);
    if (const TXmlElement *Params = Child(FRoot, "DBPARAMS"))
        ReadSettings(*Params);
    if (const TXmlElement *Operators = Child(FRoot, "OPERATORS"))
        for (const TXmlElement &Element : Operators->Children)
            ReadOperator(Element);
    if (const TXmlElement *Tables = Child(FRoot, "TABLES")) {
        for (const TXmlElement &Element : Tables->Children)
            ReadTable(Element);
        NameUnaliasedTables();
    }
    if (const TXmlElement *Links = Child(FRoot, "LINKS"))
        for (const TXmlElement &Element : Links->Children)
            ReadLink(Element);
    if (const TXmlElement *Entities = Child(FRoot, "ENTITIES")) {
        if (HasAttribute(*Entities, "NAME"))
            FRootName = Attribute(*Entities, "NAME");
        ReadGroup(*FModel.RootGroup(), *Entities);
    }
    // A field read without an ID took the next free one when it joined the model, which a
    // field read after it may name too: they are numbered once every given ID is in place.
    for (TDSField *Field : FUnnumbered)
        Field->SetID(0);
    for (TDSField *Field : FUnnumbered)
        Field->SetID(FModel.NextFieldID());
}

// The root group object stays the model's, so its name is set once the content is in place.
void TXmlModelReader::Commit() {
    if (const TXmlElement *Description = Child(FRoot, "DESCRIPTION"))
        FModel.Description = DeepText(*Description);
    if (const TXmlElement *Info = Child(FRoot, "CUSTOMINFO")) {
        if (const TXmlElement *DSN = Child(*Info, "DSN"))
            FModel.CustomInfo.DSN = DeepText(*DSN);
        if (const TXmlElement *UserName = Child(*Info, "UserName"))
            FModel.CustomInfo.UserName = DeepText(*UserName);
        if (const TXmlElement *Password = Child(*Info, "Password"))
            FModel.CustomInfo.Password = DeepText(*Password);
    }
    if (FRootName)
        FModel.RootGroup()->SetGroupName(*FRootName);
}

// Each child without child elements is one line, "%NAME%" references expanded.
void TXmlModelReader::ReadSettings(const TXmlElement &Element) {
    QStringList Lines;
    for (const TXmlElement &Setting : Element.Children)
        if (Setting.Children.empty())
            Lines << LocalName(Setting.Name) + u'=' + ExpandEnvVars(Setting.Text);
    if (TYDBInfo *Info = FModel.DatabaseInfo())
        Info->LoadStoredInfo(Lines);
}

void TXmlModelReader::ReadOperator(const TXmlElement &Element) {
    auto Operator = std::make_unique<TDSOperator>();
    Operator->SetName(Attribute(Element, "id"));
    Operator->SetDisplayName(Attribute(Element, "caption"));
    Operator->SetSQLExpr(TemplateFromXml(Attribute(Element, "expr")));
    Operator->SetValFormat(ValFormatFromXml(Attribute(Element, "format")));
    Operator->SetValueKind(ValueKindFromXml(Attribute(Element, "kind")));
    if (const TXmlElement *Types = Child(Element, "types"))
        Operator->AppliedTypes = TypesFromXml(DeepText(*Types));
    FModel.AddOperatorRef(Operator.get());
    Operator.release();
}

void TXmlModelReader::ReadTable(const TXmlElement &Element) {
    auto Table = std::make_unique<TDSTable>(&FModel);
    Table->SetTableName(Attribute(Element, "NAME"));
    Table->SetTableAlias(Attribute(Element, "ALIAS"));
    Table->SetDatabaseName(Attribute(Element, "DB"));
    Table->SetTableHints(Attribute(Element, "HINTS"));
    if (Table->TableAlias().isEmpty()) {
        FUnaliased.emplace_back(Table.get(), &Element);
    } else {
        AddUnique(Element, "ALIAS", [&] { FUnique.AddTableAlias(*Table); });
        // As written and as held: the alias setter turns blanks into "_".
        AddReference(Attribute(Element, "ALIAS"), *Table);
        AddReference(Table->TableAlias(), *Table);
    }
    FModel.AddTableRef(Table.get());
    Table.release();
}

// The dialect may leave a table without an alias, which no saved text could name: such a table
// takes its name as alias as a new table does, after the aliases given. Fields and links of the
// document name it by its name.
void TXmlModelReader::NameUnaliasedTables() {
    for (const auto &Unaliased : FUnaliased) {
        TDSTable &Table = *Unaliased.first;
        AddReference(Table.TableName(), Table);
        Table.SetTableAlias(Table.TableName());
        const auto Taken = [this](const QString &Alias) { return FUnique.HasTableAlias(Alias); };
        if (Taken(Table.TableAlias()))
            Table.SetTableAlias(NextFreeAlias(Table.TableAlias(), Taken));
        AddUnique(*Unaliased.second, "ALIAS", [&] { FUnique.AddTableAlias(Table); });
    }
}

void TXmlModelReader::AddReference(const QString &Reference, TDSTable &Table) {
    const auto [Found, Added] = FReferences.try_emplace(Reference, &Table);
    if (!Added && Found->second != &Table)
        Found->second = nullptr;
}

// A reference that names two tables is refused rather than bound to either.
TDSTable *TXmlModelReader::ReferencedTable(const TXmlElement &Element, const char *Name) const {
    const QString Reference = Attribute(Element, Name);
    const auto Found = FReferences.find(Reference);
    if (Found == FReferences.end())
        return nullptr;
    if (!Found->second)
        AttributeError(Element, Name, Format(SXMLTwoTables(), {Reference}));
    return Found->second;
}

TDSTable &TXmlModelReader::LinkTable(const TXmlElement &Element, const char *Name) const {
    TDSTable *Table = ReferencedTable(Element, Name);
    if (!Table)
        throw EYDBStructError(dbseNoTable, SDBSENoTable(), {Attribute(Element, Name)});
    return *Table;
}

void TXmlModelReader::ReadLink(const TXmlElement &Element) {
    auto Link = std::make_unique<TDSLink>();
    Link->SetTable1(&LinkTable(Element, "TABLE1"));
    Link->SetTable2(&LinkTable(Element, "TABLE2"));
    Link->SetLinkType(LinkTypeFromXml(Attribute(Element, "TYPE")));
    for (const TXmlElement &Condition : Element.Children) {
        const QString Type = Attribute(Condition, "TYPE");
        const auto Prefix = [&Type](qsizetype Letter) {
            return QLatin1String(Type.size() > Letter && Type[Letter] == u'E' ? "val:" : "fld:");
        };
        Link->Fields1() << Prefix(0) + Attribute(Condition, "EXPR1");
        Link->Fields2() << Prefix(1) + Attribute(Condition, "EXPR2");
        Link->Operators() << Attribute(Condition, "OP");
    }
    AddUnique(Element, "TABLE2", [&] { FUnique.AddLink(*Link); });
    FModel.AddLinkByRef(Link.get());
    Link.release();
}

// Groups inside groups become groups of the model's one flat list.
void TXmlModelReader::ReadGroup(TDSFieldGroup &Group, const TXmlElement &Element) {
    for (const TXmlElement &Item : Element.Children) {
        if (Item.Name != QLatin1String("GROUP")) {
            ReadField(Group, Item);
            continue;
        }
        auto Nested = std::make_unique<TDSFieldGroup>(&FModel);
        if (HasAttribute(Item, "NAME"))
            Nested->SetGroupName(Attribute(Item, "NAME"));
        FModel.FieldGroups()->Add(Nested.get());
        ReadGroup(*Nested.release(), Item);
    }
}

// The field joins the group first; a field that fails leaves it again when it is freed. A data
// field needs a table of the model. A virtual field takes the tables its expression names and
// whether it aggregates, as the model text's reader gives them.
void TXmlModelReader::ReadField(TDSFieldGroup &Group, const TXmlElement &Element) {
    auto Field = std::make_unique<TDSField>(&FModel);
    Group.Add(Field.get());
    Field->SetID(IntAttribute(Element, "ID"));
    AddUnique(Element, "ID", [&] { FUnique.AddFieldID(Field->ID()); });
    const bool Virtual = SameTextAscii(Attribute(Element, "KIND"), QLatin1String("Virtual"));
    Field->SetFieldKind(Virtual ? yfkVirtual : yfkData);
    Field->SetFieldExpr(Attribute(Element, "EXPR"));
    Field->SetDisplayName(Attribute(Element, "CAPTION"));
    Field->SetFieldType(TypeFromWord(Attribute(Element, "TYPE")));
    Field->SetFieldSize(IntAttribute(Element, "SIZE"));
    Field->SetUseInConditions(BoolAttribute(Element, "UIC"));
    Field->SetUseInResult(BoolAttribute(Element, "UIR"));
    if (HasAttribute(Element, "USERDATA"))
        Field->SetUserData(Attribute(Element, "USERDATA"));
    if (TDSTable *Table = ReferencedTable(Element, "TABLE"))
        Field->Tables()->Add(Table);
    if (const TXmlElement *Operators = Child(Element, "OPERATORS"))
        for (const QString &Name : SplitCommaText(DeepText(*Operators)))
            if (TDSOperator *Operator = FModel.OperatorByName(Name))
                Field->AddOperator(Operator);
    if (const TXmlElement *Editors = Child(Element, "EDITORS"))
        if (const TXmlElement *Default = Child(*Editors, "DEFAULT"))
            ReadEditor(*Field, *Default);
    if (Virtual) {
        FModel.ExcludeTablesBySQLExpr(Field->FieldExpr(), *Field->Tables(), &Field->DBFields());
        Field->SetIsAggregate(TYCustomDBStructure::CheckIfAggregate(Field->FieldExpr()));
    } else if (Field->Tables()->IsEmpty()) {
        throw EYDBStructError(0, SDBSECantFindTableForField(),
                              {Attribute(Element, "TABLE"), Field->ID()});
    }
    if (Field->ID() == 0)
        FUnnumbered.push_back(Field.get());
    FModel.AddFieldRef(Field.get());
    Field.release();
}

void TXmlModelReader::ReadEditor(TDSField &Field, const TXmlElement &Element) {
    Field.SetEditType(EditTypeFromXml(Attribute(Element, "TYPE")));
    if (auto *SQL = dynamic_cast<TDSSQLEditor *>(Field.ValueEditor())) {
        if (const TXmlElement *Text = Child(Element, "SQL"))
            SQL->SQL = SplitListText(DeepText(*Text));
    } else if (auto *List = dynamic_cast<TDSListEditor *>(Field.ValueEditor())) {
        if (const TXmlElement *Values = Child(Element, "VALUES"))
            for (const TXmlElement &Value : Values->Children) {
                List->Values << Attribute(Value, "ID");
                List->Items << Attribute(Value, "TEXT");
            }
    }
}

} // namespace

void SaveDMToXml(const TYCustomDBStructure &Model, QStringList &Strings) {
    CheckTableAliases(Model);
    QString Text;
    TXmlModelWriter(Model, Text).Write();
    Strings = SplitListText(Text);
}

void LoadDMFromXml(TYCustomDBStructure &Model, const QStringList &Strings) {
    const TXmlElement Root = TXmlParser(Strings.join(QLatin1String("\r\n"))).Parse();
    if (!IsModelDocument(Root))
        throw EXMLDocError(Format(SXMLUnknownRoot(), {Root.Name}), Root.Line, Root.Column);
    TXmlModelReader Reader(Model, Root);
    Model.ReplaceContent([&Reader] { Reader.Read(); }, [&Reader] { Reader.Commit(); });
}

} // namespace zv
