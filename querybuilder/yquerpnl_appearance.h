#pragma once

// The query panel's appearance and its built-in titles.
#include "platform/sysutils.h"
#include "platform/tcolor.h"
#include "platform/tset.h"
#include "platform/zvexport.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace zv {

class TFiler;

class TYQueryPanel;

// How the rows of a bracket combine.
enum TFilterLinkType : std::uint8_t { fltAll, fltAny, fltNone, fltNotAll };
using TFilterLinkTypes = TSet<TFilterLinkType, 4>;

// Where the "and" and "or" words of a bracket's rows appear.
enum TLogicalOperatorStyle : std::uint8_t { losHidden, losBeforeCond, losAfterCond };
// The older two-valued face of TLogicalOperatorStyle.
enum TQPStyle : std::uint8_t { psGroups, psAndOr };

// Behaviour switches of the panel; bit positions are kept in stored forms.
enum TQPAppearanceOption : std::uint8_t {
    aoFlatButtons,
    aoRoundButtons,
    aoNonEmptyBrackets,
    aoPopupField,
    aoPopupValue,
    aoShowGroupName,
    aoAllowKeyboard,
    aoSortListData,
    aoShowAddRow,
    aoShowCheckBoxes,
    aoAllowParams,
    aoDisableRFieldExpr,
    aoHideRowButtons,
    aoShowGroupRows,
    aoHideRootRow,
    aoFieldsMenuOnAdd
};
using TQPAppearanceOptions = TSet<TQPAppearanceOption, 16>;

// $875F: flat round buttons, non-empty brackets, popup fields and values, keyboard, add-row
// label, check boxes, parameters, fields menu on add.
ZV_EXPORT TQPAppearanceOptions DefaultAppearanceOptions();

// Colours, options and words of a query panel. Setters that change the look refresh the panel
// (through the hook the panel sets) when the value differs; BeginUpdate and EndUpdate hold the
// refresh back and do not nest: EndUpdate always refreshes once, so an inner pair refreshes
// early.
class ZV_EXPORT TQPAppearance : public TObject {
public:
    using TRefreshPanel = std::function<void()>;

    // A panel's own appearance refreshes it; one without a panel refreshes nothing.
    explicit TQPAppearance(TYQueryPanel *AQuerPnl = nullptr);

    // Copies the colours of the active row, control border, fields, operators, values and
    // logical words, the options and the logical-operator style through Dest's setters, inside
    // Dest's update bracket (closed also on failure).
    void AssignTo(TQPAppearance &Dest) const;
    void Assign(const TQPAppearance &Source) { Source.AssignTo(*this); }

    void BeginUpdate();
    void EndUpdate();

    TYQueryPanel *QueryPanel() const { return FQueryPanel; }
    void SetQueryPanel(TYQueryPanel *Value) { FQueryPanel = Value; }
    const TRefreshPanel &OnRefreshPanel() const { return FOnRefreshPanel; }
    void SetOnRefreshPanel(TRefreshPanel Value) { FOnRefreshPanel = std::move(Value); }

    TColor ActiveRowColor() const { return FActiveRowColor; }
    void SetActiveRowColor(TColor Value) { Change(FActiveRowColor, Value); }
    TColor ControlBorderColor() const { return FControlBorderColor; }
    void SetControlBorderColor(TColor Value) { Change(FControlBorderColor, Value); }
    TColor FieldColor() const { return FFieldColor; }
    void SetFieldColor(TColor Value) { Change(FFieldColor, Value); }
    TFilterLinkTypes LinkTypes() const { return FLinkTypes; }
    void SetLinkTypes(TFilterLinkTypes Value) { Change(FLinkTypes, Value); }
    TColor OperatorColor() const { return FOperatorColor; }
    void SetOperatorColor(TColor Value) { Change(FOperatorColor, Value); }
    TColor ValueColor() const { return FValueColor; }
    void SetValueColor(TColor Value) { Change(FValueColor, Value); }
    TColor BoolOpColor() const { return FBoolOpColor; }
    void SetBoolOpColor(TColor Value) { Change(FBoolOpColor, Value); }
    TColor AddRowColor() const { return FAddRowColor; }
    void SetAddRowColor(TColor Value) { Change(FAddRowColor, Value); }
    // Plain: the row buttons take it when they are made.
    TColor ButtonColor() const { return FButtonColor; }
    void SetButtonColor(TColor Value) { FButtonColor = Value; }
    const QString &MainBtnCaption() const { return FMainBtnCaption; }
    void SetMainBtnCaption(const QString &Value) { FMainBtnCaption = Value; }
    TQPAppearanceOptions Options() const { return FOptions; }
    void SetOptions(TQPAppearanceOptions Value) { Change(FOptions, Value); }
    TLogicalOperatorStyle LogOpStyle() const { return FLogOpStyle; }
    void SetLogOpStyle(TLogicalOperatorStyle Value) { Change(FLogOpStyle, Value); }
    // Separator between group and field name when group names are shown.
    const QString &NameSeparator() const { return FNameSeparator; }
    void SetNameSeparator(const QString &Value) { FNameSeparator = Value; }

