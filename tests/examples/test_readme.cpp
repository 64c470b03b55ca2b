// The README's usage guide shows code that compiles: each of its C++ and CMake blocks stands
// word for word in a file of examples/ or of these tests.
#include <algorithm>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString Read(const QString &FileName) {
    QFile File(FileName);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << FileName.toStdString();
    return QString::fromUtf8(File.readAll());
}

TEST(Readme, EveryCodeBlockStandsInTheExamples) {
    QStringList Sources;
    for (const char *Folder : {"/examples", "/tests/examples"}) {
        QDirIterator Files(QLatin1String(ZV_SOURCE) + QLatin1String(Folder), QDir::Files,
                           QDirIterator::Subdirectories);
        while (Files.hasNext())
            Sources << Read(Files.next());
    }
    const QRegularExpression Block(QStringLiteral("```(?:cpp|cmake)\\n(.*?)```"),
                                   QRegularExpression::DotMatchesEverythingOption);
    int Blocks = 0;
    for (const auto &Match : Block.globalMatch(Read(QStringLiteral(ZV_SOURCE "/README.md")))) {
        ++Blocks;
        const QString Code = Match.captured(1);
        EXPECT_TRUE(std::any_of(Sources.begin(), Sources.end(), [&](const QString &S) {
            return S.contains(Code);
        })) << Code.toStdString();
    }
    EXPECT_GT(Blocks, 0);
}

} // namespace
