#pragma once

// Titles texts without widgets: the merge over a default table and the indexes it reads with.
#include "platform/zvexport.h"

#include "utility/YStrings.h"

#include <QString>
#include <QStringList>

#include <unordered_map>

namespace zv {

// Replaces Titles by the default table with the texts of Source merged in: the legacy headers
// "[PanelTitles]" and "[RFETitles]" are read as "[Query Panel]" and "[Result Fields Editor]";
// per default section (or over the whole text when the defaults have none) every default
// line takes the source's text for its name when that text is not empty. Titles then holds
// exactly the default names, in default order and sections, each section followed by an
// empty line. Gives how many default titles Source names (with a text or without).
ZV_EXPORT int LoadTitlesFromStrings(const QStringList &DefTitles, QStringList &Titles,
                                    QStringList Source);

// As LoadTitlesFromStrings over the lines of a titles file or a stored query, the texts it takes
// read back from their escapes as TitlesFromFileLines reads them; the other lines are not read.
ZV_EXPORT int LoadTitlesFromFileLines(const QStringList &DefTitles, QStringList &Titles,
                                      QStringList Lines);

// The lines a titles file holds for Titles: a text with a code below 32 or a leading "\" is
// written escaped as stored queries write their texts, so that a line break stays in its title.
ZV_EXPORT QStringList TitlesFileLines(QStringList Titles);
// The lines of a titles file with their texts as written before escaping: an escaped text is
// read back, a text that is no valid escape (a file of older versions) is taken as it stands.
ZV_EXPORT QStringList TitlesFromFileLines(QStringList Lines);
// The titles a ".ttl" file holds, its texts read back from their escapes, for a panel's
// SetTitles; raises as LoadTextLines.
ZV_EXPORT QStringList LoadTitlesFile(const QString &FileName);

// The titles a component stream keeps: none when they say what the defaults say (blank lines
// aside), else all of them.
ZV_EXPORT QStringList StreamedTitles(const QStringList &Titles, const QStringList &DefTitles);

// The texts of "name=text" lines by name, ASCII case ignored, built in one pass; the first
// line of a name counts, lines without "=" give none. It refers to the lines, so it must not
// outlive them.
class ZV_EXPORT TTitleIndex {
public:
    explicit TTitleIndex(const QStringList &Lines);
    // Empty when no line gives the name.
    QStringView Text(QStringView Name) const;
    bool Contains(QStringView Name) const { return FTexts.contains(Name); }

private:
    std::unordered_map<QStringView, QStringView, TAsciiCaseHash, TAsciiCaseEqual> FTexts;
};

} // namespace zv
