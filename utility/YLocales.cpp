/*
 * Answers questions about LCID locale identifiers from a table of rows sorted by identifier,
 * converts text between Unicode and the table's ANSI code pages, and builds ICU sort keys.
 * LocaleInfo is the hub: it finds a row by exact identifier or, for a primary language identifier,
 * the first row of that language. It derives names and ISO codes from the row's tag through
 * QLocale. Locale lists come from an enumerator the application may replace, or from the table,
 * and are cached per list option until SetLocaleEnumerator clears them. The lookups by
 * abbreviation, name or code search these lists in order. Conversions fall back to UTF-8 when a
 * code page cannot be handled.
 */
#include "YLocales.h"

#include "YStrings.h"
#include "platform/strutils.h"
#include "platform/textfile.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>

namespace zv {

namespace {

// Rows and their QLocale answers

const TLocaleRow *ExactRow(LCID Locale) {
    // lower_bound needs LocaleRows sorted by Locale in ascending order; an identifier missing from
    // the table gives nullptr.
    const std::span<const TLocaleRow> Rows = LocaleRows();
    const auto It =
        std::lower_bound(Rows.begin(), Rows.end(), Locale,
                         [](const TLocaleRow &Row, LCID Value) { return Row.Locale < Value; });
    return It != Rows.end() && It->Locale == Locale ? &*It : nullptr;
}

bool IsPrimary(LCID Locale) {
    return GetPrimaryLangID(Locale) == Locale;
}

// The row of the LCID; a primary LCID takes the first row of its language.
const TLocaleRow *FindRow(LCID Locale) {
    if (const TLocaleRow *Row = ExactRow(Locale))
        return Row;
    // Only a primary identifier falls back to a scan, so a sublanguage missing from the table
    // stays unknown; 0 is excluded explicitly so that it never takes a row.
    if (Locale == 0 || !IsPrimary(Locale))
        return nullptr;
    for (const TLocaleRow &Row : LocaleRows())
        if (GetPrimaryLangID(Row.Locale) == Locale)
            return &Row;
    return nullptr;
}

QString TagLanguage(const TLocaleRow &Row) {
    // For a tag such as "zh-Hans-CN" the language is "zh" and the region is "CN"; a tag with no
    // "-" gives the whole tag for both.
    return QString::fromLatin1(Row.Tag).section(u'-', 0, 0);
}

QString TagRegion(const TLocaleRow &Row) {
    return QString::fromLatin1(Row.Tag).section(u'-', -1);
}

QString ISOLanguage(const TLocaleRow &Row) {
    const QString Code = TagLanguage(Row);
    const QLocale::Language Language = QLocale::codeToLanguage(Code);
    // QLocale's own code is used when it knows the language; otherwise the tag's text is returned
    // unchanged.
    return Language == QLocale::AnyLanguage ? Code : QLocale::languageToCode(Language);
}

// A region QLocale does not know (a UN M.49 area) is given as the tag has it.
QString ISOCountry(const TLocaleRow &Row) {
    const QString Code = TagRegion(Row);
    const QLocale::Territory Territory = QLocale::codeToTerritory(Code);
    return Territory == QLocale::AnyTerritory ? Code : QLocale::territoryToCode(Territory);
}

QString EnglishLanguage(const TLocaleRow &Row) {
    const QLocale::Language Language = QLocale::codeToLanguage(TagLanguage(Row));
    // Empty when QLocale does not know the language; LocaleEngName then passes on that empty name.
    return Language == QLocale::AnyLanguage ? QString() : QLocale::languageToString(Language);
}

// The language part of a locale name: the text before "(", trimmed.
QString LanguagePart(const QString &Name) {
    // For example, "Portuguese (Brazil)" gives "Portuguese".
    return TrimCtl(Name.section(u'(', 0, 0));
}

// Lists

struct TListState {
    // Enumerator is empty until SetLocaleEnumerator sets it; Lists holds one cached list per
    // TLocaleListOpt value, indexed by the option and empty until first requested.
    TLocaleEnumerator Enumerator;
    std::array<std::optional<TLocaleList>, 3> Lists;
};

TListState &ListState() {
    static TListState State;
    return State;
}

QStringList TableLocales() {
    QStringList Ids;
    for (const TLocaleRow &Row : LocaleRows())
        Ids << QStringLiteral("%1").arg(Row.Locale, 8, 16, QLatin1Char('0')).toUpper();
    return Ids;
}

TLocaleList EnumerateLocales() {
    const TLocaleEnumerator &Enumerator = ListState().Enumerator;
    TLocaleList List;
    // An application enumerator replaces the table as the source; its strings must be hexadecimal
    // identifiers.
    for (const QString &Id : Enumerator ? Enumerator() : TableLocales()) {
        bool Ok = false;
        const LCID Locale = Id.toUInt(&Ok, 16);
        const QString Name = Ok ? LocaleInfo(Locale, liLanguage) : QString();
        // Identifiers that fail to parse, or that have no liLanguage name, are dropped, so every
        // entry has a table row.
        if (!Name.isEmpty())
            List.append({Name, Locale});
    }
    return List;
}

// The first locale of each language; it stands for the language when the language has more.
TLocaleList PrimaryList(const TLocaleList &Sub) {
    // A first pass counts the locales of each language so the second can tell a language with one
    // locale from one with several. For a language with several, the entry takes the primary
    // identifier and the language part of its first locale's name.
    QHash<LCID, int> Counts;
    for (const TLocaleItem &Item : Sub)
        ++Counts[GetPrimaryLangID(Item.Locale)];
    QSet<LCID> Seen;
    TLocaleList List;
    for (const TLocaleItem &Item : Sub) {
        const LCID Language = GetPrimaryLangID(Item.Locale);
        if (Seen.contains(Language))
            continue;
        Seen.insert(Language);
        if (Counts.value(Language) > 1)
            List.append({LanguagePart(Item.Name), Language});
        else
            List.append(Item);
    }
    return List;
}

// A language entry goes before the first locale of each language that has several, unless the
// list already holds an entry of the language's identifier.
TLocaleList BothList(const TLocaleList &Sub) {
    QHash<LCID, qsizetype> Last;
    QSet<LCID> Present;
    // Last holds the last index of each language and Present holds every identifier in the list.
    // Last greater than i means a later locale of the same language follows, so the language has
    // at least two.
    for (qsizetype i = 0; i < Sub.size(); ++i) {
        Last[GetPrimaryLangID(Sub[i].Locale)] = i;
        Present.insert(Sub[i].Locale);
    }
    TLocaleList List;
    for (qsizetype i = 0; i < Sub.size(); ++i) {
        const LCID Language = GetPrimaryLangID(Sub[i].Locale);
        if (!Present.contains(Language) && Last.value(Language) > i) {
            List.append({LanguagePart(Sub[i].Name), Language});
            // Marks the language as present so that its entry is added only once.
            Present.insert(Language);
        }
        List.append(Sub[i]);
    }
    return List;
}

const TLocaleList &CachedList(TLocaleListOpt Option) {
    std::optional<TLocaleList> &List = ListState().Lists[Option];
    if (!List) {
        const TLocaleList Sub = EnumerateLocales();
        // The unfiltered list serves lloSub and any other option; the other two lists are built
        // from it once and kept until SetLocaleEnumerator resets them.
        List = Option == lloPrimary ? PrimaryList(Sub) : Option == lloBoth ? BothList(Sub) : Sub;
    }
    return *List;
}

template <class P> LCID FindLocale(TLocaleListOpt Option, P Matches) {
    // The first match in list order wins and 0 means no match, so a change in list order changes
    // which locale is returned.
    for (const TLocaleItem &Item : CachedList(Option))
        if (Matches(Item.Locale))
            return Item.Locale;
    return 0;
}

bool SameText(const QString &A, const QString &B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Code pages

bool IsUtf8(std::uint32_t CodePage) {
    // Code page 0 and the system code page are both treated as UTF-8.
    return CodePage == 0 || CodePage == SystemCodePage;
}

// The ANSI code pages of the table other than 1252, by their ICU converter names.
const char *IcuConverter(std::uint32_t CodePage) {
    static const QHash<std::uint32_t, const char *> Names = {
        {874, "windows-874"},   {932, "windows-932"},   {936, "windows-936"},
        {949, "windows-949"},   {950, "windows-950"},   {1250, "windows-1250"},
        {1251, "windows-1251"}, {1253, "windows-1253"}, {1254, "windows-1254"},
        {1255, "windows-1255"}, {1256, "windows-1256"}, {1257, "windows-1257"},
        {1258, "windows-1258"}};
    // A code page missing here has no ICU name; Decode then gives nullopt, and Encode uses "UTF-8"
    // only in the UTF-8 case.
    return Names.value(CodePage, nullptr);
}

// ICU's converter for 932 (IBM-943) exchanges the control codes 0x1A, 0x1C and 0x7F, which
// Windows maps to U+001A, U+001C and U+007F. None of them is a trail byte, so the bytes are
// exchanged back one by one: ToIcu before decoding, back after encoding.
QByteArray ExchangeControls932(QByteArray Bytes, bool ToIcu) {
    for (char &B : Bytes) {
        if (B == '\x1A')
            B = ToIcu ? '\x7F' : '\x1C';
        else if (B == '\x1C')
            B = ToIcu ? '\x1A' : '\x7F';
        else if (B == '\x7F')
            B = ToIcu ? '\x1C' : '\x1A';
    }
    return Bytes;
}

std::optional<QString> Decode(const QByteArray &Text, std::uint32_t CodePage) {
    if (IsUtf8(CodePage))
        return QString::fromUtf8(Text);
    if (CodePage == 1252)
        return DecodeWindows1252(Text);
    if (const char *Name = IcuConverter(CodePage)) {
        // Stateless conversion keeps no partial sequence between calls, so each text decodes on
        // its own.
        QStringDecoder Decoder(Name, QStringConverter::Flag::Stateless);
        if (Decoder.isValid())
            return Decoder.decode(CodePage == 932 ? ExchangeControls932(Text, true) : Text);
    }
    // nullopt makes StrToWideByCodePage fall back to UTF-8.
    return std::nullopt;
}

// Code points one by one: a lone surrogate, and one that Encode cannot take (Encode then adds
// nothing), become "?".
template <class E> QByteArray EncodeCodePoints(QStringView Text, E Encode) {
    QByteArray Result;
    for (qsizetype i = 0; i < Text.size();) {
        // A high surrogate followed by a low one is taken as one code point of length 2; anything
        // else is one unit.
        const qsizetype Length =
            Text[i].isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const bool LoneSurrogate = Length == 1 && Text[i].isSurrogate();
        if (LoneSurrogate || !Encode(Text.mid(i, Length), Result))
            Result += '?';
        i += Length;
    }
    return Result;
}

QByteArray EncodeWindows1252(QStringView Text) {
    // Built once from the 32 bytes 0x80 to 0x9F decoded, so a character's index in High is its
    // byte minus 0x80.
    static const QString High = [] {
        QByteArray Bytes;
        for (int B = 0x80; B < 0xA0; ++B)
            Bytes += static_cast<char>(B);
        return DecodeWindows1252(Bytes);
    }();
    return EncodeCodePoints(Text, [](QStringView Point, QByteArray &Out) {
        const char16_t C = Point[0].unicode();
        // High is searched first. Code points below 0x80, and from 0xA0 to 0xFF, then map to the
        // byte of the same value; anything else is refused and becomes "?".
        const qsizetype InHigh = Point.size() == 1 ? High.indexOf(QChar(C)) : -1;
        if (InHigh >= 0)
            Out += static_cast<char>(0x80 + InHigh);
        else if (Point.size() == 1 && (C < 0x80 || (C >= 0xA0 && C <= 0xFF)))
            Out += static_cast<char>(C);
        else
            return false;
        return true;
    });
}

// The converter's own substitute (0x1A, or a double-byte one) is not used: when some character
// has no mapping, the text is encoded again one code point at a time and such ones become "?".
QByteArray EncodeWith(const char *Converter, QStringView Text) {
    QStringEncoder Encoder(Converter, QStringConverter::Flag::Stateless);
    QByteArray Result = Encoder.encode(Text);
    // Without an error the whole-text result stands; the slow path runs only when some character
    // has no mapping.
    if (!Encoder.hasError())
        return Result;
    return EncodeCodePoints(Text, [Converter](QStringView Point, QByteArray &Out) {
        // A fresh encoder is used for each code point, so the error of one does not carry over to
        // the next.
        QStringEncoder One(Converter, QStringConverter::Flag::Stateless);
        const QByteArray Bytes = One.encode(Point);
        if (One.hasError())
            return false;
        Out += Bytes;
        return true;
    });
}

std::optional<QByteArray> Encode(const QString &Text, std::uint32_t CodePage) {
    if (CodePage == 1252)
        return EncodeWindows1252(Text);
    const char *Name = IsUtf8(CodePage) ? "UTF-8" : IcuConverter(CodePage);
    // An unusable converter gives nullopt, and WideToStrByCodePage then writes UTF-8 bytes.
    if (!Name || !QStringEncoder(Name).isValid())
        return std::nullopt;
    const QByteArray Bytes = EncodeWith(Name, Text);
    return CodePage == 932 ? ExchangeControls932(Bytes, false) : Bytes;
}

// Font character sets and their code pages.
struct TCharSetRow {
    std::uint32_t CharSet;
    std::uint32_t CodePage;
};

// Each lookup scans these rows in order and takes the first match in the requested direction.
constexpr TCharSetRow CharSets[] = {{0, 1252},   {2, 42},     {128, 932},  {129, 949},
                                    {130, 1361}, {134, 936},  {136, 950},  {161, 1253},
                                    {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
                                    {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}};

constexpr std::uint32_t DefaultCharSet = 1;

} // namespace

TLocaleEnumerator SetLocaleEnumerator(TLocaleEnumerator Enumerator) {
    TListState &State = ListState();
    // Every cached list is dropped so the next request enumerates through the new enumerator; the
    // previous enumerator is returned so a caller can restore it.
    for (std::optional<TLocaleList> &List : State.Lists)
        List.reset();
    return std::exchange(State.Enumerator, std::move(Enumerator));
}

QString LocaleInfo(LCID Locale, std::uint32_t InfoType) {
    // An unknown locale and an unknown info type both give an empty string.
    const TLocaleRow *Row = FindRow(Locale);
    if (!Row)
        return QString();
    switch (InfoType) {
    case liLanguage:
        return QString::fromUtf8(Row->EnglishName);
    case liAbbrevLanguage:
        return QString::fromLatin1(Row->Abbreviation);
    case liISOLanguage:
        return ISOLanguage(*Row);
    case liISOCountry:
        return ISOCountry(*Row);
    case liEnglishLanguage:
        return EnglishLanguage(*Row);
    case liDefaultAnsiCodePage:
        return QString::number(Row->AnsiCodePage);
    default:
        return QString();
    }
}

// A locale the system does not know has no name, rather than " ()".
QString LocaleEngName(LCID Locale) {
    // A row marked Named gives its stored name directly. Other sublanguages get the English
    // language name up to " (", followed by the abbreviation in parentheses. A primary identifier
    // gets the English language name alone.
    if (const TLocaleRow *Row = ExactRow(Locale); Row && Row->Named)
        return QString::fromUtf8(Row->EnglishName);
    const QString Language = LocaleInfo(Locale, liEnglishLanguage);
    if (Language.isEmpty() || IsPrimary(Locale))
        return Language;
    return Language.section(QStringLiteral(" ("), 0, 0) + QStringLiteral(" (") +
           LocaleInfo(Locale, liAbbrevLanguage) + u')';
}

void GetLocaleList(TLocaleList &List, TLocaleListOpt Option) {
    List = CachedList(Option);
}

QString AbbrByLocale(LCID Locale) {
    const QString Abbr = LocaleInfo(Locale, liAbbrevLanguage);
    // A primary identifier keeps only the first two letters of its abbreviation.
    return IsPrimary(Locale) ? Abbr.left(2) : Abbr;
}

LCID LocaleByAbbrEx(const QString &Abbr, TLocaleListOpt Option) {
    // Under lloPrimary both sides are cut to two letters, so only the language part is compared;
    // the other options compare whole abbreviations.
    const bool TwoLetters = Option == lloPrimary;
    const QString Wanted = TwoLetters ? Abbr.left(2) : Abbr;
    return FindLocale(Option, [&](LCID Locale) {
        const QString Own = AbbrByLocale(Locale);
        return SameTextAscii(TwoLetters ? Own.left(2) : Own, Wanted);
    });
}

LCID LocaleByAbbr(const QString &Abbr) {
    // lloBoth searches the sublanguages and the added language entries alike.
    return LocaleByAbbrEx(Abbr, lloBoth);
}

LCID LocaleByEnglishName(const QString &Name) {
    // Matches a prefix of the English language name, lower-cased on both sides, in lloSub order;
    // an empty Name matches the first locale of the list.
    const QString Wanted = Name.toLower();
    return FindLocale(lloSub, [&](LCID Locale) {
        return LocaleInfo(Locale, liEnglishLanguage).toLower().startsWith(Wanted);
    });
}

QString GetLocaleSLanguage(LCID Locale) {
    const QString Name = LocaleInfo(Locale, liLanguage);
    return IsPrimary(Locale) ? LanguagePart(Name) : Name;
}

QString ISOCodesByLocale(LCID Locale) {
    // The country code, a space and the language code, as in "AT de"; LocaleByISOCodes compares
    // whole strings of this form.
    return CountryISOCodeByLocale(Locale) + u' ' + ISO6391CodeByLocale(Locale);
}

QString ISOCodesByLocaleTMX(LCID Locale) {
    const QString Language = ISO6391CodeByLocale(Locale);
    // A primary identifier gives the language code alone ("de"); a sublanguage gives language,
    // hyphen and country ("de-AT").
    return IsPrimary(Locale) ? Language : Language + u'-' + CountryISOCodeByLocale(Locale);
}

// SameText compares case-insensitively over lloBoth, so "at DE" finds the same locale as "AT de".
LCID LocaleByISOCodes(const QString &Text) {
    return FindLocale(lloBoth,
                      [&](LCID Locale) { return SameText(ISOCodesByLocale(Locale), Text); });
}

LCID LocaleByISOCodesTMX(const QString &Text) {
    return FindLocale(lloBoth,
                      [&](LCID Locale) { return SameText(ISOCodesByLocaleTMX(Locale), Text); });
}

QString CountryISOCodeByLocale(LCID Locale) {
    return LocaleInfo(Locale, liISOCountry);
}

QString ISO6391CodeByLocale(LCID Locale) {
    return LocaleInfo(Locale, liISOLanguage);
}

LCID LocaleByCountryISOCode(const QString &Text) {
    // Searches only lloPrimary, where a language with several locales appears under its primary
    // identifier, and returns the first entry whose country code matches.
    return FindLocale(lloPrimary,
                      [&](LCID Locale) { return SameText(CountryISOCodeByLocale(Locale), Text); });
}

LCID LocaleByISO6391Code(const QString &Text) {
    return FindLocale(lloPrimary,
                      [&](LCID Locale) { return SameText(ISO6391CodeByLocale(Locale), Text); });
}

std::uint32_t GetCodePageByLocale(LCID Locale) {
    const QString Text = LocaleInfo(Locale, liDefaultAnsiCodePage);
    // An unknown locale falls back to the system code page; a value that is not a number gives 0,
    // which IsUtf8 treats as UTF-8.
    return Text.isEmpty() ? SystemCodePage : Text.toUInt();
}

std::uint32_t GetCharSetByCodePage(std::uint32_t CodePage) {
    for (const TCharSetRow &Row : CharSets)
        if (Row.CodePage == CodePage)
            return Row.CharSet;
    // A code page with no row gives DefaultCharSet, while GetCodePageByCharSet falls back to the
    // system code page instead.
    return DefaultCharSet;
}

std::uint32_t GetCodePageByCharSet(std::uint32_t CharSet) {
    for (const TCharSetRow &Row : CharSets)
        if (Row.CharSet == CharSet)
            return Row.CodePage;
    return SystemCodePage;
}

std::uint32_t GetCharSetByLocale(LCID Locale) {
    return GetCharSetByCodePage(GetCodePageByLocale(Locale));
}

QString StrToWideByCodePage(const QByteArray &Text, std::uint32_t CodePage) {
    if (Text.isEmpty())
        return QString();
    // Empty input returns empty at once; a code page that cannot be decoded reads the bytes as
    // UTF-8.
    return Decode(Text, CodePage).value_or(QString::fromUtf8(Text));
}

QByteArray WideToStrByCodePage(const QString &Text, std::uint32_t CodePage) {
    if (Text.isEmpty())
        return QByteArray();
    // Likewise, a code page that cannot be encoded writes UTF-8; characters that the code page
    // lacks become "?".
    return Encode(Text, CodePage).value_or(Text.toUtf8());
}

QString ConvertWideStrByCodePage(const QString &Text, std::uint32_t FromCodePage,
                                 std::uint32_t ToCodePage) {
    // Encodes under the source code page and decodes the bytes under the target, so the result
    // shows how the source's bytes read in the target.
    return StrToWideByCodePage(WideToStrByCodePage(Text, FromCodePage), ToCodePage);
}

QString StrToWideByLocale(const QByteArray &Text, LCID Locale) {
    return StrToWideByCodePage(Text, GetCodePageByLocale(Locale));
}

QByteArray WideToStrByLocale(const QString &Text, LCID Locale) {
    return WideToStrByCodePage(Text, GetCodePageByLocale(Locale));
}

QString ConvertWideStrByLocale(const QString &Text, LCID FromLocale, LCID ToLocale) {
    return ConvertWideStrByCodePage(Text, GetCodePageByLocale(FromLocale),
                                    GetCodePageByLocale(ToLocale));
}

QByteArray AdjustLineBreaksUtf8(const QByteArray &Text) {
    // The bytes make a round trip through a QString so that AdjustLineBreaks works on characters.
    return WideToStrByCodePage(AdjustLineBreaks(StrToWideByCodePage(Text, SystemCodePage)),
                               SystemCodePage);
}

namespace {

// The collator of the locale's row, nullptr when ICU has none. Opening one costs far more than
// a key, so each thread keeps those it opened.
UCollator *CollatorOf(LCID Locale, const TLocaleRow &Row) {
    using TCollator = std::unique_ptr<UCollator, decltype(&ucol_close)>;
    thread_local std::map<LCID, TCollator> Opened;
    // A failed open is stored too, as nullptr, so it is not retried on this thread.
    if (const auto Found = Opened.find(Locale); Found != Opened.end())
        return Found->second.get();
    // ICU names a locale with "_"; Spanish has a traditional sort of its own.
    QByteArray Name = QByteArray(Row.Tag).replace('-', '_');
    if (Locale == 1034)
        Name += "@collation=traditional";
    UErrorCode Status = U_ZERO_ERROR;
    TCollator Collator(ucol_open(Name.constData(), &Status), &ucol_close);
    if (U_FAILURE(Status))
        Collator.reset();
    else // The secondary strength weighs letters and accents, not letter case.
        ucol_setStrength(Collator.get(), UCOL_SECONDARY);
    return Opened.emplace(Locale, std::move(Collator)).first->second.get();
}

} // namespace

int GetSortKey(const QByteArray &Text, LCID Locale, QByteArray &Key) {
    // Key is cleared first, so every early return leaves it empty along with a result of 0.
    Key.clear();
    const QString Wide = StrToWideByLocale(Text, Locale);
    const TLocaleRow *Row = FindRow(Locale);
    if (Wide.isEmpty() || !Row)
        return 0;
    UCollator *Collator = CollatorOf(Locale, *Row);
    if (!Collator)
        return 0;
    const auto *Chars = reinterpret_cast<const UChar *>(Wide.utf16());
    const auto Length = static_cast<int32_t>(Wide.size());
    // The first call, with no buffer, only measures the key; the second fills a key of that size.
    const int32_t Size = ucol_getSortKey(Collator, Chars, Length, nullptr, 0);
    Key.resize(Size);
    ucol_getSortKey(Collator, Chars, Length, reinterpret_cast<std::uint8_t *>(Key.data()), Size);
    Key.chop(1); // ICU's terminating zero
    // The result excludes the terminator, so it equals the size of Key.
    return static_cast<int>(Key.size());
}

// The upper half of a double-byte code page decodes as lead bytes, none of them right-to-left.
bool IsMiddleEast(LCID Locale) {
    QByteArray High;
    // Decodes the bytes 0x80 to 0xFF under the locale's code page; any right-to-left character in
    // the result makes the locale count as Middle Eastern.
    for (int B = 0x80; B <= 0xFF; ++B)
        High += static_cast<char>(B);
    const QString Chars = StrToWideByLocale(High, Locale);
    return std::any_of(Chars.begin(), Chars.end(), [](QChar C) {
        return C.direction() == QChar::DirR || C.direction() == QChar::DirAL;
    });
}

std::uint32_t GetKLByLocale(std::uint32_t LangId) {
    // The language identifier is returned unchanged as the keyboard layout.
    return LangId;
}

int Win9x_LoadStringW(const void *Module, std::uint32_t Id, char16_t *Buffer, int Size) {
    Q_UNUSED(Module);
    Q_UNUSED(Id);
    // Module and Id are ignored; when there is room, the buffer gets an empty string, and the
    // length returned is 0.
    if (Buffer && Size > 0)
        Buffer[0] = 0;
    return 0;
}

} // namespace zv
