// Locales by LCID: the table, information, names, lists, the tree, lookups; code pages.
#include "testutil.h"
#include "utility/YLocales.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>
#include <QSet>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace zv;

namespace {

QByteArray Bytes(const char *Text) {
    // Stops at the first zero byte, which lets tests write raw bytes without a code page getting
    // involved.
    return QByteArray(Text);
}

// Installs an enumeration for the lifetime of the guard and counts its calls.
class TEnumeratorGuard {
public:
    explicit TEnumeratorGuard(QStringList Ids) {
        // The lambda captures this, so calls must not outlive the guard. The destructor reinstalls
        // the enumerator that was in place.
        FSaved = SetLocaleEnumerator([this, Ids] {
            ++Calls;
            return Ids;
        });
    }
    ~TEnumeratorGuard() { SetLocaleEnumerator(FSaved); }

    // Counts enumerations, so tests can check that a repeated list request reuses the earlier
    // result.
    int Calls = 0;

private:
    TLocaleEnumerator FSaved;
};

// Two languages with several locales, one with a single locale, and ids the builder skips.
const QStringList SampleIds = {"00000C0A", "00000409", "not hex", "00007FFF",
                               "00000419", "0000040A", "00000809"};

std::string Describe(const TLocaleList &List) {
    // "Name=LCID;" per item in list order, so expectations check order as well as content.
    std::string Text;
    for (const TLocaleItem &Item : List)
        Text += Item.Name.toStdString() + "=" + std::to_string(Item.Locale) + ";";
    return Text;
}

// "Name=LCID" per item, children in brackets.
QString DescribeTree(const QTreeWidgetItem &Item) {
    // The LCID is kept in the user role of column 0.
    QString Text = Item.text(0) + u'=' + QString::number(Item.data(0, Qt::UserRole).toUInt());
    if (Item.childCount() > 0) {
        QStringList Children;
        for (int i = 0; i < Item.childCount(); ++i)
            Children << DescribeTree(*Item.child(i));
        Text += u'[' + Children.join(u';') + u']';
    }
    return Text;
}

// Top-level items in tree order, each described with its children.
QStringList DescribeTree(const QTreeWidget &Tree) {
    QStringList Items;
    for (int i = 0; i < Tree.topLevelItemCount(); ++i)
        Items << DescribeTree(*Tree.topLevelItem(i));
    return Items;
}

} // namespace

// Strictly ascending LCIDs also rule out duplicate rows. Every abbreviation must be three
// characters long, and exactly 135 rows must be named.
TEST(LocaleTable, HoldsTheNamedLocalesInAscendingOrder) {
    int Named = 0;
    LCID Previous = 0;
    for (const TLocaleRow &Row : LocaleRows()) {
        EXPECT_LT(Previous, Row.Locale);
        Previous = Row.Locale;
        Named += Row.Named ? 1 : 0;
        EXPECT_EQ(QString::fromLatin1(Row.Abbreviation).size(), 3) << Row.Tag;
    }
    EXPECT_EQ(Named, 135);
}

TEST(LocaleTable, EveryRowAgreesWithQLocale) {
    for (const TLocaleRow &Row : LocaleRows()) {
        // Tags are language-region, so the first part is the language code and the last part is
        // the region.
        const QStringList Parts = QString::fromLatin1(Row.Tag).split(u'-');
        const QLocale::Language Language = QLocale::codeToLanguage(Parts.first());
        ASSERT_NE(Language, QLocale::AnyLanguage) << Row.Tag;
        EXPECT_EQ(QLocale(QString::fromLatin1(Row.Tag)).language(), Language) << Row.Tag;
        EXPECT_EQ(LocaleInfo(Row.Locale, liISOLanguage), Parts.first()) << Row.Tag;
        EXPECT_EQ(LocaleInfo(Row.Locale, liEnglishLanguage), QLocale::languageToString(Language));
        // A region QLocale does not know must be a UN M.49 area ("029").
        const QString Region = Parts.last();
        const QLocale::Territory Territory = QLocale::codeToTerritory(Region);
        if (Territory == QLocale::AnyTerritory)
            EXPECT_TRUE(Region.size() == 3 && Region.toInt() > 0) << Row.Tag;
        else
            EXPECT_EQ(QLocale::territoryToCode(Territory), Region) << Row.Tag;
        EXPECT_EQ(LocaleInfo(Row.Locale, liISOCountry), Region) << Row.Tag;
    }
}

