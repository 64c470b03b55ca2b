#include "titledit_merge.h"

#include "platform/textfile.h"
#include "querybuilder/yquerpnl_qry.h"
#include "utility/YStrings.h"

namespace zv {

// TTitleIndex

TTitleIndex::TTitleIndex(const QStringList &Lines) {
    FTexts.reserve(static_cast<std::size_t>(Lines.size()));
    for (const QString &Line : Lines) {
        const qsizetype Eq = Line.indexOf(u'=');
        if (Eq >= 0)
            FTexts.try_emplace(QStringView(Line).left(Eq), QStringView(Line).mid(Eq + 1));
    }
}

QStringView TTitleIndex::Text(QStringView Name) const {
    const auto It = FTexts.find(Name);
    return It == FTexts.end() ? QStringView() : It->second;
}

// The merge

namespace {

// A text of a titles file as written before escaping; a text that is no valid escape (a file of
// older versions) as it stands.
QString UnescapedTitle(const QString &Text) {
    try {
        return UnescapeStoredText(Text);
    } catch (const EConvertError &) {
        return Text;
    }
}

// The default lines with the texts Source gives, read back from their escapes when Escaped;
// Found counts the names Source gives.
QStringList Merged(const QStringList &Defaults, const QStringList &Source, bool Escaped,
                   int &Found) {
    const TTitleIndex Texts(Source);
    QStringList Result;
    Result.reserve(Defaults.size());
    for (const QString &Line : Defaults) {
        // A line without "=" is no title and stays as it is.
        const qsizetype Eq = Line.indexOf(u'=');
        const QStringView Name = QStringView(Line).left(std::max<qsizetype>(Eq, 0));
        if (Eq >= 0 && Texts.Contains(Name))
            ++Found;
        QString Text = Eq < 0 ? QString() : Texts.Text(Name).toString();
        if (Escaped)
            Text = UnescapedTitle(Text);
        const bool Same = Text.isEmpty() || QStringView(Line).mid(Eq + 1) == Text;
        Result << (Same ? Line : Name.toString().append(u'=').append(Text));
    }
    return Result;
}

// The lines with Change applied to the text of each "name=text" line.
template <class TChange> QStringList WithTexts(QStringList Lines, TChange Change) {
    for (QString &Line : Lines) {
        const qsizetype Eq = Line.indexOf(u'=');
        if (Eq < 0)
            continue;
        const QString Text = Line.mid(Eq + 1);
        if (QString Changed = Change(Text); Changed != Text)
            Line = Line.left(Eq + 1) + Changed;
    }
    return Lines;
}

} // namespace

QStringList TitlesFileLines(QStringList Titles) {
    return WithTexts(std::move(Titles), [](const QString &Text) { return EscapeStoredText(Text); });
}

QStringList TitlesFromFileLines(QStringList Lines) {
    return WithTexts(std::move(Lines), UnescapedTitle);
}

QStringList LoadTitlesFile(const QString &FileName) {
    return TitlesFromFileLines(LoadTextLines(FileName));
}

QStringList StreamedTitles(const QStringList &Titles, const QStringList &DefTitles) {
    const auto Lines = [](QStringList L) {
        L.removeIf([](const QString &Line) { return Line.trimmed().isEmpty(); });
        return L;
    };
    return Lines(Titles) == Lines(DefTitles) ? QStringList() : Titles;
}

namespace {

int LoadTitles(const QStringList &DefTitles, QStringList &Titles, QStringList Source,
               bool Escaped) {
    // Source may be a whole stored query: most of its lines have no "[" to look at, and most
    // that have are other headers. Source is copied only when a line changes.
    for (qsizetype I = 0; I < Source.size(); ++I) {
        const QString &Seen = Source.at(I);
        if (!Seen.contains(u'[') || !Seen.contains(QLatin1String("Titles]")))
            continue;
        QString &Line = Source[I];
        Line.replace(QLatin1String("[PanelTitles]"), QLatin1String("[Query Panel]"));
        Line.replace(QLatin1String("[RFETitles]"), QLatin1String("[Result Fields Editor]"));
    }
    QStringList Sections;
    ReadSLSections(DefTitles, Sections);
    QStringList Result;
    int Found = 0;
    if (Sections.isEmpty()) {
        Result = Merged(DefTitles, Source, Escaped, Found);
    } else {
        TSectionReader Defaults(DefTitles);
        TSectionReader Texts(Source);
        for (const QString &Name : Sections) {
            Result << u'[' + Name + u']';
            Result << Merged(Defaults.ReadFirst(Name), Texts.ReadFirst(Name), Escaped, Found);
            Result << QString();
        }
    }
    // Built apart first: Titles may be DefTitles itself.
    Titles = std::move(Result);
    return Found;
}

} // namespace

int LoadTitlesFromStrings(const QStringList &DefTitles, QStringList &Titles, QStringList Source) {
    return LoadTitles(DefTitles, Titles, std::move(Source), false);
}

int LoadTitlesFromFileLines(const QStringList &DefTitles, QStringList &Titles, QStringList Lines) {
    return LoadTitles(DefTitles, Titles, std::move(Lines), true);
}

} // namespace zv
