#pragma once

#include "datamodel/zvglobal.h"
#include "platform/component.h"
#include "platform/fieldtype.h"
#include "platform/zvexport.h"
#include "utility/YUtils.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace zv {

// Empties the value of every settings line named "Password" (in any case): model texts and
// files never hold a password; the user gives it again when connecting.
ZV_EXPORT void ClearPasswords(QStringList &Info);

// Raised by the database-information adapters (code 0).
class ZV_EXPORT EYDBInfoError : public EYZelvoError {
public:
    using EYZelvoError::EYZelvoError;
};

// One column as the database reports it.
class ZV_EXPORT TDBFieldInfo : public TObject {
public:
    TDBFieldInfo() = default;
    TDBFieldInfo(const QString &AFieldName, std::int32_t AFieldSize, TFieldType AFieldType)
        : FieldName(AFieldName), FieldSize(AFieldSize), FieldType(AFieldType) {}

    void Assign(const TDBFieldInfo &Source);

    QString FieldName;
    std::int32_t FieldSize = 0;
    TFieldType FieldType = ftUnknown;
};

// Owning list of column descriptions with a line-oriented text form:
//   Count=<n>, then for i = 1..n: F<i>Name=<name>, F<i>Size=<size>, F<i>Type=<ftName>.
// The reader looks keys up by name (ASCII case ignored), so line order does not matter.
class ZV_EXPORT TDBFieldList : public TYObjectListOf<TDBFieldInfo> {
public:
    TDBFieldInfo *GetItem(int Index) const { return Items(Index); }
    // The first item whose name equals FieldName ignoring ASCII case; nullptr when none.
    TDBFieldInfo *FindByName(const QString &FieldName) const;

    // Replaces the items by those of the text. A count or size that is neither blank nor a
    // decimal integer raises EConvertError; the items read before it stay. An unknown type
    // name reads as ftUnknown.
    void LoadFromStrings(const QStringList &Strings);
    // Clears Strings and writes the text.
    void SaveToStrings(QStringList &Strings) const;
    // Copies through the text form.
    void CopyTo(TDBFieldList &Dest) const;

    // The text as zero-terminated UTF-8 (lines split at CR LF, LF or CR); nullptr reads as empty.
    void SetText(const char *szText);
    // The text as a new zero-terminated UTF-8 buffer, CR LF after every line; free it with
    // DisposeAnsiText.
    char *GetText() const;
};

// Event types; the sender is the TYDBInfo.
using TDBNamesRequestEvent = std::function<void(TObject *Sender, QStringList &DBNames)>;
using TTablesRequestEvent = std::function<void(TObject *Sender, QStringList &TableList)>;
using TFieldsRequestEvent =
    std::function<void(TObject *Sender, const QString &TableName, TDBFieldList &FieldList)>;
using TLinksRequestEvent = std::function<void(TObject *Sender, QStringList &Links)>;
using TGetSQLValueEvent = std::function<void(TObject *Sender, const QString &SQL,
                                             QStringList &Values, QStringList &Captions)>;

// The channel through which the system learns about a database. It knows no database itself:
// descendants (adapters) override the protected operations, and an application can answer
// the requests through the events instead (an assigned event replaces the operation, except
// for links, where the event adds to what the operation listed).
//
// The fields of the table last asked for are cached; a descendant calls ConnectionChanged
// when its connection changes so the next request asks again.
class ZV_EXPORT TYDBInfo : public TComponent {
    Q_OBJECT

public:
    explicit TYDBInfo(QObject *AOwner = nullptr);
    ~TYDBInfo() override;

    bool Connected() const { return GetConnected(); }
    QString CurrentDBName() const { return GetCurrentDbName(); }
    void SetCurrentDBName(const QString &Value) { SetCurrentDbName(Value); }
    // Pattern of a fully qualified table name, "DB.OWNER.TABLE" unless a descendant sets one.
    const QString &TableNameFormat() const { return FTableNameFormat; }

    // The names/tables/links requests add to the list they are given; they do not clear it.
    void GetDatabaseNames(QStringList &AList);
    void GetTableNames(QStringList &ATables);
    // The fields of the table (name compared exactly). The list stays owned by the component
    // and is replaced by the next call with another name. A request that raises caches nothing.
    const TDBFieldList &GetFieldList(const QString &TableName);
    // Clears AFields, then adds the field names of the table in list order.
    void GetFieldNamesByTable(const QString &TableName, QStringList &AFields);
    // What LinksByDatabase lists, then what OnLinksRequest adds.
    void GetLinkList(QStringList &ALinks);
    // Runs the SQL: AValues receives the first column, AItems the second.
    void RunQuery(const QString &SQL, QStringList &AValues, QStringList &AItems);
    // Makes the next GetFieldList ask again.
    void Update();

