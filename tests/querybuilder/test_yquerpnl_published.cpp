// The query panel's published settings in the component stream, Loaded, and the controls an
// application puts into a row.
#include "panelwidgetfixture.h"
#include "platform/componentstream.h"
#include "platform/imagelist.h"

#include <QLineEdit>

using namespace zv;
using zv_test::TPanelTest;

namespace {

// The lines that say something (blank separators left out).
QStringList NonEmpty(QStringList Lines) {
    // removeIf drops every line that is empty after trimming, so two title lists that differ only
    // in blank separator lines compare equal.
    Lines.removeIf([](const QString &L) { return L.trimmed().isEmpty(); });
    return Lines;
}

TEST_F(TPanelTest, PublishedSettingsRoundTrip) {
    Panel->SetName(QStringLiteral("QP"));
    // Written with only the name set, the text holds the defaults. None of the settings named next
    // may appear in it at their default values.
    const QString Defaults = WriteComponentText(*Panel);
    for (const char *Name :
         {"Description", "Titles", "SaveTitles", "HelpFileName", "QueryName", "SQLTopClause",
          "SQLLimitClause", "SaveSQLOptions", "SubQueryAppearance.FieldColor", "SubQueryFont",
          "SubQueryHint", "UserData", "Images"})
        EXPECT_FALSE(Defaults.contains(QLatin1String(Name))) << Name;
    // These lines are expected even at default values: both numbers are written as 0, and the
    // SubQueryAppearance options set is opened.
    for (const char *Line : {"  RFEHelpContext = 0\n", "  MaxPopupItemCount = 0\n",
                             "  SubQueryAppearance.Options = ["})
        EXPECT_TRUE(Defaults.contains(QLatin1String(Line))) << Line;

    // Every setting gets a value other than its default, so each one can reach Copy only by
    // passing through the written text.
    Panel->SetDescription({"first", "second"});
    Panel->SetSaveTitles(false);
    Panel->SetHelpFileName(QStringLiteral("help.chm"));
    Panel->SetRFEHelpContext(12);
    Panel->SetQueryName(QStringLiteral("Big orders"));
    Panel->SetSQLTopClause(QStringLiteral("TOP 10"));
    Panel->SetSQLLimitClause(QStringLiteral("LIMIT 10"));
    Panel->SetSaveSQLOptions(true);
    Panel->SubQueryAppearance()->SetFieldColor(clNavy);
    QFont Font(QStringLiteral("Serif"), 13);
    Font.setItalic(true);
    Panel->SetSubQueryFont(Font);
    Panel->SetSubQueryHint(sqhText);
    Panel->SetUserData({"a=1"});
    Panel->SetTitle(QStringLiteral("ttlAnd"), QStringLiteral("und"));
    TYQueryPanel Copy;
    // Copy starts as a fresh panel, so whatever it holds after this read came from the stream.
    ReadComponentText(Copy, WriteComponentText(*Panel));
    EXPECT_EQ(Copy.Description(), QStringList({"first", "second"}));
    EXPECT_FALSE(Copy.SaveTitles());
    EXPECT_EQ(Copy.HelpFileName(), QStringLiteral("help.chm"));
    EXPECT_EQ(Copy.RFEHelpContext(), 12);
    EXPECT_EQ(Copy.QueryName(), QStringLiteral("Big orders"));
    EXPECT_EQ(Copy.SQLTopClause(), QStringLiteral("TOP 10"));
    EXPECT_EQ(Copy.SQLLimitClause(), QStringLiteral("LIMIT 10"));
    EXPECT_TRUE(Copy.SaveSQLOptions());
    EXPECT_EQ(Copy.SubQueryAppearance()->FieldColor(), clNavy);
    // The main Appearance still reads clBlue while SubQueryAppearance got clNavy, so the two
    // appearance objects are stored apart.
    EXPECT_EQ(Copy.Appearance()->FieldColor(), clBlue);
    EXPECT_EQ(Copy.SubQueryFont().family(), QStringLiteral("Serif"));
    EXPECT_EQ(Copy.SubQueryFont().pointSize(), 13);
    EXPECT_TRUE(Copy.SubQueryFont().italic());
    // Bold stays false: only the italic flag was set on the font, and no other style bit is
    // expected to turn up after reading.
    EXPECT_FALSE(Copy.SubQueryFont().bold());
    EXPECT_EQ(Copy.SubQueryHint(), sqhText);
    EXPECT_EQ(Copy.UserData(), QStringList({"a=1"}));
    EXPECT_EQ(Copy.GetTitle(QStringLiteral("ttlAnd")), QStringLiteral("und"));
    // Blank separator lines are left out of both sides, so the comparison is about the named
    // titles alone.
    EXPECT_EQ(NonEmpty(Copy.Titles()), NonEmpty(Panel->Titles()));
}

// Stored titles are merged over the defaults: unknown names are dropped, missing ones kept.
TEST_F(TPanelTest, StoredTitlesMergeOverTheDefaults) {
    Panel->SetName(QStringLiteral("QP"));
    // Head is just the first line of the written text, the object's header, so everything after it
    // in the stream is the test's own text.
    const QString Head = WriteComponentText(*Panel).section(u'\n', 0, 0) + u'\n';
    TYQueryPanel Copy;
    // The stored list holds a section line, one known title with new text, and one name the panel
    // has no default for.
    ReadComponentText(Copy, Head + QStringLiteral("  Titles.Strings = (\n"
                                                  "    '[Query Panel]'\n"
                                                  "    'ttlOr=oder'\n"
                                                  "    'ttlNoSuch=x')\n"
                                                  "end\n"));
    EXPECT_EQ(Copy.GetTitle(QStringLiteral("ttlOr")), QStringLiteral("oder"));
    // ttlAnd is missing from the stored list, so it keeps the text a fresh panel gives it.
    EXPECT_EQ(Copy.GetTitle(QStringLiteral("ttlAnd")), Panel->GetTitle(QStringLiteral("ttlAnd")));
    // ttlNoSuch has no default, so the merge drops it and the lookup gives an empty string.
    EXPECT_EQ(Copy.GetTitle(QStringLiteral("ttlNoSuch")), QString());
    // The count equals that of DefTitles: the merge neither added an entry nor lost one.
    EXPECT_EQ(NonEmpty(Copy.Titles()).size(), NonEmpty(Panel->DefTitles()).size());
}

// Older streams hold titles by position; a short list starting with a section is sectioned.
TEST_F(TPanelTest, StreamedTitlesOfTheOlderPositionalForm) {
    TYQueryPanel Copy;
    // Without a leading section line the entries are taken by position. The first sets ttlFilter,
    // the empty second one leaves ttlBracket at its default, and the third sets ttlAll.
    Copy.SetStreamedTitles({QStringLiteral("Choose"), QString(), QStringLiteral("every")});
    EXPECT_EQ(Copy.GetTitle(QStringLiteral("ttlFilter")), QStringLiteral("Choose"));
    EXPECT_EQ(Copy.GetTitle(QStringLiteral("ttlBracket")),
              Panel->GetTitle(QStringLiteral("ttlBracket")));
    EXPECT_EQ(Copy.GetTitle(QStringLiteral("ttlAll")), QStringLiteral("every"));
    // Because this list starts with a section line, it is read by name. ttlFilter is not named, so
    // it goes back to the panel's default instead of keeping "Choose".
    Copy.SetStreamedTitles({QStringLiteral("[Query Panel]"), QStringLiteral("ttlAll=jeder")});
    EXPECT_EQ(Copy.GetTitle(QStringLiteral("ttlAll")), QStringLiteral("jeder"));
    EXPECT_EQ(Copy.GetTitle(QStringLiteral("ttlFilter")),
              Panel->GetTitle(QStringLiteral("ttlFilter")));
}

// The cases run in order on the same panel. The second case sets the QueryName the first one
// already set, so it must fire no event, and changing UserData is expected to fire none at all.
TEST_F(TPanelTest, ChangeEventsOfTheSettings) {
    struct {
        const char *Name;
        std::function<void()> Change;
        int Events;
    } Cases[] = {
        {"QueryName", [this] { Panel->SetQueryName(QStringLiteral("q")); }, 1},
        {"same QueryName", [this] { Panel->SetQueryName(QStringLiteral("q")); }, 0},
        {"Description", [this] { Panel->SetDescription({"d"}); }, 1},
        {"UserData", [this] { Panel->SetUserData({"u"}); }, 0},
    };
    for (const auto &Case : Cases) {
        int Events = 0;
        // Each case installs a fresh handler with its own counter, so Events counts only the
        // change made by that case.
        Panel->SetOnChange([&](TObject *) { ++Events; });
        Case.Change();
        EXPECT_EQ(Events, Case.Events) << Case.Name;
    }
}

TEST_F(TPanelTest, LoadedFindsImagesAndMainTable) {
    // Images is a child of Window but is deleted by hand at the end, to check that the panel's
    // reference to it is cleared.
    auto *Images = new TImageList(Window.get());
    Images->setObjectName(QStringLiteral("Images1"));
    TDSTable *Orders =
        M.Model.Tables()->Items(M.Model.AddTable(QStringLiteral("orders"), "Orders"));
    TDSTable *Items = M.Model.Tables()->Items(M.Model.AddTable(QStringLiteral("items"), "Items"));
    // Items is made the model's default main table, so a fallback to the default can be told apart
    // from the named table orders.
    M.Model.SetDefaultMainTable(Items);
    Panel->SetName(QStringLiteral("QP"));
    Panel->SetImages(Images);
    Panel->SetMainTableName(QStringLiteral("orders"));
    // The name given is resolved against the model the fixture bound to Panel.
    EXPECT_EQ(Panel->MainTable(), Orders);
    const QString Text = WriteComponentText(*Panel);
    // The image list is written by its object name, which is why the name was set above.
    EXPECT_TRUE(Text.contains(QStringLiteral("  Images = Images1\n"))) << Text.toStdString();

    auto *Copy = new TYQueryPanel(Window.get());
    // The model is bound before the text is read, because the main table name in the text is
    // looked up in it.
    Copy->SetDbStruct(&M.Model);
    ReadComponentText(*Copy, Text);
    EXPECT_EQ(Copy->Images(), Images);
    EXPECT_EQ(Copy->MainTable(), Orders);
    // A name the model lacks: Loaded takes the model's main table.
    ReadComponentText(*Copy, QString(Text).replace(QStringLiteral("'orders'"), "'gone'"));
    EXPECT_EQ(Copy->MainTable(), Items);
    delete Images;
    // Deleting the list clears the panel's pointer to it rather than leaving it pointing at the
    // freed object.
    EXPECT_EQ(Copy->Images(), nullptr);
}

// A double click inside the open editor of a value word reaches OnValueDblClick, and the
// handler's text goes into the editor.
TEST_F(TPanelTest, DoubleClickInsideTheValueEditor) {
    TSimpleCond *C = Panel->AddCondition(Root(), M.Qty);
    // A Between condition has two value words, so the loop covers both value indices.
    C->SetOperator(M.Between);
    C->SetValue(1, QStringLiteral("1"));
    C->SetValue(2, QStringLiteral("9"));
    for (const int Index : {1, 2}) {
        int Seen = 0;
        // The handler records which value index it was called for and replaces the value text with
        // 42.
        Panel->SetOnValueDblClick([&](TFilterCond *, int I, QString &Value) {
            Seen = I;
            Value = QStringLiteral("42");
        });
        auto *Word = qobject_cast<TDropDownEdit *>(WordAt(C, Index == 1 ? wdValue1 : wdValue2));
        ASSERT_NE(Word, nullptr) << Index;
        // DropDown opens the word's editor. The double click is sent to that editor, which must be
        // a QLineEdit, not to the word itself.
        Word->DropDown();
        auto *Editor = qobject_cast<QLineEdit *>(Word->EditControl());
        ASSERT_NE(Editor, nullptr) << Index;
        QTest::mouseDClick(Editor, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        EXPECT_EQ(Seen, Index);
        EXPECT_EQ(Editor->text(), QStringLiteral("42"));
        // DropUp(true) closes the editor and keeps its text. Only after that does the condition's
        // value read 42.
        Word->DropUp(true);
        EXPECT_EQ(C->GetValue(Index), QStringLiteral("42"));
    }
}

// A control made by OnElementCreate becomes the row's word: shown, wired and freed with it.
TEST_F(TPanelTest, ElementCreateControlPassesToTheRow) {
    // QPointer becomes null when the control is destroyed, which is how the last check sees that
    // the row freed it.
    QPointer<TDropDownEdit> Made;
    Panel->SetOnElementCreate([&](TFilterCond *, int Index, std::unique_ptr<TRowWord> &W) {
        // Only the first value word is replaced. The other words of the row keep the controls the
        // panel makes.
        if (Index != 1)
            return;
        auto *Edit = new TDropDownEdit;
        Edit->setObjectName(QStringLiteral("custom"));
        Made = Edit;
        // Resetting Control hands the new edit's ownership to the row word.
        W->Control.reset(Edit);
    });
    TSimpleCond *C = Panel->AddCondition(Root(), M.Name);
    // AddCondition calls OnElementCreate while it builds the row, so the control already exists
    // here.
    ASSERT_TRUE(Made);
    EXPECT_TRUE(Panel->Canvas()->isAncestorOf(Made));
    EXPECT_TRUE(Made->isVisible());
    // CanvasRect gives the control's place in canvas coordinates, and its top matches the row's
    // top.
    EXPECT_EQ(Panel->CanvasRect(Made).top(), RowTop(C));
    Made->DropDown();
    qobject_cast<QLineEdit *>(Made->EditControl())->setText(QStringLiteral("pen"));
    Made->DropUp(true);
    EXPECT_EQ(C->GetValue(1), QStringLiteral("pen"));
    // The committed value also becomes the control's caption.
    EXPECT_EQ(Made->Caption(), QStringLiteral("pen"));
    Panel->SetOnElementCreate(nullptr);
    Panel->ClearAll();
    // The control is not freed at once when its row is cleared: the freeing waits for posted
    // DeferredDelete events, so those are delivered before Made is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Made);
}

} // namespace
