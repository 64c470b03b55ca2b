/*
 * Exercises the merging of translated title lists into default tables and the titles editor dialog
 * built on them. The merge tests feed LoadTitlesFromStrings and its sibling readers inline lists
 * or fixture files, and compare the result against DefaultsWith, which lays the default table out
 * the way a merge writes it. The editor tests install TFileNames as the UI services in SetUp, so
 * file dialogs return preset paths and errors are collected; TearDown restores the previous
 * services. Each editor test calls SetDefTitles before Init or LoadFromFile, then reads the grids
 * or the list that SaveToTitlesSections rebuilds.
 */
#include "platform/textfile.h"
#include "platform/uiservices.h"
#include "querybuilder/queryfixture.h"
#include "querybuilder/titledit.h"
#include "querybuilder/yquerpnl.h"
#include "testutil.h"
#include "utility/YStrings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zv;

namespace {

// Builds a QStringList from UTF-8 literals, so tables and file contents can be written inline and
// non-ASCII texts such as "Größe €" keep their characters.
QStringList Lines(std::initializer_list<const char *> Items) {
    QStringList Result;
    for (const char *Item : Items)
        Result << QString::fromUtf8(Item);
    return Result;
}

// The default table with Changes ("name=text") applied.
QStringList DefaultsWith(const QStringList &Changes) {
    QStringList Titles = DefTitlesArray();
    Titles.removeAt(23); // the merge writes each section's lines and one empty line
    Titles.insert(23, QString());
    Titles << QString();
    // A change replaces every line whose name, the text before the first '=', equals its own
    // exactly. For example, "ttlAll=alle" overwrites the ttlAll line. A change naming no line is
    // silently ignored, so a misspelt name leaves the expected table at its default.
    for (const QString &Change : Changes) {
        const QString Name = Change.section(u'=', 0, 0);
        for (QString &Line : Titles)
            if (Line.section(u'=', 0, 0) == Name)
                Line = Change;
    }
    return Titles;
}

// A sectionless table, as the result fields panel keeps one.
const QStringList Sectionless =
    Lines({"ttlOne=One", "ttlTwo=Two", "ttlThree=Three=3", "ttlFour=Four"});

// Names the files the editor asks for.
class TFileNames : public TUIServices {
public:
    // Returned by the open dialog; an empty string is how a test makes the user cancel.
    QString Open;
    QString Save;
    QString OpenFileName(QWidget *, const QString &, const QString &, const QString &,
                         QString *) override {
        return Open;
    }
    QString SaveFileName(QWidget *, const QString &, const QString &, const QString &,
                         QString *) override {
        return Save;
    }
    // Reports are collected instead of shown, so tests can count them and check that they name the
    // file.
    void ShowError(const QString &Text) override { Errors << Text; }
    QStringList Errors;
};

class TitlesEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        // SetUIServices returns the services that were in place before. TearDown puts them back,
        // so no later test keeps pointing at Files, which is destroyed with the fixture.
        Previous = SetUIServices(&Files);
    }
    void TearDown() override { SetUIServices(Previous); }

    QString Path(const char *Name) const { return Folder.filePath(QString::fromUtf8(Name)); }
    static QString Cell(const TYTitlesGrid *Grid, int Row, int Column) {
        // Requires an item in that cell; QTableWidget::item returns null for an empty one.
        return Grid->item(Row, Column)->text();
    }
    static QStringList Saved(const T_dlgTitlesEdit &Editor) {
        // Starts from a non-empty list, so each comparison also proves that SaveToTitlesSections
        // replaces the list's contents rather than appending to them.
        QStringList Strings = Lines({"old"});
        Editor.SaveToTitlesSections(Strings);
        return Strings;
    }
    // Delivers pending deferred deletions, so widgets released with deleteLater after a load are
    // gone before a test counts the grids among the editor's children.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir Folder;
    TFileNames Files;
    TUIServices *Previous = nullptr;
};

} // namespace

