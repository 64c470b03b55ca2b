// The real wizard library: its dynamic symbol table, and runs through RunModelforge on a model
// of the shop sample's database, driven through the pages under the offscreen platform.
#include "common/sqlitedbinfo.h"
#include "modeleditor/editorfixture.h"
#include "wizardfixture.h"

#include <QApplication>
#include <QFile>
#include <QLibrary>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <elf.h>

#include <cstring>
#include <string>

using namespace zv;

namespace {

// The names a shared object defines in its dynamic symbol table (functions and data).
QStringList DefinedDynamicSymbols(const QString &FileName) {
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    const QByteArray Bytes = File.readAll();
    // Gives a pointer to Size bytes at Offset, or nullptr when they would run past the end of the
    // file.
    const auto At = [&Bytes](quint64 Offset, quint64 Size) {
        return Offset + Size <= quint64(Bytes.size()) ? Bytes.constData() + Offset : nullptr;
    };
    // The file is read as 64-bit ELF.
    Elf64_Ehdr Header;
    if (!At(0, sizeof Header))
        return {QStringLiteral("<no ELF header>")};
    std::memcpy(&Header, Bytes.constData(), sizeof Header);
    QStringList Names;
    for (int i = 0; i < Header.e_shnum; ++i) {
        Elf64_Shdr Section;
        const char *Raw = At(Header.e_shoff + quint64(i) * sizeof Section, sizeof Section);
        if (!Raw)
            return {QStringLiteral("<bad section table>")};
        std::memcpy(&Section, Raw, sizeof Section);
        // Only the dynamic symbol table is read; other symbol tables are skipped.
        if (Section.sh_type != SHT_DYNSYM)
            continue;
        // sh_link names the section that holds this table's symbol names.
        Elf64_Shdr Strings;
        std::memcpy(&Strings, At(Header.e_shoff + Section.sh_link * sizeof Strings, sizeof Strings),
                    sizeof Strings);
        // Starts at the second entry, since entry 0 of an ELF symbol table is the null symbol.
        for (quint64 Offset = sizeof(Elf64_Sym); Offset < Section.sh_size;
             Offset += sizeof(Elf64_Sym)) {
            Elf64_Sym Symbol;
            std::memcpy(&Symbol, At(Section.sh_offset + Offset, sizeof Symbol), sizeof Symbol);
            const int Type = ELF64_ST_TYPE(Symbol.st_info);
            // Undefined entries are imports, so only the functions and data objects defined here
            // get listed.
            if (Symbol.st_shndx != SHN_UNDEF && (Type == STT_FUNC || Type == STT_OBJECT))
                Names << QString::fromLatin1(At(Strings.sh_offset + Symbol.st_name, 1));
        }
    }
    // Sorted so the result compares equal to a sorted expected list.
    Names.sort();
    return Names;
}

// Plain callbacks for the library's exports called directly: callback 1 answers Text, 10 counts.
std::string HostText;
int Freed = 0;
// Hands the library a new[] copy, terminator included; HostFree releases it with delete[] and
// counts the call.
char *HostGetText() {
    char *Text = new char[HostText.size() + 1];
    std::memcpy(Text, HostText.c_str(), HostText.size() + 1);
    return Text;
}
void HostFree(char *Text) {
    ++Freed;
    delete[] Text;
}
// The run ends before anything is written back, so any call here fails the test.
void HostSetText(char *) {
    ADD_FAILURE() << "no text goes back";
}
// Stubs for the remaining callbacks, answering nothing and reporting no connection.
char *NoText() {
    return nullptr;
}
const char16_t *NoName() {
    return u"";
}
void SetName(const char16_t *) {}
char *NoFields(const char *) {
    return nullptr;
}
uint8_t NotConnected() {
    return 0;
}

// The shop database, its model empty at first; the wizard library beside libzv24.
class Modelforge : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // Builds the shop database in the temporary folder from the sample script.
        CreateDatabase(Dir.filePath("shop.db"),
                       ScriptStatements(QStringLiteral(ZV_SAMPLES "/shop.sql")));
        Model.SetDatabaseInfo(&Info);
        Info.Open(Dir.filePath("shop.db"));
        ASSERT_TRUE(Info.Connected());
        // An empty path is expected to restore the default library location, which the wizard test
        // checks first.
        TYCustomDBStructure::SetWizardLibraryPath(QString());
    }

    // Runs the wizard, pressing the buttons of Steps once its window is the modal one.
    bool Run(const QStringList &Steps) {
        bool Driven = false;
        // Rearms itself every 10 ms until the modal window named MainForm is up; it only gets to
        // fire while RunModelforge is running, since nothing else returns to the event loop first.
        std::function<void()> Drive = [&] {
            QWidget *Window = QApplication::activeModalWidget();
            if (!Window || Window->objectName() != QLatin1String("MainForm")) {
                QTimer::singleShot(10, Drive);
                return;
            }
            for (const QString &Step : Steps)
                Click(Window, Step.toLatin1().constData());
            Driven = true;
            // If the steps did not close the window, Cancel ends the run so that RunModelforge
            // returns.
            if (Window->isVisible())
                Click(Window, "btnCancel");
        };
        QTimer::singleShot(0, Drive);
        const bool Result = Model.RunModelforge();
        // False means the window never came up while RunModelforge ran.
        EXPECT_TRUE(Driven);
        return Result;
    }
    std::string Text() const {
        // The buffer comes from the model and goes back through DisposeAnsiText once it is copied.
        char *Buffer = Model.GetStructureAsText();
        std::string Result(Buffer);
        DisposeAnsiText(Buffer);
        return Result;
    }

    TAnsweringServices Services;
    QTemporaryDir Dir;
    TSqliteDBInfo Info;
    TYDBStructure Model;
};

} // namespace

