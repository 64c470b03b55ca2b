/*
 * Checks the helpers that read and write bracketed section text, along with the string utilities
 * beside them. A header is a line whose trimmed form is a name in square brackets. Its body runs
 * to the next line beginning with '[', and blank lines in it are dropped. The free functions
 * search from a start index and return an index that the caller threads into the next search.
 * TSectionReader keeps that index as its Position and must read exactly as the threaded functions
 * do. The writers produce lines the readers accept back.
 */
#include "platform/strutils.h"
#include "testutil.h"
#include "utility/YStrings.h"

#include <gtest/gtest.h>

using namespace zv;
using namespace Qt::Literals::StringLiterals;

namespace {

// A header sits at 0 and an indented lowercase one at 3, with a blank line between them; every
// expected index below depends on this layout.
const QStringList ModelText = {u"[Main]"_s, u"Version=3"_s, u""_s, u"  [tables]"_s, u"T1"_s};

} // namespace

TEST(SectionReaders, ThreadTheIndexFromSectionToSection) {
    QStringList Values = {u"stale"_s};
    qsizetype Index = 0;
    Index = XReadSLSectionValues(Index, ModelText, u"main"_s, Values);
    EXPECT_EQ(Index, 2);
    EXPECT_EQ(Values, QStringList{u"Version=3"_s});
    Index = XReadSLSectionValues(Index, ModelText, u"Tables"_s, Values);
    EXPECT_EQ(Index, 4);
    EXPECT_EQ(Values, QStringList{u"T1"_s});
    Index = XReadSLSectionValues(Index, ModelText, u"Links"_s, Values);
    EXPECT_EQ(Index, 4);
    EXPECT_TRUE(Values.isEmpty());
    // A section before the start index is found by the second search from 0.
    EXPECT_EQ(XReadSLSectionValues(3, ModelText, u"Main"_s, Values), 2);
    EXPECT_EQ(Values, QStringList{u"Version=3"_s});
}

// A header matches when its trimmed line equals the bracketed name, ignoring case. The search runs
// from the start index to the end and then again from 0, so starts of 4 and even 10, past the end,
// still find Main at 0. A missing name gives -1 from any start.
TEST(SectionReaders, FindHeadersByTrimmedLine) {
    EXPECT_EQ(XGetSLSectionIndex(0, ModelText, u"Tables"_s), 3);
    EXPECT_EQ(XGetSLSectionIndex(4, ModelText, u"MAIN"_s), 0);
    EXPECT_EQ(XGetSLSectionIndex(10, ModelText, u"Main"_s), 0);
    EXPECT_EQ(XGetSLSectionIndex(0, ModelText, u"Links"_s), -1);
    EXPECT_EQ(XGetSLSectionIndex(2, ModelText, u"Links"_s), -1);
    // The name inside the brackets is not trimmed.
    EXPECT_EQ(XGetSLSectionIndex(0, {u"[ Main ]"_s}, u"Main"_s), -1);
    EXPECT_EQ(XGetSLSectionIndex(0, {u"\t[Main]\u0001"_s}, u"Main"_s), 0);
}

TEST(SectionReaders, BodyKeepsLinesAsStoredAndEndsAtAnyBracket) {
    const QStringList Lines = {u"[S]"_s, u" Name = x "_s, u""_s, u" \t"_s,
                               u"y"_s,   u"[note"_s,      u"z"_s};
    QStringList Values;
    EXPECT_EQ(XReadSLSectionValues(0, Lines, u"S"_s, Values), 4);
    EXPECT_EQ(Values, (QStringList{u" Name = x "_s, u"y"_s}));
    EXPECT_EQ(ReadSLSectionValues(Lines, u"s"_s, Values), 4);
    EXPECT_EQ(Values, (QStringList{u" Name = x "_s, u"y"_s}));
}

