/*
 * Keeps a list of raw object pointers with change events, a string-entry map looked up by key or
 * value, a fixed-depth int stack, a bounds-checked Currency array, and text helpers for comma
 * lists and %NAME% expansion. TYObjectList reports each non-null object it takes in or gives up to
 * Notify. Insert, Delete, Clear and Erase then call Changed, which fires FOnChange and, once the
 * list is empty, FOnEmpty. Clear and Erase delete the objects they remove, while Extract returns
 * its object to the caller. StringToComma turns line-broken text into one comma line, and
 * CommaToString turns it back into CR LF lines.
 */
#include "YUtils.h"

#include "YConsts.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace zv {

// TYObjectList

TYObjectList::TYObjectList() = default;

TYObjectList::~TYObjectList() {
    try {
        Clear();
    } catch (...) {
        // A handler's exception cannot leave a destructor; the objects are freed already.
    }
}

int TYObjectList::Add(TObject *AObject) {
    // Appends at Count() and returns that index.
    const int Index = Count();
    Insert(Index, AObject);
    return Index;
}

void TYObjectList::Insert(int Index, TObject *AObject) {
    // Index may equal Count(), which appends.
    if (Index < 0 || Index > Count())
        throw EListError::OutOfBounds(Index);
    FList.insert(FList.begin() + Index, AObject);
    NotifyIfSet(AObject, lnAdded);
    Changed();
}

void TYObjectList::Delete(int Index) {
    NotifyIfSet(RemoveAt(Index), lnDeleted);
    Changed();
}

void TYObjectList::Clear() {
    // Every object is deleted before the slots are dropped. Changed then fires FOnEmpty too, even
    // when the list was already empty.
    FreeAll();
    FList.clear();
    FList.shrink_to_fit();
    Changed();
}

void TYObjectList::FreeAll() {
    // By index: an object's destructor may remove other entries.
    for (int I = 0; I < Count(); ++I) {
        // The slot is nulled first, so a destructor that walks the list sees nullptr there. Notify
        // runs while the object is still alive, and the object is deleted at the end of each pass.
        std::unique_ptr<TObject> Obj(std::exchange(FList[I], nullptr));
        NotifyIfSet(Obj.get(), lnDeleted);
    }
}

void TYObjectList::ListEmpty() {
    Fire(FOnEmpty, this);
}

void TYObjectList::Changed() {
    Fire(FOnChange, this);
    // FOnEmpty follows FOnChange each time a change leaves the list empty.
    if (Count() == 0)
        ListEmpty();
}

void TYObjectList::Erase(int Index) {
    // The entry leaves the list before its object is freed, so the object's destructor
    // never meets itself in the list.
    std::unique_ptr<TObject> Obj(RemoveAt(Index));
    NotifyIfSet(Obj.get(), lnDeleted);
    Obj.reset();
    Changed();
}

TObject *TYObjectList::Items(int Index) const {
    CheckIndex(Index);
    return FList[Index];
}

void TYObjectList::SetItem(int Index, TObject *AObject) {
    // SetItem calls neither Changed nor any deletion. Storing the same pointer again reports
    // nothing.
    CheckIndex(Index);
    TObject *Old = std::exchange(FList[Index], AObject);
    if (Old == AObject)
        return;
    NotifyIfSet(Old, lnDeleted);
    NotifyIfSet(AObject, lnAdded);
}

int TYObjectList::IndexOf(const TObject *AObject) const {
    const auto It = std::find(FList.begin(), FList.end(), AObject);
    return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

int TYObjectList::Remove(const TObject *AObject) {
    // Returns the removed index, or -1 when absent, and does not call Changed.
    const int Index = IndexOf(AObject);
    if (Index >= 0)
        NotifyIfSet(RemoveAt(Index), lnDeleted);
    return Index;
}

TObject *TYObjectList::Extract(const TObject *AObject) {
    const int Index = IndexOf(AObject);
    if (Index < 0)
        return nullptr;
    // The caller takes over the object, which is reported as lnExtracted.
    TObject *Obj = RemoveAt(Index);
    NotifyIfSet(Obj, lnExtracted);
    return Obj;
}

void TYObjectList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[Index1], FList[Index2]);
}

void TYObjectList::Move(int CurIndex, int NewIndex) {
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    const auto Cur = FList.begin() + CurIndex;
    const auto New = FList.begin() + NewIndex;
    // Rotation shifts the items in between by one. For [A,B,C,D], Move(0,2) gives [B,C,A,D], and
    // Move(3,1) gives [A,D,B,C].
    if (CurIndex < NewIndex)
        std::rotate(Cur, Cur + 1, New + 1);
    else
        std::rotate(New, Cur, Cur + 1);
}

