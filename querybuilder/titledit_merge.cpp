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

// TSectionIndex

TSectionIndex::TSectionIndex(const QStringList &Lines) : FLines(Lines) {
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString Trimmed = TrimCtl(Lines[i]);
        if (!Trimmed.startsWith(u'[') || !Trimmed.endsWith(u']'))
            continue;
        const QString Header = LowerAscii(Trimmed);
        if (!FHeaders.contains(Header))
            FHeaders.insert(Header, i);
    }
}

QStringList TSectionIndex::Body(const QString &Name) const {
    QStringList Result;
    const qsizetype Header = FHeaders.value(LowerAscii(u'[' + Name + u']'), -1);
    if (Header < 0)
        return Result;
    for (qsizetype i = Header + 1; i < FLines.size(); ++i) {
        const QString Trimmed = TrimCtl(FLines[i]);
        if (Trimmed.startsWith(u'['))
            break;
        if (!Trimmed.isEmpty())
            Result << FLines[i];
    }
    return Result;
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
        Result << (Text.isEmpty() ? Line : Name + u'=' + Text);
    }
    return Result;
}

} // namespace

void LoadTitlesFromStrings(const QStringList &DefTitles, QStringList &Titles, QStringList Source) {
    for (QString &Line : Source) {
        Line.replace(QLatin1String("[PanelTitles]"), QLatin1String("[Query Panel]"));
        Line.replace(QLatin1String("[RFETitles]"), QLatin1String("[Result Fields Editor]"));
    }
    QStringList Sections;
    ReadSLSections(DefTitles, Sections);
    QStringList Result;
    if (Sections.isEmpty()) {
        Result = Merged(DefTitles, Source);
    } else {
        const TSectionIndex Defaults(DefTitles);
        const TSectionIndex Texts(Source);
        for (const QString &Name : Sections) {
            Result << u'[' + Name + u']';
            Result << Merged(Defaults.Body(Name), Texts.Body(Name));
            Result << QString();
        }
    }
    // Built apart first: Titles may be DefTitles itself.
    Titles = std::move(Result);
}

} // namespace zv