TEST(SectionReaders, ReadSLSectionValuesSearchesOnceFromTheTop) {
    QStringList Values = {u"stale"_s};
    EXPECT_EQ(ReadSLSectionValues(ModelText, u"Links"_s, Values), 4);
    EXPECT_TRUE(Values.isEmpty());
    EXPECT_EQ(ReadSLSectionValues(ModelText, u"Main"_s, Values), 2);
    EXPECT_EQ(ReadSLSectionValues({}, u"Main"_s, Values), -1);
}

// Names are appended after the existing "Z". "  [A] " counts once trimmed, and "[]" gives an empty
// name. "[" and "[C" lack a closing bracket and add nothing.
TEST(SectionReaders, ReadSLSectionsAppendsHeaderNames) {
    QStringList Names = {u"Z"_s};
    ReadSLSections({u"  [A] "_s, u"x"_s, u"[B]"_s, u"["_s, u"[]"_s, u"[C"_s}, Names);
    EXPECT_EQ(Names, (QStringList{u"Z"_s, u"A"_s, u"B"_s, u""_s}));
}

// Each read of the reader gives what XReadSLSectionValues gives when handed the index the
// previous read returned, wrap-around, repeats and missing sections included; in rounds, so
// that the reader's searches pass four times the lines and it indexes the headers.
TEST(SectionReader, ReadsAsTheThreadedIndexDoes) {
    const QStringList Text = {
        u"[Main]"_s,  u"Version=3.6"_s, u" "_s,       u"[Table:1]"_s,   u"Name=A"_s,
        u"[note"_s,   u"hidden"_s,      u""_s,        u" [table:2] "_s, u" Name = B "_s,
        u""_s,        u"\t"_s,          u"Alias=b"_s, u"[Table:1]"_s,   u"Name=second A"_s,
        u"[Empty]"_s, u"[Tail]"_s,      u"last"_s,
    };
    // Each step reads one name, and a null Name restarts the reader and resets the threaded index
    // to 0. " Main" finds nothing because names are compared untrimmed, and "note" finds nothing
    // because "[note" lacks its closing bracket.
    const struct {
        const char *Name; // nullptr: restart
        QStringList Values;
    } Steps[] = {
        {"Main", {u"Version=3.6"_s}},
        {"Table:1", {u"Name=A"_s}},
        {"TABLE:2", {u" Name = B "_s, u"Alias=b"_s}},
        // The next header of the name after the position, not the first one.
        {"Table:1", {u"Name=second A"_s}},
        // Found again only by the search from the first line.
        {"Main", {u"Version=3.6"_s}},
        {"Links", {}},
        {"Table:1", {u"Name=A"_s}},
        {"Empty", {}},
        {"Tail", {u"last"_s}},
        {"Table:2", {u" Name = B "_s, u"Alias=b"_s}},
        {nullptr, {}},
        {"Table:1", {u"Name=A"_s}},
        {" Main", {}},
        {"note", {}},
    };
    // A fresh reader reports the size of its list and stands at position 0.
    TSectionReader Reader(Text);
    EXPECT_EQ(Reader.LineCount(), Text.size());
    EXPECT_EQ(Reader.Position(), 0);
    qsizetype Index = 0;
    for (int Round = 0; Round < 3; ++Round)
        for (const auto &Step : Steps) {
            SCOPED_TRACE(Step.Name ? Step.Name : "restart");
            if (!Step.Name) {
                Reader.Restart();
                Index = 0;
                continue;
            }
            QStringList Expected;
            // The threaded free function computes the expected read, so the table and the reader
            // are both checked against it in the same step.
            Index = XReadSLSectionValues(Index, Text, QString::fromUtf8(Step.Name), Expected);
            EXPECT_EQ(Expected, Step.Values);
            EXPECT_EQ(Reader.Read(QString::fromUtf8(Step.Name)), Step.Values);
            // After every read, including one that finds nothing, Position must equal the index
            // the free function returned.
            EXPECT_EQ(Reader.Position(), Index);
        }
}