TEST(ModelforgeLibrary, ExportsOnlyItsThreeEntries) {
    EXPECT_EQ(DefinedDynamicSymbols(QStringLiteral(ZV_MODELFORGE)),
              (QStringList{"donewizard", "initwizard", "runwizard"}));
}

TEST(ModelforgeLibrary, HostTextThatDoesNotLoadEndsTheRunAtOnce) {
    QLibrary Library(QStringLiteral(ZV_MODELFORGE));
    // Keeps the library loaded after Library is destroyed.
    Library.setLoadHints(QLibrary::PreventUnloadHint);
    ASSERT_TRUE(Library.load()) << Library.errorString().toStdString();
    const auto Init = reinterpret_cast<TInitWizardFunc>(Library.resolve("initwizard"));
    const auto RunWizard = reinterpret_cast<TWizardFunc>(Library.resolve("runwizard"));
    const auto Done = reinterpret_cast<TWizardFunc>(Library.resolve("donewizard"));
    ASSERT_TRUE(Init && RunWizard && Done);
    // A host text that the library is expected to fail to load.
    HostText = "[Main]\r\nVersion=3.6\r\nFieldCount=99\r\n";
    Freed = 0;
    // HostGetText supplies the text and HostFree takes it back; initwizard answers 1.
    EXPECT_EQ(Init(HostGetText, HostSetText, NoText, NoName, SetName, NoText, NoFields, NoText,
                   NotConnected, HostFree),
              1);
    EXPECT_EQ(RunWizard(), 0) << "no window: the load failed first";
    EXPECT_EQ(Freed, 1) << "the host's text went back";
    EXPECT_EQ(Done(), 1);
    EXPECT_EQ(RunWizard(), 0) << "after donewizard nothing runs";
}

TEST_F(Modelforge, FinishThenCancelInOneProcess) {
    EXPECT_EQ(TYCustomDBStructure::WizardLibraryPath(), QStringLiteral(ZV_MODELFORGE));
    // Next through each page, with sbSelectAll pressed after the first Next.
    const QStringList Finish{"btnNext", "sbSelectAll", "btnNext", "btnNext",
                             "btnNext", "btnNext",     "btnNext"};
    EXPECT_TRUE(Run(Finish));
    EXPECT_EQ(Model.TableCount(), 8);
    EXPECT_EQ(Model.LinkCount(), 7) << "the database's foreign keys";
    // Eight field groups are expected, the first named Categories with three fields.
    EXPECT_EQ(Model.FieldGroups()->Count(), 8);
    EXPECT_EQ(Model.FieldGroups()->Items(0)->GroupName(), "Categories");
    EXPECT_EQ(Model.FieldGroups()->Items(0)->Count(), 3);
    EXPECT_EQ(Model.DatabaseInfo(), &Info);

    // Captured so that the model after the cancelled run can be compared with it.
    const std::string Before = Text();
    // Cancel makes RunModelforge return false.
    EXPECT_FALSE(Run({"btnNext", "sbClearAll", "btnNext"}));
    EXPECT_EQ(Text(), Before) << "Cancel leaves the model as it was";
    // No errors came through the services in either run.
    EXPECT_EQ(Services.Errors, QStringList());
}
