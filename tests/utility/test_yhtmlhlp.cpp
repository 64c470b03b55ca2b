/*
 * Tests the opening of help through the UI services: a help file name, however odd, must resolve
 * to a file in the help folder and reach OpenUrl as one encoded file URL, or open nothing. The
 * Help fixture creates a temporary folder of empty files, some named with shell characters. It
 * points the help path at the help subfolder, makes the temporary folder current and clears the
 * three help variables. TearDown puts back what the members saved before SetUp. Two fake services
 * either record URLs or take ShowHelp over, which shows what reaches each path.
 */
#include "platform/uiservices.h"
#include "testutil.h"
#include "utility/YHtmlHlp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

using namespace zv;

namespace {

// Records what reaches the desktop, and answers as a desktop that opened it.
class TRecordingServices : public TUIServices {
public:
    // Answers true as an opener that succeeded would. The URL is stored fully encoded, which is
    // why a blank appears as %20 in the expectations.
    bool OpenUrl(const QUrl &Url) override {
        Urls += Url.toString(QUrl::FullyEncoded);
        return true;
    }

    QStringList Urls;
};

// Shows topics itself: records file, command and data.
class TTopicServices : public TUIServices {
public:
    // Once ShowHelp is taken over, the call receives the name with any ::/topic part, plus the
    // caller's command and data as given.
    bool ShowHelp(const QString &FileName, quint32 Command, quint32 Data) override {
        Calls += QStringLiteral("%1 %2 %3").arg(FileName).arg(Command).arg(Data);
        return true;
    }

    QStringList Calls;
};

// Help files in a temporary help folder, the current folder elsewhere; the help variables, the
// services, the help folder and the current folder are restored afterwards.
class Help : public ::testing::Test {
protected:
    void SetUp() override {
        // The files are created empty; only their existence matters to the lookup.
        for (const char *Name :
             {"help/rel.chm", "help/sub/topic.chm", "help/x.chm", "help/a;b.chm", "help/$(touch y)",
              "help/my help.chm", "help/http:/x", "abs.chm", "cwd.chm"}) {
            const QString Path = Dir.filePath(QString::fromUtf8(Name));
            QDir().mkpath(QFileInfo(Path).path());
            QFile File(Path);
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        }
        // Relative names are sought in this help folder. Making the temporary folder current lets
        // cwd.chm, which lies there and not in help, prove that the current folder is not
        // searched.
        SetHelpPath(Dir.filePath("help"));
        QDir::setCurrent(Dir.path());
        // Cleared so that FirstCallBindsTheVariables can see them filled by the first open.
        HtmlHelpA = {};
        HtmlHelpW = {};
        HtmlHelp = {};
    }

    void TearDown() override {
        // Undoes SetUp and any SetUIServices call of a test, using the values the member
        // initialisers saved.
        SetUIServices(SavedServices);
        SetHelpPath(SavedHelpPath);
        QDir::setCurrent(SavedCurrent);
        HtmlHelpA = SavedA;
        HtmlHelpW = SavedW;
        HtmlHelp = SavedHelp;
    }

    // The URL that opens a file of the temporary folder.
    QString UrlOf(const char *Encoded) const {
        // Appends an already encoded tail to the folder URL, so expectations can spell paths such
        // as help/my%20help.chm exactly as OpenUrl records them.
        return QUrl::fromLocalFile(Dir.path()).toString(QUrl::FullyEncoded) + '/' +
               QString::fromUtf8(Encoded);
    }