// Each of \r\n, \n and \r ends one line, so "a\n\rb" holds an empty line between a and b.
// TTextLines must split exactly as SplitListText does for every text here, the empty one included.
TEST(TextLines, SplitATextAsSplitListTextDoes) {
    const QString Texts[] = {
        u""_s,       u"one"_s,      u"one\r\n"_s,          u"a\r\nb"_s,
        u"a\n\rb"_s, u"\r\r\n\n"_s, u"a\rb\nc\r\n\r\nd"_s, u"\n  [Main]\r\nx=1"_s,
    };
    for (const QString &Text : Texts) {
        const TTextLines Lines(Text);
        QStringList Split;
        for (qsizetype I = 0; I < Lines.size(); ++I)
            Split << Lines.String(I);
        EXPECT_EQ(Split, SplitListText(Text)) << Text.toStdString();
    }
    // The line of the first zero character, in a text and in its list of lines.
    const struct {
        QString Text;
        qsizetype Line;
    } Zeros[] = {
        {u"a\r\nb"_s, -1}, {u"\0"_s, 0}, {u"a\r\n\r\nb\0c\0\n\0"_s, 2}, {u"a\n\rb\r\0"_s, 3}};
    // "a\r\n\r\nb\0c\0\n\0" gives 2 because its lines are a, empty, b\0c\0 and \0. "a\n\rb\r\0"
    // gives 3 because \n and \r are two breaks. The text form and the list form must agree, and -1
    // means no line holds the character.
    for (const auto &Z : Zeros) {
        EXPECT_EQ(TTextLines(Z.Text).FirstLineHolding(QChar(0)), Z.Line);
        EXPECT_EQ(TTextLines(SplitListText(Z.Text)).FirstLineHolding(QChar(0)), Z.Line);
    }
    // A reader of the text reads what a reader of its list does.
    const QString Text = ListText(ModelText);
    // One reader is built over the lines of the joined text and one over the list. Reads and
    // positions must match step by step, including after the missing Links.
    TSectionReader FromText{TTextLines(Text)}, FromList(ModelText);
    for (const QString &Name : {u"Tables"_s, u"main"_s, u"Links"_s}) {
        EXPECT_EQ(FromText.Read(Name), FromList.Read(Name));
        EXPECT_EQ(FromText.Position(), FromList.Position());
    }
}

// Clearing the caller's list after construction must not change what the reader returns, and a
// reader over an empty list reads nothing.
TEST(SectionReader, KeepsItsOwnCopyOfTheLines) {
    QStringList Text = {u"[A]"_s, u"x"_s};
    TSectionReader Reader(Text);
    Text.clear();
    EXPECT_EQ(Reader.Read(u"a"_s), QStringList{u"x"_s});
    EXPECT_TRUE(TSectionReader({}).Read(u"A"_s).isEmpty());
}

// Each line break in a header or value becomes one blank, with \r\n counting as one, so the header
// or key stays on one line. AddSLLines instead turns every break into a new line and keeps the
// trailing empty item as an empty line. The integer writer takes values beyond 32 bits, and
// booleans are written as 1 and 0.
TEST(SectionWriters, WriteOneLinePerHeaderAndKey) {
    QStringList Lines = {u"kept"_s};
    AddSLSection(Lines, u"Table:1"_s);
    AddSLValue(Lines, "Name", u"two\r\nlines\nand\rmore"_s);
    AddSLValue(Lines, u"Empty"_s, QString());
    AddSLInt(Lines, "Count", -9000000000);
    AddSLBool(Lines, "Quoted", true);
    AddSLBool(Lines, "Aggr", false);
    AddSLSection(Lines, u"Field:1\n.SQL"_s);
    AddSLLines(Lines, {u"select a"_s, u"  from t\r\nwhere 1\rand 2"_s, u""_s});
    EXPECT_EQ(Lines,
              (QStringList{u"kept"_s, u"[Table:1]"_s, u"Name=two lines and more"_s, u"Empty="_s,
                           u"Count=-9000000000"_s, u"Quoted=1"_s, u"Aggr=0"_s, u"[Field:1 .SQL]"_s,
                           u"select a"_s, u"  from t"_s, u"where 1"_s, u"and 2"_s, u""_s}));
    // Reading back drops the trailing empty line like any blank body line, and the header is found
    // by its one-line name with the blank.
    TSectionReader Reader(Lines);
    EXPECT_EQ(Reader.Read(u"Field:1 .SQL"_s),
              (QStringList{u"select a"_s, u"  from t"_s, u"where 1"_s, u"and 2"_s}));
    EXPECT_EQ(ListValue(Reader.Read(u"Table:1"_s), u"Count"_s), u"-9000000000"_s);
}

