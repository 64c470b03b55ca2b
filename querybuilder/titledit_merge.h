#pragma once

// Titles texts without widgets: the merge over a default table and the indexes it reads with.
#include "platform/zvexport.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace zv {

// Replaces Titles by the default table with the texts of Source merged in: the legacy headers
// "[PanelTitles]" and "[RFETitles]" are read as "[Query Panel]" and "[Result Fields Editor]";
// per default section (or over the whole text when the defaults have none) every default
// line takes the source's text for its name when that text is not empty. Titles then holds
// exactly the default names, in default order and sections, each section followed by an
// empty line.
ZV_EXPORT void LoadTitlesFromStrings(const QStringList &DefTitles, QStringList &Titles,
                                     QStringList Source);

// The titles a component stream keeps: none when they say what the defaults say (blank lines
// aside), else all of them.
ZV_EXPORT QStringList StreamedTitles(const QStringList &Titles, const QStringList &DefTitles);

// The texts of "name=text" lines by name, ASCII case ignored, built in one pass; the first
// line of a name counts, lines without "=" give none.
class ZV_EXPORT TTitleIndex {
public:
    explicit TTitleIndex(const QStringList &Lines);
    // Empty when no line gives the name.
    QString Text(const QString &Name) const { return FTexts.value(Key(Name)); }

private:
    static QString Key(const QString &Name);
    QHash<QString, QString> FTexts;
};

} // namespace zv