    QTemporaryDir Dir;
    // Member initialisers run before SetUp, so the originals are captured first. The call also
    // leaves nullptr installed, which is what DefaultServicesAnswerFalse runs with.
    TUIServices *SavedServices = SetUIServices(nullptr);
    QString SavedHelpPath = HelpPath();
    QString SavedCurrent = QDir::currentPath();
    TFNHtmlHelpA SavedA = HtmlHelpA;
    TFNHtmlHelpW SavedW = HtmlHelpW;
    TFNHtmlHelpW SavedHelp = HtmlHelp;
};

struct TFileCase {
    const char *Name;
    const char *FileName; // "<dir>/" stands for the temporary folder
    const char *Url;      // under the temporary folder, encoded; empty when nothing opens
};

// Each FileCases row runs as its own test with a fresh temporary folder.
class HelpFiles : public Help, public ::testing::WithParamInterface<TFileCase> {};

// Names never reach a shell: odd characters name a local file or nothing.
TEST_P(HelpFiles, OpenedByUrl) {
    const TFileCase &Case = GetParam();
    TRecordingServices Services;
    SetUIServices(&Services);
    QString FileName = QString::fromUtf8(Case.FileName);
    FileName.replace("<dir>", Dir.path());
    // An empty Url means the open must answer false and nothing may reach OpenUrl.
    const bool Opens = *Case.Url != '\0';
    EXPECT_EQ(OpenHtmlHelp(FileName, 0, 0), Opens);
    EXPECT_EQ(Services.Urls, Opens ? QStringList{UrlOf(Case.Url)} : QStringList());
}

const TFileCase FileCases[] = {
    {"Absolute", "<dir>/abs.chm", "abs.chm"},
    {"Relative", "rel.chm", "help/rel.chm"},
    {"RelativeInFolder", "sub/topic.chm", "help/sub/topic.chm"},
    {"TopicCut", "x.chm::/topic.htm", "help/x.chm"},
    {"Semicolon", "a;b.chm", "help/a;b.chm"},
    {"CommandSubstitution", "$(touch y)", "help/$(touch%20y)"},
    {"Blank", "my help.chm", "help/my%20help.chm"},
    {"UrlLike", "http://x", "help/http:/x"},
    {"Missing", "missing.chm", ""},
    {"MissingAbsolute", "<dir>/rel.chm", ""},
    {"CurrentFolderNotSearched", "cwd.chm", ""},
    {"Folder", "sub", ""},
    {"Empty", "", ""},
    {"TopicOnly", "::/topic.htm", ""},
};

// Naming each instance after its case makes failures read as Help/HelpFiles.OpenedByUrl/Blank.
INSTANTIATE_TEST_SUITE_P(Help, HelpFiles, ::testing::ValuesIn(FileCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(Help, FirstCallBindsTheVariables) {
    TRecordingServices Services;
    SetUIServices(&Services);
    // The variables are empty here, and the first OpenHtmlHelp fills all three.
    EXPECT_FALSE(HtmlHelpA || HtmlHelpW || HtmlHelp);
    EXPECT_TRUE(OpenHtmlHelp("rel.chm", 0, 0));
    ASSERT_TRUE(HtmlHelpA && HtmlHelpW && HtmlHelp);
    // The bound A form takes bytes, which arrive as the name "my help.chm". A missing file makes
    // HtmlHelp answer false and adds no URL, so the list holds three entries.
    EXPECT_TRUE(HtmlHelpA(nullptr, QByteArray("my help.chm"), 0, 0));
    EXPECT_TRUE(HtmlHelpW(nullptr, "x.chm", 0, 0));
    EXPECT_FALSE(HtmlHelp(nullptr, "missing.chm", 0, 0));
    EXPECT_EQ(Services.Urls, QStringList({UrlOf("help/rel.chm"), UrlOf("help/my%20help.chm"),
                                          UrlOf("help/x.chm")}));
}

// An application that shows topics receives what the caller asked for; WinHelp shows contents.
TEST_F(Help, ApplicationShowsTopics) {
    TTopicServices Services;
    SetUIServices(&Services);
    EXPECT_TRUE(OpenHtmlHelp("model.chm::/tables.htm", 15, 4102));
    // OpenWinHelp passes command 3 and data 0 whatever it is asked for, as "model.hlp 3 0" shows.
    // The A form's UTF-8 bytes arrive decoded as mü.chm.
    EXPECT_TRUE(OpenWinHelp("model.hlp", 1, 4102));
    EXPECT_TRUE(HtmlHelpA(nullptr, QByteArray("m\xC3\xBC.chm"), 2, 7));
    EXPECT_EQ(Services.Calls,
              QStringList({"model.chm::/tables.htm 15 4102", "model.hlp 3 0", "mü.chm 2 7"}));
}

TEST_F(Help, ApplicationAssignsTheVariable) {
    TRecordingServices Services;
    SetUIServices(&Services);
    QStringList Calls;
    // An application-set HtmlHelp is called with a null owner and the raw arguments. Its false
    // answer is what OpenHtmlHelp returns, and no URL is opened. Binding still fills the other two
    // variables.
    HtmlHelp = [&](QWidget *Owner, const QString &FileName, quint32 Command, quint32 Data) {
        Calls += QStringLiteral("%1 %2 %3 %4")
                     .arg(Owner == nullptr)
                     .arg(FileName)
                     .arg(Command)
                     .arg(Data);
        return false;
    };
    EXPECT_FALSE(OpenHtmlHelp("rel.chm", 15, 9));
    EXPECT_EQ(Calls, QStringList({"1 rel.chm 15 9"}));
    EXPECT_TRUE(Services.Urls.isEmpty());
    EXPECT_TRUE(HtmlHelpA && HtmlHelpW);
}

TEST_F(Help, HelpPathDefaultsToTheProgramFolder) {
    // An empty help path falls back to the folder of the running program.
    SetHelpPath({});
    EXPECT_EQ(HelpPath(), QCoreApplication::applicationDirPath());
}

// The offscreen platform has no document opener.
TEST_F(Help, DefaultServicesAnswerFalse) {
    // The fixture leaves nullptr services installed, so both opens answer false.
    EXPECT_FALSE(OpenHtmlHelp("rel.chm", 0, 0));
    EXPECT_FALSE(OpenWinHelp("missing.hlp", 0, 0));
}

} // namespace