// Each case merges Source into the default table. Sections are found by header, ignoring case and
// surrounding spaces. The legacy headers [PanelTitles] and [RFETitles] are recognised only in
// their exact case. A line starting with '[' ends a section, and the first section and the first
// line for a name win. Names match ignoring case but are not trimmed, and empty texts keep the
// default.
TEST(TitlesMerge, SourceTextsReplaceDefaultsWithinTheDefaultNames) {
    const struct {
        const char *Name;
        QStringList Source;
        QStringList Changes;
    } Cases[] = {
        {"LegacyHeader", Lines({"[PanelTitles]", "ttlAll=alle"}), Lines({"ttlAll=alle"})},
        {"LegacyFieldsHeader", Lines({"[RFETitles]", "ttlAsIs=wie es ist"}),
         Lines({"ttlAsIs=wie es ist"})},
        {"LegacyRenameIsCaseSensitive", Lines({"[paneltitles]", "ttlAll=alle"}), {}},
        {"HeaderSearchIgnoresCase", Lines({"  [query PANEL] ", "ttlAll=alle"}),
         Lines({"ttlAll=alle"})},
        {"EmptyTextKeepsDefault", Lines({"[Query Panel]", "ttlAll=", "ttlAny=jede"}),
         Lines({"ttlAny=jede"})},
        {"UnknownSectionAndNameDropped",
         Lines({"[Other]", "ttlAll=x", "[Query Panel]", "ttlUnknown=y", "", "ttlNone=keine"}),
         Lines({"ttlNone=keine"})},
        {"NamesIgnoreCaseButAreNotTrimmed",
         Lines({"[Query Panel]", "TTLALL=alle", " ttlAny=x", "ttlNone =y"}),
         Lines({"ttlAll=alle"})},
        {"TextKeptWholeAndUntrimmed", Lines({"[Query Panel]", "ttlAll= a=b "}),
         Lines({"ttlAll= a=b "})},
        {"FirstLineOfANameCounts", Lines({"[Query Panel]", "ttlAll", "ttlAll=1", "ttlAll=2"}),
         Lines({"ttlAll=1"})},
        {"SectionEndsAtABracket", Lines({"[Query Panel]", "[x", "ttlAll=alle"}), {}},
        {"FirstSectionOfANameCounts",
         Lines({"[Query Panel]", "ttlAny=jede", "[Query Panel]", "ttlAll=alle"}),
         Lines({"ttlAny=jede"})},
        {"Empty", {}, {}},
    };
    for (const auto &Case : Cases) {
        // Pre-filled, so the test shows that the merge replaces the output list instead of adding
        // to it.
        QStringList Titles = Lines({"stale"});
        const QStringList Source = Case.Source;
        LoadTitlesFromStrings(DefTitlesArray(), Titles, Source);
        EXPECT_EQ(Titles, DefaultsWith(Case.Changes)) << Case.Name;
        // The merge must not modify its source.
        EXPECT_EQ(Source, Case.Source) << Case.Name;
    }
}

TEST(TitlesMerge, SectionlessDefaultsMergeTheWholeSource) {
    QStringList Titles;
    // With sectionless defaults the header is not a name and every line is matched. ttlTwo takes
    // the new text, "ttlFour=" keeps the default because its text is empty, and "ttlOne" without
    // '=' is ignored.
    LoadTitlesFromStrings(Sectionless, Titles,
                          Lines({"[Query Panel]", "ttlTwo=Zwei", "ttlFour=", "ttlOne"}));
    EXPECT_EQ(Titles, Lines({"ttlOne=One", "ttlTwo=Zwei", "ttlThree=Three=3", "ttlFour=Four"}));

    // The defaults may be the very list that receives the titles.
    QStringList Same = Sectionless;
    // Passing one list as both defaults and output must still merge correctly: four entries remain
    // and only ttlOne changes.
    LoadTitlesFromStrings(Same, Same, Lines({"ttlOne=Eins"}));
    EXPECT_EQ(Same.first(), QStringLiteral("ttlOne=Eins"));
    EXPECT_EQ(Same.size(), 4);
}

