/*
 * Builds a one-table model from a dataset's fields and keeps the model's operators matched to the
 * dataset's filter syntax. SetActive and Loaded drive FillStructure, which clears the model, adds
 * the table, adds a field per visible non-calculated dataset field through AddDatasetField and
 * then rewrites the operators. A failure there leaves the model empty and inactive.
 * RewriteOperators runs again when the syntax changes or the base updates its extended operators,
 * and OperatorValueText escapes the values of the templates it writes with an ESCAPE clause.
 */
#include "ydsstruc.h"

#include "platform/componentstream.h"
#include "platform/datafilter.h"

#include <QCoreApplication>

#include <array>

namespace zv {

namespace {

// Positions follow the enum: fsStandard is 0 and fsSQLLike is 1, so the writer indexes by
// FFilterSyntax.
const std::array<const char *, 2> FilterSyntaxNames = {"fsStandard", "fsSQLLike"};

// Templates that end with it read their values escaped: "\" before "\", "*", "%" and "_".
const QString EscapeClause = QStringLiteral(" ESCAPE '\\'");

} // namespace

QString SDataSetNotSpecified() {
    return QCoreApplication::translate("ydsstruc", "DataSet is not specified");
}

QString SDataSetNotOpened() {
    return QCoreApplication::translate("ydsstruc", "DataSet is not opened");
}

// TDSLookupFieldEditor

TDSLookupFieldEditor::TDSLookupFieldEditor(const TField &AField)
    : FLookupDataSet(AField.LookupDataSet()), FKeyField(AField.LookupKeyFields()),
      FResultField(AField.LookupResultField()) {}

std::unique_ptr<TDSValueEditor> TDSLookupFieldEditor::Clone() const {
    return std::make_unique<TDSLookupFieldEditor>(*this);
}

void TDSLookupFieldEditor::Refresh() {
    // The lists start empty; a failure below leaves the entries read so far before the exception
    // passes on.
    ClearList();
    // Null when the lookup dataset has been destroyed since the editor was made.
    TDataSet *Lookup = FLookupDataSet;
    if (!Lookup)
        return;
    // The bookmark is taken before FieldByName, so a missing field also returns the cursor.
    const TDataSet::TBookmark Mark = Lookup->Bookmark();
    try {
        const TField &Key = Lookup->FieldByName(FKeyField);
        const TField &Result = Lookup->FieldByName(FResultField);
        // One Values entry and one Items entry per record, so the two lists stay parallel.
        for (Lookup->First(); !Lookup->Eof(); Lookup->Next()) {
            Values << Key.AsString();
            Items << Result.AsString();
        }
    } catch (...) {
        Lookup->GotoBookmark(Mark);
        throw;
    }
    Lookup->GotoBookmark(Mark);
}

// TYDatasetStructure

TYDatasetStructure::TYDatasetStructure(QObject *AOwner)
    : TYCustomDBStructure(AOwner), FDataSetName(QStringLiteral("Dataset")),
      FDatasetAlias(QStringLiteral("DS")) {
    SetStoreStruct(false);
}

void TYDatasetStructure::SetActive(bool Value) {
    if (Value == FActive)
        return;
    FActive = Value;
    // The flag is set before filling; while loading, the fill waits for Loaded, which reads it.
    if (!Value)
        ClearStructure();
    else if (!IsLoading())
        FillStructure();
}

void TYDatasetStructure::SetFilterSyntax(TFilterSyntax Value) {
    if (Value == FFilterSyntax)
        return;
    FFilterSyntax = Value;
    RewriteOperators();
}

void TYDatasetStructure::SetDataSet(TDataSet *Value) {
    if (Value == FDataSet)
        return;
    if (FDataSet)
        RemoveFreeNotification(FDataSet);
    FDataSet = Value;
    if (Value)
        FreeNotification(Value);
}

void TYDatasetStructure::ReloadStructure() {
    // On an inactive model the first call returns early and the second fills it.
    SetActive(false);
    SetActive(true);
}

void TYDatasetStructure::UpdateExOperators() {
    TYCustomDBStructure::UpdateExOperators();
    RewriteOperators();
}

void TYDatasetStructure::Loaded() {
    TYCustomDBStructure::Loaded();
    // The dataset is resolved before the fill, which needs it.
    if (FDataSetRef.Named())
        SetDataSet(FDataSetRef.Resolve<TDataSet>(this));
    if (FActive)
        FillStructure();
}

void TYDatasetStructure::Notification(QObject *AComponent, TOperation Operation) {
    TYCustomDBStructure::Notification(AComponent, Operation);
    // The pointer may already read null: the dataset is half destroyed.
    if (Operation == opRemove && AComponent == FDataSet.data())
        FDataSet = nullptr;
}

void TYDatasetStructure::DefineProperties(TFiler &Filer) {
    TYCustomDBStructure::DefineProperties(Filer);
    Filer.DefineBoolean(
        QStringLiteral("Active"), [this] { return FActive; }, [this](bool V) { SetActive(V); },
        false);
    Filer.DefineProperty(
        QStringLiteral("FilterSyntax"),
        [this](TReader &R) {
            // NameIndex gives the identifier's position in FilterSyntaxNames, which is cast to the
            // enum.
            SetFilterSyntax(
                static_cast<TFilterSyntax>(NameIndex(R, FilterSyntaxNames, R.ReadIdent())));
        },
        [this](TWriter &W) { W.WriteIdent(QLatin1String(FilterSyntaxNames[FFilterSyntax])); },
        FFilterSyntax != fsStandard);
    FDataSetRef.Define(Filer, QStringLiteral("DataSet"), FDataSet);
    Filer.DefineString(
        QStringLiteral("DataSetName"), [this] { return FDataSetName; },
        [this](const QString &V) { FDataSetName = V; });
    DefineSQLFormats(Filer);
    DefineOperatorProperties(Filer);
}

void TYDatasetStructure::FillStructure() {
    // Zero means go ahead; a missing dataset is checked before a closed one.
    const int Code = !FDataSet             ? dsseDataSetNotSpecified
                     : !FDataSet->Active() ? dsseDataSetNotOpened
                                           : 0;
    if (Code) {
        // Reset before raising, so Active reads False afterwards.
        FActive = false;
        throw EYDatasetStructureError(Code, Code == dsseDataSetNotSpecified ? SDataSetNotSpecified()
                                                                            : SDataSetNotOpened());
    }
    BeginUpdate();
    try {
        ClearStructure();
        TDSTable *Table = Tables()->Items(AddTable(FDataSetName, FDataSetName));
        Table->SetTableAlias(FDatasetAlias);
        SetDefaultMainTable(Table);
        // IDs keep the dataset positions, so skipped fields leave gaps: with field 2 hidden, the
        // IDs are 1 and 3.
        for (int i = 0; i < FDataSet->FieldCount(); ++i) {
            const TField &Source = FDataSet->Fields(i);
            if (Source.Visible() && Source.FieldKind() != fkCalculated)
                AddDatasetField(Source, *Table, i + 1);
        }
        RewriteOperators();
    } catch (...) {
        // A half-filled model is no state of its own.
        FActive = false;
        ClearStructure();
        // EndUpdate stays paired with BeginUpdate on failure too; Changed is called only on
        // success.
        EndUpdate();
        throw;
    }
    EndUpdate();
    Changed();
}

// Joins the model directly: there is no database information to ask for types.
void TYDatasetStructure::AddDatasetField(const TField &Source, TDSTable &Table, std::int32_t ID) {
    auto Field = std::make_unique<TDSField>(this);
    Field->SetID(ID);
    Field->SetFieldKind(yfkData);
    const TField *Typed = &Source;
    // A lookup field is filtered by its key field: the model field takes the key's name, type and
    // size, and the user picks from the lookup's list.
    if (Source.FieldKind() == fkLookup) {
        Typed = &FDataSet->FieldByName(Source.KeyFields());
        Field->SetFieldName(Source.KeyFields());
        Field->SetEditType(etList);
        Field->SetValueEditor(std::make_unique<TDSLookupFieldEditor>(Source));
    } else {
        Field->SetFieldName(Source.FieldName());
        Field->SetEditType(etAuto);
    }
    Field->SetFieldType(Typed->DataType());
    Field->SetFieldSize(Typed->Size());
    Field->Tables()->Add(&Table);
    // The label of the dataset field itself, even when the name is the key's.
    Field->SetDisplayName(Source.DisplayLabel());
    const TFieldType Type = Field->FieldType();
    if (Type == ftVarBytes || Type == ftBlob || Type == ftTypedBinary)
        Field->SetUseInResult(false);
    // A name that is not plain, such as one with a space, is quoted in the filter.
    Field->SetQuoted(!TDataFilter::IsPlainName(Field->FieldName()));
    Field->AddAppliedOperators();
    TDSField *Added = Field.get();
    Fields()->Add(Added);
    // Released only after Fields()->Add returns, so a throw from Add still frees the field.
    Field.release();
    RootGroup()->Add(Added);
}

QString TYDatasetStructure::OperatorValueText(const TDSOperator *Op, const QString &Value) const {
    // A null operator, or a template without the ESCAPE clause, gets the value unchanged.
    if (!Op || !Op->SQLExpr().endsWith(EscapeClause))
        return Value;
    QString Text;
    Text.reserve(Value.size());
    for (const QChar C : Value) {
        // For example 50%_a\b becomes 50\%\_a\\b.
        if (C == u'\\' || C == u'*' || C == u'%' || C == u'_')
            Text += u'\\';
        Text += C;
    }
    return Text;
}

// A user's value is literal in the filter: the templates that compare with "=", "<>" (which
// treat "*" as a wildcard) or LIKE read it escaped.
void TYDatasetStructure::RewriteOperators() {
    const bool Standard = FFilterSyntax == fsStandard;
    const QString Wildcard = Standard ? QStringLiteral("*") : QStringLiteral("%");
    const QString Match = Standard ? QStringLiteral("=") : QStringLiteral("LIKE");
    const QString Negated = Standard ? QStringLiteral("<>") : QStringLiteral("NOT LIKE");
    // For fsStandard StartsWith reads "@f = '@1*' ESCAPE '\'"; for fsSQLLike Contains reads "@f
    // LIKE '%@1%' ESCAPE '\'".
    const QString Starts = QStringLiteral(" '@1") + Wildcard + u'\'' + EscapeClause;
    const QString Contains =
        QStringLiteral(" '") + Wildcard + QStringLiteral("@1") + Wildcard + u'\'' + EscapeClause;
    const std::pair<const char *, QString> Templates[] = {
        {"Equal", QStringLiteral("@f = '@1'") + EscapeClause},
        {"NotEqual", QStringLiteral("@f <> '@1'") + EscapeClause},
        {"StartsWith", QStringLiteral("@f ") + Match + Starts},
        {"NotStartsWith", QStringLiteral("@f ") + Negated + Starts},
        {"Contains", QStringLiteral("@f ") + Match + Contains},
        {"NotContains", QStringLiteral("@f ") + Negated + Contains},
        {"Between", Standard ? QStringLiteral("@f >= '@1' and @f <= '@2'")
                             : QStringLiteral("@f BETWEEN '@1' and '@2'")},
    };
    for (const auto &[Name, Template] : Templates)
        if (TDSOperator *Op = OperatorByName(QLatin1String(Name)))
            Op->SetSQLExpr(Template);
}

} // namespace zv
