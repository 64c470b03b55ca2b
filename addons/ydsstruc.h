#pragma once

// A data model built from the fields of one open dataset (platform/dataset.h): one table, one
// model field per visible data or lookup field, all in the root group. Its pattern and range
// operators are written for the dataset's filter, so a query panel's conditions can filter
// the dataset.

#include "datamodel/ydbstruc.h"
#include "platform/componentstream.h"
#include "platform/dataset.h"

#include <QPointer>

#include <cstdint>

namespace zv {

enum TFilterSyntax : std::uint8_t { fsStandard, fsSQLLike };

// Codes 1 "DataSet is not specified" and 2 "DataSet is not opened".
class ZV_EXPORT EYDatasetStructureError : public EYZelvoError {
public:
    using EYZelvoError::EYZelvoError;
};

enum : std::int32_t { dsseDataSetNotSpecified = 1, dsseDataSetNotOpened = 2 };

// The values of a lookup field: its lookup dataset's key texts as Values, its result texts as
// Items. The lookup dataset and the field names are taken from the lookup field when the
// editor is made and resolved at each Refresh, so a dataset or field that has gone since
// gives empty lists.
class ZV_EXPORT TDSLookupFieldEditor : public TDSListEditor {
public:
    explicit TDSLookupFieldEditor(const TField &AField);

    std::unique_ptr<TDSValueEditor> Clone() const override;
    // Reads the lookup dataset from its first record to its end and puts it back where it
    // was, also when reading fails (the failure then passes on).
    void Refresh() override;

    TDataSet *LookupDataSet() const { return FLookupDataSet; }

private:
    QPointer<TDataSet> FLookupDataSet;
    QString FKeyField;
    QString FResultField;
};

// The model is filled when it becomes Active (or, while loading, in Loaded) and does not
// follow later changes of the dataset's fields; ReloadStructure fills it again. Field IDs are
// the dataset's field positions counted from 1. Its text is not kept in the component stream.
class ZV_EXPORT TYDatasetStructure : public TYCustomDBStructure {
    Q_OBJECT
public:
    explicit TYDatasetStructure(QObject *AOwner = nullptr);

    bool Active() const { return FActive; }
    // True fills the model, raising code 1 without a dataset and code 2 for a closed one (and
    // then reads False); False empties it.
    void SetActive(bool Value);
    TFilterSyntax FilterSyntax() const { return FFilterSyntax; }
    // Rewrites the operators at once.
    void SetFilterSyntax(TFilterSyntax Value);
    // Not owned; cleared when the dataset is destroyed.
    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *Value);
    // The name and display name of the one table; "Dataset" at creation.
    const QString &DataSetName() const { return FDataSetName; }
    void SetDataSetName(const QString &Value) { FDataSetName = Value; }

    // Active := False, then True.
    void ReloadStructure();

    // The base's, then the pattern and range operators are rewritten for the filter syntax.
    void UpdateExOperators() override;
    // The values of the templates ending in ESCAPE '\' get a backslash before each backslash,
    // "*", "%" and "_", so the filter reads them literally.
    QString OperatorValueText(const TDSOperator *Op, const QString &Value) const override;
    void Loaded() override;
    void Notification(QObject *AComponent, TOperation Operation) override;
    // The published properties Active, FilterSyntax, DataSet (by name, resolved in Loaded),
    // DataSetName, SQLFormats, DefOperators and ExOperators.
    void DefineProperties(TFiler &Filer) override;

private:
    void FillStructure();
    void AddDatasetField(const TField &Source, TDSTable &Table, std::int32_t ID);
    void RewriteOperators();

    bool FActive = false;
    QPointer<TDataSet> FDataSet;
    QString FDataSetName;
    QString FDatasetAlias;
    TFilterSyntax FFilterSyntax = fsStandard;
    TComponentReference FDataSetRef; // the DataSet named in the stream, found in Loaded
};

ZV_EXPORT QString SDataSetNotSpecified();
ZV_EXPORT QString SDataSetNotOpened();

} // namespace zv
