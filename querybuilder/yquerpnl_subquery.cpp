// The query panel's side of the sub-query dialog.
#include "querybuilder/YQuerDlg.h"

#include "platform/uiservices.h"

namespace zv {

bool TYQueryPanel::EditSubQuery(QStringList &SubQuery, QString &SQLText, QString &QueryText,
                                TSQLOptions &Options, const TFilterCond *Row) {
    CheckSubQueryLevel(SubQueryLevel() + 1);
    TdlgSubQuery Dlg;
    Dlg.setWindowTitle(GetTitle(QStringLiteral("ttlSubQueryCaption")));
    Dlg.SetParentQPanel(this);
    TYQueryPanel &Inner = *Dlg.QPanel();
    Inner.SetSubQueryLevel(SubQueryLevel() + 1);
    Inner.QResult()->RFields()->SetUseAliases(false);
    Inner.QResult()->SetParentParamCount(QResult()->ParamCount());
    Dlg.setFont(SubQueryFont());
    Inner.Appearance()->Assign(*SubQueryAppearance());
    TQPAppearanceOptions Appearance = Inner.Appearance()->Options();
    Appearance.Exclude(aoAllowParams);
    Inner.Appearance()->SetOptions(Appearance);
    // A stored sub-query keeps the options the user chose for it.
    Inner.SetSQLOptions(SubQuery.isEmpty() ? SQLOptions() : Options);
    Inner.SetSQLSyntax(SQLSyntax());
    // The edits stay inside the dialog: this panel changes once, when a row takes the result.
    Inner.SetOnChange(nullptr);
    Inner.SetOnParamListChange(nullptr);
    if (Row && Row->RowType() == frtSimpleCondition)
        if (TDSField *Field = static_cast<const TSimpleCond *>(Row)->Field();
            Field && Field != DbStruct()->NullField())
            Dlg.SetComparedField(Field, Row->GetValueType(1));
    Dlg.LoadQuery(SubQuery);
    if (UIServices().ExecDialog(Dlg) != QDialog::Accepted)
        return false;
    QStringList Strings;
    QString SQL;
    QString Text;
    Dlg.SaveQuery(Strings, SQL, Text);
    Options = Inner.SQLOptions();
    SubQuery = std::move(Strings);
    SQLText = std::move(SQL);
    QueryText = std::move(Text);
    return true;
}

} // namespace zv
