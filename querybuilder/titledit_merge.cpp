#include "titledit_merge.h"

#include "platform/strutils.h"
#include "utility/YStrings.h"

namespace zv {

// TTitleIndex

TTitleIndex::TTitleIndex(const QStringList &Lines) {
    FTexts.reserve(Lines.size());
    for (const QString &Line : Lines) {
        const qsizetype Eq = Line.indexOf(u'=');
        if (Eq < 0)
            continue;
        const QString Name = Key(Line.left(Eq));
        if (!FTexts.contains(Name))
            FTexts.insert(Name, Line.mid(Eq + 1));
    }
}

QString TTitleIndex::Key(const QString &Name) {
    return LowerAscii(Name);
}

// The merge

namespace {

QStringList Merged(const QStringList &Defaults, const QStringList &Source) {
    const TTitleIndex Texts(Source);
    QStringList Result;
    Result.reserve(Defaults.size());
    for (const QString &Line : Defaults) {
        // A line without "=" is no title and stays as it is.
        const QString Name = LineName(Line);
        const QString Text = Line.contains(u'=') ? Texts.Text(Name) : QString();
        const bool Same = Text.isEmpty() || QStringView(Line).mid(Name.size() + 1) == Text;
        Result << (Same ? Line : Name + u'=' + Text);
    }
    return Result;
}

} // namespace

QStringList StreamedTitles(const QStringList &Titles, const QStringList &DefTitles) {
    const auto Lines = [](QStringList L) {
        L.removeIf([](const QString &Line) { return Line.trimmed().isEmpty(); });
        return L;
    };
    return Lines(Titles) == Lines(DefTitles) ? QStringList() : Titles;
}

void LoadTitlesFromStrings(const QStringList &DefTitles, QStringList &Titles, QStringList Source) {
    // Source may be a whole stored query: most of its lines have no "[" to look at.
    for (QString &Line : Source) {
        if (!std::as_const(Line).contains(u'['))
            continue;
        Line.replace(QLatin1String("[PanelTitles]"), QLatin1String("[Query Panel]"));
        Line.replace(QLatin1String("[RFETitles]"), QLatin1String("[Result Fields Editor]"));
    }
    QStringList Sections;
    ReadSLSections(DefTitles, Sections);
    QStringList Result;
    if (Sections.isEmpty()) {
        Result = Merged(DefTitles, Source);
    } else {
        TSectionReader Defaults(DefTitles);
        TSectionReader Texts(Source);
        for (const QString &Name : Sections) {
            Result << u'[' + Name + u']';
            Result << Merged(Defaults.ReadFirst(Name), Texts.ReadFirst(Name));
            Result << QString();
        }
    }
    // Built apart first: Titles may be DefTitles itself.
    Titles = std::move(Result);
}

} // namespace zv
