// The README's usage guide shows code that compiles: each of its C++ and CMake blocks stands
// word for word in a file of examples/.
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
    QDirIterator Files(QStringLiteral(ZV_SOURCE "/examples"), QDir::Files,
                       QDirIterator::Subdirectories);
    while (Files.hasNext())
        Sources << Read(Files.next());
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