// The section writer has three sinks. Its own text must equal ListText of the lines the line
// writers add. A caller's list receives the lines after what it already holds, while Text stays
// empty. A callback receives the output in pieces.
TEST(SectionWriters, WriteIntoOneTextOrListWhatTheLineWritersAdd) {
    const QStringList Items = {u"plain"_s, u"two words"_s, u"say \"hi\""_s, u"line\r\nbreak"_s};
    const QStringList SQL = {u"select a\r\nfrom t\n"_s, u""_s};
    QStringList Lines;
    AddSLSection(Lines, u"Table:1\n"_s);
    AddSLValue(Lines, "Name", u"two\r\nlines"_s);
    AddSLValue(Lines, u"Items"_s, CommaText(Items));
    AddSLValue(Lines, "Empty", CommaText({QString()}));
    AddSLInt(Lines, "Count", -9000000000);
    AddSLBool(Lines, "Quoted", true);
    Lines << u" "_s;
    AddSLLines(Lines, SQL);
    // One fixed sequence of writes runs against every sink, so the outputs can differ only by the
    // sink.
    const auto Write = [&](TSectionWriter &Writer) {
        Writer.AddSection(u"Table:1\n"_s);
        Writer.AddValue("Name", u"two\r\nlines");
        Writer.AddCommaValue(u"Items"_s, Items);
        Writer.AddCommaValue("Empty", {QString()});
        Writer.AddInt("Count", -9000000000);
        Writer.AddBool("Quoted", true);
        Writer.AddLine(u" ");
        Writer.AddLines(SQL);
    };
    TSectionWriter TextWriter;
    Write(TextWriter);
    EXPECT_EQ(TextWriter.Text(), ListText(Lines));
    QStringList Written = {u"kept"_s};
    TSectionWriter ListWriter(Written);
    Write(ListWriter);
    EXPECT_EQ(Written, QStringList{u"kept"_s} + Lines);
    EXPECT_TRUE(ListWriter.Text().isEmpty());
    // A long text in pieces of whole lines.
    TSectionWriter LongWriter;
    QStringList Pieces;
    // Pieces come out whole lines at a time, each ending in \r\n; 1000 rounds make the text long
    // enough to need more than one piece.
    TSectionWriter PieceWriter([&Pieces](QStringView Piece) { Pieces << Piece.toString(); });
    for (int i = 0; i < 1000; ++i) {
        Write(LongWriter);
        Write(PieceWriter);
    }
    // Flush hands over what is still held; without it the joined pieces would fall short of
    // LongWriter's text.
    PieceWriter.Flush();
    EXPECT_GT(Pieces.size(), 1);
    EXPECT_EQ(Pieces.join(QString()), LongWriter.Text());
    for (const QString &Piece : Pieces)
        EXPECT_TRUE(Piece.endsWith(u"\r\n"));
}