TEST(TitlesMerge, TheSampleFilesReadThroughTheirRoutes) {
    // Reads each sample through the route its format uses: .ttl files through
    // LoadTitlesFromStrings, a stored query's Titles section through ReadSLSectionValues and
    // LoadOldTitlesFromStrings, positional text through MergeDFMTitles, and a sectionless file
    // against sectionless defaults.
    const auto Fixture = [](const char *Name) {
        // The fixture folder comes from the ZV_TEST_FIXTURES environment variable, which must be
        // set for this test to find its files.
        return LoadTextLines(qEnvironmentVariable("ZV_TEST_FIXTURES") + QStringLiteral("/ttl/") +
                             QString::fromUtf8(Name));
    };
    QStringList German;
    LoadTitlesFromStrings(DefTitlesArray(), German, Fixture("german.ttl"));
    EXPECT_EQ(GetTitle(German, QStringLiteral("ttlNotAll")), QStringLiteral("nicht alle"));
    EXPECT_EQ(GetTitle(German, QStringLiteral("ttlMgsDeleteField")),
              QStringLiteral("Feld \"%s\" löschen?"));
    QStringList French;
    LoadTitlesFromStrings(DefTitlesArray(), French, Fixture("legacy-headers.ttl"));
    EXPECT_EQ(GetTitle(French, QStringLiteral("ttlAny")), QStringLiteral("au moins un"));
    EXPECT_EQ(GetTitle(French, QStringLiteral("ttlAsIs")), QStringLiteral("tel quel"));

    QStringList Old = DefTitlesArray();
    QStringList Section;
    ReadSLSectionValues(Fixture("legacy-titles.qry"), QStringLiteral("Titles"), Section);
    LoadOldTitlesFromStrings(Old, Section);
    EXPECT_EQ(GetTitle(Old, QStringLiteral("ttlFilter")),
              QStringLiteral("Choisir les enregistrements où @ s'appliquent"));
    EXPECT_EQ(GetTitle(Old, QStringLiteral("ttlAll")), QStringLiteral("tous"));
    EXPECT_EQ(GetTitle(Old, QStringLiteral("ttlAddCond")), QStringLiteral("Add new &condition"));

    QStringList Dfm = DefTitlesArray();
    MergeDFMTitles(Dfm, Fixture("positional.txt"));
    EXPECT_EQ(GetTitle(Dfm, QStringLiteral("ttlAll")), QStringLiteral("all"));
    EXPECT_EQ(GetTitle(Dfm, QStringLiteral("ttlAny")), QStringLiteral("any"));
    // The expected " any " keeps its surrounding spaces, so the positional merge must not trim.
    EXPECT_EQ(GetTitle(Dfm, QStringLiteral("ttlNone")), QStringLiteral(" any "));
    EXPECT_EQ(GetTitle(Dfm, QStringLiteral("ttlNotAll")), QStringLiteral("none"));

    QStringList Fields;
    LoadTitlesFromStrings(Sectionless, Fields, Fixture("sectionless.ttl"));
    EXPECT_EQ(Fields, Lines({"ttlOne=Eins", "ttlTwo=Zwei=2", "ttlThree=Three=3", "ttlFour=Four"}));
}