void TYObjectList::Sort(const TListSortCompare &Compare) {
    // The sort is stable, and A goes before B only when Compare returns below 0.
    std::stable_sort(FList.begin(), FList.end(),
                     [&Compare](TObject *A, TObject *B) { return Compare(A, B) < 0; });
}

void TYObjectList::Pack() {
    // Drops nullptr entries without notifications or Changed.
    std::erase(FList, nullptr);
}

void TYObjectList::Notify(TObject *, TListNotification) {}

void TYObjectList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
}

TObject *TYObjectList::RemoveAt(int Index) {
    CheckIndex(Index);
    TObject *Obj = FList[Index];
    FList.erase(FList.begin() + Index);
    return Obj;
}

void TYObjectList::NotifyIfSet(TObject *Ptr, TListNotification Action) {
    if (Ptr)
        Notify(Ptr, Action);
}

// TYStringMap

int TYStringMap::IndexByKey(const QString &Key) const {
    return IndexOfField(&TYStringMapEntry::Key, Key);
}

int TYStringMap::IndexByValue(const QString &Value) const {
    return IndexOfField(&TYStringMapEntry::Value, Value);
}

TYStringMapEntry *TYStringMap::FindByKey(const QString &Key) const {
    return Found(IndexByKey(Key));
}

TYStringMapEntry *TYStringMap::FindByValue(const QString &Value) const {
    return Found(IndexByValue(Value));
}

int TYStringMap::IndexOfField(QString TYStringMapEntry::*Field, const QString &Text) const {
    // The member pointer lets one case-sensitive loop serve both key and value lookups.
    for (int I = 0; I < Count(); ++I) {
        const TYStringMapEntry *Entry = Items(I);
        if (Entry && Entry->*Field == Text) // entries are nullptr after FreeAll
            return I;
    }
    return -1;
}

TYStringMapEntry *TYStringMap::Found(int Index) const {
    return Index < 0 ? nullptr : Items(Index);
}

// TYIntStack

TYIntStack::TYIntStack(int) {}

void TYIntStack::Push(int Num) {
    if (FTop == MaxDepth)
        throw EYUtilsError(ERRStackFull());
    // Pre-increment leaves slot 0 unused, so FTop equals the number of items and indexes the top
    // one.
    FBuf[++FTop] = Num;
}

int TYIntStack::Pop() {
    if (FTop == 0)
        throw EYUtilsError(ERRStackEmpty());
    return FBuf[FTop--];
}

int TYIntStack::Values(int Index) const {
    if (Index < 0 || Index >= FTop)
        throw EListError::OutOfBounds(Index);
    // Index 0 is the top: after pushing 5 and then 7, Values(0) is 7 and Values(1) is 5.
    return FBuf[FTop - Index];
}

// TYCurrencyArray

TYCurrencyArray::TYCurrencyArray(int ACount) : FCount(std::max(ACount, 0)), FItems(FCount) {}

void TYCurrencyArray::ResetBy(Currency Value) {
    std::fill(FItems.begin(), FItems.end(), Value);
}

Currency TYCurrencyArray::Items(int Index) const {
    CheckIndex(Index);
    return FItems[Index];
}

void TYCurrencyArray::SetItem(int Index, Currency Value) {
    CheckIndex(Index);
    FItems[Index] = Value;
}

void TYCurrencyArray::CheckIndex(int Index) const {
    if (Index < 0 || Index >= FCount)
        throw EListError::OutOfBounds(Index);
}

// Comma text

