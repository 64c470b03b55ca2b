// The titles readers on arbitrary text: the merge over the built-in table and the two legacy
// readers. Whatever the text, the titles keep exactly the default names in default order,
// merging the result again changes nothing, and so does writing it to a file and reading it. A text
// with a NUL byte also serves, before the NUL, as a default table of its own. Seeds:
// tests/fixtures/ttl.
#include "platform/strutils.h"
#include "platform/textfile.h"
#include "querybuilder/titledit_merge.h"
#include "querybuilder/yquerpnl_appearance.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace zv;

namespace {

QStringList Names(const QStringList &Titles) {
    QStringList Result;
    for (const QString &Line : Titles)
        Result << (Line.contains(u'=') ? LineName(Line) : Line);
    return Result;
}

// The lines of Bytes, or false when they are not text of any encoding the system reads.
bool Decoded(const QByteArray &Bytes, QStringList &Lines) {
    try {
        Lines = SplitListText(DecodeText(Bytes));
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

void Check(bool Condition) {
    if (!Condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    const QByteArray Bytes(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    QStringList Source;
    if (!Decoded(Bytes, Source))
        return 0;

    QStringList Titles;
    LoadTitlesFromStrings(DefTitlesArray(), Titles, Source);
    const QStringList Shape = Names(Titles);
    QStringList Again;
    LoadTitlesFromStrings(DefTitlesArray(), Again, Titles);
    Check(Again == Titles);
    // Read as a titles file, then written to one and read again, every text comes back whole.
    QStringList Read;
    LoadTitlesFromStrings(DefTitlesArray(), Read, TitlesFromFileLines(Source));
    Check(Names(Read) == Shape);
    QStringList Reread;
    LoadTitlesFromStrings(DefTitlesArray(), Reread, TitlesFromFileLines(TitlesFileLines(Read)));
    Check(Reread == Read);

    LoadOldTitlesFromStrings(Titles, Source);
    Check(Names(Titles) == Shape);
    MergeDFMTitles(Titles, Source);
    Check(Names(Titles) == Shape);
    for (const QString &Key : LegacyTitleKeys())
        GetTitle(Titles, Key);

    const qsizetype Nul = Bytes.indexOf('\0');
    QStringList Defaults, OwnSource;
    if (Nul >= 0 && Decoded(Bytes.left(Nul), Defaults) && Decoded(Bytes.mid(Nul + 1), OwnSource)) {
        QStringList Own;
        LoadTitlesFromStrings(Defaults, Own, OwnSource);
        QStringList Twice;
        LoadTitlesFromStrings(Defaults, Twice, Own);
        Check(Names(Twice) == Names(Own));
    }
    return 0;
}
