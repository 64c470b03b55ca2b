// The query panel's side of the result fields dialog.
#include "querybuilder/yquerpnl.h"

#include "platform/uiservices.h"

namespace zv {

// Keeps one result fields dialog, created on first use, and runs it modally or modelessly.
// PrepareRFieldsDlg builds it once, ties its finished signal to RFieldsDlgClosed, and on every
// call reloads it with the panel, model, help handler, options, field limit and current result
// field list. ShowResultFieldsDlg saves right after an accepted modal run. The modeless run sets
// FRFieldsDlgAsync, so that RFieldsDlgClosed saves and raises OnResultFieldsDlgClose only for that
// mode. SaveRFieldsDlg writes the dialog back inside an update bracket, and FreeResultFieldsDlg
// hides the dialog and hands it to deferred deletion.
TdlgRFieldsEditor &TYQueryPanel::PrepareRFieldsDlg(int MaxRFieldCount, TRFDOptions Options) {
    if (!DbStruct())
        throw EYQueryPanelError(3, QStringLiteral("DBStruct is not specified"));
    if (!FRFieldsDlg) {
        FRFieldsDlg = std::make_unique<TdlgRFieldsEditor>();
        connect(FRFieldsDlg.get(), &QDialog::finished, this,
                [this](int Result) { Guarded([&] { RFieldsDlgClosed(Result); }); });
    }
    TdlgRFieldsEditor &Dlg = *FRFieldsDlg;
    Dlg.SetPnl(this);
    Dlg.SetDBStructure(DbStruct());
    TNotifyEvent Help;
    // The handler is left empty when no help event is assigned. The event is read again at click
    // time because it may be cleared while the dialog is open.
    if (FOnRFEHelpClick)
        Help = [this](TObject *) {
            if (FOnRFEHelpClick)
                FOnRFEHelpClick(EventSender());
        };
    Dlg.SetOnHelpClick(std::move(Help));
    Dlg.SetOptions(Options);
    Dlg.SetMaxFieldCount(MaxRFieldCount);
    TRFieldList &List = *QResult()->RFields();
    if (List.Count() == 0)
        List.SetJustSorting(true);
    Dlg.Load(List);
    return Dlg;
}

void TYQueryPanel::SaveRFieldsDlg() {
    BeginUpdate();
    // EndUpdate runs from the destructor, so the panel leaves its update bracket even when Save
    // raises.
    const struct TEnd {
        TYQueryPanel *P;
        ~TEnd() { P->EndUpdate(); }
    } End{this};
    FRFieldsDlg->Save(*QResult()->RFields());
}

bool TYQueryPanel::ShowResultFieldsDlg(int MaxRFieldCount, TRFDOptions Options) {
    TdlgRFieldsEditor &Dlg = PrepareRFieldsDlg(MaxRFieldCount, Options);
    // Cleared before the modal run so that RFieldsDlgClosed, reached through finished, ignores
    // this close. Saving happens here instead.
    FRFieldsDlgAsync = false;
    Dlg.SetAskOnDelete(true);
    Dlg.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (UIServices().ExecDialog(Dlg) != QDialog::Accepted)
        return false;
    SaveRFieldsDlg();
    return true;
}

bool TYQueryPanel::ShowResultFieldsDlgAsync(int MaxRFieldCount, TRFDOptions Options) {
    TdlgRFieldsEditor &Dlg = PrepareRFieldsDlg(MaxRFieldCount, Options);
    try {
        Dlg.SetAskOnDelete(false);
        Dlg.setModal(false);
        Dlg.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        FRFieldsDlgAsync = true;
        Dlg.show();
        return true;
    } catch (...) {
        FreeResultFieldsDlg();
        return false;
    }
}

void TYQueryPanel::RFieldsDlgClosed(int Result) {
    if (!FRFieldsDlgAsync)
        return;
    FRFieldsDlgAsync = false;
    if (Result == QDialog::Accepted)
        SaveRFieldsDlg();
    if (FOnResultFieldsDlgClose)
        FOnResultFieldsDlgClose(EventSender());
}

void TYQueryPanel::FreeResultFieldsDlg() {
    FRFieldsDlgAsync = false;
    // It may be in one of its own events (its close handler).
    if (FRFieldsDlg) {
        FRFieldsDlg->hide();
        // Releasing the owner leaves FRFieldsDlg null at once, so the next Prepare builds a new
        // dialog while the event loop deletes the old one.
        FRFieldsDlg.release()->deleteLater();
    }
}

} // namespace zv
