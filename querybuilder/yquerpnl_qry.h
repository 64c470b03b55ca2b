#pragma once

// The ".qry" stored query form: the panel's SaveToStrings and LoadFromStrings (declared with the
// panel core) and the listing of a folder's stored queries.
#include "querybuilder/yquerpnl_sql.h"

#include "platform/zvexport.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zv {

class TQueryPanelCore;

// Replaces the panel's query by what Fill builds into the cleared panel, inactive and in the
// loading state. Should Fill raise, the query the panel held comes back (rows, parameters,
// texts, titles, Modified) and the error passes on; activity and state come back in any case.
void ReplaceQuery(TQueryPanelCore &Panel, const std::function<void()> &Fill);

// The version of stored forms from which texts that would break the line structure are escaped:
// a text that holds a code below 32 or starts with "\" (a body line also when blank or starting
// with "[" after blanks) is written as "\" + the text with "\" doubled and those codes as \r,
// \n, \t or \xHH. UnescapeStoredText raises EConvertError for a malformed escape.
inline constexpr double EscapedFormVersion = 3.7;
// Whether a form of that version escapes its texts (versions compare with a tolerance).
inline bool IsEscapedForm(double Version) {
    return Version >= EscapedFormVersion - 1e-9;
}
ZV_EXPORT QString EscapeStoredText(const QString &Text, bool BodyLine = false);
ZV_EXPORT QString UnescapeStoredText(const QString &Text);
// The query name and description a stored form's lines hold, read as loading reads them (texts
// of escaped versions unescaped; a malformed escape raises EConvertError).
ZV_EXPORT void ReadStoredHeader(const QStringList &Lines, QString &QueryName,
                                QStringList &Description);

// The lines of a stored query file up to the end of its sections "Main" and "Description" (or
// to its first row section), read from a bounded head of the file so that listing a folder does
// not read whole queries: of a header the head cuts, the sections before the cut are given.
// Raises as ReadTextLines.
ZV_EXPORT QStringList ReadStoredHeaderLines(const QString &Path);
// The lines of a stored query file. A file with text but no section (another kind of file, a
// copy filled with zero bytes) raises EYQueryPanelError naming the file rather than opening as an
// empty query; an empty file gives no lines.
ZV_EXPORT QStringList LoadStoredQueryFile(const QString &FileName);
// The name a stored query file is listed under when it holds none: its file name without its
// last suffix ("a.b.qry" gives "a.b").
ZV_EXPORT QString StoredQueryFileTitle(const QString &FileName);
// Writes a query name and description into a stored form's lines, keeping the rest as it is:
// the "QueryName" of its section "Main" and the body of its section "Description" are replaced
// (added when missing), written as the form's version reads them.
ZV_EXPORT void WriteStoredHeader(QStringList &Lines, const QString &QueryName,
                                 const QStringList &Description);

// The options number of stored forms: 2 soSelectDistinct, 8 soQuoteAliases, 16 soBracketJoins,
// 32 soBracketConditions, 64 soSortByNames; soASCIIRFields and soFilter are not stored.
ZV_EXPORT int SQLOptionsToInt(TSQLOptions Options);
ZV_EXPORT TSQLOptions IntToSQLOptions(int Value);

// The legacy "Options" set of older form streams (names such as poFlatButtons): its appearance
// and SQL options are added to the panel's, and poOracleJoins, else poNewJoinsStyle, else
// neither sets the syntax. Names that are no such option are ignored.
ZV_EXPORT void ApplyLegacyOptions(TQueryPanelCore &Panel, const QStringList &Names);

// Appends the query name and the file name (without folder and ".qry") of every regular
// ".qry" file of Dir (the extension in any case), by file name ignoring case. A file without a
// query name is named by its file name without its last suffix. Files that cannot be read raise.
ZV_EXPORT void ReadQueries(const QString &Dir, QStringList &Names, QStringList &FileNames);

} // namespace zv
