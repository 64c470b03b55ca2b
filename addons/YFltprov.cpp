/*
 * Connects a query panel to a dataset so that the panel's conditions become the dataset's Filter.
 * The setters register free notifications, so Notification can drop either pointer when its
 * component is destroyed, and attaching a panel chains the panel's OnChange. Apply calls
 * BuildFilter, which switches the panel to filter SQL and builds the query with SkipUnsetValues
 * taken from FSkipping, and then hands the FilterStr text to the dataset. Streamed references stay
 * names until Loaded resolves them through the setters. Failures come back from Apply as text, and
 * only the AutoFilter path reports them.
 */
#include "addons/YFltprov.h"

#include "platform/componentstream.h"
#include "platform/strutils.h"
#include "platform/uiservices.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace zv {

namespace {

// The message of the project's own exception type when E is one, otherwise what() read as UTF-8.
QString MessageOf(const std::exception &E) {
    const auto *Own = dynamic_cast<const Exception *>(&E);
    return Own ? Own->Message() : QString::fromUtf8(E.what());
}

} // namespace

TYFilterProvider::TYFilterProvider(QObject *AOwner) : TComponent(AOwner) {}

TYFilterProvider::~TYFilterProvider() {
    // The panel's OnChange must not keep a handler of this provider.
    SetQueryPanel(nullptr);
}

void TYFilterProvider::SetDataSet(TDataSet *Value) {
    if (Value == FDataSet)
        return;
    if (FDataSet)
        RemoveFreeNotification(FDataSet);
    FDataSet = Value;
    if (FDataSet)
        FreeNotification(FDataSet);
}

void TYFilterProvider::SetQueryPanel(TYQueryPanel *Value) {
    if (Value == FQueryPanel)
        return;
    if (FQueryPanel) {
        // Hands the saved handler back before the old panel is forgotten, so that panel keeps the
        // OnChange it had before attaching.
        FQueryPanel->SetOnChange(std::move(FPrevOnChange));
        RemoveFreeNotification(FQueryPanel);
    }
    // Cleared even for a null Value, so no handler of a former panel can be fired later.
    FPrevOnChange = nullptr;
    FQueryPanel = Value;
    if (FQueryPanel) {
        FreeNotification(FQueryPanel);
        // The panel's handler must be saved before the lambda is installed, or the saved one would
        // be the provider's own. The lambda captures this, which is why the destructor detaches.
        FPrevOnChange = FQueryPanel->OnChange();
        FQueryPanel->SetOnChange([this](TObject *Sender) { PanelChanged(Sender); });
    }
}

void TYFilterProvider::Notification(QObject *AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // Only removals matter; other operations just reach the base.
    if (Operation != opRemove)
        return;
    if (AComponent == FDataSet)
        FDataSet = nullptr;
    if (AComponent == FQueryPanel) {
        // Only the panel's identity is left: its handler is not handed back.
        FQueryPanel = nullptr;
        FPrevOnChange = nullptr;
    }
}

void TYFilterProvider::DefineProperties(TFiler &Filer) {
    TComponent::DefineProperties(Filer);
    FDataSetRef.Define(Filer, QStringLiteral("DataSet"), FDataSet);
    Filer.DefineProperty(
        QStringLiteral("AutoFilter"), [this](TReader &R) { FAutoFilter = R.ReadBoolean(); },
        [this](TWriter &W) { W.WriteBoolean(FAutoFilter); }, true);
    FQueryPanelRef.Define(Filer, QStringLiteral("QueryPanel"), FQueryPanel);
}

void TYFilterProvider::Loaded() {
    TComponent::Loaded();
    // The setters are used instead of plain assignment so that streamed references also get free
    // notifications and the OnChange chain.
    if (FDataSetRef.Named())
        SetDataSet(FDataSetRef.Resolve<TDataSet>(this));
    if (FQueryPanelRef.Named())
        SetQueryPanel(FQueryPanelRef.Resolve<TYQueryPanel>(this));
}

void TYFilterProvider::PanelChanged(TObject *Sender) {
    // Checking here keeps Apply's false for a missing component, which sets no Error, from being
    // reported as an empty message.
    if (FAutoFilter && FDataSet && FQueryPanel) {
        // A row whose value is still to be typed waits, instead of filtering on a blank.
        QScopedValueRollback<bool> Waiting(FSkipping, true);
        QString Error;
        if (!Apply(Error))
            ReportFilterError(Error);
    }
    // The saved handler may be replaced while it runs (it may detach the provider).
    const TNotifyEvent Previous = FPrevOnChange;
    // The saved handler runs whether or not the filter was applied, and also without AutoFilter.
    Fire(Previous, Sender);
}

bool TYFilterProvider::PanelEmpty() const {
    // DbStruct is checked before Empty is asked.
    return !FQueryPanel || !FQueryPanel->DbStruct() || FQueryPanel->Empty();
}

QString TYFilterProvider::FilterStr() const {
    if (PanelEmpty())
        return QString();
    return ListText(FQueryPanel->QResult()->WhereClause()).replace(QLatin1String("\r\n"), " ");
}

void TYFilterProvider::BuildFilter() {
    TSQLOptions Options = FQueryPanel->SQLOptions();
    // soFilter is added before the empty check, so the panel is left in filter mode even when
    // nothing is built.
    FQueryPanel->SetSQLOptions(Options.Include(soFilter));
    if (PanelEmpty())
        return;
    // Neither build event fires for an empty panel.
    Fire(FBeforeFilterBuild, this);
    const bool Skipped = FQueryPanel->SkipUnsetValues();
    FQueryPanel->SetSkipUnsetValues(FSkipping);
    // The guard puts the panel's own SkipUnsetValues back even when BuildQuery throws;
    // AfterFilterBuild is then not fired.
    const auto Restore = qScopeGuard([&] { FQueryPanel->SetSkipUnsetValues(Skipped); });
    FQueryPanel->BuildQuery();
    Fire(FAfterFilterBuild, this);
}

bool TYFilterProvider::ActivateFilter() {
    QString Error;
    return Apply(Error);
}

bool TYFilterProvider::Apply(QString &Error) {
    if (!FDataSet || !FQueryPanel)
        return false;
    try {
        BuildFilter();
    } catch (const std::exception &E) {
        Error = MessageOf(E);
        return false;
    }
    // Read before any change, so the catch below can restore them.
    const QString OldFilter = FDataSet->Filter();
    const bool OldFiltered = FDataSet->Filtered();
    // Each std::exception is caught below, so EnableControls is reached on either result.
    FDataSet->DisableControls();
    bool Result = false;
    try {
        // Filtered is cleared first and set last, so the final SetFiltered(true) applies the new
        // text whatever the former state was.
        FDataSet->SetFiltered(false);
        FDataSet->SetFilter(FilterStr());
        FDataSet->SetFiltered(true);
        Result = true;
    } catch (const std::exception &E) {
        Error = MessageOf(E);
        try {
            FDataSet->SetFilter(OldFilter);
            FDataSet->SetFiltered(OldFiltered);
        } catch (const std::exception &) {
            // The former filter read before; nothing better is left to do.
        }
    }
    FDataSet->EnableControls();
    return Result;
}

void TYFilterProvider::ReportFilterError(const QString &Message) {
    // Stays false unless the handler sets it.
    bool Handled = false;
    if (FOnFilterError)
        FOnFilterError(this, Message, Handled);
    if (!Handled)
        UIServices().ShowError(Message);
}

} // namespace zv
