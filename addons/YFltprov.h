#pragma once

// Applies a query panel's conditions to a dataset as the dataset's filter.
#include "platform/component.h"
#include "platform/componentstream.h"
#include "platform/dataset.h"
#include "querybuilder/yquerpnl.h"

#include <QPointer>

namespace zv {

// A filter that could not be applied under AutoFilter, with the reason; a handler that sets
// Handled keeps the message from being shown.
using TFilterErrorEvent =
    std::function<void(TObject *Sender, const QString &Message, bool &Handled)>;

// Builds the panel's query in filter mode (field names without table prefix) and hands the
// WHERE text to the dataset's Filter, which the dataset evaluates on its rows in memory: the
// text never runs as SQL. It works on demand (ActivateFilter) or, with AutoFilter, at every
// change of the panel, by putting its own handler in front of the panel's OnChange.
class ZV_EXPORT TYFilterProvider : public TComponent {
    Q_OBJECT
public:
    explicit TYFilterProvider(QObject *AOwner = nullptr);
    ~TYFilterProvider() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *Value);
    bool AutoFilter() const { return FAutoFilter; }
    void SetAutoFilter(bool Value) { FAutoFilter = Value; }
    // Attaching saves the panel's OnChange and installs the provider's handler, which runs the
    // saved one after its own work; detaching hands the saved handler back. A panel being
    // destroyed is forgotten together with its saved handler.
    TYQueryPanel *QueryPanel() const { return FQueryPanel; }
    void SetQueryPanel(TYQueryPanel *Value);

    const TNotifyEvent &BeforeFilterBuild() const { return FBeforeFilterBuild; }
    void SetBeforeFilterBuild(TNotifyEvent Value) { FBeforeFilterBuild = std::move(Value); }
    const TNotifyEvent &AfterFilterBuild() const { return FAfterFilterBuild; }
    void SetAfterFilterBuild(TNotifyEvent Value) { FAfterFilterBuild = std::move(Value); }
    // Under AutoFilter a failure is never silent: this event fires, and unless its handler
    // takes care of it the message is shown through the UI services. The dataset keeps its
    // former filter.
    const TFilterErrorEvent &OnFilterError() const { return FOnFilterError; }
    void SetOnFilterError(TFilterErrorEvent Value) { FOnFilterError = std::move(Value); }

    // The WHERE lines of the panel's last build on one line, each followed by a space; empty
    // without a panel or when the panel is empty (a panel without a model counts as empty).
    QString FilterStr() const;
    // Builds the filter and sets it on the dataset; false without a dataset or a panel, or when
    // the build or the dataset fails (the dataset then keeps its Filter and Filtered).
    bool ActivateFilter();

    void Notification(QObject *AComponent, TOperation Operation) override;
    // DataSet, AutoFilter (always written) and QueryPanel; the references by name, resolved in
    // Loaded.
    void DefineProperties(TFiler &Filer) override;
    void Loaded() override;

private:
    bool PanelEmpty() const;
    // ActivateFilter, with the reason of a failure in Error.
    bool Apply(QString &Error);
    void BuildFilter();
    void ReportFilterError(const QString &Message);
    // The provider's handler of the panel's OnChange.
    void PanelChanged(TObject *Sender);

    bool FAutoFilter = false;
    bool FSkipping = false; // building for AutoFilter: rows without a value wait
    TDataSet *FDataSet = nullptr;
    TYQueryPanel *FQueryPanel = nullptr;
    TNotifyEvent FPrevOnChange;
    TNotifyEvent FBeforeFilterBuild;
    TNotifyEvent FAfterFilterBuild;
    TFilterErrorEvent FOnFilterError;
    TComponentReference FDataSetRef, FQueryPanelRef; // named in the stream, found in Loaded
};

} // namespace zv
