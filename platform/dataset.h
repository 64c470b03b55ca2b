#pragma once

#include "component.h"
#include "datafilter.h"
#include "fieldtype.h"
#include "sysutils.h"

#include <QHash>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <unordered_map>
#include <vector>

namespace zv {

class TDataSet;

// An error of the data-access layer: a closed dataset, an unknown field, a rejected filter, a
// query the database refused.
class ZV_EXPORT EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

enum TFieldKind : std::uint8_t { fkData, fkCalculated, fkLookup };

// One column of a dataset. Its value is the current record's; a lookup field finds it in the
// lookup dataset, by its key field's value in the lookup key field, as the result field.
class ZV_EXPORT TField : public TObject {
public:
    TField(TDataSet &DataSet, int Index, const QString &FieldName, TFieldType DataType, int Size,
           TFieldKind Kind);

    TDataSet &DataSet() const { return FDataSet; }
    int Index() const { return FIndex; }
    const QString &FieldName() const { return FFieldName; }
    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; }
    TFieldKind FieldKind() const { return FKind; }

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    // The label set, else the field name.
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString &Value) { FDisplayLabel = Value; }

    TDataSet *LookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet *Value) { FLookupDataSet = Value; }
    // This dataset's field whose value is looked up.
    const QString &KeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString &Value) { FKeyFields = Value; }
    const QString &LookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const QString &Value) { FLookupKeyFields = Value; }
    const QString &LookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const QString &Value) { FLookupResultField = Value; }

    // The current record's value; raises EDatabaseError on a closed or empty dataset.
    QVariant Value() const;
    void SetValue(const QVariant &Value);
    bool IsNull() const { return Value().isNull(); }
    QString AsString() const { return Value().toString(); }

private:
    TDataSet &FDataSet;
    int FIndex;
    QString FFieldName;
    TFieldType FDataType;
    int FSize;
    TFieldKind FKind;
    bool FVisible = true;
    QString FDisplayLabel;
    QPointer<TDataSet> FLookupDataSet;
    QString FKeyFields, FLookupKeyFields, FLookupResultField;
};

// Rows of fields with a cursor over the rows that pass the filter. Rows are held in memory;
// descendants fill them when the dataset opens.
class ZV_EXPORT TDataSet : public TComponent {
    Q_OBJECT
public:
    // A record's identity: its stored row, valid while the dataset stays open.
    using TBookmark = qsizetype;

    explicit TDataSet(QObject *AOwner = nullptr);
    ~TDataSet() override;

    bool Active() const { return FActive; }
    void SetActive(bool Value) { Value ? Open() : Close(); }
    void Open();
    void Close();

    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TField &Fields(int Index) const;
    // Ignores letter case; nullptr when there is no such field.
    TField *FindField(const QString &FieldName) const;
    // As FindField; raises EDatabaseError "Field 'X' not found".
    TField &FieldByName(const QString &FieldName) const;

    // The cursor walks the rows that pass the filter.
    void First();
    void Next();
    bool Eof() const { return FCursor >= RecordCount(); }
    qsizetype RecordCount() const;
    // -1 past the last record.
    TBookmark Bookmark() const { return CurrentRow(); }
    // Raises EDatabaseError when the record is gone or filtered out; -1 goes past the last.
    void GotoBookmark(TBookmark Value);

    // Views follow the dataset only while no one disabled them; calls nest.
    void DisableControls() { ++FDisableCount; }
    void EnableControls() {
        if (FDisableCount > 0)
            --FDisableCount;
    }
    bool ControlsDisabled() const { return FDisableCount > 0; }

    const QString &Filter() const;
    // Both raise EDatabaseError for a filter that does not read or names an unknown field,
    // and then keep the former filter and flag.
    void SetFilter(const QString &Value);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool Value);

    // The value of a stored row, whether or not it passes the filter.
    QVariant RowValue(TBookmark Row, int Field) const;
    qsizetype StoredRowCount() const { return static_cast<qsizetype>(FRows.size()); }

protected:
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;

    TField &AddFieldDef(const QString &FieldName, TFieldType DataType, int Size, TFieldKind Kind);
    void ClearFields();
    // Adds a row at the end; while open, it is shown when it passes the filter, and the current
    // record stays current (past the last stays past the last). A filter that raises on the
    // row leaves it out of the rows.
    void AppendRow(std::vector<QVariant> Row);
    void CheckActive() const;
    TBookmark CurrentRow() const;

    std::vector<std::vector<QVariant>> FRows;

private:
    friend class TField;
    void SetCurrentValue(int Field, const QVariant &Value);
    void ApplyFilter(std::unique_ptr<TDataFilter> NewFilter, bool NewFiltered);
    std::vector<TBookmark> VisibleRows(const TDataFilter &Filter) const;
    QVariant LookupValue(const TField &Field, TBookmark Row) const;
    TBookmark FindRow(int Field, const QVariant &Key) const;

    bool FActive = false;
    bool FFiltered = false;
    int FDisableCount = 0;
    std::vector<std::unique_ptr<TField>> FFields;
    // Case-folded field name -> field.
    QHash<QString, TField *> FFieldsByName;
    std::unique_ptr<TDataFilter> FFilter;
    // The stored rows that pass the filter, in order; all rows when FAllRows.
    std::vector<TBookmark> FView;
    bool FAllRows = true;
    qsizetype FCursor = 0;
    // Field -> key text -> first row holding it, for lookups into this dataset.
    mutable std::unordered_map<int, QHash<QString, TBookmark>> FKeyIndexes;
};

// A dataset whose fields and rows the application gives in code; they stay across Close.
class ZV_EXPORT TMemDataSet : public TDataSet {
    Q_OBJECT
public:
    using TDataSet::TDataSet;

    // Only while closed.
    TField &AddField(const QString &FieldName, TFieldType DataType, int Size = 0,
                     TFieldKind Kind = fkData);
    // Values in field order; missing ones are NULL.
    void AppendRecord(const QVariantList &Values);

protected:
    void InternalOpen() override {}
    void InternalClose() override {}
};

// The rows of a query run through a QtSql connection when the dataset opens; the fields are
// the query's columns. The filter still works on the rows in memory.
class ZV_EXPORT TSqlDataSet : public TDataSet {
    Q_OBJECT
public:
    using TDataSet::TDataSet;

    // The name of a QSqlDatabase connection added by the application.
    const QString &ConnectionName() const { return FConnectionName; }
    void SetConnectionName(const QString &Value);
    const QString &SQL() const { return FSQL; }
    void SetSQL(const QString &Value);

protected:
    void InternalOpen() override;
    void InternalClose() override;

private:
    QString FConnectionName;
    QString FSQL;
};

} // namespace zv
