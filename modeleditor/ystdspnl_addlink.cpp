// The add-link interaction: a field in the first table, then one in the second, then the link
// editor.
#include "ystdspnl.h"

#include <memory>

namespace zv {

namespace {

// The first selected row of the box's field list; empty when none.
QString SelectedField(const TTableRep *Box) {
    const QList<QListWidgetItem *> Items = Box->FieldsLB()->selectedItems();
    return Items.isEmpty() ? QString() : Items.first()->text();
}

} // namespace

void TYStructDesignPanel::StartAddLink() {
    if (FAddLinkStage != alsIdle)
        return;
    Fire(FOnAddLinkStart, this);
    FAddLinkStage = alsSelField1;
    FNewLink = new TLinkRep(this);
    FNewLink->SetPlaced(false);
    SetInteraction(true,
                   [this](TObject *Sender) { ChooseFirstField(static_cast<TTableRep *>(Sender)); });
}

void TYStructDesignPanel::SetInteraction(bool On, const TNotifyEvent &ClickInside) {
    for (int i = 0; i < FTablesRep.Count(); ++i) {
        TTableRep *Box = FTablesRep.Items(i);
        Box->FieldsLB()->SetAddLinkMode(On);
        Box->SetOnClickInside(On ? ClickInside : TNotifyEvent());
    }
}

// A press in the first box's field list: a link of the box's table to itself on that field.
// Connected, a press on no row chooses nothing.
void TYStructDesignPanel::ChooseFirstField(TTableRep *Box) {
    const bool Connected = DBInfo()->Connected();
    const QString Field = SelectedField(Box);
    if (Connected && Field.isEmpty())
        return;
    auto Link = std::make_unique<TDSLink>();
    Link->SetTable1(Box->DSTable());
    Link->SetTable2(Box->DSTable());
    Link->SetFields1({Connected ? Field : QStringLiteral("Field1")});
    Link->SetFields2({Connected ? Field : QStringLiteral("Field2")});
    FNewDSLink = Link.release();
    FNewLink->Init(FNewDSLink, Box, Box);
    FNewLink->SetPlaced(true);
    FNewLink->MoveNode2ToMouseCursor(FMousePos);
    FAddLinkStage = alsSelField2;
    SetInteraction(
        true, [this](TObject *Sender) { ChooseSecondField(static_cast<TTableRep *>(Sender)); });
}

// A press in the second box's field list: the link's other end, then the link editor.
void TYStructDesignPanel::ChooseSecondField(TTableRep *Box) {
    const bool Connected = DBInfo()->Connected();
    const QString Field = SelectedField(Box);
    if (Connected && Field.isEmpty())
        return;
    FNewDSLink->SetTable2(Box->DSTable());
    if (Connected)
        FNewDSLink->SetFields2({Field});
    FNewLink->SetTableRep2(Box);
    FNewLink->RecalcPositions();
    if (!Connected) {
        // The three lists stay parallel, so the operator chosen in the editor is kept.
        FNewDSLink->Fields1().clear();
        FNewDSLink->Fields2().clear();
        FNewDSLink->Operators().clear();
    }
    TLinkRep *Line = FNewLink;
    const bool Confirmed = EditLink(FNewDSLink);
    if (FNewLink != Line)
        return; // cancelled while the editor ran
    if (!Confirmed) {
        CancelAddLink();
        return;
    }
    FLinksRep.Add(Line);
    try {
        FDBStruct->AddLinkByRef(FNewDSLink);
    } catch (...) {
        FLinksRep.Extract(Line);
        CancelAddLink();
        throw;
    }
    FNewDSLink = nullptr;
    FNewLink = nullptr;
    Line->RecalcPositions();
    SetActiveLink(Line);
    FinishAddLink(Line);
}

void TYStructDesignPanel::CancelAddLink() {
    if (FAddLinkStage == alsIdle || FFinishing)
        return;
    delete FNewLink;
    FNewLink = nullptr;
    delete FNewDSLink;
    FNewDSLink = nullptr;
    FinishAddLink(nullptr);
}

// OnAddLinkFinish sees the stage the interaction ended in; idle follows, and the hint line
// tells what the pointer is over now, not what the ended interaction asked for.
void TYStructDesignPanel::FinishAddLink(TLinkRep *Line) {
    SetInteraction(false, TNotifyEvent());
    {
        struct TIdle {
            TYStructDesignPanel *Panel;
            ~TIdle() {
                Panel->FAddLinkStage = alsIdle;
                Panel->FFinishing = false;
            }
        } Idle{this};
        FFinishing = true;
        if (FOnAddLinkFinish)
            FOnAddLinkFinish(this, Line);
    }
    MouseMoved(FMousePos);
}

} // namespace zv