TEST_F(TitlesEditorTest, SectionedRoundTripWithTabsPerSection) {
    // Sectioned defaults give one tab and one grid per section: 22 rows for the panel and 33 for
    // the result fields.
    T_dlgTitlesEdit Editor;
    Editor.SetDefTitles(DefTitlesArray());
    QStringList Titles;
    LoadTitlesFromStrings(DefTitlesArray(), Titles, Lines({"[Query Panel]", "ttlAll=alle"}));
    Editor.Init(Titles);

    ASSERT_NE(Editor.PageControl(), nullptr);
    EXPECT_EQ(Editor.PageControl()->count(), 2);
    EXPECT_EQ(Editor.PageControl()->tabText(1), QStringLiteral("Result Fields Editor"));
    ASSERT_EQ(Editor.Grids().size(), 2u);
    const TYTitlesGrid *Panel = Editor.Grids()[0];
    EXPECT_EQ(Panel->rowCount(), 22);
    EXPECT_EQ(Editor.Grids()[1]->rowCount(), 33);
    EXPECT_EQ(Panel->horizontalHeaderItem(0)->text(), QStringLiteral("English"));
    EXPECT_EQ(Panel->horizontalHeaderItem(1)->text(), QStringLiteral("Translated"));
    EXPECT_TRUE(Panel->horizontalHeader()->font().bold());
    EXPECT_EQ(Cell(Panel, 2, 0), QStringLiteral("all"));
    EXPECT_EQ(Cell(Panel, 2, 1), QStringLiteral("alle"));
    // Only the translation column is editable; the English column shows the default text.
    EXPECT_FALSE(Panel->item(2, 0)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(Panel->item(2, 1)->flags().testFlag(Qt::ItemIsEditable));
    // The current cell starts on the first translation, so typing edits a translation at once.
    EXPECT_EQ(Panel->currentRow(), 0);
    EXPECT_EQ(Panel->currentColumn(), 1);
    EXPECT_EQ(Saved(Editor), Titles);

    Editor.Grids()[0]->item(2, 1)->setText(QString());
    QStringList Expected = Titles;
    // Grid row r of the first section maps to list index r + 1, because index 0 is the "[Query
    // Panel]" header; row 2, ttlAll, is therefore index 3. A cleared cell saves as "ttlAll=", not
    // as the default a merge would restore.
    Expected[3] = QStringLiteral("ttlAll=");
    EXPECT_EQ(Saved(Editor), Expected);
}

TEST_F(TitlesEditorTest, SectionlessRoundTripWithOneGrid) {
    T_dlgTitlesEdit Editor;
    Editor.SetDefTitles(Sectionless);
    Editor.Init(Lines({"ttlTwo=Zwei", "ttlThree=Drei=3"}));
    EXPECT_EQ(Editor.PageControl(), nullptr);
    ASSERT_EQ(Editor.Grids().size(), 1u);
    // Column 0 shows the default text after the first '=', so "ttlThree=Three=3" appears as
    // "Three=3".
    EXPECT_EQ(Cell(Editor.Grids()[0], 2, 0), QStringLiteral("Three=3"));
    // Names missing from the list passed to Init are saved with empty text, not with their
    // defaults.
    EXPECT_EQ(Saved(Editor), Lines({"ttlOne=", "ttlTwo=Zwei", "ttlThree=Drei=3", "ttlFour="}));
}

TEST_F(TitlesEditorTest, LoadedFilesAreWhatGetsSavedAndChangesAreReported) {
    // Runs the same steps once with sectionless and once with sectioned defaults.
    for (const bool Sectioned : {false, true}) {
        const QStringList Defaults = Sectioned ? DefTitlesArray() : Sectionless;
        T_dlgTitlesEdit Editor;
        int Changes = 0;
        // The handler must receive the editor itself as sender; Changes counts the notifications.
        Editor.SetOnChange([&Changes, &Editor](TObject *Sender) {
            EXPECT_EQ(Sender, static_cast<TObject *>(&Editor));
            ++Changes;
        });
        Editor.SetDefTitles(Defaults);
        Editor.Init({});
        // Init does not notify. Only a load from file and edits in the translation column do, as
        // the counts 1, 2, 2 below show.
        EXPECT_EQ(Changes, 0);

        SaveTextLines(Path("in.ttl"), Lines({"[Query Panel]", "ttlAll=alle", "ttlTwo=Zwei"}));
        Files.Open = Path("in.ttl");
        Editor.findChild<QPushButton *>(QStringLiteral("pbLoadFromFile"))->click();
        Flush();
        EXPECT_EQ(Changes, 1);
        Editor.Grids()[0]->item(0, 1)->setText(QStringLiteral("edited"));
        EXPECT_EQ(Changes, 2);
        Editor.Grids()[0]->item(0, 0)->setText(QStringLiteral("not a translation"));
        EXPECT_EQ(Changes, 2);

        // Sectioned: "out" without an extension is written as out.ttl. Sectionless: "out.txt"
        // keeps its own name.
        Files.Save = Path(Sectioned ? "out" : "out.txt");
        Editor.findChild<QAction *>(QStringLiteral("miSaveToFile"))->trigger();
        const QStringList Written = LoadTextLines(Path(Sectioned ? "out.ttl" : "out.txt"));
        // The merged file with the edit: the first title of the first grid.
        QStringList Expected;
        LoadTitlesFromStrings(Defaults, Expected, LoadTextLines(Path("in.ttl")));
        // Index 0 of the sectioned list is the section header, so the first title sits at index 1.
        const int First = Sectioned ? 1 : 0;
        Expected[First] = Expected[First].section(u'=', 0, 0) + QStringLiteral("=edited");
        EXPECT_EQ(Written, Expected) << Sectioned;
        EXPECT_EQ(Saved(Editor), Expected) << Sectioned;
        EXPECT_EQ(Editor.Grids().size(), Sectioned ? 2u : 1u);
        // After Flush, no grid replaced by the load is left among the editor's children.
        EXPECT_EQ(Editor.findChildren<TYTitlesGrid *>().size(), Editor.Grids().size());
    }
    EXPECT_TRUE(Files.Errors.isEmpty()) << Files.Errors.join(u'\n').toStdString();
}

TEST_F(TitlesEditorTest, FailedReadsAndWritesLeaveTheGridsAlone) {
    // A missing file and an unwritable folder each report one error naming the file. Both leave
    // the same grid object with its text.
    T_dlgTitlesEdit Editor;
    Editor.SetDefTitles(Sectionless);
    Editor.Init(Lines({"ttlOne=Eins"}));
    const TYTitlesGrid *Grid = Editor.Grids()[0];
    Files.Open = Path("missing.ttl");
    Editor.findChild<QAction *>(QStringLiteral("miLoadFromFile"))->trigger();
    Files.Save = Path("no/such/folder/out.ttl");
    Editor.findChild<QPushButton *>(QStringLiteral("pbSaveToFile"))->click();
    ASSERT_EQ(Files.Errors.size(), 2);
    EXPECT_TRUE(Files.Errors[0].contains(QStringLiteral("missing.ttl")));
    EXPECT_TRUE(Files.Errors[1].contains(QStringLiteral("out.ttl")));
    EXPECT_EQ(Editor.Grids()[0], Grid);
    EXPECT_EQ(Cell(Grid, 0, 1), QStringLiteral("Eins"));

    // An empty name makes LoadFromFile return without an error. The error count stays at 2, which
    // the check for the third error below relies on.
    Files.Open.clear(); // the user cancelled
    Editor.LoadFromFile();
    EXPECT_EQ(Editor.Grids()[0], Grid);

    // A failing handler reaches the application's exception handler, not the event loop.
    Editor.SetOnChange([](TObject *) { throw Exception(QStringLiteral("handler failed")); });
    Editor.Grids()[0]->item(1, 1)->setText(QStringLiteral("Zwei"));
    // The throwing handler's message arrives as the third collected error.
    EXPECT_EQ(Files.Errors.value(2), QStringLiteral("handler failed"));
}

// Texts with line breaks, other codes below 32 and backslashes come back whole from a titles
// file and from a stored query; the file keeps one line per title.
TEST_F(TitlesEditorTest, TitlesWithLineBreaksSurviveTheirFiles) {
    // DefaultsWith with no changes gives the table in the merge's layout, so the saved and
    // reloaded list can be compared whole.
    QStringList Titles = DefaultsWith({});
    SetTitle(Titles, "ttlAll", "every\r\nrow");
    SetTitle(Titles, "ttlAny", "any\nof\tthem");
    // The C++ literal holds backslashes followed by the letter n, which reading must not turn into
    // a line break.
    SetTitle(Titles, "ttlNone", "\\\\server\\n");
    T_dlgTitlesEdit Editor;
    Editor.SetDefTitles(DefTitlesArray());
    Editor.Init(Titles);
    Files.Save = Path("breaks.ttl");
    Editor.SaveToFile();
    // Equal line counts show that breaks and control codes are written escaped, keeping one title
    // per line.
    EXPECT_EQ(LoadTextLines(Path("breaks.ttl")).size(), Titles.size());

    T_dlgTitlesEdit Reader;
    Reader.SetDefTitles(DefTitlesArray());
    Files.Open = Path("breaks.ttl");
    Reader.LoadFromFile();
    EXPECT_EQ(Saved(Reader), Titles);

    // The same texts must also survive a stored query file written and read by the query panel.
    TQueryModel M;
    TQueryPanelCore Panel, Copy;
    Panel.SetDbStruct(&M.Model);
    Copy.SetDbStruct(&M.Model);
    Panel.Titles() = Titles;
    Panel.SaveToFile(Path("breaks.qry"));
    Copy.LoadFromFile(Path("breaks.qry"));
    EXPECT_EQ(Copy.Titles(), Titles);
    // An application reads a titles file for its panel with LoadTitlesFile.
    TQueryPanelCore Application;
    Application.SetDbStruct(&M.Model);
    Application.SetTitles(LoadTitlesFile(Path("breaks.ttl")));
    EXPECT_EQ(Application.Titles(), Titles);

    // Older files wrote texts as they were: one that is no valid escape reads as it stands.
    SaveTextLines(Path("old.ttl"), Lines({"[Query Panel]", "ttlAll=\\back\\"}));
    Files.Open = Path("old.ttl");
    Reader.LoadFromFile();
    EXPECT_EQ(GetTitle(Saved(Reader), "ttlAll"), QStringLiteral("\\back\\"));
    EXPECT_TRUE(Files.Errors.isEmpty()) << Files.Errors.join(u'\n').toStdString();
}

// A file from which no title could be read is reported, naming it; the grids stay.
TEST_F(TitlesEditorTest, AFileWithoutTitlesSaysSo) {
    const struct {
        const char *Name;
        QStringList Lines;
    } Cases[] = {
        {"empty.ttl", {}},
        {"noheader.ttl", Lines({"ttlAll=alle"})},
        {"misspelled.ttl", Lines({"[Query Panell]", "ttlAll=alle"})},
        {"other.ttl", Lines({"[Query Panel]", "ttlUnknown=alle"})},
    };
    T_dlgTitlesEdit Editor;
    Editor.SetDefTitles(DefTitlesArray());
    // Init with a changed title, so every failed load below can show that the grids kept "every".
    Editor.Init(DefaultsWith({"ttlAll=every"}));
    int Changes = 0;
    Editor.SetOnChange([&Changes](TObject *) { ++Changes; });
    for (const auto &Case : Cases) {
        Files.Errors.clear();
        SaveTextLines(Path(Case.Name), Case.Lines);
        Files.Open = Path(Case.Name);
        Editor.findChild<QPushButton *>(QStringLiteral("pbLoadFromFile"))->click();
        ASSERT_EQ(Files.Errors.size(), 1) << Case.Name;
        EXPECT_TRUE(Files.Errors[0].startsWith("No titles could be read from"));
        EXPECT_TRUE(Files.Errors[0].contains(Path(Case.Name))) << Case.Name;
        EXPECT_EQ(Saved(Editor), DefaultsWith({"ttlAll=every"})) << Case.Name;
    }
    // None of the four unreadable files notifies a change.
    EXPECT_EQ(Changes, 0);
    // One title read is enough, even when it says what the default says.
    SaveTextLines(Path("one.ttl"), Lines({"[PanelTitles]", "ttlAll=all"}));
    Files.Open = Path("one.ttl");
    Files.Errors.clear();
    Editor.LoadFromFile();
    EXPECT_TRUE(Files.Errors.isEmpty());
    // The successful load replaces "every" with the file's "all" and notifies once.
    EXPECT_EQ(Changes, 1);
}

TEST_F(TitlesEditorTest, NonAsciiTitlesFilesInEveryEncoding) {
    // The three cases must decode to the same word: plain UTF-8 with CRLF, UTF-8 with a byte order
    // mark and LF, and a single-byte code page file. The reader therefore has to detect the
    // encoding of each.
    const QString Word = QStringLiteral("Größe €");
    const struct {
        const char *Name;
        QByteArray Bytes;
    } Cases[] = {
        {"Utf8", "ttlOne=" + Word.toUtf8() + "\r\n"},
        {"Utf8Bom", "\xEF\xBB\xBFttlOne=" + Word.toUtf8() + "\n"},
        {"Windows1252", QByteArray("ttlOne=Gr\xF6\xDF"
                                   "e \x80\r\n")},
    };
    for (const auto &Case : Cases) {
        QFile File(Path(Case.Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Case.Bytes);
        File.close();
        T_dlgTitlesEdit Editor;
        Editor.SetDefTitles(Sectionless);
        Files.Open = Path(Case.Name);
        Editor.LoadFromFile();
        // Column 1 holds the translation read from the file.
        EXPECT_EQ(Cell(Editor.Grids()[0], 0, 1), Word) << Case.Name;
    }
    T_dlgTitlesEdit Editor;
    Editor.SetDefTitles(Sectionless);
    Editor.Init(Lines({"ttlOne="
                       "Größe €"}));
    Files.Save = Path("written.ttl");
    Editor.SaveToFile();
    QFile Written(Path("written.ttl"));
    ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
    // Saving writes UTF-8 without a byte order mark and ends lines with CRLF, since the file must
    // start with the title line itself.
    EXPECT_TRUE(Written.readAll().startsWith("ttlOne=" + Word.toUtf8() + "\r\n"));
}

TEST_F(TitlesEditorTest, TheDialogAndItsMenu) {
    T_dlgTitlesEdit Editor;
    Editor.SetDefTitles(DefTitlesArray());
    QStringList Titles;
    LoadTitlesFromStrings(DefTitlesArray(), Titles,
                          Lines({"[Query Panel]", "ttlFilter=Datensätze wählen, für die @ gilt",
                                 "ttlAll=alle", "ttlAny=eine", "ttlNone=keine",
                                 "ttlNotAll=nicht alle", "ttlAddCond=Neue &Bedingung"}));
    Editor.Init(Titles);
    EXPECT_EQ(Editor.windowTitle(), QStringLiteral("Titles editor"));
    EXPECT_EQ(Editor.ClassName(), QStringLiteral("T_dlgTitlesEdit"));
    EXPECT_EQ(Editor.windowType(), Qt::Tool);
    const QList<QAction *> Items = Editor.TitlesMenu()->actions();
    ASSERT_EQ(Items.size(), 2);
    EXPECT_EQ(Items[0]->text(), QStringLiteral("&Load From File..."));
    EXPECT_EQ(Items[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(Items[1]->text(), QStringLiteral("&Save To File"));
    EXPECT_EQ(Items[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));

    Editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor));
    // The shown dialog must come up at 427 by 345 pixels.
    EXPECT_EQ(Editor.size(), QSize(427, 345));
    // Screenshots go to a pictures folder beside the test binary's folder; the test fails if that
    // folder cannot be created or the images cannot be written.
    const QString Pictures =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../pictures");
    ASSERT_TRUE(QDir().mkpath(Pictures));
    EXPECT_TRUE(Editor.grab().save(Pictures + QStringLiteral("/titles_editor.png")));
    Editor.PageControl()->setCurrentIndex(1);
    EXPECT_TRUE(Editor.grab().save(Pictures + QStringLiteral("/titles_editor_fields.png")));

    // A right click in a grid opens the menu; Ctrl+S there saves through the menu's action.
    QWidget *Cells = Editor.Grids()[1]->viewport();
    QContextMenuEvent Click(QContextMenuEvent::Mouse, QPoint(20, 20),
                            Cells->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(Cells, &Click);
    EXPECT_TRUE(Editor.TitlesMenu()->isVisible());
    Editor.TitlesMenu()->close();
    Files.Save = Path("shortcut.ttl");
    // Ctrl+S is sent to the grid, not the menu, and must still reach the save action, so the
    // shortcut works while the menu is closed.
    QTest::keyClick(Editor.Grids()[1], Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(Path("shortcut.ttl")));
}