// Unknown ids 0x7FFF, 0 and 2048 and an unhandled type all give empty strings. A primary id
// answers with a sub-locale's data: 9 gives English (United States) and ENU, and 12 gives FR.
TEST(LocaleInfo, AnswersByInformationType) {
    const struct {
        LCID Locale;
        std::uint32_t Type;
        const char *Expected;
    } Cases[] = {
        {1033, liLanguage, "English (United States)"},
        {1033, liAbbrevLanguage, "ENU"},
        {1033, liISOLanguage, "en"},
        {1033, liISOCountry, "US"},
        {1033, liEnglishLanguage, "English"},
        {1033, liDefaultAnsiCodePage, "1252"},
        {1044, liEnglishLanguage, "Norwegian Bokmal"},
        {1111, liISOLanguage, "kok"},
        {1114, liISOCountry, "SY"},
        {9225, liISOCountry, "029"},
        {1081, liDefaultAnsiCodePage, "0"},
        {9, liLanguage, "English (United States)"},
        {9, liAbbrevLanguage, "ENU"},
        {12, liISOCountry, "FR"},
        {1033, 5, ""},
        {0x7FFF, liLanguage, ""},
        {0, liLanguage, ""},
        {2048, liLanguage, ""},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(LocaleInfo(Case.Locale, Case.Type), QString::fromUtf8(Case.Expected))
            << Case.Locale << "/" << Case.Type;
}

TEST(LocaleInfo, EnglishNames) {
    // Sort-order variants of one language get distinct names (1034 and 3082). A primary id gives
    // the bare language name, and a row outside the named ones gives the language and the
    // abbreviation.
    const struct {
        LCID Locale;
        const char *Expected;
    } Cases[] = {
        {1033, "English (United States)"},
        {1034, "Spanish (Traditional Sort)"},
        {3082, "Spanish (International Sort)"},
        {1044, "Norwegian (Bokmal)"},
        {1071, "Macedonian (FYROM)"},
        {2052, "Chinese (PRC)"},
        {14337, "Arabic (U.A.E.)"},
        {1049, "Russian"},
        {1031, "German (Standard)"},
        // A primary LCID: the English language name.
        {9, "English"},
        // A row outside the named ones: the language and the abbreviation.
        {1106, "Welsh (CYM)"},
        {1064, "Tajik (TAJ)"},
        // Unknown to the system.
        {0x7FFF, ""},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(LocaleEngName(Case.Locale), QString::fromUtf8(Case.Expected)) << Case.Locale;
}

TEST(LocaleLookups, ISOCodesAbbreviationsAndNames) {
    // ISOCodesByLocale gives the country, a blank, then the language; the TMX form gives
    // language-country. The lookups ignore case (EN-us, gb EN, eng, ch, SV), and "NORW" matches by
    // part of a name. No match gives 0. A country code can lead to a different locale from the one
    // it came from: 2055 gives CH, but CH gives 1047.
    EXPECT_EQ(ISOCodesByLocale(1033), "US en");
    EXPECT_EQ(ISOCodesByLocaleTMX(1033), "en-US");
    EXPECT_EQ(ISOCodesByLocaleTMX(9), "en");
    EXPECT_EQ(LocaleByISOCodesTMX("EN-us"), 1033u);
    EXPECT_EQ(LocaleByISOCodesTMX("en"), 9u);
    EXPECT_EQ(LocaleByISOCodes("gb EN"), 2057u);
    EXPECT_EQ(LocaleByISOCodes("xx yy"), 0u);
    EXPECT_EQ(GetPrimaryLangID(2057), 9u);
    EXPECT_EQ(CountryISOCodeByLocale(2055), "CH");
    EXPECT_EQ(ISO6391CodeByLocale(2055), "de");
    EXPECT_EQ(LocaleByCountryISOCode("ch"), 1047u);
    EXPECT_EQ(LocaleByISO6391Code("SV"), 29u);
    EXPECT_EQ(AbbrByLocale(2057), "ENG");
    EXPECT_EQ(AbbrByLocale(9), "EN");
    EXPECT_EQ(LocaleByAbbr("eng"), 2057u);
    EXPECT_EQ(LocaleByAbbr("EN"), 9u);
    EXPECT_EQ(LocaleByAbbrEx("DEX", lloPrimary), 7u);
    EXPECT_EQ(LocaleByAbbrEx("XYZ", lloSub), 0u);
    EXPECT_EQ(LocaleByEnglishName("NORW"), 1044u);
    EXPECT_EQ(LocaleByEnglishName("Klingon"), 0u);
    EXPECT_EQ(GetLocaleSLanguage(1033), "English (United States)");
    EXPECT_EQ(GetLocaleSLanguage(9), "English");
}

TEST(LocaleLists, BuiltFromTheEnumerationOncePerOption) {
    // "not hex" and 00007FFF produce no entry. Lists keep enumeration order: under lloSub, 3082
    // comes first because 00000C0A is enumerated first. Under lloPrimary, each language appears
    // once by its primary id, except Russian, the single locale, which keeps 1049. lloBoth puts
    // each language entry before its first sub-locale.
    TEnumeratorGuard Enumeration(SampleIds);
    const struct {
        TLocaleListOpt Option;
        std::string Expected;
    } Cases[] = {
        {lloSub, "Spanish (International Sort)=3082;English (United States)=1033;Russian=1049;"
                 "Spanish (Traditional Sort)=1034;English (United Kingdom)=2057;"},
        {lloPrimary, "Spanish=10;English=9;Russian=1049;"},
        {lloBoth, "Spanish=10;Spanish (International Sort)=3082;English=9;"
                  "English (United States)=1033;Russian=1049;Spanish (Traditional Sort)=1034;"
                  "English (United Kingdom)=2057;"},
    };
    int Expected = 0;
    for (const auto &Case : Cases) {
        // The stale {"old", 1} entry must be gone after the call.
        TLocaleList List{{"old", 1}};
        GetLocaleList(List, Case.Option);
        EXPECT_EQ(Describe(List), Case.Expected);
        GetLocaleList(List, Case.Option);
        // Two calls per option but one enumeration each, so Calls rises by exactly one per case.
        EXPECT_EQ(Enumeration.Calls, ++Expected);
    }
}

TEST(LocaleLists, LanguageEntryOnlyWhereTheLanguageIsNotListed) {
    // The primary LCID of Italian is enumerated itself; the last entry is a single locale.
    TEnumeratorGuard Enumeration({"00000010", "00000410", "00000810", "00000407"});
    TLocaleList List;
    // Because 00000010 is enumerated, no extra Italian entry is added. German, with one locale,
    // gets no language entry either.
    GetLocaleList(List, lloBoth);
    EXPECT_EQ(Describe(List), "Italian (Standard)=16;Italian (Standard)=1040;"
                              "Italian (Swiss)=2064;German (Standard)=1031;");
    GetLocaleList(List, lloPrimary);
    EXPECT_EQ(Describe(List), "Italian=16;German (Standard)=1031;");
}

TEST(LocaleLists, TheTableIsTheDefaultEnumeration) {
    // With no guard, the table is the enumeration: lloSub yields one item per row starting at
    // 1025, and lloBoth puts the Arabic language entry 1 first.
    TLocaleList List;
    GetLocaleList(List, lloSub);
    ASSERT_EQ(List.size(), qsizetype(LocaleRows().size()));
    EXPECT_EQ(List.first(), (TLocaleItem{"Arabic (Saudi Arabia)", 1025}));
    GetLocaleList(List, lloBoth);
    EXPECT_EQ(List.first(), (TLocaleItem{"Arabic", 1}));
}

TEST(LocaleTree, LanguagesWithOneLocaleFold) {
    TEnumeratorGuard Enumeration(SampleIds);
    QTreeWidget Tree;
    // The stale item must be replaced, not kept.
    Tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"stale"}));
    GetLocaleTree(&Tree);
    // Top-level nodes are sorted by name, unlike the list. Russian, with one locale, folds into a
    // leaf. Each other parent carries a sub-locale's LCID (1033, 3082) and lists its children by
    // name, so United Kingdom precedes United States.
    EXPECT_EQ(DescribeTree(Tree),
              (QStringList{"English=1033[English (United Kingdom)=2057;English (United "
                           "States)=1033]",
                           "Russian=1049",
                           "Spanish=3082[Spanish (International Sort)=3082;Spanish "
                           "(Traditional Sort)=1034]"}));
}