namespace {

const QChar CR = u'\r';
const QChar LF = u'\n';
const QChar Quote = u'"';
const QChar Comma = u',';

// Code 0 counts as a control character too: a text here does not end at it.
bool IsBlank(QChar C) {
    return C.unicode() <= 32;
}

// Blanks, quotes and commas force quoting, while an empty line is written bare.
bool NeedsQuotes(QStringView Line) {
    return std::any_of(Line.begin(), Line.end(),
                       [](QChar C) { return IsBlank(C) || C == Quote || C == Comma; });
}

void AppendLine(QString &Result, QStringView Line) {
    if (!NeedsQuotes(Line)) {
        Result += Line;
        return;
    }
    // Inner quotes are doubled, so say hi"x is written as "say hi""x".
    Result += Quote;
    for (QChar C : Line) {
        if (C == Quote)
            Result += Quote;
        Result += C;
    }
    Result += Quote;
}

// End of the line starting at From: its first CR, else its first LF, else the text's end.
qsizetype LineEnd(const QString &Text, qsizetype From) {
    qsizetype End = Text.indexOf(CR, From);
    if (End < 0)
        End = Text.indexOf(LF, From);
    return End < 0 ? Text.size() : End;
}

qsizetype SkipBlanks(const QString &Text, qsizetype Pos) {
    while (Pos < Text.size() && IsBlank(Text[Pos]))
        ++Pos;
    return Pos;
}

// Reads a double-quoted item starting at the opening quote; an unclosed one runs to the end.
qsizetype ReadQuoted(const QString &Text, qsizetype Pos, QString &Result) {
    // A doubled quote adds one quote. The result is the position after the closing quote, or the
    // end of the text.
    for (++Pos; Pos < Text.size(); ++Pos) {
        if (Text[Pos] == Quote) {
            if (Pos + 1 >= Text.size() || Text[Pos + 1] != Quote)
                return Pos + 1;
            ++Pos;
        }
        Result += Text[Pos];
    }
    return Pos;
}

qsizetype ReadPlain(const QString &Text, qsizetype Pos, QString &Result) {
    const qsizetype Start = Pos;
    // Ends at a blank or comma. CommaToString then skips the blanks, so an unquoted "a b" reads
    // back as "ab".
    while (Pos < Text.size() && !IsBlank(Text[Pos]) && Text[Pos] != Comma)
        ++Pos;
    Result += QStringView(Text).mid(Start, Pos - Start);
    return Pos;
}

} // namespace

QString StringToComma(const QString &Text) {
    QString Result;
    qsizetype Pos = 0;
    for (;;) {
        const qsizetype End = LineEnd(Text, Pos);
        // Each line is quoted only when needed. A trailing break adds an empty last item, so "a\n"
        // gives "a,".
        AppendLine(Result, QStringView(Text).mid(Pos, End - Pos));
        if (End == Text.size())
            return Result;
        Result += Comma;
        Pos = End + 1;
        // A CR LF or LF CR pair counts as one break, so "a\r\nb c" gives a,"b c".
        const QChar Other = Text[End] == CR ? LF : CR;
        if (Pos < Text.size() && Text[Pos] == Other)
            ++Pos;
    }
}

QString CommaToString(const QString &Text) {
    QString Result;
    // Blanks between items are skipped, and each comma becomes CR LF. For example, a, "b c" gives
    // "a\r\nb c".
    qsizetype Pos = SkipBlanks(Text, 0);
    while (Pos < Text.size()) {
        if (Text[Pos] == Quote)
            Pos = ReadQuoted(Text, Pos, Result);
        else if (Text[Pos] == Comma) {
            Result += QStringLiteral("\r\n");
            ++Pos;
        } else
            Pos = ReadPlain(Text, Pos, Result);
        Pos = SkipBlanks(Text, Pos);
    }
    return Result;
}

namespace {

// A name the environment can hold: not empty, no "=" and no zero character.
bool IsEnvName(const QString &Name) {
    return !Name.isEmpty() && !Name.contains(u'=') && !Name.contains(QChar(0));
}

} // namespace

QString ExpandEnvVars(const QString &Text) {
    QString Result;
    qsizetype Pos = 0;
    for (;;) {
        const qsizetype Open = Text.indexOf(u'%', Pos);
        const qsizetype Close = Open < 0 ? -1 : Text.indexOf(u'%', Open + 1);
        // An unpaired '%' and the text after it are copied unchanged.
        if (Close < 0) {
            Result += QStringView(Text).mid(Pos);
            return Result;
        }
        Result += QStringView(Text).mid(Pos, Open - Pos);
        const QString Name = Text.mid(Open + 1, Close - Open - 1);
        const QByteArray Key = Name.toLocal8Bit();
        // Only a set variable with a valid name is replaced; the name is passed in the local 8-bit
        // encoding.
        if (IsEnvName(Name) && qEnvironmentVariableIsSet(Key.constData())) {
            Result += qEnvironmentVariable(Key.constData());
            Pos = Close + 1;
        } else {
            // An unknown name is copied from its opening '%', and the scan resumes at the closing
            // one so it can open the next pair. For example, "%X%Y%" with X unset copies "%X" and
            // then tries "%Y%".
            Result += QStringView(Text).mid(Open, Close - Open);
            Pos = Close;
        }
    }
}

} // namespace zv