    // The same as new zero-terminated UTF-8 buffers, CR LF after every line; free them with
    // DisposeAnsiText.
    char *GetDatabaseNamesAsText();
    char *GetTableNamesAsText();
    char *GetLinksAsText();
    // szTableName is zero-terminated UTF-8; the result is the field list text.
    char *GetFieldsAsText(const char *szTableName);
    // The settings SaveInfo gives, as text (CR LF after every line).
    QString GetInfoText();

    // Applies the settings, "name=value" lines; the base clears Info.
    virtual void LoadInfo(QStringList &Info);
    // LoadInfo with settings read from a model text, which holds no password (ClearPasswords):
    // an empty password there keeps the one the component holds, so a model written and read
    // back in memory (a copy, the model editor, the wizard) does not lose it.
    void LoadStoredInfo(QStringList Info);
    // Adds the settings as "name=value" lines; the base adds nothing.
    virtual void SaveInfo(QStringList &Info);

    const TDBNamesRequestEvent &OnDBNamesRequest() const { return FOnDBNamesRequest; }
    void SetOnDBNamesRequest(TDBNamesRequestEvent Value) { FOnDBNamesRequest = std::move(Value); }
    const TTablesRequestEvent &OnTablesRequest() const { return FOnTablesRequest; }
    void SetOnTablesRequest(TTablesRequestEvent Value) { FOnTablesRequest = std::move(Value); }
    const TFieldsRequestEvent &OnFieldsRequest() const { return FOnFieldsRequest; }
    void SetOnFieldsRequest(TFieldsRequestEvent Value) { FOnFieldsRequest = std::move(Value); }
    const TLinksRequestEvent &OnLinksRequest() const { return FOnLinksRequest; }
    void SetOnLinksRequest(TLinksRequestEvent Value) { FOnLinksRequest = std::move(Value); }
    const TGetSQLValueEvent &OnGetSQLValues() const { return FOnGetSQLValues; }
    void SetOnGetSQLValues(TGetSQLValueEvent Value) { FOnGetSQLValues = std::move(Value); }

protected:
    // Clears the cached table name, so the next GetFieldList asks again.
    virtual void ConnectionChanged();
    // Called after the current database name changed; the base does nothing.
    virtual void DatabaseChanged();
    virtual QString GetCurrentDbName() const;
    // Stores a different name, then calls DatabaseChanged.
    virtual void SetCurrentDbName(const QString &Value);
    // The operations below leave their lists unchanged in the base.
    virtual void AvailableDatabases(QStringList &List);
    virtual void TablesByDatabase(QStringList &List);
    // One link line per link: "Table1-Table2:Field1=Field2,...".
    virtual void LinksByDatabase(QStringList &List);
    // Fills the (cleared) list with one item per column of the table.
    virtual void FieldsByTable(const QString &TableName, TDBFieldList &FieldList);
    // Values receives the first column of each row, Captions the second.
    virtual void GetSQLValues(const QString &SQL, QStringList &Values, QStringList &Captions);
    // True in the base.
    virtual bool GetConnected() const;
    virtual void DoOnLinksRequest(QStringList &List);

    // Fire the event when one is assigned and say whether one was.
    bool DoDBNamesRequest(QStringList &List);
    bool DoTablesRequest(QStringList &List);
    bool DoFieldsRequest(const QString &TableName, TDBFieldList &FieldList);
    bool DoGetSQLValues(const QString &SQL, QStringList &Values, QStringList &Captions);

    QString FTableNameFormat;

private:
    TDBFieldList FFields;
    QString FCurDbName;
    QString FCurTableName;
    TDBNamesRequestEvent FOnDBNamesRequest;
    TTablesRequestEvent FOnTablesRequest;
    TLinksRequestEvent FOnLinksRequest;
    TFieldsRequestEvent FOnFieldsRequest;
    TGetSQLValueEvent FOnGetSQLValues;
};

// Sets the current database name (SetCurrentDBName). The field cache is keyed by table name
// only, so a different name drops it: same-named tables of two databases get their own fields.
ZV_EXPORT void SwitchDatabase(TYDBInfo &Info, const QString &Name);

} // namespace zv