TEST(LocaleTree, WholeTableRendersOneNodePerLanguage) {
    QTreeWidget Tree;
    Tree.setHeaderHidden(true);
    GetLocaleTree(&Tree);
    QSet<LCID> Languages;
    for (const TLocaleRow &Row : LocaleRows())
        Languages.insert(GetPrimaryLangID(Row.Locale));
    // One top-level node per distinct primary language, in case-insensitive ascending order. The
    // grab is saved next to the test program, and the save must succeed.
    EXPECT_EQ(Tree.topLevelItemCount(), Languages.size());
    for (int i = 1; i < Tree.topLevelItemCount(); ++i)
        EXPECT_LT(Tree.topLevelItem(i - 1)->text(0).compare(Tree.topLevelItem(i)->text(0),
                                                            Qt::CaseInsensitive),
                  0);
    Tree.resize(320, 900);
    Tree.expandAll();
    EXPECT_TRUE(Tree.grab().save(QCoreApplication::applicationDirPath() + "/locale_tree.png"));
}

TEST(LocaleInfo, MiddleEastByRightToLeftCharacters) {
    const struct {
        LCID Locale;
        bool Expected;
    } Cases[] = {
        {1025, true},  {1037, true},  {1065, true},  {1056, true},  {1, true},
        {1033, false}, {1054, false}, {1114, false}, {1041, false}, {0x7FFF, false},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(IsMiddleEast(Case.Locale), Case.Expected) << Case.Locale;
}

TEST(CodePages, Windows1252MapsEveryByte) {
    // 0x80 is the euro sign, and 0x81, 0x8D and 0x9D map to the same code points. So every byte
    // from 1 to 255 must survive the round trip checked below.
    EXPECT_EQ(StrToWideByCodePage(Bytes("\x80"), 1252), QString(QChar(0x20AC)));
    EXPECT_EQ(StrToWideByCodePage(Bytes("\x81\x8D\x9D"), 1252),
              QString::fromUtf16(u"\x81\x8D\x9D"));
    EXPECT_EQ(WideToStrByCodePage(QString::fromUtf16(u"\x81\u20AC\xE9"), 1252),
              Bytes("\x81\x80\xE9"));
    QByteArray All;
    for (int B = 1; B < 256; ++B)
        All += static_cast<char>(B);
    EXPECT_EQ(WideToStrByCodePage(StrToWideByCodePage(All, 1252), 1252), All);
}

TEST(CodePages, EachCodePageOfTheTableConvertsBothWays) {
    const struct {
        std::uint32_t CodePage;
        const char *Sample;
        QByteArray Encoded;
    } Cases[] = {
        {874, "ไทย", Bytes("\xE4\xB7\xC2")},
        {932, "日本", Bytes("\x93\xFA\x96\x7B")},
        {936, "中文", Bytes("\xD6\xD0\xCE\xC4")},
        {949, "한국", Bytes("\xC7\xD1\xB1\xB9")},
        {950, "中文", Bytes("\xA4\xA4\xA4\xE5")},
        {1250, "Łódź", Bytes("\xA3\xF3\x64\x9F")},
        {1251, "Мир", Bytes("\xCC\xE8\xF0")},
        {1252, "Größe €",
         Bytes("Gr\xF6\xDF"
               "e \x80")},
        {1253, "Ωμέγα", Bytes("\xD9\xEC\xDD\xE3\xE1")},
        {1254, "ğış", Bytes("\xF0\xFD\xFE")},
        {1255, "שלום", Bytes("\xF9\xEC\xE5\xED")},
        {1256, "سلام", Bytes("\xD3\xE1\xC7\xE3")},
        {1257, "Ąžuolas", Bytes("\xC0\xFEuolas")},
        {1258, "Đươ", Bytes("\xD0\xFD\xF5")},
        {65001, "Größe",
         Bytes("Gr\xC3\xB6\xC3\x9F"
               "e")},
        {0, "Größe",
         Bytes("Gr\xC3\xB6\xC3\x9F"
               "e")},
    };
    // Each sample must encode to the listed bytes, decode back, and stay unchanged when converted
    // between the same code page. Code page 0 gives the same bytes as 65001.
    for (const auto &Case : Cases) {
        const QString Sample = QString::fromUtf8(Case.Sample);
        EXPECT_EQ(WideToStrByCodePage(Sample, Case.CodePage), Case.Encoded) << Case.CodePage;
        EXPECT_EQ(StrToWideByCodePage(Case.Encoded, Case.CodePage), Sample) << Case.CodePage;
        EXPECT_EQ(ConvertWideStrByCodePage(Sample, Case.CodePage, Case.CodePage), Sample);
    }
}

TEST(CodePages, EveryCodePageKeepsAscii) {
    QByteArray Ascii;
    for (int C = 0; C < 128; ++C)
        Ascii += static_cast<char>(C);
    const QString Text = QString::fromLatin1(Ascii);
    // Code page 0 and every code page of the table must leave all 128 ASCII bytes unchanged in
    // both directions.
    for (const std::uint32_t CodePage : {0u, 874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u,
                                         1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 65001u}) {
        EXPECT_EQ(WideToStrByCodePage(Text, CodePage), Ascii) << CodePage;
        EXPECT_EQ(StrToWideByCodePage(Ascii, CodePage), Text) << CodePage;
    }
}

TEST(CodePages, UnmappableCharactersBecomeQuestionMarks) {
    // A lone high surrogate is not valid UTF-16, so it must become '?' even under UTF-8.
    QString LoneSurrogate = "a";
    LoneSurrogate += QChar(0xD800);
    const struct {
        QString Text;
        std::uint32_t CodePage;
        QByteArray Expected;
    } Cases[] = {
        // No best fit: neither "a" for a-macron nor a quote for the full-width quote.
        {QString::fromUtf8("a\u0101\uFF02b"), 1252, Bytes("a??b")},
        {QString::fromUtf8("x\U0001F600y"), 1252, Bytes("x?y")},
        {QString::fromUtf8("\u0101\uFF02"), 1251, Bytes("??")},
        {QString::fromUtf8("日é"), 932, Bytes("\x93\xFA?")},
        {QString::fromUtf8("ا€"), 1256, Bytes("\xC7\x80")},
        {LoneSurrogate, 65001, Bytes("a?")},
        {LoneSurrogate, 1252, Bytes("a?")},
    };
    // Each unmappable character becomes a single '?', even the emoji, which takes two UTF-16
    // units.
    for (const auto &Case : Cases)
        EXPECT_EQ(WideToStrByCodePage(Case.Text, Case.CodePage), Case.Expected)
            << Case.Text.toStdString() << " in " << Case.CodePage;
}

TEST(CodePages, EmptyTextAndUnknownCodePagesFallBackToUtf8) {
    // Empty input gives empty output. Code pages 1, 437, 1361 and 54936 are not handled and behave
    // as 0, that is, as UTF-8.
    EXPECT_EQ(StrToWideByCodePage(QByteArray(), 1252), QString());
    EXPECT_EQ(WideToStrByCodePage(QString(), 1252), QByteArray());
    EXPECT_EQ(StrToWideByCodePage(Bytes("\xC3\xA9"), 0), QString::fromUtf8("é"));
    for (const std::uint32_t CodePage : {1u, 437u, 1361u, 54936u}) {
        EXPECT_EQ(StrToWideByCodePage(Bytes("\xC3\xA9"), CodePage), QString::fromUtf8("é"));
        EXPECT_EQ(WideToStrByCodePage(QString::fromUtf8("é"), CodePage), Bytes("\xC3\xA9"));
    }
}

TEST(CodePages, ByLocaleAndCharacterSets) {
    EXPECT_EQ(GetCodePageByLocale(1049), 1251u);
    EXPECT_EQ(GetCodePageByLocale(1081), 0u);
    // Unknown inputs fall back: locale 0x7FFF and char set 99 both give SystemCodePage.
    // ConvertWideStrByLocale encodes under the first locale's code page and decodes under the
    // second, which turns Мир into Ìèð.
    EXPECT_EQ(GetCodePageByLocale(0x7FFF), SystemCodePage);
    EXPECT_EQ(GetCharSetByCodePage(1251), 204u);
    EXPECT_EQ(GetCharSetByCodePage(SystemCodePage), 1u);
    EXPECT_EQ(GetCodePageByCharSet(128), 932u);
    EXPECT_EQ(GetCodePageByCharSet(99), SystemCodePage);
    EXPECT_EQ(GetCharSetByLocale(1041), 128u);
    EXPECT_EQ(StrToWideByLocale(Bytes("\xCC\xE8\xF0"), 1049), QString::fromUtf8("Мир"));
    EXPECT_EQ(WideToStrByLocale(QString::fromUtf8("Мир"), 1049), Bytes("\xCC\xE8\xF0"));
    EXPECT_EQ(ConvertWideStrByLocale(QString::fromUtf8("Мир"), 1049, 1033),
              QString::fromUtf8("Ìèð"));
    // A lone LF or lone CR becomes CRLF, and an existing CRLF is not doubled.
    EXPECT_EQ(AdjustLineBreaksUtf8(Bytes("a\nb\rc\r\nd")), Bytes("a\r\nb\r\nc\r\nd"));
}

// Keys compared as bytes sort as the language does, as QCollator sorts ignoring case.
TEST(LocaleServices, SortKeysFollowTheLanguage) {
    const auto Key = [](const char *Utf8, LCID Locale) {
        // The word is first encoded in the locale's code page because GetSortKey takes bytes. The
        // returned length must match the key's size.
        QByteArray Result;
        const int Length =
            GetSortKey(WideToStrByLocale(QString::fromUtf8(Utf8), Locale), Locale, Result);
        EXPECT_EQ(Length, Result.size()) << Utf8;
        return Result;
    };
    const struct {
        LCID Locale;
        const char *Tag;
    } Languages[] = {{1031, "de_DE"}, {1053, "sv_SE"}, {1033, "en_US"}};
    const QStringList Words = {"Zebra", "äpfel", "Apfel", "Bär", "baer", "Öl", "Ofen", "zoo"};
    for (const auto &Language : Languages) {
        // For each language, sorting by key bytes must give the same order as a case-insensitive
        // QCollator for that locale.
        QStringList ByKey = Words;
        std::sort(ByKey.begin(), ByKey.end(), [&](const QString &A, const QString &B) {
            return Key(A.toUtf8(), Language.Locale) < Key(B.toUtf8(), Language.Locale);
        });
        QCollator Collator{QLocale(QString::fromLatin1(Language.Tag))};
        Collator.setCaseSensitivity(Qt::CaseInsensitive);
        QStringList ByCollator = Words;
        std::sort(ByCollator.begin(), ByCollator.end(), Collator);
        EXPECT_EQ(ByKey, ByCollator) << Language.Tag;
    }
    EXPECT_LT(Key("Öl", 1031), Key("Zebra", 1031)); // German: Ö by O
    EXPECT_GT(Key("Öl", 1053), Key("Zebra", 1053)); // Swedish: Ö after Z
    EXPECT_EQ(Key("ABC", 1033), Key("abc", 1033));
    EXPECT_NE(Key("e", 1033), Key("é", 1033));
    EXPECT_LT(Key("chico", 3082), Key("cuento", 3082));
    EXPECT_GT(Key("chico", 1034), Key("cuento", 1034)); // traditional: ch after c
    QByteArray Stale("stale");
    // An empty source clears the output key and returns 0. An unknown locale id also returns 0.
    EXPECT_EQ(GetSortKey(QByteArray(), 1033, Stale), 0);
    EXPECT_TRUE(Stale.isEmpty());
    EXPECT_EQ(GetSortKey(QByteArrayLiteral("a"), 999999, Stale), 0);
}

TEST(LocaleServices, LayoutsAndStrings) {
    // For 1033, the keyboard layout equals the locale id.
    EXPECT_EQ(GetKLByLocale(1033), 1033u);
    char16_t Buffer[4] = {u'x', u'x', u'x', u'x'};
    // With a null module, string 5 gives 0 and a terminated empty string in the buffer. A null
    // buffer of size 0 is accepted.
    EXPECT_EQ(Win9x_LoadStringW(nullptr, 5, Buffer, 4), 0);
    EXPECT_EQ(Buffer[0], u'\0');
    EXPECT_EQ(Win9x_LoadStringW(nullptr, 5, nullptr, 0), 0);
}
