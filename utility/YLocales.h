#pragma once

// Locales by Windows locale identifier (LCID) and 8-bit text in their code pages.
//
// Linux has no LCIDs: one static table (LocaleRows) holds the locales this system supports,
// each with its BCP-47 tag, English name, three-letter abbreviation and default ANSI code page.
// QLocale answers the ISO codes and the English language name of a row's tag. Names are the
// English ones, as an English Windows gives them. An LCID that equals its primary language
// identifier (a language without a country) stands for the first row of its language.
//
// The system's own 8-bit code page is UTF-8 (SystemCodePage).

#include "platform/sysutils.h"
#include "platform/zvexport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <span>

class QTreeWidget;

namespace zv {

using LCID = std::uint32_t;

class ZV_EXPORT ELocalesError : public Exception {
public:
    using Exception::Exception;
};

// What LocaleInfo answers.
enum TLocaleInfoType : std::uint32_t {
    liLanguage = 2,              // the locale's name ("German (Swiss)")
    liAbbrevLanguage = 3,        // "DES"
    liISOLanguage = 89,          // ISO 639 ("de")
    liISOCountry = 90,           // ISO 3166 ("CH")
    liEnglishLanguage = 4097,    // "German"
    liDefaultAnsiCodePage = 4100 // "1252"
};

// One supported locale. Named: the row is one of the fixed English names of LocaleEngName.
struct TLocaleRow {
    LCID Locale;
    const char *Tag;
    const char *EnglishName;
    const char *Abbreviation;
    std::uint16_t AnsiCodePage;
    bool Named;
};

// The supported locales, in ascending LCID.
ZV_EXPORT std::span<const TLocaleRow> LocaleRows();

// Locale lists: one entry per language, every locale, or every locale with a language entry
// before the locales of each language that has several.
enum TLocaleListOpt : std::uint8_t { lloPrimary, lloSub, lloBoth };

struct TLocaleItem {
    QString Name;
    LCID Locale = 0;

    friend bool operator==(const TLocaleItem &, const TLocaleItem &) = default;
};
using TLocaleList = QList<TLocaleItem>;

// The locales the system supports, as hexadecimal identifiers ("00000409"), in its order.
using TLocaleEnumerator = std::function<QStringList()>;
// Installs the enumeration the lists are built from (an empty one restores the table's) and
// drops the lists built so far; returns the one installed before.
ZV_EXPORT TLocaleEnumerator SetLocaleEnumerator(TLocaleEnumerator Enumerator);

// Empty text for an unknown LCID or information type.
ZV_EXPORT QString LocaleInfo(LCID Locale, std::uint32_t InfoType);
ZV_EXPORT QString LocaleEngName(LCID Locale);
// Replaces List by the list of that kind, built on first use and kept.
ZV_EXPORT void GetLocaleList(TLocaleList &List, TLocaleListOpt Option);
// The locales grouped by language; an item's LCID is its Qt::UserRole data.
ZV_EXPORT void GetLocaleTree(QTreeWidget *TreeView);

ZV_EXPORT QString AbbrByLocale(LCID Locale);
ZV_EXPORT LCID LocaleByAbbrEx(const QString &Abbr, TLocaleListOpt Option);
ZV_EXPORT LCID LocaleByAbbr(const QString &Abbr);
ZV_EXPORT LCID LocaleByEnglishName(const QString &Name);
ZV_EXPORT QString GetLocaleSLanguage(LCID Locale);
// "US en" and "en-US" ("en" for a primary LCID).
ZV_EXPORT QString ISOCodesByLocale(LCID Locale);
ZV_EXPORT QString ISOCodesByLocaleTMX(LCID Locale);
ZV_EXPORT LCID LocaleByISOCodes(const QString &Text);
ZV_EXPORT LCID LocaleByISOCodesTMX(const QString &Text);
ZV_EXPORT QString CountryISOCodeByLocale(LCID Locale);
ZV_EXPORT QString ISO6391CodeByLocale(LCID Locale);
ZV_EXPORT LCID LocaleByCountryISOCode(const QString &Text);
ZV_EXPORT LCID LocaleByISO6391Code(const QString &Text);
inline LCID GetPrimaryLangID(LCID Locale) {
    return Locale & 1023;
}

// Code pages and font character sets

inline constexpr std::uint32_t SystemCodePage = 65001;

ZV_EXPORT std::uint32_t GetCodePageByLocale(LCID Locale);
ZV_EXPORT std::uint32_t GetCharSetByCodePage(std::uint32_t CodePage);
ZV_EXPORT std::uint32_t GetCodePageByCharSet(std::uint32_t CharSet);
ZV_EXPORT std::uint32_t GetCharSetByLocale(LCID Locale);

// Conversions between 8-bit text in a code page and 16-bit text. 0 and 65001 are UTF-8; 1252
// maps all 256 bytes (the five unassigned ones to U+0081 and the like); the other ANSI code
// pages of the table convert through ICU. A character the code page cannot hold becomes "?".
// Empty text or a code page that cannot be converted falls back to the plain UTF-8 conversion.
ZV_EXPORT QString StrToWideByCodePage(const QByteArray &Text, std::uint32_t CodePage);
ZV_EXPORT QByteArray WideToStrByCodePage(const QString &Text, std::uint32_t CodePage);
ZV_EXPORT QString ConvertWideStrByCodePage(const QString &Text, std::uint32_t FromCodePage,
                                           std::uint32_t ToCodePage);
ZV_EXPORT QString StrToWideByLocale(const QByteArray &Text, LCID Locale);
ZV_EXPORT QByteArray WideToStrByLocale(const QString &Text, LCID Locale);
ZV_EXPORT QString ConvertWideStrByLocale(const QString &Text, LCID FromLocale, LCID ToLocale);
// Line breaks made CR LF in UTF-8 text.
ZV_EXPORT QByteArray AdjustLineBreaksUtf8(const QByteArray &Text);

// The locale's case-insensitive collation key of the text in the locale's code page: keys
// compared byte by byte order texts as the locale's language sorts them (as QCollator does with
// Qt::CaseInsensitive), letter case aside; equal keys for texts that differ in case only.
// Returns the key's length; 0 and an empty key for empty text or a locale the table lacks.
ZV_EXPORT int GetSortKey(const QByteArray &Text, LCID Locale, QByteArray &Key);
// Whether the locale's code page holds right-to-left characters.
ZV_EXPORT bool IsMiddleEast(LCID Locale);
// No keyboard layouts here: LangId itself.
ZV_EXPORT std::uint32_t GetKLByLocale(std::uint32_t LangId);
// No string resources here: 0, and an empty Buffer when it has room.
ZV_EXPORT int Win9x_LoadStringW(const void *Module, std::uint32_t Id, char16_t *Buffer, int Size);

} // namespace zv
