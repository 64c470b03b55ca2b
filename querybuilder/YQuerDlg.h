#pragma once

// The sub-query dialog: a query panel of its own in which the user builds the inner query of
// a condition value, the single result field it returns and whether it selects distinct rows.
#include "querybuilder/yquerpnl.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zv {

class ZV_EXPORT TdlgSubQuery : public TComponentT<QDialog> {
    Q_OBJECT

public:
    explicit TdlgSubQuery(QWidget *Parent = nullptr);
    ~TdlgSubQuery() override;

    // The inner panel.
    TYQueryPanel *QPanel() const { return FQPanel; }
    TYQueryPanel *ParentQPanel() const { return FParentQPanel; }
    // The inner panel takes the outer one's handlers (they then receive the inner panel or its
    // rows as sender), model, titles, appearance and SQL options; it stores its query without
    // titles.
    void SetParentQPanel(TYQueryPanel *Value);
    // Reads the stored form; a query without result fields gets "@1" over the compared field,
    // else over the model's first field (EListError for a model without fields).
    void LoadQuery(const QStringList &QueryStrings);
    // The stored form, the built SQL (lines joined by CR LF) and the readable text; all three
    // are written only when the build succeeded.
    void SaveQuery(QStringList &QueryStrings, QString &SQLText, QString &QueryText);
    // The outer field the result is compared with, of the type Type: a new sub-query returns
    // it, and OK refuses a result field whose values cannot be compared with it, naming both.
    // Without one OK checks nothing.
    void SetComparedField(TDSField *Field, TFieldType Type);

    TDropDownLabel *ResultFieldLabel() const { return FResultField; }
    QCheckBox *DistinctBox() const { return FDistinct; }
    QPushButton *OkButton() const { return FOkBtn; }
    QPushButton *CancelButton() const { return FCancelBtn; }

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void ResultFieldDropDown();
    void ShowResultFieldCaption();
    // Raises EYQueryPanelError when the result field cannot be compared with the outer field.
    void CheckResultType() const;

    TYQueryPanel *FQPanel;
    QPointer<TYQueryPanel> FParentQPanel;
    TDSField *FComparedField = nullptr;
    TFieldType FComparedType = ftUnknown;
    QLabel *FResultLabel;
    TDropDownLabel *FResultField;
    QCheckBox *FDistinct;
    QPushButton *FOkBtn;
    QPushButton *FCancelBtn;
};

} // namespace zv