    // psGroups exactly when the logical words are hidden. Writing psAndOr shows them after the
    // conditions when they were hidden and keeps any other place.
    TQPStyle Style() const { return FLogOpStyle == losHidden ? psGroups : psAndOr; }
    void SetStyle(TQPStyle Value);
    // The reader of the stream-only property "Style" of older forms: a TQPStyle name (ASCII
    // case ignored); an unknown name counts as psAndOr, an empty one changes nothing.
    void ReadStyle(const QString &Ident);
    // Defines the published properties for the component stream, each named Prefix + name.
    void DefineProperties(TFiler &Filer, const QString &Prefix);

private:
    template <class T> void Change(T &Field, const T &Value) {
        if (Field == Value)
            return;
        Field = Value;
        RefreshPanel();
    }
    void RefreshPanel();

    TYQueryPanel *FQueryPanel;
    TRefreshPanel FOnRefreshPanel;
    bool FUpdating = false;
    TColor FActiveRowColor = clBtnHighlight;
    TColor FControlBorderColor = clBlack;
    TColor FButtonColor = clNone;
    TColor FAddRowColor = clBlue;
    TColor FFieldColor = clBlue;
    TColor FOperatorColor = clBlue;
    TColor FValueColor = clBlue;
    TColor FBoolOpColor = clBlue;
    TQPAppearanceOptions FOptions = DefaultAppearanceOptions();
    TFilterLinkTypes FLinkTypes{fltAll, fltAny, fltNone, fltNotAll};
    QString FMainBtnCaption;
    QString FNameSeparator = QStringLiteral(".");
    TLogicalOperatorStyle FLogOpStyle = losHidden;
};

// Built-in titles. Titles are "name=text" lines in the sections "[Query Panel]" and
// "[Result Fields Editor]"; names compare ignoring ASCII case.

// The panel's default title table: 58 lines, two sections (line 23 is a single space).
ZV_EXPORT const QStringList &DefTitlesArray();
// Clears DefTitles and appends the default table.
ZV_EXPORT void LoadDefTitles(QStringList &DefTitles);
// The 22 names under which older forms kept titles by position; five of them name no title
// of the default table and are therefore never set.
ZV_EXPORT const QStringList &LegacyTitleKeys();

// The text of the title Name; empty when Titles lacks it.
ZV_EXPORT QString GetTitle(const QStringList &Titles, const QString &Name);
// Sets the text of the title Name when Titles holds it; other names are ignored.
ZV_EXPORT void SetTitle(QStringList &Titles, const QString &Name, const QString &Value);

// The legacy "Titles" section of stored queries older than 2.2: "Title<i>" gives the title at
// legacy position i, for i from 0 up to and including the number of lines (below 22). Values
// that are blank once trimmed are skipped; others are set untrimmed.
ZV_EXPORT void LoadOldTitlesFromStrings(QStringList &Titles, const QStringList &Strings);
// A positional titles list of an older form stream: line i gives the title at legacy position
// i, for the first 22 lines; blank lines are skipped, others set untrimmed.
ZV_EXPORT void MergeDFMTitles(QStringList &Titles, const QStringList &Strings);

} // namespace zv