// The body is the section without its blank lines. Value ignores case and takes the first line
// carrying the name, so "x=1" wins over "X=2". A line without '=', such as "key", does not count.
// The value is split at the first '=', so "Key=a=b" gives "a=b". A missing name gives a null
// string, and B, last in the list, has an empty body.
TEST(SectionReader, BodyGivesTheValueOfTheFirstLineOfAName) {
    TSectionReader Reader({u"[A]"_s, u"x=1"_s, u""_s, u"X=2"_s, u"key"_s, u"Key=a=b"_s, u"[B]"_s});
    const TSectionBody Body = Reader.ReadBody(u"a"_s);
    EXPECT_EQ(Body.ToList(), (QStringList{u"x=1"_s, u"X=2"_s, u"key"_s, u"Key=a=b"_s}));
    EXPECT_EQ(Body.Value(u"X"), u"1");
    EXPECT_EQ(Body.Value(u"KEY"), u"a=b");
    EXPECT_TRUE(Body.Value(u"y").isNull());
    EXPECT_TRUE(Reader.ReadBody(u"B"_s).IsEmpty());
}

// \r\n counts as one break but \n\r as two, so "\r\r\n\n" holds \r, \r\n and \n and gives three
// blanks.
TEST(SectionWriters, OneLineTextTurnsEachLineBreakIntoOneBlank) {
    const struct {
        QString Text, Expected;
    } Cases[] = {
        {u"plain"_s, u"plain"_s},  {u"a\r\nb"_s, u"a b"_s}, {u"a\n\rb"_s, u"a  b"_s},
        {u"\r\r\n\n"_s, u"   "_s}, {u""_s, u""_s},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(OneLineText(C.Text), C.Expected) << C.Text.toStdString();
}

// Name is the text before the first separator and Value the rest, both untrimmed. With no
// separator, or an empty one, the whole text is the name and the value is empty. In every case
// here both outputs replace "old".
TEST(NamesAndValues, SplitAtTheFirstSeparator) {
    const struct {
        QString Sep, Text, Name, Value;
    } Cases[] = {
        {u"<>"_s, u"a<>b"_s, u"a"_s, u"b"_s}, {u"@1"_s, u"SUM(@1)"_s, u"SUM("_s, u")"_s},
        {u"="_s, u"abc"_s, u"abc"_s, u""_s},  {u"="_s, u" a = b=c "_s, u" a "_s, u" b=c "_s},
        {u""_s, u"abc"_s, u"abc"_s, u""_s},
    };
    for (const auto &C : Cases) {
        QString Name = u"old"_s, Value = u"old"_s;
        GetNameAndValueSep(C.Sep, C.Text, Name, Value);
        EXPECT_EQ(Name, C.Name) << C.Text.toStdString();
        EXPECT_EQ(Value, C.Value) << C.Text.toStdString();
    }
    // Line is passed as both the text and the name, and the split still gives k and v, so the name
    // may alias the text.
    QString Line = u"k=v"_s, Value;
    GetNameAndValue(Line, Line, Value);
    EXPECT_EQ(Line, u"k"_s);
    EXPECT_EQ(Value, u"v"_s);
}

TEST(WordLists, CompareWithTheirCaseRules) {
    EXPECT_TRUE(StrInList(u"SELECT"_s, {u"select"_s, u"from"_s}));
    EXPECT_FALSE(StrInList(u"x"_s, {}));
    EXPECT_FALSE(StrInList(u"\u00C4"_s, {u"\u00E4"_s}));
    EXPECT_TRUE(StrInListW(u"\u00C4"_s, {u"\u00E4"_s}));
    EXPECT_FALSE(StrInListW(u"a"_s, {}));
    EXPECT_EQ(IndexOfString({u"a"_s, u"B"_s, u"b"_s}, u"b"_s), 1);
    EXPECT_EQ(IndexOfString({u"a"_s}, u"c"_s), -1);
}

// Strings that differ only in ASCII letter case must hash alike under one seed. Other differences
// must change the hash: non-ASCII case, a trailing zero character, or one last letter.
// TAsciiCaseEqual must agree with hash equality in every case.
TEST(WordLists, AsciiCaseHashFoldsAsciiLettersOnlyUnderItsSeed) {
    const std::size_t Seed = 0x5eed;
    const struct {
        QString A, B;
        bool Same;
    } Cases[] = {
        {u""_s, u""_s, true},
        {u"Orders"_s, u"oRDERS"_s, true},
        {u"CUSTOMER_ORDER_LINES"_s, u"customer_order_lines"_s, true},
        {u"\u00C4"_s, u"\u00E4"_s, false},
        {u"a"_s, QString(u"a\0"_s), false},
        {u"abcd"_s, u"abce"_s, false},
        {u"abcdefgh"_s, u"abcdefgi"_s, false},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(AsciiCaseHash(C.A, Seed) == AsciiCaseHash(C.B, Seed), C.Same)
            << C.A.toStdString() << " " << C.B.toStdString();
        EXPECT_EQ(TAsciiCaseEqual()(C.A, C.B), C.Same);
    }
    // The seed must take part in the hash, and TAsciiCaseHash must hash with Qt's global seed.
    EXPECT_NE(AsciiCaseHash(u"Orders"_s, Seed), AsciiCaseHash(u"Orders"_s, Seed + 1));
    EXPECT_EQ(TAsciiCaseHash()(u"Orders"_s), AsciiCaseHash(u"ORDERS"_s, QHashSeed::globalSeed()));
}

// Items split at commas outside quotes, and blanks and tabs around unquoted items are dropped. A
// trailing comma adds an empty item, and blank text gives none. A doubled quote inside quotes is
// one quote, and #13#10 between quoted parts joins them with CR LF. The stale entry shows the list
// is replaced, not appended to.
TEST(DelimitedText, ComposeTextSplitsOutsideQuotes) {
    const struct {
        QString Text;
        QStringList Lines;
    } Cases[] = {
        {u"a, \"b,c\" ,d"_s, {u"a"_s, u"b,c"_s, u"d"_s}},
        {u"a,"_s, {u"a"_s, u""_s}},
        {u""_s, {}},
        {u" \t "_s, {}},
        {u"\"\",x"_s, {u""_s, u"x"_s}},
        {u"\"say \"\"hi\"\"\",b"_s, {u"say \"hi\""_s, u"b"_s}},
        {u"\"a\"#13#10\"b\""_s, {u"a\r\nb"_s}},
    };
    for (const auto &C : Cases) {
        QStringList Lines = {u"stale"_s};
        ComposeCommaText(C.Text, Lines);
        EXPECT_EQ(Lines, C.Lines) << C.Text.toStdString();
    }
    QStringList Lines;
    // Both the delimiter and the quote can be chosen; here ';' separates and '\'' quotes.
    ComposeText(u"'a;b';c"_s, u';', u'\'', Lines);
    EXPECT_EQ(Lines, (QStringList{u"a;b"_s, u"c"_s}));
}

// ForEachCommaItem must yield SplitCommaText's items with the empty ones left out, across blanks,
// tabs, quotes, an embedded zero character and non-ASCII letters.
TEST(DelimitedText, ForEachCommaItemGivesTheItemsOfSplitCommaText) {
    const QString Texts[] = {u""_s,
                             u"1,2,3"_s,
                             u" 1 , 2 ,"_s,
                             u"1 2\t3"_s,
                             u",,1,,"_s,
                             u"1,\"2 ,\"\"3\",4"_s,
                             QString(u"1,2\0,3"_s),
                             u"\"\",5"_s,
                             u"a\u00E4,b"_s};
    for (const QString &Text : Texts) {
        QStringList Expected = SplitCommaText(Text), Items;
        Expected.removeAll(QString());
        ForEachCommaItem(Text, [&](QStringView Item) { Items << Item.toString(); });
        EXPECT_EQ(Items, Expected) << Text.toStdString();
    }
}

// DelimitedText quotes every item, empty ones too, and an empty list gives empty text.
// ComposeCommaText must give back every item, including padding, quotes, line breaks and a leading
// tab.
TEST(DelimitedText, RoundTripsThroughComposeText) {
    EXPECT_EQ(DelimitedText({}, u',', u'"'), u""_s);
    EXPECT_EQ(DelimitedText({u"a"_s, u"b,c"_s, u""_s}, u',', u'"'), u"\"a\",\"b,c\",\"\""_s);
    const QStringList Lines = {u"a"_s,    u"b,c"_s,           u""_s,   u" padded "_s,
                               u"q\"t"_s, u"line\r\nbreak"_s, u"\tx"_s};
    QStringList Back;
    ComposeCommaText(DelimitedText(Lines, u',', u'"'), Back);
    EXPECT_EQ(Back, Lines);
}

// Positions count from 1: inserting at 2 puts "X" after the first character, turning "abc" into
// "aXbc". Position 99, past the end, appends "E", and 0 prepends "S".
TEST(LineEditing, InsertAndDeleteAcrossLines) {
    QStringList Lines = {u"abc"_s};
    InsertToStrings(Lines, 0, 2, u"X"_s);
    InsertToStrings(Lines, 0, 99, u"E"_s);
    InsertToStrings(Lines, 0, 0, u"S"_s);
    EXPECT_EQ(Lines, QStringList{u"SaXbcE"_s});

    Lines = {u"abcd"_s, u"e"_s, u"f"_s, u"ghi"_s};
    DeleteFromStrings(Lines, 0, 3, 3, 2);
    EXPECT_EQ(Lines, QStringList{u"abhi"_s});
    Lines = {u"abcdef"_s, u"x"_s};
    // On a single line, "abcdef" from 2 to 4 removes b and c.
    DeleteFromStrings(Lines, 0, 2, 0, 4);
    EXPECT_EQ(Lines, (QStringList{u"adef"_s, u"x"_s}));
    // An end line before the start line deletes nothing.
    DeleteFromStrings(Lines, 1, 1, 0, 1);
    EXPECT_EQ(Lines, (QStringList{u"adef"_s, u"x"_s}));
}

// The message names the bad line index, and a delete that raises leaves the list as it was.
TEST(LineEditing, BadLineIndexesRaiseTheListError) {
    QStringList Lines = {u"a"_s, u"b"_s};
    try {
        InsertToStrings(Lines, 3, 1, u"x"_s);
        FAIL();
    } catch (const EListError &E) {
        EXPECT_EQ(E.Message(), u"List index out of bounds (3)"_s);
    }
    EXPECT_THROW(DeleteFromStrings(Lines, 0, 1, 2, 1), EListError);
    EXPECT_THROW(DeleteFromStrings(Lines, -1, 1, 1, 1), EListError);
    EXPECT_EQ(Lines, (QStringList{u"a"_s, u"b"_s}));
}

// EqualToSpaces ignores blanks but not case or any other character. EqualToSymbols ignores every
// character of its set, repeats included, but keeps the order of the rest.
TEST(Matching, EqualIgnoringSymbols) {
    EXPECT_TRUE(EqualToSpaces(u"a b "_s, u"ab"_s));
    EXPECT_TRUE(EqualToSpaces(u"a "_s, u"a "_s));
    EXPECT_TRUE(EqualToSpaces(u""_s, u"  "_s));
    EXPECT_FALSE(EqualToSpaces(u"ab"_s, u"abc"_s));
    EXPECT_FALSE(EqualToSpaces(u"a"_s, u"A"_s));
    EXPECT_TRUE(EqualToSymbols(u"x.y"_s, u"x..y"_s, u"."_s));
    EXPECT_FALSE(EqualToSymbols(u"ab"_s, u"ba"_s, u" "_s));
    EXPECT_TRUE(EqualToSymbols(u"(a, b)"_s, u"a,b"_s, u"() "_s));
}

TEST(Matching, FitToTemplate) {
    const struct {
        QString Text, Template;
        bool CaseSensitive, Fits;
    } Cases[] = {
        {u"report.qry"_s, u"*.qry"_s, false, true},
        {u"REPORT.QRY"_s, u"*.qry"_s, false, true},
        {u"REPORT.QRY"_s, u"*.qry"_s, true, false},
        {u"ab"_s, u"a?"_s, true, true},
        {u"abc"_s, u"a?"_s, true, false},
        {u"a"_s, u"a?"_s, true, false},
        {u""_s, u""_s, true, true},
        {u""_s, u"*"_s, true, true},
        {u"x"_s, u"*"_s, true, true},
        {u"abc"_s, u""_s, true, false},
        {u""_s, u"?"_s, true, false},
        {u"a.qry.qry"_s, u"*.qry"_s, true, true},
        {u"a.qry.x"_s, u"*.qry"_s, true, false},
        {u"axbxc"_s, u"a*b*c"_s, true, true},
        {u"abc"_s, u"a**c"_s, true, true},
        {u"ac"_s, u"a*?c"_s, true, false},
        {u"abc"_s, u"a*?c"_s, true, true},
        {u"abc"_s, u"abc"_s, true, true},
        {u"ab"_s, u"abc"_s, true, false},
        {u"\u0130x"_s, u"?X"_s, false, true},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(FitToTemplate(C.Text, C.Template, C.CaseSensitive), C.Fits)
            << C.Text.toStdString() << " ~ " << C.Template.toStdString();
}

// The tests treat a letter, digit, '_' or '`' next to a hit as part of a word, while '(' and '-'
// are boundaries. The search continues past a hit inside a longer word, so "amounts + amount" is
// found. Case matters, and an empty word is never found.
TEST(Matching, ContainsAsWholeWordChecksEveryOccurrence) {
    const struct {
        QString Text, Word;
        bool Contains;
    } Cases[] = {
        {u"SUM(amount)"_s, u"amount"_s, true},
        {u"amounts + amount"_s, u"amount"_s, true},
        {u"amounts"_s, u"amount"_s, false},
        {u"_amount"_s, u"amount"_s, false},
        {u"`amount`"_s, u"amount"_s, false},
        {u"amount1"_s, u"amount"_s, false},
        {u"x-amount"_s, u"amount"_s, true},
        {u"amount"_s, u"amount"_s, true},
        {u"Amount"_s, u"amount"_s, false},
        {u""_s, u"a"_s, false},
        {u"abc"_s, u""_s, false},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(ContainsAsWholeWord(C.Text, C.Word), C.Contains) << C.Text.toStdString();
}

// Each whole-word hit is replaced and scanning resumes after it, so "x.x.x" becomes "@1.x" because
// the second "x.x" would overlap the first. The return tells whether anything was replaced.
TEST(Matching, ReplaceWholeWordTakesWholeWordsOnly) {
    const struct {
        QString Text, Word, Result;
        bool Replaced;
    } Cases[] = {
        {u"amounts + amount"_s, u"amount"_s, u"amounts + @1"_s, true},
        {u"t.a+t.ab*t.a"_s, u"t.a"_s, u"@1+t.ab*@1"_s, true},
        {u"aa aa"_s, u"a"_s, u"aa aa"_s, false},
        {u"x.x.x"_s, u"x.x"_s, u"@1.x"_s, true},
        {u"abc"_s, u""_s, u"abc"_s, false},
    };
    for (const auto &C : Cases) {
        QString Text = C.Text;
        EXPECT_EQ(ReplaceWholeWord(Text, C.Word, u"@1"_s), C.Replaced) << C.Text.toStdString();
        EXPECT_EQ(Text, C.Result) << C.Text.toStdString();
    }
}
