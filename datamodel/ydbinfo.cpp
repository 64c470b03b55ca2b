#include "ydbinfo.h"

#include "platform/strutils.h"
#include "utility/YStrings.h"

#include <QHash>

#include <memory>
#include <optional>
#include <utility>

namespace zv {

namespace {

// The values of "name=value" lines by name (ASCII case ignored); the first line of a name wins.
class TNameValueIndex {
public:
    explicit TNameValueIndex(const QStringList &Lines) {
        FValues.reserve(Lines.size());
        for (const QString &Line : Lines) {
            const qsizetype P = Line.indexOf(u'=');
            if (P < 0)
                continue;
            const QString Key = LowerAscii(Line.left(P));
            if (!FValues.contains(Key))
                FValues.insert(Key, Line.mid(P + 1));
        }
    }
    QString Value(const QString &Name) const { return FValues.value(LowerAscii(Name)); }

private:
    QHash<QString, QString> FValues;
};

// Calls the handler when one is assigned and says whether one was.
template <typename TEvent, typename... TArgs> bool Fire(const TEvent &Event, TArgs &&...Args) {
    if (Event)
        Event(std::forward<TArgs>(Args)...);
    return bool(Event);
}

QString ItemKey(int Index, const char *Suffix) {
    return u'F' + QString::number(Index) + QLatin1String(Suffix);
}

bool IsSecretName(const QString &Name) {
    const QString Trimmed = TrimCtl(Name);
    return SameTextAscii(Trimmed, QLatin1String("PWD")) ||
           Trimmed.endsWith(QLatin1String("Password"), Qt::CaseInsensitive);
}

// When the value at From (after blanks) is enclosed in braces or quotes, the index of its
// closing character, where a doubled one stands for itself (the last index when it is not
// closed); else From - 1.
qsizetype EnclosedValueEnd(QStringView Text, qsizetype From) {
    qsizetype i = From;
    while (i < Text.size() && Text[i] == u' ')
        ++i;
    if (i == Text.size() || (Text[i] != u'{' && Text[i] != u'"' && Text[i] != u'\''))
        return From - 1;
    const QChar Close = Text[i] == u'{' ? QChar(u'}') : Text[i];
    for (++i; i < Text.size(); ++i) {
        if (Text[i] != Close)
            continue;
        if (i + 1 < Text.size() && Text[i + 1] == Close)
            ++i;
        else
            return i;
    }
    return Text.size() - 1;
}

// The "name=value" items of a connection string, split at each ";" outside an enclosed value
// ("PWD={p;w}").
QStringList ConnectionItems(QStringView Value) {
    QStringList Items;
    qsizetype Start = 0;
    bool InValue = false;
    for (qsizetype i = 0; i < Value.size(); ++i) {
        if (Value[i] == u';') {
            Items << Value.sliced(Start, i - Start).toString();
            Start = i + 1;
            InValue = false;
        } else if (Value[i] == u'=' && !InValue) {
            InValue = true;
            i = EnclosedValueEnd(Value, i + 1);
        }
    }
    Items << Value.sliced(Start).toString();
    return Items;
}

// The line with its secrets empty: the whole value of a line named as a secret, else the
// secret "name=value" items of a connection string ("a=1;PWD=x"), an enclosed value whole;
// nothing when it holds none.
std::optional<QString> WithSecretsEmptied(const QString &Line) {
    const QString Name = LineName(Line);
    if (IsSecretName(Name))
        return Name + u'=';
    QStringList Items = ConnectionItems(LineValue(Line));
    bool Found = false;
    for (QString &Item : Items) {
        const qsizetype Sign = Item.indexOf(u'=');
        if (Sign > 0 && IsSecretName(Item.left(Sign))) {
            Item.truncate(Sign + 1);
            Found = true;
        }
    }
    if (!Found)
        return std::nullopt;
    return Name + u'=' + Items.join(u';');
}

} // namespace

// Also the secrets under other names: a line named "PWD" or ending in "Password" (any case),
// and such "name=value" items inside a connection string value ("Server=h;PWD=x").
void ClearPasswords(QStringList &Info) {
    for (QString &Line : Info)
        if (auto Emptied = WithSecretsEmptied(Line))
            Line = std::move(*Emptied);
}

// TDBFieldInfo

void TDBFieldInfo::Assign(const TDBFieldInfo &Source) {
    FieldName = Source.FieldName;
    FieldType = Source.FieldType;
    FieldSize = Source.FieldSize;
}

// TDBFieldList

TDBFieldInfo *TDBFieldList::FindByName(const QString &FieldName) const {
    for (int i = 0; i < Count(); ++i)
        if (SameTextAscii(Items(i)->FieldName, FieldName))
            return Items(i);
    return nullptr;
}

void TDBFieldList::LoadFromStrings(const QStringList &Strings) {
    Clear();
    const TNameValueIndex Values(Strings);
    // Items beyond the lines given could only be empty; a count larger than the text is
    // corrupt input and must not allocate without bound.
    const int Count =
        std::min<qsizetype>(XStrToInt(Values.Value(QStringLiteral("Count"))), Strings.size());
    for (int i = 1; i <= Count; ++i) {
        auto Item = std::make_unique<TDBFieldInfo>();
        Item->FieldName = Values.Value(ItemKey(i, "Name"));
        Item->FieldSize = XStrToInt(Values.Value(ItemKey(i, "Size")));
        Item->FieldType = FieldTypeFromOrdinal(StrToFldType(Values.Value(ItemKey(i, "Type"))));
        Add(Item.release());
    }
}

void TDBFieldList::SaveToStrings(QStringList &Strings) const {
    Strings.clear();
    Strings.reserve(1 + 3 * Count());
    Strings << QStringLiteral("Count=") + QString::number(Count());
    for (int i = 0; i < Count(); ++i) {
        const TDBFieldInfo &Item = *Items(i);
        Strings << ItemKey(i + 1, "Name=") + Item.FieldName
                << ItemKey(i + 1, "Size=") + QString::number(Item.FieldSize)
                << ItemKey(i + 1, "Type=") + FldTypeToStr(Item.FieldType);
    }
}

void TDBFieldList::CopyTo(TDBFieldList &Dest) const {
    QStringList Text;
    SaveToStrings(Text);
    Dest.LoadFromStrings(Text);
}

void TDBFieldList::SetText(const char *szText) {
    LoadFromStrings(SplitListText(QString::fromUtf8(szText)));
}

char *TDBFieldList::GetText() const {
    QStringList Text;
    SaveToStrings(Text);
    return GetStringsAsAnsiChar(Text);
}

// TYDBInfo

TYDBInfo::TYDBInfo(QObject *AOwner)
    : TComponent(AOwner), FTableNameFormat(QStringLiteral("DB.OWNER.TABLE")) {}

TYDBInfo::~TYDBInfo() = default;

void TYDBInfo::ConnectionChanged() {
    FCurTableName.clear();
}

void TYDBInfo::DatabaseChanged() {}

QString TYDBInfo::GetCurrentDbName() const {
    return FCurDbName;
}

void TYDBInfo::SetCurrentDbName(const QString &Value) {
    if (Value == FCurDbName)
        return;
    FCurDbName = Value;
    DatabaseChanged();
}

void TYDBInfo::AvailableDatabases(QStringList &List) {
    Q_UNUSED(List);
}

void TYDBInfo::TablesByDatabase(QStringList &List) {
    Q_UNUSED(List);
}

void TYDBInfo::LinksByDatabase(QStringList &List) {
    Q_UNUSED(List);
}

void TYDBInfo::FieldsByTable(const QString &TableName, TDBFieldList &FieldList) {
    Q_UNUSED(TableName);
    Q_UNUSED(FieldList);
}

void TYDBInfo::GetSQLValues(const QString &SQL, QStringList &Values, QStringList &Captions) {
    Q_UNUSED(SQL);
    Q_UNUSED(Values);
    Q_UNUSED(Captions);
}

bool TYDBInfo::GetConnected() const {
    return true;
}

void TYDBInfo::DoOnLinksRequest(QStringList &List) {
    if (FOnLinksRequest)
        FOnLinksRequest(this, List);
}

void TYDBInfo::LoadInfo(QStringList &Info) {
    Info.clear();
}

void TYDBInfo::LoadStoredInfo(QStringList Info) {
    // A line whose secrets are empty takes the one held when it differs from it in them alone.
    std::optional<QStringList> Held;
    for (QString &Line : Info) {
        if (WithSecretsEmptied(Line) != Line)
            continue;
        if (!Held)
            SaveInfo(Held.emplace());
        const QString Own = LineName(Line) + u'=' + ListValue(*Held, LineName(Line));
        if (Own != Line && WithSecretsEmptied(Own) == Line)
            Line = Own;
    }
    LoadInfo(Info);
}

void TYDBInfo::SaveInfo(QStringList &Info) {
    Q_UNUSED(Info);
}

bool TYDBInfo::DoDBNamesRequest(QStringList &List) {
    return Fire(FOnDBNamesRequest, this, List);
}

bool TYDBInfo::DoTablesRequest(QStringList &List) {
    return Fire(FOnTablesRequest, this, List);
}

bool TYDBInfo::DoFieldsRequest(const QString &TableName, TDBFieldList &FieldList) {
    return Fire(FOnFieldsRequest, this, TableName, FieldList);
}

bool TYDBInfo::DoGetSQLValues(const QString &SQL, QStringList &Values, QStringList &Captions) {
    return Fire(FOnGetSQLValues, this, SQL, Values, Captions);
}

void TYDBInfo::GetDatabaseNames(QStringList &AList) {
    if (!DoDBNamesRequest(AList))
        AvailableDatabases(AList);
}

void TYDBInfo::GetTableNames(QStringList &ATables) {
    if (!DoTablesRequest(ATables))
        TablesByDatabase(ATables);
}

const TDBFieldList &TYDBInfo::GetFieldList(const QString &TableName) {
    if (TableName == FCurTableName)
        return FFields;
    FCurTableName = TableName;
    FFields.Clear();
    try {
        if (!DoFieldsRequest(TableName, FFields))
            FieldsByTable(TableName, FFields);
    } catch (...) {
        // A failed request must not be served from the cache as if the table had these fields.
        FCurTableName.clear();
        FFields.Clear();
        throw;
    }
    return FFields;
}

void TYDBInfo::GetFieldNamesByTable(const QString &TableName, QStringList &AFields) {
    AFields.clear();
    const TDBFieldList &Fields = GetFieldList(TableName);
    for (int i = 0; i < Fields.Count(); ++i)
        AFields << Fields.GetItem(i)->FieldName;
}

void TYDBInfo::GetLinkList(QStringList &ALinks) {
    LinksByDatabase(ALinks);
    DoOnLinksRequest(ALinks);
}

void TYDBInfo::RunQuery(const QString &SQL, QStringList &AValues, QStringList &AItems) {
    if (!DoGetSQLValues(SQL, AValues, AItems))
        GetSQLValues(SQL, AValues, AItems);
}

void TYDBInfo::Update() {
    FCurTableName.clear();
}

void SwitchDatabase(TYDBInfo &Info, const QString &Name) {
    const bool Changed = Name != Info.CurrentDBName();
    Info.SetCurrentDBName(Name);
    if (Changed)
        Info.Update();
}

char *TYDBInfo::GetDatabaseNamesAsText() {
    QStringList List;
    GetDatabaseNames(List);
    return GetStringsAsAnsiChar(List);
}

char *TYDBInfo::GetTableNamesAsText() {
    QStringList List;
    GetTableNames(List);
    return GetStringsAsAnsiChar(List);
}

char *TYDBInfo::GetLinksAsText() {
    QStringList List;
    GetLinkList(List);
    return GetStringsAsAnsiChar(List);
}

char *TYDBInfo::GetFieldsAsText(const char *szTableName) {
    return GetFieldList(QString::fromUtf8(szTableName)).GetText();
}

QString TYDBInfo::GetInfoText() {
    QStringList Info;
    SaveInfo(Info);
    return ListText(Info);
}

} // namespace zv
